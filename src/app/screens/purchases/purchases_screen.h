#pragma once

#include "core/utils/clock.h"
#include "models/business.h"
#include "models/invoice.h"
#include "screens/purchases/purchases_register_rows.h"

#include <QDate>
#include <QPoint>
#include <QWidget>

#include <exception>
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

namespace zelk {

class RegisterFilterBar;
class RegisterKeyFigures;
class RegisterTableModel;
class SalesActionsDelegate;
class PurchaseRegisterCardDelegate;

// What the purchases register reaches outside itself; tests put in their own. Left empty, a
// confirmation is the shared dialog and printing the invoice service; the editors open only
// through the hooks the shell gives.
struct PurchasesScreenHooks {
  const Clock* clock = &systemClock();
  std::function<bool(QWidget* parent, const Invoice& document)> confirmCancel;
  std::function<bool(QWidget* parent, const Invoice& document)> confirmDelete;
  std::function<std::optional<std::pair<QDate, QDate>>(QWidget* parent, QDate start, QDate end, QDate first, QDate last)>
      pickRange;
  // `label` names the kind the bill editor saves.
  std::function<void(const QString& label, std::optional<Invoice> document, bool saveAsNew)> openPurchaseEditor;
  std::function<void(std::optional<Invoice> payment, bool saveAsNew)> openPaymentOut;
  // `copy`: the expense fills a new one.
  std::function<void(std::optional<Invoice> expense, bool copy)> openExpense;
  std::function<void(QWidget* context, const Business&, const Invoice&, const QString& theme)> printInvoice;
  std::function<void(const Business&, const Invoice&, const QString& theme)> shareInvoice;
  std::function<void(const Business&, const Invoice&, const QString& theme)> downloadInvoice;
  // The register PDF handed to the printer.
  std::function<void(const QByteArray& pdf, const QString& jobName)> printRegister;
};

// Page 6: the register of one kind of purchase-side document (by its label) with status,
// period, search, key figures and the actions on one document. Its table and cards are two
// views over one model of positions into the state's list of the kind, kept in step with the
// state's change notices.
class PurchasesScreen : public QWidget {
  Q_OBJECT
 public:
  using Hooks = PurchasesScreenHooks;

  PurchasesScreen(AppProvider& state, const QString& label, Hooks hooks = {}, QWidget* parent = nullptr);
  ~PurchasesScreen() override;

  const QString& feature() const { return feature_; }
  const QString& status() const { return status_; }
  const QString& period() const { return period_; }
  const PurchaseFigures& figures() const { return figures_; }
  RegisterTableModel* model() const { return model_; }
  std::vector<const Invoice*> listedDocuments() const;
  bool desktop() const { return desktop_; }

  void setFeature(const QString& label);
  void setStatus(const QString& status);
  void setPeriod(const QString& period);
  void setRange(QDate start, QDate end);
  void setSearch(const QString& text);
  void pickRange();
  void addDocument();
  void uploadBills();

  // The actions on one document by id. Each checks the team user's right before it acts.
  void rowClicked(qint64 id);
  void showMoreMenu(qint64 id, const QPoint& globalPos);
  void showDetails(qint64 id);
  void showActionSheet(qint64 id);
  void editDocument(qint64 id);
  void duplicateDocument(qint64 id);
  void printDocument(qint64 id);
  void shareDocument(qint64 id);
  void openPdf(qint64 id);
  void cancelDocument(qint64 id);
  void deleteDocument(qint64 id);

  // The exports of the listed documents; each answers whether it finished.
  bool exportCsv();
  bool downloadPdf();
  bool printPdf();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fillDefaultHooks();
  void followChange();
  void applyFeature();
  void refilter(const std::vector<int>& edited = {}, bool whole = false);
  void applyLayout();
  void refreshPickers();
  const DocumentView& documents() const;
  const Invoice* documentById(qint64 id) const;
  QDateTime now() const;
  bool isPayments(const Invoice& d) const;
  bool isExpense(const Invoice& d) const;
  bool allowed(InvoiceType type, const char* action, const QString& what);
  bool may(InvoiceType type, const char* action) const;
  void message(const QString& text, int kind);
  // A failed action in red: `action` ("Failed to share PUR-001: ") and the error.
  void failed(const QString& action, const std::exception& error);

  AppProvider& state_;
  Hooks hooks_;
  QString feature_;
  QString query_;
  QString status_ = QStringLiteral("All");
  QString period_ = QStringLiteral("All Time");
  QDate rangeStart_;
  QDate rangeEnd_;
  PurchaseFactsIndex facts_;
  PurchaseFigures figures_;
  bool desktop_ = true;

  RegisterTableModel* model_ = nullptr;
  QComboBox* featureBox_ = nullptr;
  QPushButton* uploadButton_ = nullptr;
  QPushButton* addButton_ = nullptr;
  RegisterFilterBar* filters_ = nullptr;
  QComboBox* statusPicker_ = nullptr;
  QComboBox* firmPicker_ = nullptr;
  QComboBox* godownPicker_ = nullptr;
  QComboBox* userPicker_ = nullptr;
  RegisterKeyFigures* figuresRow_ = nullptr;
  QLabel* listTitle_ = nullptr;
  QLineEdit* search_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QWidget* empty_ = nullptr;
  QLabel* emptyText_ = nullptr;
  QPushButton* emptyAdd_ = nullptr;
  QTableView* table_ = nullptr;
  QListView* list_ = nullptr;
  SalesActionsDelegate* actionsDelegate_ = nullptr;
  PurchaseRegisterCardDelegate* cardDelegate_ = nullptr;
};

}  // namespace zelk
