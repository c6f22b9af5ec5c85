/*
 * Shows one online order as a card and turns its two buttons into signals. The fields are read
 * from the map once, in the constructor, so a changed order needs a new card. The card never
 * alters an order itself: converting emits at once, while cancelling first has to pass
 * confirmCancel, and both signals carry the copy kept in order_.
 */
#include "screens/dashboard/online_order_card.h"

#include "screens/dashboard/dashboard_figures.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

OnlineOrderCard::OnlineOrderCard(const QVariantMap& order, QWidget* parent) : QFrame(parent), order_(order) {
  setObjectName(QStringLiteral("orderCard:") + dashboard::orderId(order));
  theme::setRole(this, "card");
  // The default question is a modal dialog, so exec() holds the click handler until it is answered
  // while other events go on running. Only Accepted counts as a yes; closing the dialog keeps the
  // order. The function is looked up at click time, so it can be replaced after construction.
  confirmCancel = [](QWidget* parent, const QString& number) {
    ConfirmationDialog dialog(parent, QStringLiteral("Cancel Online Order?"),
                              QStringLiteral("Are you sure you want to cancel order #") + number +
                                  QStringLiteral("?\nOnce cancelled, it will immediately disappear from your dashboard."),
                              Symbol::info, theme::kDanger, QStringLiteral("Yes, Cancel Order"));
    // A button reading just "Cancel" would be ambiguous in a question about cancelling.
    dialog.cancelButton()->setText(QStringLiteral("Keep Order"));
    return dialog.exec() == QDialog::Accepted;
  };
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(14, 12, 14, 12);
  auto* top = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(Symbol::store, theme::kIndigo, 18, devicePixelRatioF()));
  top->addWidget(icon);
  // The number is placed inside rich text for the bold style, so it must be escaped or a "<" in it
  // would be read as markup.
  top->addWidget(new QLabel(QStringLiteral("<b>#%1</b>").arg(dashboard::orderNumber(order).toHtmlEscaped())));
  top->addStretch(1);
  const bool paid = dashboard::isPaidOrder(order);
  const QColor tagColor = paid ? theme::kSuccess : QColor("#D97706");
  auto* tag = new QLabel(paid ? QStringLiteral("PAID (UPI)") : QStringLiteral("COD (PENDING)"));
  tag->setObjectName(QStringLiteral("paymentTag"));
  tag->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px; font-size: 10px; font-weight: 800;")
                         .arg(theme::tint(tagColor, 0.14).name(), tagColor.name()));
  top->addWidget(tag);
  v->addLayout(top);

  auto* middle = new QHBoxLayout;
  auto* who = new QVBoxLayout;
  const QString customer = order.value(QStringLiteral("customerName")).toString();
  // "Customer" stands in only when the order has no customerName at all. A name that is present
  // but empty stays an empty line.
  auto* name = new QLabel(customer.isEmpty() && !order.contains(QStringLiteral("customerName")) ? QStringLiteral("Customer") : customer);
  // A QLabel guesses the format by default and would render a name that looks like HTML; plain
  // text shows it as written. The phone, address and items labels are set the same way.
  name->setTextFormat(Qt::PlainText);
  name->setStyleSheet(QStringLiteral("font-weight: 700;"));
  who->addWidget(name);
  const QString phone = order.value(QStringLiteral("customerPhone")).toString();
  // Phone and address get a row only when they have text, so missing details leave no gap.
  if (!phone.isEmpty()) {
    auto* l = new QLabel(phone);
    l->setTextFormat(Qt::PlainText);
    who->addWidget(l);
  }
  const QString address = order.value(QStringLiteral("deliveryAddress")).toString();
  if (!address.isEmpty()) {
    auto* l = new QLabel(QStringLiteral("📍 ") + address);
    l->setTextFormat(Qt::PlainText);
    who->addWidget(l);
  }
  middle->addLayout(who, 1);
  auto* money = new QVBoxLayout;
  auto* caption = new QLabel(QStringLiteral("Amount"));
  caption->setAlignment(Qt::AlignRight);
  money->addWidget(caption);
  auto* amount = new QLabel(dashboard::orderAmountText(order));
  amount->setObjectName(QStringLiteral("orderAmount"));
  amount->setAlignment(Qt::AlignRight);
  amount->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 15px;"));
  money->addWidget(amount);
  middle->addLayout(money);
  v->addLayout(middle);

  auto* items = new QLabel(dashboard::orderItemsText(order));
  items->setObjectName(QStringLiteral("orderItems"));
  items->setTextFormat(Qt::PlainText);
  items->setWordWrap(true);
  // Limits the items to two lines of the font in use at this moment: with a line spacing of 15 the
  // limit is 32 pixels. Longer lists are cut off, not shortened with dots.
  items->setMaximumHeight(items->fontMetrics().lineSpacing() * 2 + 2);
  v->addWidget(items);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel Order"));
  cancel->setObjectName(QStringLiteral("cancelOrder"));
  cancel->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; background: white; }").arg(theme::kDanger.name()));
  auto* convert = new QPushButton(QStringLiteral("Convert to Sale"));
  convert->setObjectName(QStringLiteral("convertOrder"));
  theme::setRole(convert, "primary");
  buttons->addWidget(cancel);
  buttons->addWidget(convert);
  v->addLayout(buttons);
  connect(convert, &QPushButton::clicked, this, [this] { emit convertRequested(order_); });
  connect(cancel, &QPushButton::clicked, this, [this] {
    // Setting confirmCancel to an empty function makes this button do nothing, rather than cancel
    // without asking.
    if (confirmCancel && confirmCancel(this, dashboard::orderNumber(order_))) emit cancelRequested(order_);
  });
}

}  // namespace zelk

#include "moc_online_order_card.cpp"
