/*
 * Shows the cash balance above a ledger table and offers the two actions that move cash. The
 * constructor builds the widgets once; afterwards refresh() alone brings the model, balance,
 * visible page and buttons into line with the state. Changes reported by the state reach it
 * through scheduleRefresh(), which folds a burst of them into one deferred run, while refreshNow()
 * calls it directly. Layout is separate: applyLayout() depends only on the window's width and is
 * repeated on each resize and show.
 */
#include "screens/cash_bank/cash_in_hand_view.h"

#include "providers/app_provider.h"
#include "screens/cash_bank/adjust_cash_dialog.h"
#include "screens/cash_bank/cash_bank_access.h"
#include "screens/cash_bank/cash_bank_format.h"
#include "screens/cash_bank/cash_ledger_model.h"
#include "screens/cash_bank/money_move_dialog.h"
#include "widgets/card.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace zelk {

CashInHandView::CashInHandView(AppProvider& state, Clock& clock, TimerSource& timers, QWidget* parent)
    : QWidget(parent),
      state_(state),
      clock_(clock),
      timers_(timers),
      ledger_(new CashLedgerModel(state, timers, this)) {
  setObjectName(QStringLiteral("cashInHandView"));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  auto* bar = new QFrame;
  theme::setRole(bar, "bar");
  bar->setFixedHeight(56);
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(16, 0, 16, 0);
  heading_ = new QLabel(QStringLiteral("Cash In Hand"));
  heading_->setObjectName(QStringLiteral("cashHeading"));
  theme::setRole(heading_, "heading");
  adjust_ = new QPushButton(QStringLiteral("Adjust Cash"));
  adjust_->setObjectName(QStringLiteral("adjustCash"));
  theme::setRole(adjust_, "outline");
  toBank_ = new QPushButton(symbolIcon(Symbol::bank, Qt::white, 16), QStringLiteral("Transfer to Bank"));
  toBank_->setObjectName(QStringLiteral("transferToBank"));
  theme::setRole(toBank_, "primary");
  barRow->addWidget(heading_);
  barRow->addStretch(1);
  barRow->addWidget(adjust_, 0);
  barRow->addWidget(toBank_, 0);
  root->addWidget(bar);
  connect(adjust_, &QPushButton::clicked, this, [this] { openAdjustCash(); });
  connect(toBank_, &QPushButton::clicked, this, [this] { openTransferToBank(); });

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(12);
  auto* card = new Card(nullptr, 18);
  card->setObjectName(QStringLiteral("cashBalanceCard"));
  auto* total = new QLabel(QStringLiteral("Total Cash In Hand"));
  theme::setRole(total, "muted");
  balance_ = new QLabel;
  balance_->setObjectName(QStringLiteral("cashBalance"));
  balance_->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: 800; color: %1;").arg(theme::kPrimary.name()));
  card->body()->addWidget(total);
  card->body()->addWidget(balance_);
  column->addWidget(card);

  auto* ledgerCard = new Card(nullptr, 12);
  ledgerCard->setObjectName(QStringLiteral("cashLedgerPanel"));
  auto* ledgerHead = new QLabel(QStringLiteral("Cash Ledger Transactions"));
  ledgerHead->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700;"));
  ledgerCard->body()->addWidget(ledgerHead);
  stack_ = new QStackedWidget;
  table_ = new QTableView;
  table_->setObjectName(QStringLiteral("cashLedgerTable"));
  table_->setModel(ledger_);
  table_->setShowGrid(false);
  table_->setFrameShape(QFrame::NoFrame);
  table_->setWordWrap(false);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setTextElideMode(Qt::ElideRight);
  table_->setStyleSheet(
      QStringLiteral("QTableView::item { border-bottom: 1px solid %1; padding: 0 6px; }"
                     " QTableView::item:selected { background: %2; color: %3; }")
          .arg(theme::kBorder.name(), theme::tint(theme::kPrimary, 0.07).name(), theme::kText.name()));
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(38);
  QHeaderView* columns = table_->horizontalHeader();
  columns->setSectionsClickable(false);
  columns->setHighlightSections(false);
  columns->setSectionResizeMode(QHeaderView::Stretch);
  // The order of the two pages matters: refresh() selects the table as index 0 and the empty
  // notice as index 1.
  stack_->addWidget(table_);
  auto* empty = new QLabel(QStringLiteral("No cash transactions yet."));
  empty->setObjectName(QStringLiteral("noCashRows"));
  empty->setAlignment(Qt::AlignCenter);
  theme::setRole(empty, "muted");
  stack_->addWidget(empty);
  ledgerCard->body()->addWidget(stack_, 1);
  column->addWidget(ledgerCard, 1);
  root->addWidget(content, 1);

  // Only these kinds of change can lead to a refresh. If refresh() starts to read another part of
  // the state, its kind has to be added here or the view goes stale.
  connect(&state_, &AppProvider::changed, this, [this] {
    if (state_.lastChange().touches(StateChange::cash | StateChange::bank | StateChange::documents | StateChange::companies | StateChange::session)) scheduleRefresh();
  });
  // Both run before the first show so that the widgets start out with content and a valid
  // arrangement.
  applyLayout();
  refresh();
}

