/*
 * Builds one dialog for four kinds of money move and carries the move out. The constructor takes
 * its wording, icon and colour from a table keyed by the kind, and adds an account drop-down for
 * the two kinds that need one. confirm() reads the fields back by object name, checks them and
 * makes a single call on the state that suits the kind. The drop-down's index is used as a
 * position in the kept list of choices, so the two must stay in step.
 */
#include "screens/cash_bank/money_move_dialog.h"

#include "core/utils/clock.h"
#include "models/date_format.h"
#include "providers/app_provider.h"
#include "screens/cash_bank/cash_bank_format.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zelk {
namespace {

struct Texts {
  QString title, choice, amount, notes, notesHint, confirm;
  QColor color;
  Symbol symbol;
};

// `choice` is empty for deposit and withdraw, because the constructor builds no drop-down for
// them.
Texts textsOf(MoneyMoveDialog::Kind kind, const QString& name) {
  using Kind = MoneyMoveDialog::Kind;
  switch (kind) {
    case Kind::deposit:
      return {QStringLiteral("Deposit Cash to ") + name,
              {},
              QStringLiteral("Deposit Amount (₹)"),
              QStringLiteral("Notes / Reference"),
              QStringLiteral("e.g. Counter cash deposit"),
              QStringLiteral("Deposit"),
              theme::kSuccess,
              Symbol::download};
    case Kind::withdraw:
      return {QStringLiteral("Withdraw Cash from ") + name,
              {},
              QStringLiteral("Withdrawal Amount (₹)"),
              QStringLiteral("Notes / Reference"),
              QStringLiteral("e.g. ATM withdrawal for petty expenses"),
              QStringLiteral("Withdraw"),
              theme::kDanger,
              Symbol::wallet};
    case Kind::transfer:
      return {QStringLiteral("Transfer from ") + name,
              QStringLiteral("Transfer To Bank"),
              QStringLiteral("Transfer Amount (₹)"),
              QStringLiteral("Notes / UTR Reference"),
              {},
              QStringLiteral("Transfer Funds"),
              theme::kPrimary,
              Symbol::sync};
    case Kind::cashToBank:
      return {QStringLiteral("Transfer Cash to Bank"),
              QStringLiteral("Deposit Into Bank"),
              QStringLiteral("Amount to Deposit (₹)"),
              QStringLiteral("Notes"),
              {},
              QStringLiteral("Transfer to Bank"),
              theme::kPrimary,
              Symbol::bank};
  }
  // Reached only with a value outside the enum, since each of the four kinds returns above.
  return {};
}

}  // namespace

// The base is constructed before the members, so its title, symbol and colour are worked out from
// the parameters and not from kind_ or account_.
MoneyMoveDialog::MoneyMoveDialog(QWidget* parent, AppProvider& state, Clock& clock, Kind kind,
                                 const BankAccount& account, std::vector<BankAccount> choices)
    : CashBankDialog(parent, textsOf(kind, account.accountDisplayName).title,
                     textsOf(kind, account.accountDisplayName).symbol, textsOf(kind, account.accountDisplayName).color),
      state_(state),
      clock_(clock),
      kind_(kind),
      account_(account),
      choices_(std::move(choices)) {
  setObjectName(QStringLiteral("moneyMoveDialog"));
  const Texts texts = textsOf(kind, account.accountDisplayName);
  if (kind == Kind::transfer || kind == Kind::cashToBank) {
    auto* caption = new QLabel(texts.choice);
    caption->setStyleSheet(QStringLiteral("font-weight: 600;"));
    choice_ = new QComboBox;
    choice_->setObjectName(QStringLiteral("field:account"));
    // Long names are cut with an ellipsis rather than widening the dialog.
    choice_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    choice_->setMinimumContentsLength(12);
    // Items go in unsorted, one for each choice, so item 2 stands for choices_[2]; confirm()
    // depends on this.
    for (const BankAccount& a : choices_) choice_->addItem(a.accountDisplayName);
    form()->addWidget(caption);
    form()->addWidget(choice_);
  }
  QLineEdit* amount = addField(texts.amount, QStringLiteral("field:amount"));
  addField(texts.notes, QStringLiteral("field:notes"), texts.notesHint);
  addButtons(texts.confirm, texts.color);
  amount->setFocus();
}

void MoneyMoveDialog::confirm() {
  const double amount = cash_bank::amountOrZero(field(QStringLiteral("field:amount"))->text());
  // Negated so that NaN is turned away too. The dialog stays open.
  if (!(amount > 0)) return;
  const QString notes = field(QStringLiteral("field:notes"))->text().trimmed();
  const QString date = formatDayMonthYearTime(QDateTime::fromMSecsSinceEpoch(clock_.nowMs()));
  const BankAccount* chosen = nullptr;
  if (choice_) {
    const int at = choice_->currentIndex();
    // With no choices the index is -1. An account without an id is refused as well, so chosen->id
    // holds a value when it is dereferenced below.
    if (at < 0 || at >= static_cast<int>(choices_.size()) || !choices_[static_cast<size_t>(at)].id) return;
    chosen = &choices_[static_cast<size_t>(at)];
  }
  // cashToBank takes its account from the drop-down, so a missing id in account_ matters only to
  // the other three kinds, which dereference it.
  if (kind_ != Kind::cashToBank && !account_.id) return;
  const bool done = run("Error moving money: ", [&] {
    switch (kind_) {
      case Kind::deposit: state_.depositCashToBank(*account_.id, date, notes, amount); break;
      case Kind::withdraw: state_.withdrawCashFromBank(*account_.id, date, notes, amount); break;
      // Here the date comes first, and the source and destination ids stand on either side of the
      // notes.
      case Kind::transfer: state_.transferBetweenBanks(date, *account_.id, notes, *chosen->id, amount); break;
      case Kind::cashToBank: state_.depositCashToBank(*chosen->id, date, notes, amount); break;
    }
  });
  if (done) accept();
}

}  // namespace zelk

#include "moc_money_move_dialog.cpp"
