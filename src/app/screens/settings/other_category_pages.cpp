/*
 * Builds three settings pages on one frame: a column of limited width holding a single card of
 * switches, choices and notes. The rows and boxes come from the base class, each made for a
 * settings key, so the constructors do not read or save a value themselves. pageColumn must come
 * first in each, since it installs the page's layout and returns the column that the finished card
 * goes into. The service reminder page alone does more after building: it opens a dialog for the
 * reminder text and drops its indent when narrow.
 */
#include "screens/settings/other_category_pages.h"

#include "screens/settings/service_reminder_message_dialog.h"
#include "screens/settings/settings_keys.h"
#include "screens/settings/settings_session.h"
#include "widgets/checkbox_row.h"
#include "widgets/click_beside.h"
#include "widgets/section_card.h"
#include "widgets/sub_feature_button.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace zelk {
namespace {

constexpr int kPageMaxWidth = 800;
constexpr int kIndent = 28;

// Gives the page its outer layout and returns the column inside a holder of limited width. On a
// page 1000 pixels wide the margins leave 968, the holder stops at 800, and the stretch behind it
// keeps the rest empty on the right.
QVBoxLayout* pageColumn(QWidget* page) {
  auto* outer = new QHBoxLayout(page);
  outer->setContentsMargins(16, 16, 16, 16);
  auto* holder = new QWidget;
  holder->setMaximumWidth(kPageMaxWidth);
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(holder, 1, Qt::AlignTop);
  outer->addStretch(0);
  return column;
}

QLabel* note(const QString& text, const QColor& color, const QString& name) {
  auto* label = new QLabel(text);
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 10px;")
                           .arg(theme::tint(color, 0.10).name(), color.darker(140).name()));
  return label;
}

}  // namespace

ServiceRemindersPage::ServiceRemindersPage(SettingsSession& session, QWidget* parent) : SettingsPage(session, parent) {
  setObjectName(QStringLiteral("settingsPage:SERVICE REMINDERS"));
  auto* column = pageColumn(this);
  SectionCard* card = section(QStringLiteral("Service Reminders Configuration"), QStringLiteral("srv_reminder_enabled"));
  card->content()->addWidget(switchRow(QStringLiteral("Send Reminder via WhatsApp & SMS"), QStringLiteral("srv_reminder_whatsapp")));

  // Kept as a member because resizeEvent changes its left margin later. It starts indented, and
  // its contents get their parent when the layout joins the card below.
  indentedPart_ = new QVBoxLayout;
  indentedPart_->setContentsMargins(kIndent, 0, 0, 0);
  auto* days = new QHBoxLayout;
  days->addWidget(new QLabel(QStringLiteral("Send reminder before due date: ")));
  QStringList shown;
  QVariantList values;
  // Fills two lists in step, since choiceBox pairs them by position: a choice of 3 would be shown
  // as "3 days" and stand for the plain number 3.
  for (int d : setting_choices::kReminderDays) {
    shown << QString::number(d) + QStringLiteral(" days");
    values << d;
  }
  days->addWidget(choiceBox(QStringLiteral("srv_reminder_days"), shown, values));
  days->addStretch(1);
  indentedPart_->addLayout(days);
  auto* message = new SubFeatureButton(QStringLiteral("Reminder Message >"));
  message->setObjectName(QStringLiteral("reminderMessage"));
  // The dialog is made afresh for each click and lives on the stack, so it is gone once
  // execClosingBeside has returned and this handler ends.
  connect(message, &QPushButton::clicked, this, [this] {
    ServiceReminderMessageDialog dialog(this);
    execClosingBeside(&dialog);
  });
  indentedPart_->addWidget(message);
  card->content()->addLayout(indentedPart_);
  card->content()->addWidget(note(QStringLiteral("ZelkBooks keeps no service schedules and sends no service reminder on "
                                                 "its own: these choices and the reminder text are kept for when you "
                                                 "message a customer yourself."),
                                  theme::kInfo, QStringLiteral("reminderNote")));
  column->addWidget(card);
  column->addStretch(1);
}