// Defined here because the header only forward-declares TimerHandle, and unique_ptr needs the
// complete type to destroy it.
CashInHandView::~CashInHandView() = default;

// Switches the top bar between its wide and narrow forms: at 650 the heading shows, at 649 it is
// hidden and the buttons take over its room.
void CashInHandView::applyLayout() {
  // Measures the whole window, not this view. While the view has no parent yet, window() is the
  // view itself, so the result in the constructor is provisional until showEvent() measures again.
  const int width = window() ? window()->width() : this->width();
  const bool wide = width >= kHeadingMinWidth;
  heading_->setVisible(wide);
  // Narrow: the two buttons share the bar half and half.
  const QSizePolicy::Policy policy = wide ? QSizePolicy::Preferred : QSizePolicy::Expanding;
  adjust_->setSizePolicy(policy, QSizePolicy::Fixed);
  toBank_->setSizePolicy(policy, QSizePolicy::Fixed);
  // The indexes follow the order in which the bar was filled: 0 heading, 1 blank stretch, 2
  // "Adjust Cash", 3 "Transfer to Bank". Wide, the blank takes the spare room and pushes the
  // buttons right; narrow, the buttons get equal shares. Inserting a widget in the bar shifts
  // these numbers.
  if (auto* row = qobject_cast<QHBoxLayout*>(heading_->parentWidget()->layout())) {
    row->setStretch(1, wide ? 1 : 0);
    row->setStretch(2, wide ? 0 : 1);
    row->setStretch(3, wide ? 0 : 1);
  }
}

void CashInHandView::scheduleRefresh() {
  // A run already waiting will read the latest state when it fires, so further changes need no
  // timer of their own.
  if (pending_ && pending_->isActive()) return;
  pending_ = timers_.singleShot(0, [this] { refresh(); });
}

void CashInHandView::refreshNow() { refresh(); }

void CashInHandView::refresh() {
  // Clears the handle so that the next change can schedule a new run.
  pending_.reset();
  ledger_->refresh();
  balance_->setText(cash_bank::rupeeText(state_.cashBalance()));
  // Relies on the model having been refreshed above; with the old row count the wrong page could
  // show.
  stack_->setCurrentIndex(ledger_->rowCount() == 0 ? 1 : 0);
  // The right is read again on each refresh, so the buttons follow it without the view being
  // rebuilt.
  const bool mayCreate = cash_bank::may(state_, "create");
  adjust_->setVisible(mayCreate);
  toBank_->setVisible(mayCreate);
}

// The right is checked here as well as in refresh(), since this method is public and can be called
// without the button.
void CashInHandView::openAdjustCash() {
  if (!cash_bank::allowed(this, state_, "create", QStringLiteral("Adjust Cash"))) return;
  auto* dialog = new AdjustCashDialog(this, state_);
  // open() returns at once, so the dialog has to delete itself when it closes.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

void CashInHandView::openTransferToBank() {
  if (!cash_bank::allowed(this, state_, "create", QStringLiteral("Transfer to Bank"))) return;
  // Tested after the right, so a user who may not create gets the refusal and not advice to add an
  // account.
  if (state_.bankAccounts().empty()) {
    showMessageBar(this, QStringLiteral("No bank accounts available. Please add a bank account first."),
                   MessageKind::Error);
    return;
  }
  // The money comes from cash, so there is no source account and an empty one is passed; the
  // state's accounts are the last argument.
  auto* dialog = new MoneyMoveDialog(this, state_, clock_, MoneyMoveDialog::Kind::cashToBank, BankAccount{},
                                     state_.bankAccounts());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

void CashInHandView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyLayout();
}

// By now the view sits in its real window, whose width may differ from the one measured during
// construction.
void CashInHandView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  applyLayout();
}

}  // namespace zelk

#include "moc_cash_in_hand_view.cpp"
