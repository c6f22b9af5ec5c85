/*
 * Builds two bottom sheets for one document: a list of actions and a payment summary. What the
 * rows say comes from mobile_dashboard; the code here turns each row into widgets and names them
 * so they can be found by object name. Choosing an action dismisses the sheet first and reports
 * the value on a later turn of the event loop, through the window that opened it.
 */
#include "screens/dashboard/transaction_actions_sheet.h"

#include "screens/dashboard/dashboard_transactions_model.h"
#include "screens/dashboard/mobile_dashboard_rows.h"
#include "widgets/plain_label.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

constexpr int kRowHeight = 42;

// The title's object name is `name` and the button's is `name` with ":close" added, so each sheet
// must pass a name of its own.
QWidget* header(BottomSheet* sheet, const QString& title, const QString& name) {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  auto* t = new QLabel(title);
  t->setTextFormat(Qt::PlainText);
  t->setObjectName(name);
  t->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 800; color: %1;").arg(theme::kText.name()));
  h->addWidget(t, 1);
  auto* close = symbolButton(Symbol::close, QStringLiteral("Close"), name + QStringLiteral(":close"), 18);
  QObject::connect(close, &QToolButton::clicked, sheet, [sheet] { sheet->dismiss(); });
  h->addWidget(close);
  return row;
}

QFrame* rule() {
  auto* line = new QFrame;
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1;").arg(theme::kBorder.name()));
  return line;
}

}  // namespace

TransactionActionsSheet::TransactionActionsSheet(QWidget* window, const Invoice& d,
                                                 std::function<void(const QString&)> chosen)
    : BottomSheet(window, 0.9, 560) {
  setObjectName(QStringLiteral("transactionActions"));
  body()->addWidget(header(this, mobile_dashboard::actionsTitle(d.type), QStringLiteral("actions:title")));
  body()->addWidget(rule());
  // Becomes null if the window is destroyed while the sheet still exists, which the click handler
  // checks before using it.
  QPointer<QWidget> owner(window);
  for (const mobile_dashboard::ActionRow& r : mobile_dashboard::actionRows(d)) {
    // A push button reads "&" as a shortcut mark, so the text goes through literalAmpersands()
    // first.
    auto* b = new QPushButton(literalAmpersands(r.text));
    b->setObjectName(QStringLiteral("action:") + r.value);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(kRowHeight);
    b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 8px; font-size: 14px; font-weight: 600;"
                                    " color: %1; border: none; } QPushButton:hover { background: %2; border-radius: 8px; }")
                         .arg(toneColour(r.tone).name(), theme::kBackground.name()));
    // `r` lives only as long as the loop, so the handler captures a copy of the value.
    const QString value = r.value;
    connect(b, &QPushButton::clicked, this, [this, owner, value, chosen] {
      dismiss();
      // The queued call captures copies of `chosen` and `value` and not the sheet, so it does not
      // depend on the sheet still existing. With `owner` as context it is dropped if the window
      // goes first.
      if (owner && chosen) QTimer::singleShot(0, owner, [chosen, value] { chosen(value); });
    });
    body()->addWidget(b);
    ++rows_;
  }
}

// Relies on rows_ having been counted in the constructor: 5 rows give 70 + 5 * 48 = 310. The 6 is
// added to each row's minimum height, so a change to kRowHeight carries through.
int TransactionActionsSheet::contentHeight(int) const { return 70 + rows_ * (kRowHeight + 6); }

PaymentHistorySheet::PaymentHistorySheet(QWidget* window, const Invoice& d) : BottomSheet(window, 0.8, 560) {
  setObjectName(QStringLiteral("paymentHistory"));
  body()->addWidget(header(this, QStringLiteral("Payment History #") + d.invoiceNumber, QStringLiteral("history:title")));
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("historyBox"));
  box->setStyleSheet(QStringLiteral("QFrame#historyBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
                         .arg(theme::kBackground.name(), theme::kBorder.name()));
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(12, 10, 12, 10);
  for (const mobile_dashboard::HistoryRow& r : mobile_dashboard::paymentHistoryRows(d)) {
    // A row without a label stands for a divider; its value is not shown.
    if (r.label.isEmpty()) {
      v->addWidget(rule());
      continue;
    }
    auto* row = new QHBoxLayout;
    auto* l = new QLabel(r.label);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kMutedText.name()));
    row->addWidget(l);
    row->addStretch(1);
    auto* value = new QLabel(r.value);
    value->setTextFormat(Qt::PlainText);
    value->setObjectName(QStringLiteral("history:") + r.label);
    value->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(toneColour(r.tone).name()));
    row->addWidget(value);
    v->addLayout(row);
  }
  body()->addWidget(box);
  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("history:close"));
  theme::setRole(close, "primary");
  connect(close, &QPushButton::clicked, this, [this] { dismiss(); });
  body()->addWidget(close);
}

// A fixed figure that does not follow the number of rows, so it needs changing by hand if the
// summary grows.
int PaymentHistorySheet::contentHeight(int) const { return 330; }

}  // namespace zelk

#include "moc_transaction_actions_sheet.cpp"
