#pragma once

#include "core/utils/clock.h"
#include "models/business.h"
#include "models/invoice.h"
#include "screens/expenses/expense_register_rows.h"
#include "services/private_share_folder.h"

#include <QSet>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AppProvider;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QToolButton;

namespace zelk {

class ExpenseCategoryModel;
class ExpenseRegisterModel;
class KeyFigureTile;

// What tests replace on the expense register.
struct ExpensesScreenHooks {
  const Clock* clock = &systemClock();
  TimerSource* timers = &systemTimers();
  // The "Delete Expense" question; true on "Delete".
  std::function<bool(QWidget* parent, const QString& text)> confirmDelete;
  // The custom range picker on the current range; none when cancelled.
  std::function<std::optional<std::pair<QDate, QDate>>(QWidget* parent, QDate start, QDate end, QDate last)>
      pickRange;
  // Opens the expense dialog (none: new). Defaults to a modal ExpenseDialog.
  std::function<void(QWidget* parent, std::optional<Invoice> expense)> openDialog;
  std::function<void(QWidget* context, const Business&, const Invoice&, const QString& theme)> printVoucher;
  // Throws on failure; answers what the share did.
  std::function<private_share_folder::Shared(const Business&, const Invoice&, const QString& theme)> shareVoucher;
};

// Page 13: the expense register with its figures, filters, category breakdown, the actions on
// one expense and the exports. It follows the state's notice; its only write is a delete.
class ExpensesScreen : public QWidget {
  Q_OBJECT
 public:
  using Hooks = ExpensesScreenHooks;

  ExpensesScreen(AppProvider& state, std::function<void()> back, Hooks hooks = {}, QWidget* parent = nullptr);
  ~ExpensesScreen() override;

  ExpenseRegisterModel* model() const { return model_; }
  const ExpenseFilter& filter() const { return filter_; }
  const ExpenseTotals& totals() const { return totals_; }
  QString periodLabel() const { return filter_.period; }

  // The actions on one listed expense (by id), as the buttons, the sheet and the menu run them.
  void showDetails(qint64 id);
  void printVoucher(qint64 id);
  void shareVoucher(qint64 id);
  void editExpense(qint64 id);
  void deleteExpense(qint64 id);
  void showActionSheet(qint64 id);
  void openNewExpense();
  // The exports of the listed rows; each answers whether it finished.
  bool exportCsv();
  bool downloadPdf();
  bool printPdf();

  void setPeriod(const QString& period);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Notes what the state's notice changed and follows it after the burst of notices.
  void followChange();
  void applyPendingChange();
  // Reads every expense again (a full change) or only those a change names.
  void readAllRows();
  QSet<qint64> readChangedRows(const QSet<qint64>& ids);
  void rowsChanged();
  // Filters, sums and lists the rows again; `edited` names rows read again in place, `whole`
  // says every row was read again.
  void refilter(const QSet<qint64>& edited = {}, bool whole = false);
  void applyLayout();
  const Invoice* expenseById(qint64 id) const;
  bool hindi() const;
  // A failed action in red: `action` ("Failed to share expense voucher EXP-1: ") and the error.
  void failed(const QString& action, const std::exception& error);

  AppProvider& state_;
  std::function<void()> back_;
  Hooks hooks_;
  ExpenseFilter filter_;
  ExpenseRowReader reader_;
  // Every expense as read, in the state's order, and their positions newest first.
  std::vector<ExpenseRow> rows_;
  std::vector<int> order_;
  QStringList categoryOptions_;
  ExpenseTotals totals_;
  std::unique_ptr<TimerHandle> pending_;
  bool pendingWhole_ = false;
  QSet<qint64> pendingIds_;

  ExpenseRegisterModel* model_ = nullptr;
  ExpenseCategoryModel* categoryModel_ = nullptr;
  QLabel* subtitle_ = nullptr;
  QToolButton* backButton_ = nullptr;
  QWidget* desktopActions_ = nullptr;
  QToolButton* mobileMenu_ = nullptr;
  QWidget* addButton_ = nullptr;
  QWidget* floatingAdd_ = nullptr;
  KeyFigureTile* totalCard_ = nullptr;
  KeyFigureTile* directCard_ = nullptr;
  KeyFigureTile* indirectCard_ = nullptr;
  KeyFigureTile* countCard_ = nullptr;
  QComboBox* typePill_ = nullptr;
  QComboBox* periodPill_ = nullptr;
  QComboBox* categoryPill_ = nullptr;
  QComboBox* modePill_ = nullptr;
  QLineEdit* search_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QStackedWidget* listStack_ = nullptr;
  QTableView* table_ = nullptr;
  QListView* list_ = nullptr;
  QStackedWidget* breakdownStack_ = nullptr;
  QWidget* empty_ = nullptr;
  bool desktop_ = true;
};

}  // namespace zelk
