/*
 * Shows a bottom sheet of the parties with money due and sends a WhatsApp reminder to the one
 * picked. The static opener checks the view right and that somebody owes before it creates the
 * sheet. The constructor lays out the fixed parts once, and each rebuild replaces the party list,
 * the total and the rows together. That keeps a row's index valid for the list, which the reminder
 * relies on.
 */
#include "screens/dashboard/daily_due_reminder_modal.h"

#include "providers/app_provider.h"
#include "screens/dashboard/mobile_dashboard_rows.h"
#include "services/whatsapp_service.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

// Plain text format matters because party names and phones pass through here: a name such as
// "<b>A</b>" appears as typed and is not read as markup.
QLabel* styledLabel(const QString& t, const QString& style, const QString& name = {}) {
  auto* l = new QLabel(t);
  l->setTextFormat(Qt::PlainText);
  l->setStyleSheet(style);
  if (!name.isEmpty()) l->setObjectName(name);
  return l;
}

}  // namespace

DailyDueReminderModal::DailyDueReminderModal(QWidget* window, AppProvider& state, Sender send)
    : BottomSheet(window, 0.8, 640), state_(state), send_(std::move(send)) {
  setObjectName(QStringLiteral("dailyDueReminder"));
  // An empty sender is replaced here, so remind() can call it without a test.
  if (!send_) send_ = WhatsAppService::sendDirectWhatsApp;

  auto* head = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(Symbol::chat, theme::kSuccess, 28, devicePixelRatioF()));
  head->addWidget(icon);
  auto* titles = new QVBoxLayout;
  titles->addWidget(styledLabel(QStringLiteral("Daily Due Collection ⚡"),
                         QStringLiteral("font-size: 17px; font-weight: 800; color: %1;").arg(theme::kText.name()),
                         QStringLiteral("due:title")));
  titles->addWidget(styledLabel(QStringLiteral("100% Free 1-Click WhatsApp Reminders"),
                         QStringLiteral("color: %1; font-size: 11px;").arg(theme::kSuccess.name())));
  head->addLayout(titles, 1);
  auto* close = symbolButton(Symbol::close, QStringLiteral("Close"), QStringLiteral("due:close"), 18);
  connect(close, &QToolButton::clicked, this, [this] { dismiss(); });
  head->addWidget(close);
  body()->addLayout(head);

  auto* summary = new QFrame;
  summary->setObjectName(QStringLiteral("dueSummary"));
  // The rule names this one frame. QLabel derives from QFrame, so a bare QFrame rule would draw
  // the border round each label inside as well.
  summary->setStyleSheet(QStringLiteral("QFrame#dueSummary { background: #FEF2F2; border: 1px solid #FECACA; border-radius: 14px; }"));
  auto* s = new QHBoxLayout(summary);
  auto* sv = new QVBoxLayout;
  sv->addWidget(styledLabel(QStringLiteral("TOTAL OUTSTANDING DUE"),
                     QStringLiteral("color: %1; font-size: 11px; font-weight: 800;").arg(theme::kMutedText.name())));
  total_ = styledLabel({}, QStringLiteral("color: %1; font-size: 24px; font-weight: 800;").arg(theme::kDanger.name()),
                QStringLiteral("due:total"));
  sv->addWidget(total_);
  s->addLayout(sv, 1);
  s->addWidget(styledLabel(QStringLiteral(" Parties Pending"),
                    QStringLiteral("background: white; color: %1; border-radius: 10px; padding: 4px 10px; font-weight: 700;")
                        .arg(theme::kDanger.name())));
  body()->addWidget(summary);

  auto* heading = new QHBoxLayout;
  heading->addWidget(styledLabel(QStringLiteral("PARTIES WITH PENDING BALANCE"),
                          QStringLiteral("color: %1; font-size: 11px; font-weight: 800;").arg(theme::kMutedText.name())));
  heading->addStretch(1);
  heading->addWidget(styledLabel(QStringLiteral("1-Tap WhatsApp"), QStringLiteral("color: %1; font-size: 11px;").arg(theme::kSuccess.name())));
  body()->addLayout(heading);
  auto* line = new QFrame;
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1;").arg(theme::kBorder.name()));
  body()->addWidget(line);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* list = new QWidget;
  list->setObjectName(QStringLiteral("dueList"));
  list->setStyleSheet(QStringLiteral("QWidget#dueList { background: white; }"));
  rows_ = new QVBoxLayout(list);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(8);
  scroll->setWidget(list);
  body()->addWidget(scroll, 1);

  // Only changes that can alter a balance, a party or the business itself cause a rebuild; others
  // leave the rows alone. The sheet is the connection's context, so the connection ends with it.
  connect(&state_, &AppProvider::changed, this, [this] {
    if (state_.lastChange().touches(StateChange::parties | StateChange::documents | StateChange::companies)) rebuild();
  });
  // The first fill has to come last, because it writes to the total label and the row layout
  // created above.
  rebuild();
}

