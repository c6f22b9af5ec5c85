/*
 * Exercises the settings screen as a whole: which layout a window width gives, how categories open
 * and close, and what the pages and their dialogs show and store. A test puts companies or failing
 * keys into the test store, opens the screen at a size and optionally at a category, then clicks
 * controls found by object name. Leaving, signing out and opening a profile reach counters and
 * lists in the fixture, so these actions are checked without running the rest of the program. Most
 * checks follow settle(), because page changes may finish only in later events.
 */
#include "settings_screen_fixture.h"

#include "screens/settings/business_profile_dialog.h"
#include "screens/settings/help_support_dialog.h"
#include "screens/settings/item_settings_page.h"
#include "screens/settings/other_category_pages.h"
#include "screens/settings/service_reminder_message_dialog.h"
#include "screens/settings/settings_categories.h"
#include "support/shown_dialog.h"
#include "widgets/checkbox_row.h"
#include "widgets/section_card.h"
#include "widgets/unavailable_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace zelk::test {
namespace {

class BusinessProfileScreenTest : public SettingsScreenTest {
 protected:
  void loadFirm(const QString& name, const QString& phone) {
    // The company goes into the store before the state is loaded, so that loading finds it.
    store.companies = {company(1, name, phone)};
    loadedState();
  }
  QString title() const { return find<QLabel>(QStringLiteral("settings:title"))->text(); }
};

TEST_F(BusinessProfileScreenTest, WideWindowsShowTheColumnBesideTheGeneralPage) {
  loadFirm(QStringLiteral("Sharma Traders"), QStringLiteral("9876543210"));
  auto& s = open({1366, 800});
  EXPECT_EQ(s.layoutShown(), BusinessProfileScreen::Layout::desktop);
  EXPECT_EQ(find<QLabel>(QStringLiteral("settings:categoryCount"))->text(), "10 Categories Configured");
  // With no category asked for, the wide layout starts on the general page and marks it in the
  // column.
  ASSERT_NE(general(), nullptr);
  EXPECT_TRUE(find<QPushButton>(QStringLiteral("settings:category:GENERAL"))->property("selected").toBool());
  EXPECT_EQ(title(), "Company Settings");
  EXPECT_EQ(find<QLabel>(QStringLiteral("firmName"))->text(), "Sharma Traders");
  screenshot(window.get(), QStringLiteral("hub_desktop_general"));

  // A tap in the column changes the page, not the narrow page flag.
  find<QPushButton>(QStringLiteral("settings:category:ACCOUNTING"))->click();
  settle();
  // qobject_cast gives null for another page class, so this checks the kind of page as well as its
  // presence.
  EXPECT_NE(qobject_cast<AccountingPage*>(s.categoryPage()), nullptr);
  EXPECT_FALSE(s.showsCategoryPage());
  find<QPushButton>(QStringLiteral("settings:editProfile"))->click();
  // The edit button hands over the current company. An empty value here would mean the new-firm
  // form instead.
  ASSERT_EQ(profilesOpened.size(), 1u);
  EXPECT_EQ(profilesOpened[0]->name, "Sharma Traders");
  // Shrinking the window shows whether the click above was remembered as a narrow page. If it had
  // been, 600 pixels would show the accounting page in place of the hub.
  window->resize(600, 800);
  settle();
  EXPECT_EQ(s.layoutShown(), BusinessProfileScreen::Layout::hub) << "a wide choice opens no narrow page";
}

TEST_F(BusinessProfileScreenTest, NarrowWindowsGoFromTheHubToOneCategoryAndBack) {
  loadFirm(QStringLiteral("Sharma Traders"), QString());
  auto& s = open({600, 900});
  EXPECT_EQ(s.layoutShown(), BusinessProfileScreen::Layout::hub);
  EXPECT_EQ(find<QLabel>(QStringLiteral("settings:companyName"))->text(), "Sharma Traders");
  // An empty phone is replaced by a hint, so the card has no blank line.
  EXPECT_EQ(find<QLabel>(QStringLiteral("settings:companyPhone"))->text(), "Tap below to configure");
  EXPECT_EQ(title(), "Business Profile & Settings");
  screenshot(window.get(), QStringLiteral("hub_narrow"));
  find<QPushButton>(QStringLiteral("settings:category:SERVICE REMINDERS"))->click();
  settle();
  EXPECT_EQ(s.layoutShown(), BusinessProfileScreen::Layout::categoryPage);
  EXPECT_EQ(title(), "SERVICE REMINDERS");
  // Escape, the desktop's back action, returns to the hub; on the hub it leaves the screen.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Sent straight to the screen, which handles it at once and needs no keyboard focus.
  QApplication::sendEvent(&s, &escape);
  settle();
  EXPECT_EQ(s.layoutShown(), BusinessProfileScreen::Layout::hub);
  // The first Escape is used up by closing the category page. Only the second, pressed on the hub,
  // counts as leaving.
  EXPECT_EQ(backs, 0);
  QApplication::sendEvent(&s, &escape);
  EXPECT_EQ(backs, 1);
  find<QToolButton>(QStringLiteral("settings:back"))->click();
  settle();
  // The hub's back button takes the same way out as Escape, which brings the count from 1 to 2.
  EXPECT_EQ(backs, 2) << "Back to Menu";
  find<QPushButton>(QStringLiteral("settings:logout"))->click();
  settle();
  EXPECT_EQ(signOuts, 1);
}

TEST_F(BusinessProfileScreenTest, TheShellsCategoryOpensItsPage) {
  struct Case {
    const char* category;
    QString title;
    const char* pageClass;
  };
  // Three categories carry a page title of their own, those for print, taxes and transactions; the
  // others show the category text itself. GENERAL does so only here: beside the wide column its
  // title is "Company Settings".
  const Case cases[] = {
      {"ACCOUNTING", QStringLiteral("ACCOUNTING"), "zelk::AccountingPage"},
      {"PRINT", QStringLiteral("Print Settings"), "zelk::PrintSettingsPage"},
      {"TAXES & GST", QStringLiteral("Taxes & GST"), "zelk::TaxesGstSettingsPage"},
      {"TRANSACTION", QStringLiteral("Transaction Settings"), "zelk::TransactionSettingsPage"},
      {"PARTY", QStringLiteral("PARTY"), "zelk::PartySettingsPage"},
      {"TRANSACTION MESSAGE", QStringLiteral("TRANSACTION MESSAGE"), "zelk::MessageSettingsPage"},
      {"MULTI CURRENCY 👑", QStringLiteral("MULTI CURRENCY 👑"), "zelk::MultiCurrencyPage"},
      {"GENERAL", QStringLiteral("GENERAL"), "zelk::GeneralSettingsPage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    // Decoded as UTF-8 because of the crown in one name. Read as Latin-1, its bytes would become
    // separate characters and the category would not match.
    auto& s = open({600, 900}, QString::fromUtf8(c.category));
    EXPECT_EQ(s.layoutShown(), BusinessProfileScreen::Layout::categoryPage);
    EXPECT_EQ(title(), c.title);
    ASSERT_NE(s.categoryPage(), nullptr);
    // The name comes from Qt's meta object and includes the namespace, so the table has to spell
    // it out in full.
    EXPECT_STREQ(s.categoryPage()->metaObject()->className(), c.pageClass);
    if (QString::fromLatin1(c.category) == "ACCOUNTING") {
      screenshot(window.get(), QStringLiteral("accounting_narrow"));
      find<QToolButton>(QStringLiteral("settings:back"))->click();
      settle();
      EXPECT_EQ(s.layoutShown(), BusinessProfileScreen::Layout::hub) << "Back to Categories";
      // Going back closes the page but keeps the choice, so the hub still knows which category was
      // last open.
      EXPECT_EQ(s.selectedCategory(), "ACCOUNTING");
    }
  }
  // The currency category is found with or without its crown, but the match is case-sensitive:
  // "Multi currency" leads to no page. An unknown category still gets a symbol, the gear.
  EXPECT_EQ(categoryPageOf(QStringLiteral("MULTI CURRENCY")), CategoryPage::multiCurrency);
  EXPECT_EQ(categoryPageOf(QStringLiteral("Multi currency")), CategoryPage::none);
  EXPECT_EQ(categorySymbol(QStringLiteral("ANYTHING")), Symbol::gear);
}

TEST_F(BusinessProfileScreenTest, TheItemCategoryOpensTheItemSettingsPage) {
  auto& s = open({600, 900}, QStringLiteral("ITEM"));
  auto* items = qobject_cast<ItemSettingsPage*>(s.categoryPage());
  ASSERT_NE(items, nullptr);
  // The same way back as for the other categories, checked here for the item page, which the table
  // above leaves out.
  find<QToolButton>(QStringLiteral("settings:back"))->click();
  settle();
  EXPECT_EQ(s.layoutShown(), BusinessProfileScreen::Layout::hub);
}

TEST_F(BusinessProfileScreenTest, WithoutACompanyTheCardsSayWhatToDo) {
  // makeState() is used in place of loadFirm(), so both layouts have to cope with a state that has
  // no current company.
  makeState();  // nothing loaded: no company
  open({600, 900});
  EXPECT_EQ(find<QLabel>(QStringLiteral("settings:companyName"))->text(), "My Business Name");
  EXPECT_EQ(find<QLabel>(QStringLiteral("settings:companyPhone"))->text(), "Tap below to configure");
  // Opened a second time at a wide size, because the firm card with its GSTIN, state and phone
  // lines is checked in that layout.
  open({1366, 800});
  EXPECT_EQ(find<QLabel>(QStringLiteral("firmName"))->text(), "My Business Name");
  for (const char* line : {"firmGstin", "firmState", "firmPhone"})
    EXPECT_TRUE(find<QLabel>(QString::fromLatin1(line))->text().endsWith("Not Set")) << line;
  find<QToolButton>(QStringLiteral("editFirm"))->click();
  ASSERT_EQ(profilesOpened.size(), 1u);
  EXPECT_FALSE(profilesOpened[0]) << "the new-firm form";
}

TEST_F(BusinessProfileScreenTest, EveryBuiltPageShowsTheDefaultsOfItsKeys) {
  // Pairs each category with the page value its keys carry, so that the loop can pick that page's
  // keys out of the full list. The currency page has to stay last: the check after the loop reads
  // the page opened last.
  const std::pair<const char*, SettingPage> pages[] = {
      {"GENERAL", SettingPage::general},       {"SERVICE REMINDERS", SettingPage::reminders},
      {"ACCOUNTING", SettingPage::accounting}, {"TAXES & GST", SettingPage::taxes},
      {"PARTY", SettingPage::party},           {"MULTI CURRENCY 👑", SettingPage::multiCurrency}};
  for (const auto& [category, page] : pages) {
    SCOPED_TRACE(category);
    open({1366, 1000}, QString::fromUtf8(category));
    // Counts the controls really compared. Without it a page whose keys were all skipped would
    // pass with nothing checked.
    int shown = 0;
    for (const SettingKey& key : settingKeys()) {
      if (key.page != page) continue;
      QWidget* control = find(QStringLiteral("setting:") + key.key);
      if (key.key == "passcode_pin" || key.key == "screen_zoom") continue;  // no control of their own
      if (key.kind == SettingKind::text) continue;                          // names and labels are edited in dialogs
      SCOPED_TRACE(key.key.toStdString());
      ASSERT_NE(control, nullptr);
      ++shown;
      // The expected value comes from the key's own definition, read as a boolean for the two
      // kinds of check box and compared with the item data, not the visible text, for a combo box.
      // A control of another kind fails, so a new kind needs a branch here.
      if (auto* row = qobject_cast<CheckboxRow*>(control)) EXPECT_EQ(row->value(), key.defaultValue.toBool());
      else if (auto* box = qobject_cast<QCheckBox*>(control)) EXPECT_EQ(box->isChecked(), key.defaultValue.toBool());
      else if (auto* combo = qobject_cast<QComboBox*>(control)) EXPECT_EQ(combo->currentData(), key.defaultValue);
      else ADD_FAILURE() << "unknown control";
    }
    EXPECT_GT(shown, 2);
  }
  EXPECT_EQ(find<QComboBox>(QStringLiteral("setting:mc_secondary_currency"))->currentText(), "USD ($)");
}

TEST_F(BusinessProfileScreenTest, TheHelpDialogSaysWhetherTheBooksAreOpen) {
  open({1366, 800});
  find<QPushButton>(QStringLiteral("settings:help"))->click();
  settle();
  auto* dialog = find<HelpSupportDialog>(QStringLiteral("helpSupportDialog"));
  ASSERT_NE(dialog, nullptr);
  // The label puts "System Status: " before the status text. The books are open in this test, so
  // the wording for closed books is asked from the static function below.
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("systemStatus"))->text(),
            "System Status: Offline Engine Active (Zero Latency) • SQLite DB Connected");
  screenshot(dialog, QStringLiteral("help_dialog"));
  EXPECT_EQ(HelpSupportDialog::statusText(false), "Offline Engine Active (Zero Latency) • SQLite DB Not Open");
  dialog->findChild<QPushButton*>(QStringLiteral("helpClose"))->click();
}

