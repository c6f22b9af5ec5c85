/*
 * Holds the table of what can be created, builds the create menu from it and opens the chosen
 * editor. The value string ties the parts together: the menu picks rows by value, and a triggered
 * entry hands the same value to runCreateAction, which looks the row up again. Rights are checked
 * twice, once to decide what the menu lists and once when an entry runs.
 */
#include "screens/shell/shell_create_actions.h"

#include "providers/app_provider.h"
#include "screens/expenses/expense_dialog.h"
#include "screens/shell/shell_screen.h"
#include "widgets/heading_spacing.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

namespace zelk {

// Built on the first call and kept unchanged for the rest of the run, which is why createAction
// can hand out pointers into it. Several rows may share a module: "pos" depends on the "Sale"
// right just as "sale" does.
const std::vector<CreateAction>& createActions() {
  static const std::vector<CreateAction> actions{
      {"sale", "sale_invoice", "F2", "Sale", Symbol::receipt, theme::kSuccess, "Sale Invoice"},
      {"payment_in", "payment_in", "F4", "Payment In", Symbol::rupee, QColor("#0284C7"), "Payment-In"},
      {"pos", "pos_quick_billing", "POS", "Sale", Symbol::store, theme::kIndigo, "ZelkBooks POS"},
      {"estimate", "estimate_quotation", "", "Estimate", Symbol::report, QColor("#0D9488"), "Estimate / Quotation"},
      {"purchase", "purchase_bill", "F3", "Purchase", Symbol::cart, theme::kWarning, "Purchase Bill"},
      {"payment_out", "payment_out", "F5", "Payment Out", Symbol::wallet, theme::kDanger, "Payment-Out"},
      {"expense", "expense_voucher", "", "Expenses", Symbol::bag, QColor("#9333EA"), "Expense Voucher"},
  };
  return actions;
}

// Matches exactly, case included, and gives nullptr for an unknown value.
const CreateAction* createAction(const QString& value) {
  for (const auto& a : createActions())
    if (value == QLatin1String(a.value)) return &a;
  return nullptr;
}

QMenu* ShellScreen::buildCreateMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("createMenu"));
  // Rights are read while the menu is being built, so a menu kept after a change of rights still
  // shows the old set.
  auto allowed = [this](const char* module) { return state_.canAccess(QString::fromLatin1(module), QStringLiteral("create")); };
  const bool sale = allowed("Sale"), paymentIn = allowed("Payment In"), estimate = allowed("Estimate");
  const bool purchase = allowed("Purchase"), paymentOut = allowed("Payment Out"), expense = allowed("Expenses");
  // The key is translated for display but kept as it is in the object name, which therefore stays
  // the same in every language.
  auto heading = [this, menu](const QString& key) {
    auto* label = new QLabel(state_.tr(key));
    label->setObjectName(QStringLiteral("menuHeading"));
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 10px; font-weight: 800;%2 padding: 6px 14px;")
                             .arg(theme::kMutedText.name(), headingSpacing(label->text())));
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(label);
    action->setEnabled(false);
    action->setObjectName(QStringLiteral("heading:") + key);
    menu->addAction(action);
  };
  // The row is used without a null test, so the value passed in must exist in createActions.
  auto entry = [this, menu](const char* value) {
    const CreateAction* a = createAction(QString::fromLatin1(value));
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("createEntry"));
    // The selector names the row, so its background and rounding do not spread to the labels
    // inside.
    row->setStyleSheet(QStringLiteral("QWidget#createEntry { border-radius: 8px; } QWidget#createEntry:hover { background: %1; }")
                           .arg(theme::kBackground.name()));
    // A plain widget is not repainted when the mouse enters or leaves; this attribute makes it so,
    // and the hover rule depends on it.
    row->setAttribute(Qt::WA_Hover);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 5, 10, 5);
    auto* icon = new QLabel;
    icon->setFixedSize(30, 30);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(theme::tint(a->color, 0.14).name()));
    icon->setPixmap(symbolPixmap(a->symbol, a->color, 18, devicePixelRatioF()));
    auto* label = new QLabel(state_.tr(QString::fromLatin1(a->labelKey)));
    label->setStyleSheet(QStringLiteral("font-weight: 600;"));
    layout->addWidget(icon);
    layout->addWidget(label, 1);
    layout->addSpacing(24);
    // Tests the first character: an empty shortcut, as for "estimate" and "expense", gets no
    // keycap. The text is only shown here; no key is bound.
    if (*a->shortcut) {
      auto* key = new QLabel(QString::fromLatin1(a->shortcut));
      theme::setRole(key, "keycap");
      layout->addWidget(key);
    }
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(row);
    action->setObjectName(QStringLiteral("create:") + a->value);
    // The row widget does the drawing; the text gives the action itself a readable label.
    action->setText(label->text());
    const QString v = QString::fromLatin1(a->value);
    connect(action, &QAction::triggered, this, [this, v] { runCreateAction(v); });
    menu->addAction(action);
  };
  // A heading appears only with at least one entry under it. With the "Estimate" right alone, this
  // group is its heading and one entry.
  if (sale || paymentIn || estimate) {
    heading(QStringLiteral("revenue_and_inflow"));
    if (sale) entry("sale");
    if (paymentIn) entry("payment_in");
    if (sale) entry("pos");
    if (estimate) entry("estimate");
  }
  if (purchase || paymentOut || expense) {
    // Separates the groups only when the first one exists, so the menu never starts with a line.
    if (!menu->actions().isEmpty()) menu->addSeparator();
    heading(QStringLiteral("expenses_and_outflow"));
    if (purchase) entry("purchase");
    if (paymentOut) entry("payment_out");
    if (expense) entry("expense");
  }
  // Without any create right the menu still opens, with one disabled line that says why it is
  // empty.
  if (menu->actions().isEmpty()) {
    auto* none = menu->addAction(QStringLiteral("No creation permissions assigned"));
    none->setObjectName(QStringLiteral("noCreatePermissions"));
    none->setEnabled(false);
  }
  return menu;
}

// An unknown value is ignored. The right is checked again because it may have changed since the
// menu was built.
void ShellScreen::runCreateAction(const QString& value) {
  const CreateAction* a = createAction(value);
  if (!a) return;
  if (!state_.canAccess(QString::fromLatin1(a->module), QStringLiteral("create"))) {
    static const QHash<QString, QString> refusals{{"sale", "Create Sale Invoice"},
                                                   {"purchase", "Create Purchase Bill"},
                                                   {"payment_in", "Create Payment-In"},
                                                   {"payment_out", "Create Payment-Out"}};
    // Values outside the table get "Create " and the title: a refused "pos" reads "Create
    // ZelkBooks POS".
    showAccessDenied(refusals.value(value, QStringLiteral("Create ") + QString::fromLatin1(a->title)));
    return;
  }
  if (value == QLatin1String("payment_in")) {
    openPaymentIn(std::nullopt);
    return;
  }
  if (value == QLatin1String("payment_out")) {
    openPaymentOut(std::nullopt);
    return;
  }
  if (value == QLatin1String("pos")) {
    openPos();
    return;
  }
  if (value == QLatin1String("expense")) {
    // open returns at once, so the dialog lives on the heap and deletes itself when closed.
    auto* dialog = new ExpenseDialog(state_, std::nullopt, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return;
  }
  // Sales, estimates and purchases end here. The title picks the page, so the table's last column
  // is more than display text.
  openTitle(QString::fromLatin1(a->title));
}

}  // namespace zelk
