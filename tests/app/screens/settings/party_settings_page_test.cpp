/*
 * Exercises the party settings page: its section layout by width, the payment reminder, the
 * additional fields with their names, and the fixed reminder text. Tests reach the page through
 * the settings screen, except for the layout limits, which need a page standing alone. The
 * fixture's helpers go through the real buttons and dialogs, and the results are read from
 * store.settings and from the widgets. Where a test loads a new stored value, it drops the state
 * first and then opens the screen again.
 */
#include "settings_screen_fixture.h"
#include "support/qt_printers.h"

#include "screens/settings/fixed_message_dialog.h"
#include "screens/settings/label_edit_dialog.h"
#include "screens/settings/party_settings_page.h"
#include "screens/settings/three_section_view.h"
#include "widgets/checkbox_row.h"
#include "widgets/elided_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace zelk::test {
namespace {

class PartySettingsPageTest : public SettingsScreenTest {
 protected:
  // Null when the open category is another page, so a test that needs the page asserts on it
  // first.
  PartySettingsPage* page() const { return qobject_cast<PartySettingsPage*>(screen->categoryPage()); }
  template <typename T>
  T* dialog() const {
    // The search goes through all descendants of the window. The visibility check passes over a
    // dialog that was closed but not yet deleted, so a null result means that none is showing.
    for (T* d : window->findChildren<T*>()) {
      if (d->isVisible()) return d;
    }
    return nullptr;
  }
  QString fieldName(int field) const {
    // The name sits in a label nested in the button, and its full text is compared, not a
    // shortened display of it.
    return find<QPushButton>(QStringLiteral("partyFieldName:%1").arg(field))->findChild<ElidedLabel*>()->fullText();
  }
  // Takes the user's whole path: the name button, the dialog, the typed text, Save. A failed
  // ASSERT leaves this helper and not the calling test, which then goes on to its own checks.
  void rename(int field, const QString& typed) {
    // The click has to return while the dialog is still open, or the lines below could not find it
    // and type into it.
    find<QPushButton>(QStringLiteral("partyFieldName:%1").arg(field))->click();
    settle();
    auto* d = dialog<LabelEditDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Edit Additional Field Name");
    d->field()->setText(typed);
    d->findChild<QPushButton*>(QStringLiteral("labelSave"))->click();
    settle();
  }
};

TEST_F(PartySettingsPageTest, ScreenshotsAndTheThreeSectionsByWidth) {
  for (int width : {1366, 600}) {
    open({width, 900}, QStringLiteral("PARTY"));
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(fieldName(1), "Additional Field 1");
    EXPECT_EQ(find<QLabel>(QStringLiteral("partyField4Format"))->text(), "dd/mm/yy ▾");
    screenshot(window.get(), QStringLiteral("party_%1").arg(width));
  }
  loadedState();
  SettingsSession session(*state);
  // Without the screen around it, the page has exactly the width given to resize(), which the
  // limits below depend on. The session is declared first and so outlives the page built on it.
  PartySettingsPage alone(session);
  alone.show();
  // 600 is still two columns and one below, while 599 is stacked, which pins that limit to the
  // pixel. 950 stands for the three columns.
  for (const auto& [width, arrangement] :
       {std::pair{950, SectionArrangement::threeColumns}, std::pair{600, SectionArrangement::twoAndOne},
        std::pair{599, SectionArrangement::stacked}}) {
    alone.resize(width, 900);
    settle();
    EXPECT_EQ(alone.sections()->arrangement(), arrangement) << width;
  }
}

TEST_F(PartySettingsPageTest, TheReminderRowsFollowTheirSwitchAndKeepTheLeadTime) {
  open({1366, 900}, QStringLiteral("PARTY"));
  auto* days = find<QComboBox>(QStringLiteral("setting:party_reminder_days"));
  QStringList offered;
  for (int i = 0; i < days->count(); ++i) offered << days->itemText(i);
  EXPECT_EQ(offered, QStringList({"1", "2", "3", "5", "7", "10", "15", "30"}));
  days->activated(days->findText("15"));
  EXPECT_EQ(store.settings.value("party_reminder_days"), "15");
  auto* reminder = find<CheckboxRow>(QStringLiteral("setting:party_payment_reminder"));
  // The reminder starts switched on, so the first click hides its rows and the second brings them
  // back.
  reminder->box()->click();
  settle();
  EXPECT_FALSE(find<QWidget>(QStringLiteral("reminderRows"))->isVisible());
  // Hiding the rows must not clear or reset the lead time: 15 is still stored now and still
  // selected after the switch returns.
  EXPECT_EQ(store.settings.value("party_reminder_days"), "15");
  reminder->box()->click();
  settle();
  EXPECT_TRUE(find<QWidget>(QStringLiteral("reminderRows"))->isVisible());
  EXPECT_EQ(days->currentText(), "15");

  // A stored whole number the list does not offer selects nothing; no number loads as 1.
  const std::pair<const char*, const char*> stored[] = {{"4", ""}, {"abc", "1"}};
  for (const auto& [text, shown] : stored) {
    store.settings.insert("party_reminder_days", text);
    // Drops the state that holds the earlier 15, so that open() reads the text just inserted. For
    // "4" the box then shows an empty text, for "abc" it shows "1".
    state.reset();
    open({1366, 900}, QStringLiteral("PARTY"));
    EXPECT_EQ(find<QComboBox>(QStringLiteral("setting:party_reminder_days"))->currentText(), shown) << text;
  }
}

TEST_F(PartySettingsPageTest, FieldSwitchesAreIndependentAndNamesTrimmed) {
  open({1366, 900}, QStringLiteral("PARTY"));
  find<QCheckBox>(QStringLiteral("setting:party_field2_show_print"))->click();
  EXPECT_EQ(store.settings.value("party_field2_show_print"), "true");
  EXPECT_FALSE(store.settings.contains("party_field2_enabled")) << "print without the field itself";
  find<QCheckBox>(QStringLiteral("setting:party_field3_enabled"))->click();
  EXPECT_EQ(store.settings.value("party_field3_enabled"), "true");
  EXPECT_FALSE(store.settings.contains("party_field3_show_print"));

  // The spaces around the name go and the one inside stays: "  GST Type " is stored as "GST Type",
  // and the button and the message show the same text.
  rename(1, "  GST Type ");
  EXPECT_EQ(store.settings.value("party_field1_name"), "GST Type");
  EXPECT_EQ(fieldName(1), "GST Type");
  EXPECT_EQ(message().first, "✓ Field name updated to \"GST Type\"");
  // Three spaces trim to nothing, which counts as no new name rather than as an empty one.
  rename(1, "   ");
  EXPECT_EQ(store.settings.value("party_field1_name"), "GST Type") << "a blank name keeps the old one";
  EXPECT_FALSE(find<QCheckBox>(QStringLiteral("setting:party_field1_enabled"))->isChecked())
      << "opening the name leaves the box";
}

TEST_F(PartySettingsPageTest, TheReminderMessageClaimsNoSave) {
  open({1366, 900}, QStringLiteral("PARTY"));
  find<QPushButton>(QStringLiteral("partyReminderMessage"))->click();
  settle();
  auto* d = dialog<FixedMessageDialog>();
  ASSERT_NE(d, nullptr);
  // The bracketed words are expected literally: the dialog shows the template and fills in no
  // customer or bill.
  EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("reminderTemplate"))->text(),
            "Dear Customer,\nYour payment of [Amount] for Bill No: [BillNumber] is due on [DueDate]. Kindly clear the "
            "pending balance.\n\nThank you,\n[BusinessName]");
  QStringList buttons;
  for (auto* b : d->findChildren<QPushButton*>()) buttons << b->text();
  EXPECT_EQ(buttons, QStringList({"Close"})) << "nothing keeps the template, so nothing offers to save it";
  screenshot(d, QStringLiteral("party_reminder_message"));
  d->findChild<QPushButton*>(QStringLiteral("reminderMessageClose"))->click();
  settle();
  EXPECT_EQ(dialog<FixedMessageDialog>(), nullptr);
}

TEST_F(PartySettingsPageTest, LoyaltyPointIsItsOwnKey) {
  open({1366, 900}, QStringLiteral("PARTY"));
  auto* loyalty = find<QCheckBox>(QStringLiteral("setting:party_loyalty_point"));
  EXPECT_TRUE(loyalty->isChecked());
  loyalty->click();
  EXPECT_EQ(store.settings.value("party_loyalty_point"), "false");
  // The similarly named key must stay absent, so that this switch cannot turn on or off something
  // kept under the other one.
  EXPECT_FALSE(store.settings.contains("loyalty_enabled"));
}

}  // namespace
}  // namespace zelk::test