// The pages say only what the program does: nothing sends reminders on its own, no
// double-entry ledger is kept, a reset returns parties to their opening balances.
TEST_F(BusinessProfileScreenTest, ThePagesClaimNothingTheProgramDoesNotDo) {
  // Fragments are searched for case-sensitively, so each has to be written as it would appear on a
  // page.
  const char* untrue[] = {"automatically notify", "automatically sent", "double-entry accounts", "Automated Bookkeeping",
                          "party balances and stock to 0", "synced when you exit"};
  for (const char* category : {"GENERAL", "PARTY", "ITEM", "SERVICE REMINDERS", "ACCOUNTING"}) {
    open({1366, 1000}, QString::fromLatin1(category));
    QString said;
    // The line break between labels keeps a forbidden phrase from arising out of the end of one
    // label and the start of the next. Only labels are read; button and check box texts are not
    // covered.
    for (QLabel* label : window->findChildren<QLabel*>()) said += label->text() + '\n';
    for (const char* claim : untrue) EXPECT_FALSE(said.contains(QString::fromLatin1(claim))) << category << ": " << claim;
    if (QString(category) == "ACCOUNTING") {
      EXPECT_TRUE(find<QLabel>(QStringLiteral("accountingNote"))->text().startsWith("ZelkBooks keeps no double-entry ledger"));
    }
  }
  // This dialog is not part of a page's labels, so it is built directly and its text read without
  // being shown.
  ServiceReminderMessageDialog service(window.get());
  QString intro;
  for (QLabel* label : service.findChildren<QLabel*>()) intro += label->text();
  EXPECT_TRUE(intro.contains("ZelkBooks sends it to nobody on its own")) << intro.toStdString();
  EXPECT_FALSE(intro.contains("automatically"));
}

