#pragma once

#include "models/invoice.h"
#include "screens/billing_shared/document_register_frame.h"
#include "screens/purchases/purchases_register_rows.h"

#include <QDate>

#include <functional>
#include <optional>
#include <utility>

class AppProvider;
class QComboBox;
class QLabel;
class QPushButton;

namespace zelk {

class RegisterFilterBar;
class RegisterKeyFigures;

// What the purchases register reaches outside itself beyond the frame's; tests put in their
// own. Left empty, a confirmation is the shared dialog and printing the invoice service; the
// editors open only through the hooks the shell gives.
struct PurchasesScreenHooks : DocumentRegisterHooks {
  // `label` names the kind the bill editor saves.
  std::function<void(const QString& label, std::optional<Invoice> document, bool saveAsNew)> openPurchaseEditor;
  std::function<void(std::optional<Invoice> payment, bool saveAsNew)> openPaymentOut;
  // `copy`: the expense fills a new one.
  std::function<void(std::optional<Invoice> expense, bool copy)> openExpense;
  // The register PDF handed to the printer.
  std::function<void(const QByteArray& pdf, const QString& jobName)> printRegister;
};

// Page 6: the register of one kind of purchase-side document (by its label) with status,
// period, search, key figures and the actions on one document. Its table and cards are two
// views over one model of positions into the state's list of the kind, kept in step with the
// state's change notices.
class PurchasesScreen : public DocumentRegisterFrame {
  Q_OBJECT
 public:
  using Hooks = PurchasesScreenHooks;

  PurchasesScreen(AppProvider& state, const QString& label, Hooks hooks = {}, QWidget* parent = nullptr);
  ~PurchasesScreen() override;

  const QString& status() const { return status_; }
  const QString& period() const { return period_; }
  const PurchaseFigures& figures() const { return figures_; }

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
  void showMoreMenu(qint64 id, const QPoint& globalPos) override;
  void showDetails(qint64 id);
  void showActionSheet(qint64 id) override;
  void editDocument(qint64 id);
  void duplicateDocument(qint64 id);

  // The exports of the listed documents; each answers whether it finished.
  bool exportCsv();
  bool downloadPdf();
  bool printPdf();

 private:
  const DocumentView& documents() const override;
  const DocumentRegisterHooks& registerHooks() const override { return hooks_; }
  const ActionWords& actionWords() const override;
  bool mayCancel(const Invoice& document) const override { return !isPayments(document); }
  void readAll() override;
  std::vector<int> patchFacts(const QSet<qint64>& ids) override;
  void refilter(const std::vector<int>& edited = {}, bool whole = false) override;
  void refreshPickers() override;
  void applyLayout() override;
  void tableClicked(const QModelIndex& index) override;
  void fillDefaultHooks();
  void applyFeature();
  bool isPayments(const Invoice& d) const;
  bool isExpense(const Invoice& d) const;
  // The editor of the document's kind, on `document` (a copy when `copy`).
  void openEditor(const Invoice& document, bool copy);

  Hooks hooks_;
  QString status_ = QStringLiteral("All");
  QString period_ = QStringLiteral("All Time");
  QDate rangeStart_;
  QDate rangeEnd_;
  PurchaseFactsIndex facts_;
  PurchaseFigures figures_;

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
  QWidget* empty_ = nullptr;
  QLabel* emptyText_ = nullptr;
  QPushButton* emptyAdd_ = nullptr;
};

}  // namespace zelk
