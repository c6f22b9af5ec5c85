#pragma once

#include "screens/reports/report_view.h"
#include "services/report_data.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QPushButton;

#include <functional>
#include <vector>

namespace zelk {

// A return table's size, as a small chip: "B2B (Table 4): 3 Items".
struct GstSheetPill {
  QString label;
  QString value;
};

// What a GST return view shows, as data, computed from the one return of the period. The
// blocks stand in this order: banner, header card, key figures, return bar, warnings, tables;
// a return leaves out the blocks it has not.
struct GstReturnPage {
  QString report;
  // The pale green banner with the export button (GSTR-2, GSTR-3B, GSTR-9).
  bool banner = false;
  QString bannerTitle;
  QString bannerNarrowTitle;  // the title under 750 wide; empty: the same
  QString bannerLine;
  QString bannerBadge;  // "FY 2025-2026"; empty: none
  QString bannerButton;
  // The white header card (GSTR-1, GSTR-2): the period line, its tag, who files, and pills.
  bool headerCard = false;
  QString periodLine;
  QString tag;
  QStringList facts;
  std::vector<GstSheetPill> headerPills;
  std::vector<ReportFigure> figures;
  // The pale return bar with the pills and both actions (GSTR-1).
  std::vector<GstSheetPill> barPills;
  // Supplies whose place of supply is not on record, to be mended before filing.
  QStringList warnings;
  std::vector<ReportTableSpec> tables;
};

// The page of "GSTR 1", "GSTR 2", "GSTR 3 B" / "GSTR 3B" or "GSTR 9" over the inputs; any
// other name gets the GSTR-3B.
GstReturnPage buildGstReturnPage(const QString& report, const ReportInputs& inputs);
// The same over the return already computed from those inputs.
GstReturnPage buildGstReturnPage(const QString& report, const ReportInputs& inputs,
                                 const report_data::PeriodReturn& computed);

// The return view on screen. `wide` is a window of at least 750; the buttons run `act`.
class GstReturnView : public QWidget {
  Q_OBJECT
 public:
  GstReturnView(const GstReturnPage& page, bool wide, std::function<void(ReportAction)> act,
                QWidget* parent = nullptr);

 private:
  QWidget* banner(const GstReturnPage& page, bool wide);
  QWidget* headerCard(const GstReturnPage& page);
  QWidget* returnBar(const GstReturnPage& page, bool wide);
  QWidget* warnings(const GstReturnPage& page);
  QWidget* pills(const std::vector<GstSheetPill>& pills);
  QPushButton* actionButton(const QString& text, ReportAction action, bool filled);

  std::function<void(ReportAction)> act_;
};

// The chip of a table size: the label and ": " small and muted, the value small and bold.
QWidget* sheetPill(const QString& label, const QString& value);

}  // namespace zelk