TEST_F(BusinessProfileScreenTest, AWriteTheStoreRefusesIsShownInRed) {
  // Only this key is refused; the write of gstin_number further down goes through.
  store.failingSettingKeys << QStringLiteral("estimate_quotation");
  open({1366, 900});
  auto* row = find<CheckboxRow>(QStringLiteral("setting:estimate_quotation"));
  // The switch must start on, otherwise its being on after the click would not show that it went
  // back.
  ASSERT_TRUE(row->value());
  QTest::mouseClick(row->box(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(row->value()) << "back at the stored value";
  EXPECT_EQ(message(), std::make_pair(QStringLiteral("The setting could not be saved. Please try again."),
                                      kindOf(MessageKind::Error)));
  // A stored write shows at once.
  auto* gstin = find<CheckboxRow>(QStringLiteral("setting:gstin_number"));
  // Clicks the middle of the row, where the first click hit the box itself, so both ways of
  // switching are used. The value is read without settle(), as it has to change within the click.
  QTest::mouseClick(gstin, Qt::LeftButton, {}, QPoint(gstin->width() / 2, gstin->height() / 2));
  EXPECT_FALSE(gstin->value());
  EXPECT_EQ(store.settings.value("gstin_number"), "false");
}

// Every dialog of the settings pages closes on a click beside it, as "Cancel" does: nothing is
// stored, and the page behind took no click.
TEST_F(BusinessProfileScreenTest, TheSettingsDialogsCloseOnAClickBesideThem) {
  realQuestions = true;
  const auto press = [this](const QString& name) {
    // The button is looked up when the returned function runs, not while the table is built,
    // because its page is opened only inside the loop.
    return [this, name] {
      auto* button = find<QAbstractButton>(name);
      ASSERT_NE(button, nullptr) << name.toStdString();
      button->click();
    };
  };
  const struct {
    const char* category;
    std::function<void()> open;
    const char* what;
  } cases[] = {
      {"GENERAL", press("settings:help"), "help and support"},
      // The screen here hands the profile to a test hook; the dialog itself is opened directly.
      {"GENERAL", [this] { showBusinessProfileDialog(screen, *state, state->currentBusiness()); }, "company profile"},
      {"GENERAL", press("resetAllTransactions"), "reset question"},
      {"GENERAL",
       [this] {
         // This dialog is reached by switching a row on, so the row is clicked in the middle
         // instead of through press().
         auto* row = find<CheckboxRow>(QStringLiteral("setting:enable_passcode"));
         ASSERT_NE(row, nullptr);
         QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
       },
       "passcode"},
      {"TRANSACTION", press("prefix:Sale"), "prefix"},
      {"TRANSACTION", press("countTextLink"), "count text"},
      {"TRANSACTION", press("paymentTermsLink"), "payment terms"},
      {"TRANSACTION", press("termsLink"), "terms and conditions"},
      {"TRANSACTION", press("subFeature:Additional Fields >"), "additional fields"},
      {"TRANSACTION", press("subFeature:Transportation Details >"), "transportation"},
      {"TRANSACTION", press("subFeature:Additional Charges >"), "additional charges"},
      {"PRINT", press("brandDesignationEdit"), "signature designation"},
      {"TAXES & GST", press("taxListButton"), "tax list"},
      {"PARTY", press("partyFieldName:1"), "field name"},
      {"PARTY", press("partyReminderMessage"), "payment reminder text"},
      {"ITEM", press("labelChip:item_mrp_text"), "item label"},
      {"ITEM", press("itemCustomFields"), "item custom fields"},
      {"SERVICE REMINDERS", press("reminderMessage"), "service reminder text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open({1366, 1000}, QString::fromUtf8(c.category));
    // Copied after the page has opened, so that only changes made by the dialog or by the click
    // beside it can make the comparison fail.
    const auto before = store.settings;
    const auto companies = store.companies.size();
    // Becomes true only if the cover is in place when the queued function finds a dialog. If none
    // opened it stays false and the case fails, instead of passing because nothing was stored.
    bool seen = false;
    // Queued, so a dialog that waits for its answer is answered from inside its wait.
    QTimer::singleShot(0, [&] {
      if (!shownDialog()) return;
      seen = window->findChild<QWidget*>(QStringLiteral("clickBesideCover")) != nullptr;
      clickBeside(window.get());
    });
    c.open();
    settle();
    EXPECT_TRUE(seen) << "a dialog with its cover opened";
    EXPECT_EQ(shownDialog(), nullptr);
    // The whole settings map is compared, so a write to any key is noticed and not just one to the
    // key the dialog edits.
    EXPECT_EQ(store.settings, before);
    EXPECT_EQ(store.companies.size(), companies);
  }
}

}  // namespace
}  // namespace zelk::test
