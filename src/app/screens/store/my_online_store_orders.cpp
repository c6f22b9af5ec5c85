// The online store's orders: fetching them, the list and its chips, and what an order's buttons do.
#include "screens/store/my_online_store_screen.h"

#include "core/utils/clock.h"
#include "core/utils/product_info.h"
#include "providers/app_provider.h"
#include "providers/verified_owner.h"
#include "screens/store/store_catalog_delegate.h"
#include "screens/store/store_catalog_model.h"
#include "screens/store/store_orders_model.h"
#include "screens/store/store_qr_dialog.h"
#include "screens/shared/online_order_checks.h"
#include "services/cloud_sync_service.h"
#include "services/file_download_service.h"
#include "services/sync_service.h"
#include "services/whatsapp_service.h"
#include "widgets/card_list_view.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>


namespace zelk {

namespace {

// Goes through JSON text because the two map types have no direct conversion. Text that is not a
// JSON object would give an empty map.
QVariantMap orderVariantMap(const RowMap& order) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(order.dump())).toVariant().toMap();
}

}  // namespace

// Loads the running store's orders into the model. Without a running store no request is made, and
// the redraw shows the reason instead. The list is drawn once before the request so that the
// loading page appears.
void MyOnlineStoreScreen::fetchOrders() {
  const QString store = runningStore();
  if (store.isEmpty()) {
    loadingOrders_ = false;
    refreshOrders();
    return;
  }
  loadingOrders_ = true;
  refreshOrders();
  QPointer<MyOnlineStoreScreen> self(this);
  // The store is captured by value so that the answer can be compared with the store shown when it
  // arrives. The loading flag is cleared before setOrders(), because the refreshOrders() tied to
  // the model's ordersChanged signal reads it.
  sync().fetchStoreOrders(store, [self, store](RowList rows) {
    if (!self) return;
    self->loadingOrders_ = false;
    // An answer for a store the page no longer shows is dropped.
    if (store != self->runningStore()) {
      // setOrders() is not reached on this path, so the page has to be redrawn here.
      self->refreshOrders();
      return;
    }
    self->orders_->setOrders(std::move(rows));
  });
}

// The chip counts come from the full order list, while the choice between list and note goes by
// the rows left after the chip's filter. The stack has three pages: 0 for loading, 1 for the list
// and 2 for the note. Loading comes first, even if older rows are still there.
void MyOnlineStoreScreen::refreshOrders() {
  const RowList& all = orders_->orders();
  const OrderChipCounts counts = orderChipCounts(all);
  // The chip for `all` is labelled "Active" and carries the count of active orders, not the size
  // of the list.
  showChipCounts(orderChips_,
                 {{int(OrderChip::all), "Active", counts.active},
                  {int(OrderChip::pending), "Pending", counts.pending},
                  {int(OrderChip::delivered), "Delivered", counts.delivered},
                  {int(OrderChip::converted), "Invoiced", counts.converted},
                  {int(OrderChip::cancelled), "Cancelled", counts.cancelled}},
                 int(orderChip_));
  orderChips_.value(int(OrderChip::cancelled))->setVisible(counts.cancelled > 0);
  if (loadingOrders_) {
    ordersStack_->setCurrentIndex(0);
  } else if (orders_->rowCount() > 0) {
    ordersStack_->setCurrentIndex(1);
  } else {
    ordersStack_->setCurrentIndex(2);
    // The causes are tried from the widest to the narrowest: the store is off, it has no orders at
    // all, or the chosen chip just filters them all out. Another order would tell the user to
    // change the filter when there is nothing to find.
    if (runningStore().isEmpty()) {
      emptyTitle_->setText(QStringLiteral("No Online Orders Yet"));
      emptyText_->setText(storeOffNote());
    } else if (all.empty()) {
      emptyTitle_->setText(QStringLiteral("No Online Orders Yet"));
      emptyText_->setText(
          QStringLiteral("When customers place orders from your store link, they will appear here with "
                         "instant notification!"));
    } else {
      emptyTitle_->setText(QStringLiteral("No Orders in this category"));
      emptyText_->setText(QStringLiteral("Try selecting a different filter above to see other orders."));
    }
    // Centred, the wrapped text would keep the height of one guessed width and lose lines.
    emptyText_->setMinimumHeight(emptyText_->heightForWidth(emptyText_->width()));
  }
  refreshTabTexts();
}

// `row` counts the rows on screen, but the handlers below need the place in the full list. If the
// chip leaves only the orders at places 2 and 5, row 1 becomes source 5. A negative source means
// the row has no order behind it.
void MyOnlineStoreScreen::pressOrderButton(int row, StoreOrderDelegate::Button button, QPoint at) {
  const int source = orders_->sourceOf(row);
  if (source < 0) return;
  const RowMap& order = orders_->orders()[size_t(source)];
  switch (button) {
    case StoreOrderDelegate::Button::call: callCustomer(orderText(order, "customerPhone")); break;
    case StoreOrderDelegate::Button::whatsapp: messageCustomer(source); break;
    case StoreOrderDelegate::Button::menu: showStatusMenu(source, at); break;
    case StoreOrderDelegate::Button::convert: convertOrder(source); break;
    case StoreOrderDelegate::Button::none: break;
  }
}

