/*
 * Offers the payment types as a clickable list and remembers the one clicked. The constructor
 * fills a model in one of two layouts, keeping the text shown apart from the payment type stored
 * under kTypeRole. A click on an entry copies that stored type into chosen_ and accepts the
 * dialog. choose() runs the sale layout modally and returns whatever chosen_ holds at the end.
 */
#include "screens/billing_shared/payment_type_dialog.h"

#include "core/billing/payment_accounts.h"
#include "utils/money_format.h"
#include "widgets/item_roles.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace zelk {

namespace {
// Holds the payment type handed back to the caller; a row without this role cannot be chosen.
constexpr int kTypeRole = roles::kFirstOwnRole;
}

PaymentTypeDialog::PaymentTypeDialog(const std::vector<BankAccount>& accounts, QWidget* parent, Variant variant)
    : QDialog(parent) {
  setObjectName(QStringLiteral("sale:paymentTypeDialog"));
  setWindowTitle(QStringLiteral("Select / Add Payment Mode"));
  setFixedWidth(350);
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Select / Add Payment Mode"));
  theme::setRole(title, "title");
  layout->addWidget(title);

  // A view does not take ownership of its model, so the dialog is made the parent.
  auto* model = new QStandardItemModel(this);
  const auto add = [model](Symbol symbol, const QString& text, const QString& type) {
    auto* entry = new QStandardItem(symbolIcon(symbol, theme::kPrimary, 20), text);
    entry->setData(type, kTypeRole);
    // Standard items are editable by default, and a double click could otherwise open a text
    // editor on the entry.
    entry->setEditable(false);
    model->appendRow(entry);
  };
  if (variant == Variant::purchase) {
    add(Symbol::wallet, QStringLiteral("Cash"), QStringLiteral("Cash"));
    add(Symbol::wallet, QStringLiteral("Credit"), QStringLiteral("Credit"));
    auto* heading = new QStandardItem(QStringLiteral("Linked Bank Accounts:"));
    // With no flags the heading can be neither selected nor enabled, and it gets no kTypeRole
    // either.
    heading->setFlags(Qt::NoItemFlags);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    model->appendRow(heading);
    for (const BankAccount& account : accounts) {
      // An account stored without a number shows "A/C: -".
      const QString number =
          account.accountNumber && !account.accountNumber->isEmpty() ? *account.accountNumber : QStringLiteral("-");
      // The full account list goes along with the account, and the resulting name is what is
      // stored; the number is display text only.
      add(Symbol::bank, account.accountDisplayName + QStringLiteral("\nA/C: ") + number,
          billing::paymentAccountName(account, accounts));
    }
  }
  if (variant == Variant::sale) {
    add(Symbol::wallet, QStringLiteral("Cash"), QStringLiteral("Cash"));
    add(Symbol::receipt, QStringLiteral("UPI / QR Code"), QStringLiteral("UPI / QR"));
    for (const BankAccount& account : accounts) {
      // An account stored without a number shows its name alone.
      QString line = account.accountDisplayName;
      if (account.accountNumber && !account.accountNumber->isEmpty()) line += " (" + *account.accountNumber + ")";
      line += QStringLiteral("\nBalance: ") + formatRupees(account.openingBalance, u"₹");
      add(Symbol::bank, line, QStringLiteral("Bank: ") + billing::paymentAccountName(account, accounts));
    }
    add(Symbol::wallet, QStringLiteral("Credit"), QStringLiteral("Credit"));
  }

  list_ = new QListView;
  list_->setObjectName(QStringLiteral("sale:paymentTypeList"));
  list_->setModel(model);
  list_->setSpacing(3);
  list_->setIconSize(QSize(20, 20));
  // Allows 56 pixels a row up to a limit: 5 rows ask for 280, while 8 rows would need 448 and are
  // held at 420, after which the list scrolls.
  list_->setMinimumHeight(std::min(420, 56 * model->rowCount()));
  layout->addWidget(list_);
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
    // Stops a click on the heading from closing the dialog with an empty type.
    if (!index.data(kTypeRole).isValid()) return;
    chosen_ = index.data(kTypeRole).toString();
    accept();
  });
  if (variant == Variant::purchase) {
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("purchase:paymentTypeClose"));
    close->setProperty("role", "outline");
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(close, 0, Qt::AlignRight);
  }
}

std::optional<QString> PaymentTypeDialog::choose(QWidget* parent, const std::vector<BankAccount>& accounts) {
  PaymentTypeDialog dialog(accounts, parent);
  // The result of exec() can be ignored, because chosen_ is set only just before accept() and
  // stays empty on every other way out.
  dialog.exec();
  return dialog.chosen();
}

}  // namespace zelk

#include "moc_payment_type_dialog.cpp"
