#pragma once

#include "models/invoice.h"
#include "screens/billing_shared/document_register_frame.h"
#include "screens/sales/create_sale_screen_state.h"
#include "screens/sales/sales_register_rows.h"

#include <QDate>

#include <functional>
#include <optional>
#include <utility>

class AppProvider;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace zelk {

class RegisterFilterBar;
class RegisterKeyFigures;
class SalesNumberDelegate;

// What the sales register reaches outside itself beyond the frame's; tests put in their own.
// Left empty, each is the shared dialog or service.
struct SalesScreenHooks : DocumentRegisterHooks {
  // The pages pushed over the register. Without them the register opens nothing.
  std::function<void(SaleEditorInputs inputs)> openSaleEditor;
  std::function<void(std::optional<Invoice> payment, bool saveAsNew)> openPaymentIn;
  std::function<void()> openPos;
  // The transaction settings page; the gear button does nothing without it.
  std::function<void()> openTransactionSettings;
  std::function<std::optional<QString>(QWidget* parent, const QString& title)> scan;
  // The print preview of the register PDF.
  std::function<void(QWidget* parent, const QByteArray& pdf, const QString& title, const QString& jobName)> previewPdf;
};

// Page 3: the register of one kind of sale document (by its feature label) with its period,
// search, key figures, the actions on one document and the exports. Its table and cards are
// two views over one model of positions into the state's list of the kind, which follows the
// state's change notices row by row.
class SalesScreen : public DocumentRegisterFrame {
  Q_OBJECT
 public:
  using Hooks = SalesScreenHooks;

  SalesScreen(AppProvider& state, const QString& label, Hooks hooks = {}, QWidget* parent = nullptr);
  ~SalesScreen() override;

  QString period() const;
  const std::optional<std::pair<QDate, QDate>>& customRange() const { return range_; }
  const SalesFigures& figures() const { return figures_; }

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
  void showActionSheet(qint64 id) override;
  void showMoreMenu(qint64 id, const QPoint& globalPos) override;
  void editDocument(qint64 id);
  void duplicatePayment(qint64 id);

  // The exports of the listed documents; each answers whether it finished.
  bool exportCsv();
  bool downloadPdf();
  bool printPdf();
  void showSummary();

 private:
  const DocumentView& documents() const override;
  const DocumentRegisterHooks& registerHooks() const override { return hooks_; }
  const ActionWords& actionWords() const override;
  void readAll() override;
  std::vector<int> patchFacts(const QSet<qint64>& ids) override;
  void refilter(const std::vector<int>& edited = {}, bool whole = false) override;
  void refreshPickers() override;
  void applyLayout() override;
  void tableClicked(const QModelIndex& index) override;
  void fillDefaultHooks();
  void buildHeader();
  void applyFeature();
  QDate today() const;

  Hooks hooks_;
  QString period_;
  std::optional<std::pair<QDate, QDate>> range_;
  QString firm_ = QStringLiteral("All Firms");
  QString user_ = QStringLiteral("All Users");
  std::optional<qint64> godown_;
  SalesFactsIndex facts_;
  SalesFigures figures_;
  bool payments_ = false;

  QComboBox* featureBox_ = nullptr;
  QPushButton* addButton_ = nullptr;
  QToolButton* settingsButton_ = nullptr;
  RegisterFilterBar* filters_ = nullptr;
  QComboBox* firmPicker_ = nullptr;
  QComboBox* userPicker_ = nullptr;
  QComboBox* godownPicker_ = nullptr;
  RegisterKeyFigures* figuresRow_ = nullptr;
  QLabel* listTitle_ = nullptr;
  QAction* clearAction_ = nullptr;
  QToolButton* chartButton_ = nullptr;
  QToolButton* csvButton_ = nullptr;
  QToolButton* downloadButton_ = nullptr;
  QToolButton* printButton_ = nullptr;
  QWidget* desktopEmpty_ = nullptr;
  QWidget* mobileEmpty_ = nullptr;
  QLabel* desktopEmptyText_ = nullptr;
  QPushButton* desktopEmptyAdd_ = nullptr;
  QLabel* mobileEmptyText_ = nullptr;
  QLabel* mobileEmptyHint_ = nullptr;
  SalesNumberDelegate* numberDelegate_ = nullptr;
};

}  // namespace zelk
