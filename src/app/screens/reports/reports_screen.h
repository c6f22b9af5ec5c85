#pragma once

#include "core/utils/clock.h"
#include "providers/report_books.h"
#include "screens/reports/report_catalogue.h"
#include "screens/reports/report_computation.h"
#include "screens/reports/report_period_bar.h"
#include "screens/reports/report_view.h"
#include "screens/shared/prints_open_document.h"
#include "services/report_date_filter.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppProvider;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace zelk {

class ReportActions;
class ReportProgressStrip;
class SearchField;

// What tests and hosts replace on the reports page.
struct ReportsScreenHooks {
  // None: the state's clock.
  const Clock* clock = nullptr;
  // The custom date range of the month sheet; defaults to the application's range calendar.
  ReportPeriodBar::RangePicker pickRange;
  // The toolbar's and the return views' actions, run with the report and period shown; none:
  // the screen's own (ReportActions).
  std::function<void(ReportAction, const QString& report, const ReportDateFilter& period)> runAction;
  // The refusal of an action the role may not perform; a message bar when empty.
  std::function<void(const QString& action)> deny;
  // The ordinary back control of a page pushed on its own; only shown without `onBack`.
  std::function<void()> closePushedPage;
  // The narrow layout starts on the report page, not on the list (a report asked for by name).
  bool openOnReport = false;
  // What computes a report beside the window; none: computeReport.
  std::function<std::shared_ptr<const ComputedReport>(ReportRequest)> compute;
  // Run on the worker before each file of the screen's own actions is made.
  std::function<void()> onFileWorker;
  // The copy of the books the reports read, shared by the report pages of one window so that a
  // page opened after another copies only what changed meanwhile; none: the page's own.
  std::shared_ptr<report_data::ReportBooksSource> books;
};

// The reports page: the catalogue of 45 reports with its search, the period bar and the view of
// the selected report, on a desktop layout (from 900 wide) or a narrow one with a catalogue page
// and a report page. It reads the state and follows its notice; it writes nothing. Reports are
// computed beside the window from a copy of the books and shown when ready; meanwhile the
// strip at the foot of the page says so and offers to cancel, and the last choice wins.
class ReportsScreen : public QWidget, public PrintsOpenDocument {
  Q_OBJECT
 public:
  using Hooks = ReportsScreenHooks;
  static constexpr int kDesktopWidth = 900;
  static constexpr int kWideFiguresWidth = 750;

  ReportsScreen(AppProvider& state, const QString& initialReport, std::function<void()> onBack = {},
                Hooks hooks = {}, QWidget* parent = nullptr);
  ~ReportsScreen() override;

  const QString& selectedReport() const { return selected_; }
  // Ctrl+P: the report shown, as its print button prints it; false while none is chosen.
  bool printOpenDocument() override;
  const ReportDateFilter& period() const { return period_; }
  const QString& searchQuery() const { return query_; }
  std::optional<qint64> selectedPartyId() const { return partyId_; }
  bool isDesktop() const { return desktop_; }
  bool showsReportPage() const { return showReportOnMobile_; }
  // The view on screen; what the last computation shown gave.
  const ReportView& currentView() const;
  // The report on screen with its books; none before the first one is shown or after a cancel.
  std::shared_ptr<const ComputedReport> shownReport() const { return shown_; }
  // Whether a report is being computed for the page; with `busy`, also a file being made.
  bool computing() const;
  bool busy() const;
  // The books of the state as the reports read them now.
  std::shared_ptr<const report_data::ReportBooks> currentBooks() { return books_->current(); }
  ReportProgressStrip* computingStrip() const { return computingStrip_; }
  ReportProgressStrip* exportStrip() const { return exportStrip_; }
  // How many times a report was computed, so a test can see a keystroke computes none.
  int computations() const { return computations_; }
  // The catalogue as its search shows it.
  QList<ReportGroup> shownCatalogue() const { return filterCatalogue(query_); }
  ReportPeriodBar* periodBar() const { return periodBar_; }

  // What the catalogue row, the period bar, the search field and the party drop-down do.
  void selectReport(const QString& report);
  void setPeriod(const ReportDateFilter& period);
  void setSearchText(const QString& text);
  void choosePartyId(std::optional<qint64> id);

  // The system back request: on the narrow report page it returns to the catalogue and
  // answers true; elsewhere it leaves the request to the host.
  bool handleBack();

  // The spreadsheet control's text for a report: its desktop label and its narrow tooltip.
  static QString spreadsheetLabel(const QString& report);
  static QString spreadsheetTooltip(const QString& report);

 signals:
  // Another report was picked on the page.
  void reportSelected(const QString& report);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void rebuildFrame();
  QWidget* buildCatalogue(bool narrow);
  QWidget* buildToolbar();
  QWidget* buildNarrowBar(bool reportPage);
  void markCatalogue();
  void applySearch();
  void refreshContent();
  bool hindi() const;
  ReportRequest requestNow();
  void startComputation();
  void cancelComputation();
  void showComputed(std::shared_ptr<const ComputedReport> computed);
  void showPage(QWidget* page, std::shared_ptr<const ComputedReport> previous);
  void followChange();
  int windowWidth() const;
  void run(ReportAction action);

  AppProvider& state_;
  std::function<void()> onBack_;
  Hooks hooks_;
  QString selected_;
  QString query_;
  ReportDateFilter period_;
  std::optional<qint64> partyId_;
  bool showReportOnMobile_ = false;
  bool desktop_ = true;
  bool compact_ = false;
  bool stale_ = false;
  int computations_ = 0;
  std::shared_ptr<report_data::ReportBooksSource> books_;
  // `ready` runs only while the page lives: the books may be shared with pages that outlive it.
  void whenBooksReady(report_data::ReportBooksSource::Ready ready);
  std::shared_ptr<const ComputedReport> shown_;
  QPointer<QWidget> shownPage_;
  // The number of the last computation asked for: an answer of an older one is dropped.
  int ticket_ = 0;
  bool followPending_ = false;
  std::unique_ptr<ReportActions> actions_;

  QVBoxLayout* root_;
  QWidget* frame_ = nullptr;
  ReportPeriodBar* periodBar_ = nullptr;
  SearchField* search_ = nullptr;
  QLabel* title_ = nullptr;
  QPushButton* spreadsheet_ = nullptr;
  QWidget* share_ = nullptr;
  QScrollArea* content_ = nullptr;
  QHash<QString, QWidget*> rows_;
  QHash<QString, QWidget*> groupHeaders_;
  ReportProgressStrip* computingStrip_ = nullptr;
  ReportProgressStrip* exportStrip_ = nullptr;
};

}  // namespace zelk
