/*
 * Keeps orders_ in step with the server. Ticks and callers both end in fetch(), whose answer
 * passes through finishFetch, and that announces only real changes. cancel() edits orders_ before
 * the server has answered and undoes the edit on refusal. Replies may come after this object is
 * gone, so the callbacks hold a QPointer.
 */
#include "screens/dashboard/online_orders_poll.h"

#include "core/utils/clock.h"
#include "screens/dashboard/dashboard_figures.h"
#include "services/sync_service.h"

#include <QJsonDocument>
#include <QPointer>

namespace zelk {

OnlineOrdersPoll::OnlineOrdersPoll(SyncService& sync, TimerSource& timers, std::function<QString()> storeId,
                                   QObject* parent)
    : QObject(parent), sync_(sync), timers_(timers), storeId_(std::move(storeId)) {}

// Defined here because destroying the unique_ptr needs the complete TimerHandle, which the header
// only declares.
OnlineOrdersPoll::~OnlineOrdersPoll() = default;

void OnlineOrdersPoll::start() {
  if (ticker_) return;
  QPointer<OnlineOrdersPoll> self(this);
  ticker_ = timers_.repeating(kIntervalMs, [self] {
    if (self) self->tick();
  });
}

void OnlineOrdersPoll::tick() {
  // Checked before the call, because fetch() would otherwise note the tick in again_ and send a
  // second request straight afterwards.
  if (!fetching_) fetch();
}

void OnlineOrdersPoll::fetch() {
  if (fetching_) {
    // A flag and not a counter: three calls during one request lead to a single further fetch.
    again_ = true;
    return;
  }
  const QString store = storeId_ ? storeId_() : QString();
  if (store.isEmpty()) {
    // Without a store the list is emptied, and listeners hear of it only if it held orders.
    finishFetch({});
    return;
  }
  fetching_ = true;
  QPointer<OnlineOrdersPoll> self(this);
  sync_.fetchStoreOrders(store, [self](RowList rows) {
    if (!self) return;
    QList<QVariantMap> orders;
    orders.reserve(rows.size());
    for (const auto& row : rows) {
      const std::string text = row.dump();
      orders.append(QJsonDocument::fromJson(QByteArray::fromStdString(text)).toVariant().toMap());
    }
    // Cleared before the signal goes out, so a listener may call fetch() from ordersChanged. A
    // listener may also delete this object, hence the second check of self.
    self->fetching_ = false;
    self->finishFetch(std::move(orders));
    if (self && self->again_) {
      self->again_ = false;
      self->fetch();
    }
  });
}

void OnlineOrdersPoll::finishFetch(QList<QVariantMap> orders) {
  if (orders == orders_) return;
  orders_ = std::move(orders);
  emit ordersChanged();
}

QList<QVariantMap> OnlineOrdersPoll::pendingOrders() const {
  QList<QVariantMap> pending;
  for (const auto& order : orders_)
    if (dashboard::isPendingOnlineOrder(order)) pending.append(order);
  return pending;
}

void OnlineOrdersPoll::cancel(const QVariantMap& order) {
  const QString store = storeId_ ? storeId_() : QString();
  if (store.isEmpty()) return;
  // Both values are copied first, since `order` may refer to an entry of orders_ or to data that a
  // listener drops on ordersChanged.
  const QString id = dashboard::orderId(order);
  const QString number = dashboard::orderNumber(order);
  QString before;
  bool found = false;
  for (auto& o : orders_) {
    if (dashboard::orderId(o) != id) continue;
    before = o.value(QStringLiteral("orderStatus")).toString();
    // Tells a missing status from an empty one, so a refusal can remove the key again instead of
    // leaving it blank.
    found = o.contains(QStringLiteral("orderStatus"));
    o.insert(QStringLiteral("orderStatus"), QStringLiteral("CANCELLED"));
  }
  emit ordersChanged();
  QPointer<OnlineOrdersPoll> self(this);
  sync_.updateStoreOrderStatus(id, QStringLiteral("CANCELLED"), store, std::nullopt,
                               [self, id, number, before, found](bool accepted) {
                                 if (!self) return;
                                 if (!accepted) {
                                   // Searched again by id, because a fetch may have replaced the
                                   // list since the request was sent.
                                   for (auto& o : self->orders_) {
                                     if (dashboard::orderId(o) != id) continue;
                                     if (found) o.insert(QStringLiteral("orderStatus"), before);
                                     else o.remove(QStringLiteral("orderStatus"));
                                   }
                                   emit self->ordersChanged();
                                 }
                                 emit self->cancelled(number, accepted);
                                 if (self) self->fetch();
                               });
}

}  // namespace zelk

#include "moc_online_orders_poll.cpp"
