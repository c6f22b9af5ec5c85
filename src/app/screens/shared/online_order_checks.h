#pragma once

#include <QString>
#include <QVariantMap>

namespace zelk {

// The order's number as the store sent it (`orderNo`), "ORD" without one.
QString onlineOrderNumber(const QVariantMap& order);

// Why an online order cannot become a sale (a quantity, price, tax rate or total that is not a
// finite number at or above 0), or empty when it can. Every way of converting an order asks
// it before the sale editor opens.
QString orderConversionProblem(const QVariantMap& order);

}  // namespace zelk
