#pragma once

#include "screens/reports/stock_summary_model.h"
#include "screens/reports/stock_summary_rows.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppProvider;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace zelk {

class BottomSheet;
class Clock;
class TimerHandle;
class TimerSource;

// A page over the items page: every item with its stock and stock value, three key figures,
// filters by category and stock level, a search, three sorts, the stock as on a past day, and
// the CSV, PDF and printed forms of what it lists.
class StockSummaryScreen : public QWidget {
  Q_OBJECT
 public:
  struct Services {
    TimerSource* timers = nullptr;  // the system timers when null
    Clock* clock = nullptr;         // the system clock when null
    std::function<void()> onBack;
    // The refusal of an action the role may not perform; a message bar when empty.
    std::function<void(const QString& action)> deny;
    // The file writes; FileDownloadService when empty. Answer the path; throw on failure.
    std::function<QString(const QString& content, const QString& fileName)> saveCsv;
    std::function<QString(const QByteArray& bytes, const QString& fileName)> savePdf;
    // The date picker between `first` and `last`; none when cancelled. DatePicker when empty.
    std::function<std::optional<QDate>(QWidget* parent, const QDate& value, const QDate& first, const QDate& last)>
        pickDate;
    // The print preview of the finished document; PdfPreviewDialog when empty.
    std::function<void(QWidget* parent, const QByteArray& pdf, const QString& jobName)> print;
  };

  // `initialFilter`: "in_stock", "low_stock" or "out_of_stock" to start with; empty for all.
  StockSummaryScreen(AppProvider& state, Services services, const QString& initialFilter = {},
                     QWidget* parent = nullptr);
  ~StockSummaryScreen() override;

  void setSearchMode(bool on);
  bool searchMode() const { return searchMode_; }
  void setSearchText(const QString& text);
  void setCategoryFilter(const std::optional<QString>& category);
  void setStockFilter(const QString& filter);
  void setSort(const QString& sort);
  // The menu's "Reset Filters": search mode and the as-on row stay as they are.
  void resetFilters();
  void setAsOnMode(bool on);
  // A picked day: also switches the as-on mode on.
  void setAsOnDate(const QDate& day);
  // The label's tap: the picker from 1 January 2000 to 1 January 2100.
  void pickAsOnDate();
  void refreshNow();

  // The outputs, each behind the share right of items. True when the file went out.
  bool exportCsv();
  bool downloadPdf();
  bool printPdf();
  BottomSheet* showFiltersSheet();

  const StockSummaryQuery& query() const { return query_; }
  bool asOnMode() const { return asOnMode_; }
  QDate asOnDate() const { return asOnDate_; }
  const std::vector<ItemRow>& rows() const { return model_.rows(); }
  const StockSummaryFigures& figures() const { return figures_; }
  QListView* cards() const { return cards_; }

 private:
  void scheduleRefresh();
  void rebuildBase();
  void rebuildRows();
  void refreshBar();
  bool allowed(const QString& what);
  void failed(const QString& what, const std::exception& error);
  std::optional<QDate> shownAsOn() const;
  QDateTime now() const;
  QWidget* buildTopBar();
  QWidget* buildAsOnRow();
  QWidget* buildFilterBar();
  QWidget* buildFigures();
  QWidget* chip(const QString& name, QPushButton*& label, QToolButton*& clear);

  AppProvider& state_;
  Services services_;
  TimerSource& timers_;
  const Clock& clock_;
  std::unique_ptr<TimerHandle> pendingRefresh_;
  StockSummaryQuery query_;
  bool searchMode_ = false;
  bool asOnMode_ = false;
  QDate asOnDate_;
  std::vector<ItemRow> base_;  // the items with the stock the page shows (present or as on)
  StockSummaryFigures figures_;
  StockSummaryModel model_;

  QLabel* title_ = nullptr;
  QLineEdit* search_ = nullptr;
  QToolButton* searchToggle_ = nullptr;
  QCheckBox* asOnBox_ = nullptr;
  QPushButton* asOnLabel_ = nullptr;
  QPushButton* categoryChip_ = nullptr;
  QToolButton* categoryClear_ = nullptr;
  QPushButton* stockChip_ = nullptr;
  QToolButton* stockClear_ = nullptr;
  QPushButton* statusChip_ = nullptr;
  QToolButton* statusClear_ = nullptr;
  QLabel* itemsFigure_ = nullptr;
  QLabel* lowFigure_ = nullptr;
  QLabel* valueFigure_ = nullptr;
  QStackedWidget* listStack_ = nullptr;
  QListView* cards_ = nullptr;
};

// The stock chip's name of a filter: "In Stock", "Low Stock", "Out of Stock", else "All".
QString stockSummaryFilterLabel(const QString& filter);

}  // namespace zelk
