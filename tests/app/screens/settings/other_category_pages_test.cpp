/*
 * Drives the service reminder, accounting and multi currency pages through the whole settings
 * screen and compares what they show with what reaches the store. A test opens a category by its
 * title, finds controls under the object name "setting:" plus the key, works them and then reads
 * store.settings. A key missing there was not written, so a value seen on screen beside a missing
 * key is a default. Opening the category again is how a test proves that a stored value is loaded
 * back.
 */
#include "settings_screen_fixture.h"

#include "screens/settings/other_category_pages.h"
#include "screens/settings/service_reminder_message_dialog.h"
#include "widgets/checkbox_row.h"
#include "widgets/section_card.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace zelk::test {
namespace {

class OtherCategoryPagesTest : public SettingsScreenTest {};

TEST_F(OtherCategoryPagesTest, ServiceRemindersStoreTheirSwitchesAndLeadTime) {
  open({1366, 900}, QStringLiteral("SERVICE REMINDERS"));
  auto* master = find<QCheckBox>(QStringLiteral("setting:srv_reminder_enabled"));
  auto* whatsapp = find<CheckboxRow>(QStringLiteral("setting:srv_reminder_whatsapp"));
  auto* days = find<QComboBox>(QStringLiteral("setting:srv_reminder_days"));
  EXPECT_TRUE(master->isChecked());
  EXPECT_TRUE(whatsapp->value());
  EXPECT_EQ(days->currentText(), "7 days");
  screenshot(window.get(), QStringLiteral("service_reminders"));

  master->click();
  EXPECT_EQ(store.settings.value("srv_reminder_enabled"), "false");
  EXPECT_FALSE(master->isChecked());
  // The two checks belong together: the other switch stays usable, and its key stays absent
  // because the master click writes one key and not its neighbours.
  EXPECT_TRUE(whatsapp->isEnabled()) << "the master box disables nothing";
  EXPECT_FALSE(store.settings.contains("srv_reminder_whatsapp"));
  // Emitted by hand, as Qt does when a user picks an entry. The stored value is the bare number:
  // "30 days" becomes "30".
  days->activated(days->findText("30 days"));
  EXPECT_EQ(store.settings.value("srv_reminder_days"), "30");

  // Opened again, the screen loads what was stored.
  open({1366, 900}, QStringLiteral("SERVICE REMINDERS"));
  EXPECT_EQ(find<QComboBox>(QStringLiteral("setting:srv_reminder_days"))->currentText(), "30 days");
  EXPECT_FALSE(find<QCheckBox>(QStringLiteral("setting:srv_reminder_enabled"))->isChecked());
}

TEST_F(OtherCategoryPagesTest, NarrowReminderPagesLoseTheIndent) {
  auto& s = open({1366, 900}, QStringLiteral("SERVICE REMINDERS"));
  auto* page = qobject_cast<ServiceRemindersPage*>(s.categoryPage());
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isIndented());
  // 599 and 600 are the two sides of the limit. The height is passed back unchanged, so the width
  // alone decides.
  page->resize(599, page->height());
  EXPECT_FALSE(page->isIndented());
  page->resize(600, page->height());
  EXPECT_TRUE(page->isIndented());
}

TEST_F(OtherCategoryPagesTest, TheReminderMessageIsShownAndNothingIsStored) {
  open({1366, 900}, QStringLiteral("SERVICE REMINDERS"));
  // Built directly rather than through a button on the page, so the test covers the dialog itself.
  ServiceReminderMessageDialog dialog(screen);
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("reminderTemplate"))->text(),
            QString::fromUtf8(ServiceReminderMessageDialog::kTemplate));
  EXPECT_EQ(dialog.width(), 450);
  QStringList buttons;
  for (auto* b : dialog.findChildren<QPushButton*>()) buttons << b->text();
  EXPECT_EQ(buttons, QStringList({"Close"})) << "no button claims to save the fixed text";
  dialog.show();
  screenshot(&dialog, QStringLiteral("reminder_message_dialog"));
  dialog.findChild<QPushButton*>(QStringLiteral("reminderMessageClose"))->click();
  // The whole map is checked, not one key: opening the page, showing the dialog and closing it
  // must leave no trace at all.
  EXPECT_TRUE(store.settings.isEmpty());
}

TEST_F(OtherCategoryPagesTest, AccountingAndMultiCurrencyWriteTheirKeys) {
  open({600, 900}, QStringLiteral("ACCOUNTING"));
  for (const char* key : {"acc_chart_of_accounts", "acc_auto_journal", "acc_tax_posting"})
    EXPECT_TRUE(find<CheckboxRow>(QStringLiteral("setting:") + key)->value()) << key;
  find<CheckboxRow>(QStringLiteral("setting:acc_auto_journal"))->box()->click();
  EXPECT_EQ(store.settings.value("acc_auto_journal"), "false");

  open({1366, 900}, QStringLiteral("MULTI CURRENCY 👑"));
  EXPECT_FALSE(find<QCheckBox>(QStringLiteral("setting:mc_enabled"))->isChecked());
  EXPECT_TRUE(find<CheckboxRow>(QStringLiteral("setting:mc_auto_rate"))->value());
  EXPECT_FALSE(find<CheckboxRow>(QStringLiteral("setting:mc_dual_print"))->value());
  auto* currency = find<QComboBox>(QStringLiteral("setting:mc_secondary_currency"));
  // Here the label itself is stored, symbol included, unlike the reminder days, which are cut to
  // their number.
  currency->activated(currency->findText(QStringLiteral("AED (د.إ)")));
  EXPECT_EQ(store.settings.value("mc_secondary_currency"), QStringLiteral("AED (د.إ)"));
  screenshot(window.get(), QStringLiteral("multi_currency"));
}

TEST_F(OtherCategoryPagesTest, AStoredValueOutsideTheChoicesIsShownAsItIs) {
  // Filled before open(), because the screen takes its values from the store while it loads.
  store.settings = {{"srv_reminder_days", "10"}, {"mc_secondary_currency", "JPY (¥)"}};
  open({1366, 900}, QStringLiteral("SERVICE REMINDERS"));
  auto* days = find<QComboBox>(QStringLiteral("setting:srv_reminder_days"));
  // Index -1 means that no entry is selected, so the stored 10 is not passed off as one of the
  // offered choices. The placeholder carries it as stored, without "days".
  EXPECT_EQ(days->currentIndex(), -1);
  EXPECT_EQ(days->placeholderText(), "10");
}

}  // namespace
}  // namespace zelk::test