DailyDueReminderModal* DailyDueReminderModal::show(QWidget* context, AppProvider& state, Sender send) {
  if (!context) return nullptr;
  // The sheet shows every debtor's balance and phone: the parties' view right.
  if (!state.canAccess(QStringLiteral("Parties"), QStringLiteral("view"))) {
    showMessageBar(context, accessDeniedMessage(QStringLiteral("Daily Due Collection")), MessageKind::Error);
    return nullptr;
  }
  // Tested after the right, so a user without it gets the refusal even when nobody owes anything.
  if (mobile_dashboard::dueParties(state.parties()).empty()) return nullptr;
  auto* sheet = new DailyDueReminderModal(context->window(), state, std::move(send));
  sheet->open();
  return sheet;
}

// Takes a fresh copy of the due parties, sums their balances and builds the rows again from
// nothing.
void DailyDueReminderModal::rebuild() {
  parties_ = mobile_dashboard::dueParties(state_.parties());
  double sum = 0;
  for (const Party& p : parties_) sum += p.currentBalance;
  total_->setText(mobile_dashboard::dueMoney(sum));
  // takeAt() hands over the layout item but does not delete its widget, so both are deleted here.
  // The stretch at the end has no widget, and deleting null does nothing.
  while (QLayoutItem* item = rows_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // The opener refuses an empty list, so this text appears when the last due is settled while the
  // sheet is open.
  if (parties_.empty()) {
    auto* none = styledLabel(QStringLiteral("No pending dues! All payments collected."),
                      QStringLiteral("color: %1; padding: 24px;").arg(theme::kMutedText.name()), QStringLiteral("due:empty"));
    none->setAlignment(Qt::AlignCenter);
    rows_->addWidget(none);
  }
  for (size_t i = 0; i < parties_.size(); ++i) {
    const Party& p = parties_[i];
    auto* row = new QFrame;
    row->setObjectName(QStringLiteral("due:row:%1").arg(i));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(4, 4, 4, 4);
    // The first letter stands in for a picture: "ravi" gives "R", and a party without a name gives
    // "C".
    auto* avatar = styledLabel(p.name.isEmpty() ? QStringLiteral("C") : p.name.left(1).toUpper(),
                        QStringLiteral("background: #EEF2FF; color: %1; border-radius: 18px; font-weight: 800;").arg(theme::kIndigo.name()));
    // A side of 36 with the corner radius of 18 makes the avatar a circle.
    avatar->setFixedSize(36, 36);
    avatar->setAlignment(Qt::AlignCenter);
    h->addWidget(avatar);
    auto* who = new QVBoxLayout;
    who->addWidget(styledLabel(p.name, QStringLiteral("font-weight: 700; color: %1;").arg(theme::kText.name()), QStringLiteral("name")));
    // A phone made only of blanks counts as missing: the row says so in the danger colour and its
    // button stays disabled. remind() makes the same test.
    const bool hasPhone = !p.phone.trimmed().isEmpty();
    who->addWidget(hasPhone ? styledLabel(p.phone, QStringLiteral("color: %1; font-size: 11px;").arg(theme::kMutedText.name()), QStringLiteral("phone"))
                            : styledLabel(QStringLiteral("No Phone Added"), QStringLiteral("color: %1; font-size: 11px;").arg(theme::kDanger.name()),
                                   QStringLiteral("phone")));
    h->addLayout(who, 1);
    h->addWidget(styledLabel(mobile_dashboard::dueMoney(p.currentBalance),
                      QStringLiteral("color: %1; font-weight: 800;").arg(theme::kDanger.name()), QStringLiteral("amount")));
    auto* button = new QPushButton(QStringLiteral("Remind"));
    button->setObjectName(QStringLiteral("remind"));
    button->setEnabled(hasPhone);
    theme::setRole(button, "primary");
    // The button remembers the index, not the party. This holds because a rebuild deletes the old
    // buttons along with the old list.
    const int at = static_cast<int>(i);
    connect(button, &QPushButton::clicked, this, [this, at] { remind(at); });
    h->addWidget(button);
    rows_->addWidget(row);
  }
  // Takes up the spare height so that a short list stays at the top. It has to be added each time,
  // since the clearing loop removes it too.
  rows_->addStretch(1);
}

void DailyDueReminderModal::remind(int row) {
  // The method is public, so the index may come from elsewhere than a row's button; one outside
  // the list is ignored.
  if (row < 0 || row >= static_cast<int>(parties_.size())) return;
  // A copy, not a reference: if sending led to a state change, rebuild() would replace the list
  // while the party is still needed for the message below.
  const Party party = parties_[static_cast<size_t>(row)];
  if (party.phone.trimmed().isEmpty()) return;
  // The share right is asked for at the click; the button itself depends only on the phone, so a
  // user who may view but not share still sees it enabled.
  if (!state_.canAccess(QStringLiteral("Parties"), QStringLiteral("share"))) {
    showMessageBar(parentWidget(), accessDeniedMessage(QStringLiteral("WhatsApp Reminder")), MessageKind::Error);
    return;
  }
  send_(mobile_dashboard::reminderMessage(party, state_.currentBusiness()), party.phone);
  showMessageBar(parentWidget(), QStringLiteral("Opening WhatsApp for ") + party.name + QStringLiteral("..."),
                 MessageKind::Success, 2000);
}

}  // namespace zelk

#include "moc_daily_due_reminder_modal.cpp"
