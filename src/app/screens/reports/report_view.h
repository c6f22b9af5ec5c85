#pragma once

#include "services/report_data.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace zelk {

// The four report actions of the toolbar and the return views' buttons.
enum class ReportAction { spreadsheet, shareWithCa, downloadPdf, print };

// What a report view shows, as data: the screen lays it out, tests read it without widgets.

struct ReportFigure {
  QString label;
  QString value;
  QColor accent;
};

// A card table. Rows are made when read, so a table of 100,000 rows costs what is shown.
struct ReportTableSpec {
  QString title;
  QStringList headers;
  int rowCount = 0;
  std::function<QStringList(int row)> row;

  QStringList rowAt(int i) const { return row ? row(i) : QStringList(); }
};

// One line of a statement panel (profit and loss, balance sheet).
struct StatementLine {
  enum class Kind { amount, heading, subheading, divider, thickDivider, gap };
  Kind kind = Kind::amount;
  QString label;
  double amount = 0;
  bool bold = false;
  bool large = false;
  // Green when true, red when false, neutral when none.
  std::optional<bool> positive;
  // Shown with its sign; otherwise the colour carries the sign and the absolute value shows.
  bool withSign = false;
  // For a heading: its colour.
  QColor colour;
};

struct StatementPanel {
  QString objectName;
  QString title;
  QColor titleColour;
  // "Margin: 12.5%" at the far end of the title line, on a pale ground of `badgeColour`.
  QString badge;
  QColor badgeColour;
  std::vector<StatementLine> lines;
};

struct PartyChoice {
  QString label;  // "Filter Party: " or "Party: "
  // (text, id); the first entry is "All Parties (Summary)" without an id.
  std::vector<std::pair<QString, std::optional<qint64>>> entries;
  std::optional<qint64> selected;
};

struct ReportView {
  // Names the documents whose date cannot be read; empty when there are none or the report
  // covers no period.
  QString notice;
  std::optional<PartyChoice> partyChoice;
  std::vector<ReportFigure> figures;
  std::vector<StatementPanel> panels;
  // Panels stand side by side when the window is at least 750 wide.
  bool panelsSideBySide = false;
  std::vector<ReportTableSpec> tables;
  // The report is a GST return, whose view is its own page.
  bool gstReturn = false;
};

struct ReportViewOptions {
  bool hindi = false;
  // The window is under 750 logical pixels wide.
  bool compact = false;
};

// The view of a report name (exact; an unknown name gets the sales register) over the inputs.
// The inputs' lists must outlive the view.
ReportView buildReportView(const QString& report, const ReportInputs& inputs, const ReportViewOptions& options = {});

// The colours the views give their figures.
namespace report_colours {
QColor navy();
QColor amber();
QColor blue();
QColor green();
QColor red();
QColor darkRed();
QColor orange();
QColor grey();
}  // namespace report_colours

}  // namespace zelk
