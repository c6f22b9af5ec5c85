#pragma once

#include "models/row_map.h"

#include <QString>

#include <vector>

namespace zelk {

// An online-store order as the store server delivers it: a JSON object, kept as it came apart
// from the status keys a status change writes.

// The order's status in upper case; "NEW" without one.
QString orderStatusOf(const RowMap& order);
// Cancelled in every spelling the server uses: CANCELLED, CANCELED and REJECTED.
bool isCancelledStatus(const QString& status);
// Open: not yet delivered, invoiced or cancelled. The Orders tab's pill counts these.
bool isOpenStatus(const QString& status);
int openOrderCount(const RowList& orders);

enum class OrderChip { all, pending, delivered, converted, cancelled };
// "ALL", "PENDING", "DELIVERED", "CONVERTED", "CANCELLED".
QString orderChipValue(OrderChip chip);
bool orderPassesChip(const QString& status, OrderChip chip);
struct OrderChipCounts {
  int active = 0;
  int pending = 0;
  int delivered = 0;
  int converted = 0;
  int cancelled = 0;
};
OrderChipCounts orderChipCounts(const RowList& orders);
// The positions of the orders the chip lets through, in the server's order.
std::vector<int> ordersOfChip(const RowList& orders, OrderChip chip);

// "New Order", "Preparing", "Out for Delivery", "Delivered", "Invoiced", "Cancelled".
QString orderStatusBadgeText(const QString& status);
enum class OrderTone { open, delivered, invoiced, cancelled };
// The card's colour family: blue border for open, green delivered, grey invoiced, red cancelled.
OrderTone orderTone(const QString& status);

// Paid online (`paymentMethod` "ONLINE_UPI") or marked "PAID".
bool isOrderPaid(const RowMap& order);
// An order already turned into a sale cannot be invoiced a second time.
bool canConvertOrder(const QString& status);

// The id the status call names: `id`, else `orderNo`, in text form; empty without either.
QString orderIdOf(const RowMap& order);
// `orderNo` in text form, "ORD" without one; `customerName`, "Customer" without one.
QString orderNumberOf(const RowMap& order);
QString orderCustomerOf(const RowMap& order);
// A member in text form ("" when absent or null): numbers without a trailing ".0".
QString orderText(const RowMap& map, const char* key);

// "₹450.00", "₹1,099.50".
QString orderAmountText(double amount);
double orderGrandTotal(const RowMap& order);
// The line's quantity: `quantity`, else `qty`, else 1; its amount: `total`, else price × quantity.
double orderLineQuantity(const RowMap& line);
double orderLineTotal(const RowMap& line);
// "1.5× Tea" as the card lists it.
QString orderLineLabel(const RowMap& line);

// The card's time: `createdAt` (else `date`) in local time as "dd MMM, hh:mm AM"; a text that
// is no date-time as it is; "" when neither key is present.
QString formatOrderTime(const RowMap& order);

// The message to the customer about the order.
QString orderWhatsAppText(const RowMap& order);

}  // namespace zelk