// popup() returns at once, so the orders may be replaced while the menu is open. The actions
// therefore carry the order's id, and chooseOrderStatus() looks up its place again.
void MyOnlineStoreScreen::showStatusMenu(int source, QPoint at) {
  const RowMap& order = orders_->orders()[size_t(source)];
  const QString id = orderIdOf(order);
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("store:statusMenu"));
  // The page is the menu's parent, so without this each opened menu would stay in memory until the
  // page goes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setToolTip(QStringLiteral("Update Status"));
  // The values are order statuses except MARK_PAID, which chooseOrderStatus() turns into a payment
  // status. It is left out below for an order that is already paid.
  const struct {
    const char* text;
    const char* value;
  } entries[] = {{"Mark Preparing", "PREPARING"},
                 {"Mark Out for Delivery", "OUT_FOR_DELIVERY"},
                 {"Mark Delivered", "DELIVERED"},
                 {"Mark as Paid", "MARK_PAID"},
                 {"Cancel Order", "CANCELLED"}};
  const bool paid = isOrderPaid(order);
  for (const auto& entry : entries) {
    const QString value = QString::fromLatin1(entry.value);
    if (paid && value == QLatin1String("MARK_PAID")) continue;
    QAction* action = menu->addAction(QString::fromLatin1(entry.text));
    action->setData(value);
    connect(action, &QAction::triggered, this, [this, id, value] { chooseOrderStatus(id, value); });
  }
  menu->popup(at);
}

// Finds the order by its id in the list as it is now. If the order has left the list since the
// menu was opened, the choice is dropped.
void MyOnlineStoreScreen::chooseOrderStatus(const QString& orderId, const QString& value) {
  int source = -1;
  for (int i = 0; i < int(orders_->orders().size()); ++i)
    if (orderIdOf(orders_->orders()[size_t(i)]) == orderId) source = i;
  if (source < 0) return;
  if (value == QLatin1String("MARK_PAID")) {
    // Paying does not move the order along: an order in PREPARING is sent with PREPARING again and
    // the payment status PAID.
    updateOrderStatus(source, orderStatusOf(orders_->orders()[size_t(source)]), QStringLiteral("PAID"));
    return;
  }
  // Without a value, the call carries no payment status at all, only the new order status.
  updateOrderStatus(source, value, std::nullopt);
}

// Changes the order in the model first and then tells the server. When the server does not accept
// it, the change on this PC stays and the message says that it is local. `source` must be a valid
// place in the full list, as it is used without a check.
void MyOnlineStoreScreen::updateOrderStatus(int source, const QString& status,
                                            const std::optional<QString>& paymentStatus) {
  if (!allowed(QStringLiteral("Sale"), QStringLiteral("edit"), QStringLiteral("Update Online Order Status"))) return;
  const QString store = runningStore();
  if (store.isEmpty()) return;
  const QString id = orderIdOf(orders_->orders()[size_t(source)]);
  orders_->setStatus(source, status, paymentStatus);
  QPointer<MyOnlineStoreScreen> self(this);
  sync().updateStoreOrderStatus(id, status, store, paymentStatus, [self, status](bool accepted) {
    if (!self) return;
    if (accepted)
      showMessageBar(self, QStringLiteral("✓ Order status updated: ") + status, MessageKind::Success, 2000);
    else
      showMessageBar(self, QStringLiteral("Order status updated locally."), MessageKind::Warning, 2000);
  });
}

// Runs its checks before the editor opens: the order's status, the user's right to create sales,
// and then the content of the order.
void MyOnlineStoreScreen::convertOrder(int source) {
  const RowMap& order = orders_->orders()[size_t(source)];
  // Invoicing an order a second time would book the same sale twice.
  if (!canConvertOrder(orderStatusOf(order))) return;
  if (!allowed(QStringLiteral("Sale"), QStringLiteral("create"), QStringLiteral("Convert Online Order to Sale")))
    return;
  // A copy, so that what the editor receives does not depend on the model's list, which a later
  // fetch replaces.
  const QVariantMap converted = orderVariantMap(order);
  if (const QString problem = orderConversionProblem(converted); !problem.isEmpty()) {
    showMessageBar(this, problem, MessageKind::Error);
    return;
  }
  // The opener is optional; without one there is no editor to show and nothing happens.
  if (!services_.openSaleEditor) return;
  QPointer<MyOnlineStoreScreen> self(this);
  // The order is not altered here. When the editor calls back, the list is fetched again and so
  // shows the status the server holds.
  services_.openSaleEditor(converted, [self] {
    if (self) self->fetchOrders();
  });
}

// Keeps only the digits for the link: "+12 (345) 67" becomes "tel:1234567". A text without a
// single digit counts as no number. The failure message shows the phone as it was written.
void MyOnlineStoreScreen::callCustomer(const QString& phone) {
  QString digits;
  for (const QChar c : phone)
    if (c.isDigit()) digits.append(c);
  if (digits.isEmpty()) {
    showMessageBar(this, QStringLiteral("Phone number not available"), MessageKind::Warning, 4000);
    return;
  }
  if (!FileDownloadService::openUrlReporting(QStringLiteral("tel:") + digits))
    showMessageBar(this, QStringLiteral("Could not initiate call to ") + phone, MessageKind::Error);
}

// The result of sending is dropped on purpose, so this page shows no message of its own, whether
// it worked or not.
void MyOnlineStoreScreen::messageCustomer(int source) {
  const RowMap& order = orders_->orders()[size_t(source)];
  (void)WhatsAppService::forState(state_).sendDirectWhatsApp(orderWhatsAppText(order),
                                                             orderText(order, "customerPhone"));
}

}  // namespace zelk