// Sets the margin to kIndent from kNarrowBelow upwards and to 0 below it, so a narrow page gives
// that room to the contents. The width comes from the event, and the margins are touched just when
// the form changes, which spares a new layout pass at each step of a drag.
void ServiceRemindersPage::resizeEvent(QResizeEvent* event) {
  SettingsPage::resizeEvent(event);
  const bool indented = event->size().width() >= kNarrowBelow;
  if (indented == indented_) return;
  indented_ = indented;
  indentedPart_->setContentsMargins(indented ? kIndent : 0, 0, 0, 0);
}

// The card is made without a settings key of its own, unlike those of the other two pages, so its
// three switches stand under a plain title.
AccountingPage::AccountingPage(SettingsSession& session, QWidget* parent) : SettingsPage(session, parent) {
  setObjectName(QStringLiteral("settingsPage:ACCOUNTING"));
  auto* column = pageColumn(this);
  SectionCard* card = section(QStringLiteral("Enterprise Accounting & General Ledger"));
  card->content()->addWidget(
      switchRow(QStringLiteral("Enable Automated Chart of Accounts (COA)"), QStringLiteral("acc_chart_of_accounts")));
  card->content()->addWidget(
      switchRow(QStringLiteral("Automatic Journal Entries on Sales & Purchases"), QStringLiteral("acc_auto_journal")));
  card->content()->addWidget(
      switchRow(QStringLiteral("Direct GST / TDS / TCS Ledger Posting"), QStringLiteral("acc_tax_posting")));
  auto* noteRow = new QHBoxLayout;
  auto* mark = new QLabel;
  mark->setPixmap(symbolPixmap(Symbol::info, theme::kInfo, 20, devicePixelRatioF()));
  noteRow->addWidget(mark, 0, Qt::AlignTop);
  noteRow->addWidget(
      note(QStringLiteral("ZelkBooks keeps no double-entry ledger of its own: every transaction updates the party "
                          "balances, the stock, cash in hand and the bank accounts, and the Profit And Loss, Balance "
                          "Sheet and Cash flow reports in Reports are worked out from the transactions when they open."),
           theme::kInfo, QStringLiteral("accountingNote")),
      1);
  card->content()->addLayout(noteRow);
  column->addWidget(card);
  column->addStretch(1);
}

MultiCurrencyPage::MultiCurrencyPage(SettingsSession& session, QWidget* parent) : SettingsPage(session, parent) {
  setObjectName(QStringLiteral("settingsPage:MULTI CURRENCY"));
  auto* column = pageColumn(this);
  SectionCard* card = section(QStringLiteral("Multi Currency Management 👑"), QStringLiteral("mc_enabled"));
  auto* base = new QHBoxLayout;
  base->addWidget(new QLabel(QStringLiteral("Base Currency:")));
  // A plain label and not a choice: the base currency has no settings key here and cannot be
  // changed on this page. The secondary currency below is the one that can be picked.
  auto* fixed = new QLabel(QStringLiteral("INR (₹) - Indian Rupee"));
  fixed->setObjectName(QStringLiteral("baseCurrency"));
  fixed->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: 6px; padding: 4px 10px; font-weight: 600;")
                           .arg(theme::kBorder.name()));
  base->addWidget(fixed);
  base->addStretch(1);
  card->content()->addLayout(base);
  auto* secondary = new QHBoxLayout;
  secondary->addWidget(new QLabel(QStringLiteral("Secondary Currency:")));
  secondary->addWidget(choiceBox(QStringLiteral("mc_secondary_currency"), setting_choices::kSecondaryCurrencies));
  secondary->addStretch(1);
  card->content()->addLayout(secondary);
  card->content()->addWidget(
      switchRow(QStringLiteral("Live Forex Exchange Rate Auto-Conversion"), QStringLiteral("mc_auto_rate")));
  card->content()->addWidget(
      switchRow(QStringLiteral("Print Dual Currency Totals on Tax Invoices"), QStringLiteral("mc_dual_print")));
  column->addWidget(card);
  column->addStretch(1);
}

}  // namespace zelk

#include "moc_other_category_pages.cpp"
