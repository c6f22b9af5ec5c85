#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class SyncService;

namespace zelk {

class TimerSource;
class TimerHandle;

// The home dashboard's copy of the online store's orders: fetched on demand and every 20 s,
// one request at a time. A tick while a fetch runs is skipped; a fetch asked for by the user (a
// closed page, a cancel) while one runs is made right after it, so an older answer never has
// the last word. Nothing is fetched while the company has no store (no phone digits).
class OnlineOrdersPoll : public QObject {
  Q_OBJECT
 public:
  static constexpr int kIntervalMs = 20000;

  // `storeId` is asked before every call; empty means no store.
  OnlineOrdersPoll(SyncService& sync, TimerSource& timers, std::function<QString()> storeId, QObject* parent = nullptr);
  ~OnlineOrdersPoll() override;

  // Starts the 20 s ticks (the first fetch is the caller's).
  void start();
  void fetch();
  // Takes the order off the list at once and asks the server to cancel it; `cancelled` tells the
  // outcome. Refused orders come back.
  void cancel(const QVariantMap& order);

  const QList<QVariantMap>& orders() const { return orders_; }
  QList<QVariantMap> pendingOrders() const;
  bool isFetching() const { return fetching_; }

 signals:
  void ordersChanged();
  void cancelled(const QString& orderNumber, bool accepted);

 private:
  void tick();
  void finishFetch(QList<QVariantMap> orders);

  SyncService& sync_;
  TimerSource& timers_;
  std::function<QString()> storeId_;
  std::unique_ptr<TimerHandle> ticker_;
  QList<QVariantMap> orders_;
  bool fetching_ = false;
  bool again_ = false;
};

}  // namespace zelk
