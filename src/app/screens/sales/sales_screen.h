#pragma once

#include "core/utils/clock.h"
#include "models/business.h"
#include "models/invoice.h"
#include "screens/sales/create_sale_screen_state.h"
#include "screens/sales/sales_register_rows.h"

#include <QDate>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class AppProvider;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace zelk {

class RegisterFilterBar;
class RegisterKeyFigures;
class RegisterTableModel;
class SalesActionsDelegate;
class SalesCardDelegate;
class SalesNumberDelegate;

// What the sales register reaches outside itself; tests put in their own. Left empty, each
// is the shared dialog or service.
struct SalesScreenHooks {
  const Clock* clock = &systemClock();
  std::function<bool(QWidget* parent, const Invoice& document)> confirmCancel;
  std::function<bool(QWidget* parent, const Invoice& document)> confirmDelete;
  // The range picker on `start`–`end` between `first` and `last`; none when dismissed.
  std::function<std::optional<std::pair<QDate, QDate>>(QWidget* parent, QDate start, QDate end, QDate first, QDate last)>
      pickRange;
  // The pages pushed over the register. Without them the register opens nothing.
  std::function<void(SaleEditorInputs inputs)> openSaleEditor;
  std::function<void(std::optional<Invoice> payment, bool saveAsNew)> openPaymentIn;
  std::function<void()> openPos;
  // The transaction settings page; the gear button does nothing without it.
  std::function<void()> openTransactionSettings;
  std::function<void(QWidget* context, const Business&, const Invoice&, const QString& theme)> printInvoice;
  std::function<void(const Business&, const Invoice&, const QString& theme)> shareInvoice;
  std::function<void(const Business&, const Invoice&, const QString& theme)> downloadInvoice;
  std::function<std::optional<QString>(QWidget* parent, const QString& title)> scan;
  // The print preview of the register PDF.
  std::function<void(QWidget* parent, const QByteArray& pdf, const QString& title, const QString& jobName)> previewPdf;
};

// Page 3: the register of one kind of sale document (by its feature label) with its period,
// search, key figures, the actions on one document and the exports. Its table and cards are
// two views over one model of positions into the state's list of the kind, which follows the
// state's change notices row by row.
class SalesScreen : public QWidget {
  Q_OBJECT
 public:
  using Hooks = SalesScreenHooks;

  SalesScreen(AppProvider& state, const QString& label, Hooks hooks = {}, QWidget* parent = nullptr);
  ~SalesScreen() override;

  const QString& feature() const { return feature_; }
  QString period() const;
  const std::optional<std::pair<QDate, QDate>>& customRange() const { return range_; }
  const SalesFigures& figures() const { return figures_; }
  RegisterTableModel* model() const { return model_; }
  // The documents listed, in order.
  std::vector<const Invoice*> listedDocuments() const;
  bool desktop() const { return desktop_; }

  void setFeature(const QString& label);
  void setPeriod(const QString& period);
  void setSearch(const QString& text);
  // The date chip: opens the range picker.
  void pickRange();
  void scanSearch();
  void addDocument();

  // The actions on one document by id, as the rows, the sheet and the dialog run them. Each
  // checks the team user's right before it acts.
  void showDetails(qint64 id);
  void showActionSheet(qint64 id);
  void showMoreMenu(qint64 id, const QPoint& globalPos);
  void editDocument(qint64 id);
  void duplicatePayment(qint64 id);
  void printDocument(qint64 id);
  void shareDocument(qint64 id);
  void openPdf(qint64 id);
  void cancelDocument(qint64 id);
  void deleteDocument(qint64 id);

  // The exports of the listed documents; each answers whether it finished.
  bool exportCsv();
  bool downloadPdf();
  bool printPdf();
  void showSummary();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fillDefaultHooks();
  void buildHeader();
  void followChange();
  void readAll();
  void refilter(const std::vector<int>& edited = {}, bool whole = false);
  void applyFeature();
  void applyLayout();
  void refreshPickers();
  const DocumentView& documents() const;
  const Invoice* documentById(qint64 id) const;
  QDate today() const;
  QDateTime now() const;
  // The right of the current user over documents of `type`; a refusal shows the red bar.
  bool allowed(InvoiceType type, const char* action, const QString& what);
  bool may(InvoiceType type, const char* action) const;
  void message(const QString& text, int kind);

  AppProvider& state_;
  Hooks hooks_;
  QString feature_;
  QString period_;
  QString query_;
  std::optional<std::pair<QDate, QDate>> range_;
  QString firm_ = QStringLiteral("All Firms");
  QString user_ = QStringLiteral("All Users");
  std::optional<qint64> godown_;
  SalesFactsIndex facts_;
  SalesFigures figures_;
  bool payments_ = false;
  bool desktop_ = true;

  RegisterTableModel* model_ = nullptr;
  QComboBox* featureBox_ = nullptr;
  QPushButton* addButton_ = nullptr;
  QToolButton* settingsButton_ = nullptr;
  RegisterFilterBar* filters_ = nullptr;
  QComboBox* firmPicker_ = nullptr;
  QComboBox* userPicker_ = nullptr;
  QComboBox* godownPicker_ = nullptr;
  RegisterKeyFigures* figuresRow_ = nullptr;
  QLabel* listTitle_ = nullptr;
  QLineEdit* search_ = nullptr;
  QAction* clearAction_ = nullptr;
  QToolButton* chartButton_ = nullptr;
  QToolButton* csvButton_ = nullptr;
  QToolButton* downloadButton_ = nullptr;
  QToolButton* printButton_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QWidget* desktopEmpty_ = nullptr;
  QWidget* mobileEmpty_ = nullptr;
  QLabel* desktopEmptyText_ = nullptr;
  QPushButton* desktopEmptyAdd_ = nullptr;
  QLabel* mobileEmptyText_ = nullptr;
  QLabel* mobileEmptyHint_ = nullptr;
  QTableView* table_ = nullptr;
  QListView* list_ = nullptr;
  SalesNumberDelegate* numberDelegate_ = nullptr;
  SalesActionsDelegate* actionsDelegate_ = nullptr;
  SalesCardDelegate* cardDelegate_ = nullptr;
};

}  // namespace zelk
