#pragma once

#include <QFrame>
#include <QVariantMap>

#include <functional>

namespace zelk {

// One pending online-store order: number, payment tag, customer, amount and items, with
// "Cancel Order" (asked first) and "Convert to Sale".
class OnlineOrderCard : public QFrame {
  Q_OBJECT
 public:
  explicit OnlineOrderCard(const QVariantMap& order, QWidget* parent = nullptr);
  const QVariantMap& order() const { return order_; }
  // Asks before cancelling; true when the user confirmed. Tests replace the question.
  std::function<bool(QWidget* parent, const QString& orderNumber)> confirmCancel;

 signals:
  void convertRequested(const QVariantMap& order);
  void cancelRequested(const QVariantMap& order);

 private:
  QVariantMap order_;
};

}  // namespace zelk
