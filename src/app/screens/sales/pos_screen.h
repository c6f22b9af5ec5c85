#pragma once

#include "models/business.h"
#include "models/invoice.h"
#include "screens/sales/pos_cart.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AppProvider;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QScrollArea;
class QTableView;

namespace zelk {

class PosCartModel;
class PosCatalogModel;
class PosHeldBillsSheet;

// The point-of-sale counter: the catalogue with a search and barcode field on one side, the
// current bill with its customer, totals, payment mode and cash on the other. Charging stores
// one sale numbered "POS-…" and starts the next bill in place; held bills live only while the
// page is open.
class PosScreen : public QWidget {
  Q_OBJECT
 public:
  // What tests replace: the camera, the print preview, the close question and the clock.
  struct Services {
    std::function<std::optional<QString>(QWidget* context)> scanBarcode;
    std::function<void(QWidget* context, const Business&, const Invoice&, const QString& theme)> printPreview;
    std::function<bool(QWidget* context, const QString& title, const QString& text)> confirm;
    std::function<QDateTime()> now;
  };

  explicit PosScreen(AppProvider& app, Services services = {}, QWidget* parent = nullptr);
  ~PosScreen() override;

  const PosCart& cart() const { return cart_; }
  const QString& billNumber() const { return billNumber_; }
  QString lastMessage() const { return lastMessage_; }
  int mobileTab() const { return mobileTab_; }

  // The counter's steps, as its buttons run them.
  void addItem(qint64 itemId);
  void stepLine(int index, double delta);
  void handleBarcode(const QString& code);
  void scanWithCamera();
  void setPaymentMode(PaymentMode mode);
  void setCustomer(std::optional<qint64> partyId);
  void clearCart();
  void holdCurrentCart();
  void resumeHeld(int index);
  void removeHeld(int index);
  // Answers whether a sale was stored.
  bool completeSale();
  void showDiscountDialog();
  void showUpiQrDialog();
  void showHeldCartsSheet();
  // The back arrow: asks first while a bill or a held bill would be lost.
  void requestClose();

 signals:
  void closeRequested();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* buildTopBar();
  QWidget* buildCatalogSection();
  QWidget* buildCartSection();
  QWidget* buildBottomBar();
  QPushButton* cashChip(const QString& label, const QString& name, std::function<double()> amount);
  void refreshAll();
  void refreshCart();
  void refreshCustomers();
  void refreshAccounts();
  // Paid by UPI or bank while the company has several accounts: one must be named.
  bool needsAccount() const;
  void refreshLayout();
  void setMobileTab(int tab);
  void takeNextBillNumber();
  void message(const QString& text, int kind, int durationMs = 4000);
  void setCashText(double amount);

  AppProvider& app_;
  Services services_;
  PosCart cart_;
  QString billNumber_ = QStringLiteral("POS-...");
  int mobileTab_ = 0;
  bool printThermal_ = true;
  bool charging_ = false;
  bool refreshQueued_ = false;
  QString lastMessage_;

  PosCatalogModel* catalog_;
  PosCartModel* cartModel_;
  QLabel* billLabel_ = nullptr;
  QPushButton* holdButton_ = nullptr;
  QPushButton* queueButton_ = nullptr;
  QLabel* queueBadge_ = nullptr;
  QPushButton* clearButton_ = nullptr;
  QWidget* tabStrip_ = nullptr;
  QPushButton* catalogTab_ = nullptr;
  QPushButton* cartTab_ = nullptr;
  QWidget* catalogSection_ = nullptr;
  QWidget* cartSection_ = nullptr;
  QWidget* divider_ = nullptr;
  QWidget* bottomBar_ = nullptr;
  QLabel* bottomTotal_ = nullptr;
  QLabel* bottomCount_ = nullptr;
  QLineEdit* search_ = nullptr;
  QListView* grid_ = nullptr;
  QLabel* noMatch_ = nullptr;
  QComboBox* customer_ = nullptr;
  // The account a UPI or bank payment goes into, offered while the company has several.
  QComboBox* account_ = nullptr;
  QTableView* lines_ = nullptr;
  QWidget* emptyCart_ = nullptr;
  QScrollArea* totalsScroll_ = nullptr;
  QLabel* subtotal_ = nullptr;
  QPushButton* discountLink_ = nullptr;
  QLabel* discountAmount_ = nullptr;
  QLabel* tax_ = nullptr;
  QLabel* total_ = nullptr;
  QButtonGroup* modes_ = nullptr;
  QWidget* cashPanel_ = nullptr;
  QLineEdit* cash_ = nullptr;
  QLabel* change_ = nullptr;
  QPushButton* upiButton_ = nullptr;
  QCheckBox* printSwitch_ = nullptr;
  QPushButton* charge_ = nullptr;
  QPointer<PosHeldBillsSheet> sheet_;
};

}  // namespace zelk
