/*
 * Assembles the cash and bank page once, in its constructor. The title picks the kind of view, the
 * optional services supply the clock, timers and back action, and the view right decides whether
 * the chosen view or a restricted notice is built. Whichever widget results is stored in view_ and
 * fills the space below the optional app bar.
 */
#include "screens/cash_bank/cash_bank_screen.h"

#include "core/utils/clock.h"
#include "providers/app_provider.h"
#include "screens/cash_bank/bank_accounts_view.h"
#include "screens/cash_bank/cash_bank_access.h"
#include "screens/cash_bank/cash_in_hand_view.h"
#include "screens/cash_bank/cheques_view.h"
#include "screens/cash_bank/loan_accounts_view.h"
#include "widgets/empty_state_view.h"
#include "widgets/theme.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

CashBankScreen::CashBankScreen(AppProvider& state, const QString& title, QWidget* parent)
    : CashBankScreen(state, title, Services{}, parent) {}

// kind_ is set from the title even when access is refused, so viewKind() tells what was asked for
// and not what view() holds.
CashBankScreen::CashBankScreen(AppProvider& state, const QString& title, Services services, QWidget* parent)
    : QWidget(parent), title_(title), kind_(cashBankViewFor(title)) {
  setObjectName(QStringLiteral("cashBankScreen"));
  theme::setRole(this, "page");
  setAttribute(Qt::WA_StyledBackground);
  // The services hold plain pointers that are passed on as references, so a supplied clock or
  // timer source must outlive this page.
  Clock& clock = services.clock ? *services.clock : systemClock();
  TimerSource& timers = services.timers ? *services.timers : systemTimers();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (services.back) {
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("cashBankAppBar"));
    bar->setFixedHeight(56);
    bar->setStyleSheet(QStringLiteral("QFrame#cashBankAppBar { background: white; }"));
    auto* shadow = new QGraphicsDropShadowEffect(bar);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(0, 0, 0, 40));
    bar->setGraphicsEffect(shadow);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 0, 12, 0);
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("cashBankBack"));
    back->setToolTip(QStringLiteral("Back"));
    back->setText(QStringLiteral("←"));
    back->setStyleSheet(QStringLiteral("QToolButton { border: none; font-size: 20px; padding: 4px 10px; color: %1; }")
                            .arg(theme::kText.name()));
    // The lambda keeps its own copy of the callback because the services parameter is gone once
    // the constructor returns.
    connect(back, &QToolButton::clicked, this, [back = services.back] { back(); });
    auto* heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("cashBankAppBarTitle"));
    theme::setRole(heading, "heading");
    row->addWidget(back);
    row->addWidget(heading, 1);
    layout->addWidget(bar);
  }
  // Inside the shell the shell has checked the right already; a page opened on its own checks
  // it here.
  if (!cash_bank::may(state, "view")) {
    view_ = new EmptyStateView(Symbol::lockPerson, QStringLiteral("Access Restricted"),
                               QStringLiteral("Your assigned role does not have permission to view this section."));
  } else {
    // Each enum value has its own case and there is no default, so a new kind needs a case here;
    // without one view_ would stay null when it is added to the layout below.
    switch (kind_) {
      case CashBankView::bankAccounts: view_ = new BankAccountsView(state, clock, timers); break;
      case CashBankView::cashInHand: view_ = new CashInHandView(state, clock, timers); break;
      case CashBankView::cheques: view_ = new ChequesView(state, clock, timers); break;
      case CashBankView::loanAccounts: view_ = new LoanAccountsView(state, clock, timers); break;
    }
  }
  // The view was created without a parent; adding it to the layout makes this page its owner.
  layout->addWidget(view_, 1);
}

}  // namespace zelk

#include "moc_cash_bank_screen.cpp"
