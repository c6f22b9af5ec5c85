/*
 * Drives the TRANSACTION settings category and checks that what is typed, picked or switched ends
 * up in the settings, in the company record, or in both. The sale prefix lives in both places, and
 * the tests require the two to change together or not at all. The usual path is to fill the store,
 * open the page, act through whichever dialog is visible, call settle, and then compare the store,
 * the state and the texts on the page. Tests without the fixture check the width limits of the
 * three sections and that the document editors read the same prefix keys as the page offers.
 */
#include "settings_screen_fixture.h"
#include "support/qt_printers.h"

#include "core/billing/sale_document_rules.h"
#include "screens/purchases/purchase_document_rules.h"
#include "screens/settings/label_edit_dialog.h"
#include "screens/settings/payment_terms_dialog.h"
#include "screens/settings/prefix_edit_dialog.h"
#include "screens/settings/switch_group_dialog.h"
#include "screens/settings/terms_conditions_dialog.h"
#include "screens/settings/transaction_prefixes.h"
#include "screens/settings/three_section_view.h"
#include "screens/settings/transaction_settings_page.h"
#include "screens/settings/settings_keys.h"
#include "utils/item_settings_keys.h"
#include "widgets/checkbox_row.h"
#include "widgets/elided_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace zelk::test {
namespace {

class TransactionSettingsPageTest : public SettingsScreenTest {
 protected:
  // The company has to be in the store before a test opens the page. Its "SHR-" is what the Sale
  // box shows, and what tests compare with to see whether the company was touched.
  void SetUp() override {
    SettingsScreenTest::SetUp();
    Business firm = company(1, QStringLiteral("Shree Traders"), QStringLiteral("9876543210"));
    firm.invoicePrefix = QStringLiteral("SHR-");
    store.companies = {firm};
  }

  // The cast gives null when the category on screen is another page, so a test can assert on it to
  // prove that the right page opened.
  TransactionSettingsPage* page() const { return qobject_cast<TransactionSettingsPage*>(screen->categoryPage()); }

  // Cancelled or saved dialogs may still be children of the window, so only a visible one is
  // returned, or null when none is showing.
  template <typename T>
  T* dialog() const {
    for (T* d : window->findChildren<T*>()) {
      if (d->isVisible()) return d;
    }
    return nullptr;
  }

  // A failed assertion here leaves only this helper, not the calling test, so the lines after the
  // call still run.
  void click(const QString& name) {
    auto* button = find<QPushButton>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    button->click();
    settle();
  }

  // Types into the prefix dialog of a kind and saves it.
  void savePrefix(const QString& kind, const QString& typed) {
    // The kind is the label shown to the user, so "Payment In" presses "prefix:Payment In". The
    // typed text replaces whatever the field was filled with.
    click(QStringLiteral("prefix:") + kind);
    auto* d = dialog<PrefixEditDialog>();
    ASSERT_NE(d, nullptr);
    d->field()->setText(typed);
    d->findChild<QPushButton*>(QStringLiteral("prefixSave"))->click();
    settle();
  }

  // The prefix sits in a label inside the button, so it is read from that child and not from the
  // button's own text.
  QString shownPrefix(const QString& kind) const {
    return find<QPushButton>(QStringLiteral("prefix:") + kind)->findChild<ElidedLabel*>()->fullText();
  }
};

TEST(SectionArrangement, FollowsTheWidthGiven) {
  // The pairs stand on both sides of each limit: 950 still gives three columns and 949 does not,
  // 600 still gives two and one and 599 stacks. Zero width is accepted and stacks as well.
  const std::pair<int, SectionArrangement> cases[] = {
      {1366, SectionArrangement::threeColumns}, {950, SectionArrangement::threeColumns},
      {949, SectionArrangement::twoAndOne},     {600, SectionArrangement::twoAndOne},
      {599, SectionArrangement::stacked},       {0, SectionArrangement::stacked},
  };
  for (const auto& [width, arrangement] : cases) EXPECT_EQ(sectionArrangement(width), arrangement) << width;
}

// The page is built directly instead of through open, so the width given to resize is the width of
// the page itself.
TEST_F(TransactionSettingsPageTest, ThePageWidthPlacesTheThreeColumns) {
  // This has to come first, because the session is built on the state it loads.
  loadedState();
  SettingsSession session(*state);
  TransactionSettingsPage page(session);
  page.show();
  // The widths shrink step by step and then jump from 599 to 1200, so the sections must also find
  // their way back from stacked to three columns.
  for (int width : {950, 600, 599, 1200}) {
    page.resize(width, 1400);
    settle();
    const QRect a = page.findChild<QWidget*>(QStringLiteral("transaction:columnA"))->geometry();
    const QRect b = page.findChild<QWidget*>(QStringLiteral("transaction:columnB"))->geometry();
    const QRect c = page.findChild<QWidget*>(QStringLiteral("transaction:columnC"))->geometry();
    // The pure function names the expected arrangement; the cases then check the real geometry, so
    // the page must both report the arrangement and lay it out.
    switch (sectionArrangement(width)) {
      case SectionArrangement::threeColumns:
        EXPECT_EQ(page.sections()->arrangement(), SectionArrangement::threeColumns) << width;
        EXPECT_TRUE(a.top() == b.top() && b.top() == c.top()) << width;
        EXPECT_LT(a.right(), b.left());
        EXPECT_LT(b.right(), c.left());
        // Whole pixels cannot always be shared out evenly, so a difference of up to two is
        // accepted.
        EXPECT_LE(std::abs(a.width() - c.width()), 2) << "equal columns";
        break;
      case SectionArrangement::twoAndOne:
        EXPECT_EQ(page.sections()->arrangement(), SectionArrangement::twoAndOne) << width;
        EXPECT_EQ(a.top(), b.top());
        EXPECT_GT(c.top(), std::max(a.bottom(), b.bottom()));
        EXPECT_GE(c.width(), width - 2) << "the third takes the whole width";
        break;
      case SectionArrangement::stacked:
        EXPECT_EQ(page.sections()->arrangement(), SectionArrangement::stacked) << width;
        EXPECT_GT(b.top(), a.bottom());
        EXPECT_GT(c.top(), b.bottom());
        break;
    }
  }
}

TEST_F(TransactionSettingsPageTest, ScreenshotsShowTheThreeSections) {
  for (int width : {1366, 600}) {
    open({width, 1000}, QStringLiteral("TRANSACTION"));
    ASSERT_NE(page(), nullptr);
    for (const char* title : {"Transaction Header", "Items Table", "Transaction Prefixes", "Billing Type"}) {
      bool found = false;
      // The section titles share one object name, so the loop looks through all of them. Only the
      // presence of a title is checked, not its position.
      for (auto* label : page()->findChildren<QLabel*>(QStringLiteral("txSectionTitle")))
        found |= label->text() == title;
      EXPECT_TRUE(found) << title;
    }
    EXPECT_EQ(shownPrefix("Sale"), "SHR-") << "the company's prefix while none is stored";
    EXPECT_EQ(shownPrefix("Payment In"), "None");
    EXPECT_EQ(find<QComboBox>(QStringLiteral("prefixFirm"))->currentText(), "Shree Traders");
    screenshot(window.get(), QStringLiteral("transaction_%1").arg(width));
  }
}

TEST_F(TransactionSettingsPageTest, PrefixesAreKeptAsTypedAndTheSalePrefixInTheCompanyToo) {
  // A row gives the text typed for a kind, then the setting expected under that kind's key, then
  // the prefix expected in the company.
  struct Case {
    const char* kind;
    const char* typed;
    const char* stored;
    const char* companyPrefix;  // the company's after the save
  };
  // Spaces at the ends are trimmed, so "  BILL- " is kept as "BILL-". A blank text is stored as
  // "None" in the settings but as an empty prefix in the company. A typed "none" is not blank, so
  // it is kept letter for letter in both. The kinds other than Sale leave the company at "SHR-".
  const Case cases[] = {
      {"Sale", "  BILL- ", "BILL-", "BILL-"},
      {"Sale", "", "None", ""},
      {"Sale", "   ", "None", ""},
      {"Sale", "none", "none", "none"},
      {"Estimate", " EST- ", "EST-", "SHR-"},
      {"Payment In", "", "None", "SHR-"},
  };
  for (const Case& c : cases) {
    // Each row starts afresh: SetUp puts the "SHR-" company back, and dropping the state keeps the
    // page opened next from working with the company left by the row before.
    SetUp();
    state.reset();
    open({1366, 1000}, QStringLiteral("TRANSACTION"));
    const QString key = findPrefixKind(c.kind)->key;
    savePrefix(c.kind, c.typed);
    EXPECT_EQ(store.settings.value(key), c.stored) << c.kind << " '" << c.typed << "'";
    // The company is checked in the store and, on the next line, in the loaded state, since a save
    // has to reach both.
    EXPECT_EQ(store.companies.front().invoicePrefix, c.companyPrefix) << c.kind << " '" << c.typed << "'";
    EXPECT_EQ(state->currentBusiness()->invoicePrefix, c.companyPrefix);
    EXPECT_EQ(shownPrefix(c.kind), c.stored);
    // The message quotes the stored text and not the typed one, so a blank entry is reported as
    // "None".
    EXPECT_EQ(message().first, QStringLiteral("✓ %1 prefix updated to \"%2\"").arg(c.kind, c.stored));
    EXPECT_EQ(message().second, kindOf(MessageKind::Success));
  }
}

TEST_F(TransactionSettingsPageTest, EachKindOffersItsOwnChipsAndAChipOnlyFillsTheField) {
  // The chips are compared in the order shown, and the list of each kind ends with "None".
  const std::pair<const char*, QStringList> cases[] = {
      {"Sale", {"INV-", "BILL-", "SL-", "None"}}, {"Credit Note", {"CN-", "RET-", "None"}},
      {"Sale Order", {"SO-", "ORD-", "None"}},    {"Purchase Order", {"PO-", "None"}},
      {"Estimate", {"EST-", "QUOT-", "None"}},    {"Proforma Invoice", {"PI-", "None"}},
      {"Delivery Challan", {"DC-", "None"}},      {"Payment In", {"REC-", "PAY-", "None"}},
      {"Purchase Bill", {"PUR-", "None"}},        {"Debit Note", {"DN-", "None"}},
      {"Job Work Out", {"JWO-", "None"}},
  };
  open({1366, 1000}, QStringLiteral("TRANSACTION"));
  for (const auto& [kind, chips] : cases) {
    click(QStringLiteral("prefix:") + kind);
    auto* d = dialog<PrefixEditDialog>();
    ASSERT_NE(d, nullptr) << kind;
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Set Prefix - ") + kind);
    QStringList shown;
    // The dialog also holds its save and cancel buttons, so the chips are picked out by the start
    // of their object name.
    for (auto* chip : d->findChildren<QPushButton*>()) {
      if (chip->objectName().startsWith("prefixChip:")) shown << chip->text();
    }
    // Sale is left out because its box takes the company's prefix even when no setting is stored.
    if (QString(kind) != "Sale") {
      EXPECT_EQ(d->field()->text(), "") << "a kind without a prefix starts empty";
    }
    EXPECT_EQ(shown, chips) << kind;
    if (QString(kind) == "Sale") screenshot(d, QStringLiteral("prefix_dialog"));
    // The chip puts the literal text "None" into the field and leaves the dialog open; Cancel then
    // throws it away, which the loop at the end confirms for every kind.
    d->findChild<QPushButton*>(QStringLiteral("prefixChip:None"))->click();
    EXPECT_EQ(d->field()->text(), "None");
    d->findChild<QPushButton*>(QStringLiteral("dialogCancel"))->click();
    settle();
  }
  for (const PrefixKind& kind : prefixKinds())
    EXPECT_FALSE(store.settings.contains(kind.key)) << "chips and Cancel store nothing: " << kind.key.toStdString();
}

TEST_F(TransactionSettingsPageTest, TheSaleBoxReadsTheCompanysPrefixEachTimeItIsShown) {
  Business other = company(2, QStringLiteral("Verma Stores"), QStringLiteral("9811122233"));
  other.invoicePrefix = QStringLiteral("VS-");
  store.companies.push_back(other);
  open({1366, 1000}, QStringLiteral("TRANSACTION"));
  EXPECT_EQ(shownPrefix("Sale"), "SHR-");

  // Changed in the company profile while the page is open: the box follows, and saving the
  // box unchanged keeps what the profile set.
  Business changed = *state->currentBusiness();
  changed.invoicePrefix = QStringLiteral("SHREE-");
  // The update goes through the state, past the page, so the box can only follow if the page
  // listens for changes to the company.
  state->updateBusiness(changed);
  settle();
  EXPECT_EQ(shownPrefix("Sale"), "SHREE-");
  click(QStringLiteral("prefix:Sale"));
  auto* d = dialog<PrefixEditDialog>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->field()->text(), "SHREE-");
  d->findChild<QPushButton*>(QStringLiteral("prefixSave"))->click();
  settle();
  EXPECT_EQ(state->currentBusiness()->invoicePrefix, "SHREE-");

  // Another company made active: its own prefix, which an unchanged save keeps too.
  state->switchBusiness(2);
  settle();
  EXPECT_EQ(shownPrefix("Sale"), "VS-");
  savePrefix("Sale", "VS-");
  EXPECT_EQ(state->currentBusiness()->invoicePrefix, "VS-");
  // The last save was made with company 2 active, so company 1 must still have the "SHREE-" it was
  // given earlier.
  for (const Business& b : store.companies)
    EXPECT_EQ(b.invoicePrefix, b.id == 1 ? "SHREE-" : "VS-") << b.name.toStdString();
}

// The page offers exactly the prefixes the document editors number with, and each editor
// reads the box of its kind.
TEST(TransactionPrefixes, EachBoxIsTheOneItsEditorReads) {
  QHash<QString, QString> stored;
  // The made-up values differ from the prefixes the editors fall back on. "Payment In" becomes
  // "PAYX-", for example, so an editor that ignored its box would answer "REC-" and be noticed.
  for (const PrefixKind& kind : prefixKinds()) stored.insert(kind.key, kind.label.left(3).toUpper() + "X-");
  const billing::SettingLookup lookup = [&stored](const QString& key) { return stored.value(key); };
  // Each reader pairs the label of a box with what the editor's own prefix function returns for
  // the document title it uses. The two names can differ: the title "Sale Return / Credit Note"
  // reads the "Credit Note" box.
  const struct {
    const char* box;
    QString editorReads;
  } readers[] = {
      {"Sale", billing::salePrefix("Sale Invoice", lookup, std::nullopt)},
      {"Credit Note", billing::salePrefix("Sale Return / Credit Note", lookup, std::nullopt)},
      {"Sale Order", billing::salePrefix("Sale Order", lookup, std::nullopt)},
      {"Estimate", billing::salePrefix("Estimate / Quotation", lookup, std::nullopt)},
      {"Proforma Invoice", billing::salePrefix("Proforma Invoice", lookup, std::nullopt)},
      {"Delivery Challan", billing::salePrefix("Delivery Challan", lookup, std::nullopt)},
      {"Job Work Out", billing::salePrefix("Job Work Out (Challan)", lookup, std::nullopt)},
      {"Purchase Bill", purchase::prefixForKind(InvoiceType::purchase, lookup)},
      {"Purchase Order", purchase::prefixForKind(InvoiceType::purchaseOrder, lookup)},
      {"Debit Note", purchase::prefixForKind(InvoiceType::purchaseReturn, lookup)},
      {"Payment In", billing::paymentInPrefix(lookup)},
  };
  QStringList boxes;
  for (const PrefixKind& kind : prefixKinds()) boxes << kind.label;
  QStringList read;
  for (const auto& r : readers) {
    read << QString::fromLatin1(r.box);
    const PrefixKind* kind = findPrefixKind(QString::fromLatin1(r.box));
    ASSERT_NE(kind, nullptr) << r.box;
    EXPECT_EQ(r.editorReads, stored.value(kind->key)) << r.box;
    // A prefix key must also be among the known setting keys, or the screen would not load its
    // stored value.
    EXPECT_NE(findSettingKey(kind->key), nullptr) << "the settings screen loads " << kind->key.toStdString();
  }
  // Order does not matter here, so both lists are sorted. Comparing them whole fails for a box
  // without a reader as well as for a reader without a box.
  boxes.sort();
  read.sort();
  EXPECT_EQ(boxes, read);
  // "None" leaves each editor its own prefix.
  EXPECT_EQ(billing::paymentInPrefix([](const QString&) { return QStringLiteral("None"); }), "REC-");
  EXPECT_EQ(purchase::prefixForKind(InvoiceType::purchase, [](const QString&) { return QStringLiteral("None"); }), "PUR-");
}

TEST_F(TransactionSettingsPageTest, ARefusedSalePrefixLeavesBothKeysAsTheyWere) {
  // The setting and the company start with different prefixes, "OLD-" and "SHR-", so the checks
  // can tell which of the two was changed and which one the box shows.
  store.settings.insert("prefix_sale", "OLD-");
  open({1366, 1000}, QStringLiteral("TRANSACTION"));

  store.refuseBusinessUpdate = QStringLiteral("database is locked");
  // The company update is refused here, and the setting must then stay unwritten too, or the two
  // would disagree about the sale prefix.
  savePrefix("Sale", "BILL-");
  EXPECT_EQ(store.settings.value("prefix_sale"), "OLD-");
  EXPECT_EQ(store.companies.front().invoicePrefix, "SHR-");
  EXPECT_EQ(state->currentBusiness()->invoicePrefix, "SHR-");
  EXPECT_EQ(shownPrefix("Sale"), "SHR-");
  EXPECT_TRUE(message().first.contains("database is locked")) << message().first.toStdString();
  EXPECT_EQ(message().second, kindOf(MessageKind::Error));

  // The company takes it but the setting does not: the company goes back.
  store.refuseBusinessUpdate.clear();
  store.failingSettingKeys << "prefix_sale";
  savePrefix("Sale", "BILL-");
  EXPECT_EQ(store.settings.value("prefix_sale"), "OLD-");
  // "SHR-" here means the company's new "BILL-" was taken back after the setting failed, and the
  // box shows the restored prefix.
  EXPECT_EQ(store.companies.front().invoicePrefix, "SHR-");
  EXPECT_EQ(shownPrefix("Sale"), "SHR-");
  EXPECT_EQ(message().second, kindOf(MessageKind::Error));
}

TEST_F(TransactionSettingsPageTest, DependentControlsShowAndHideWithTheirSwitch) {
  struct Case {
    const char* master;
    const char* dependent;
  };
  const Case cases[] = {
      {"tx_add_time_on_tx", "setting:tx_print_time_on_invoices"},
      {"tx_due_dates_payment_terms", "paymentTermsLink"},
      {"tx_terms_conditions", "termsLink"},
      {"tax_round_off_total", "roundOffPickers"},
  };
  // The hidden controls get values of their own before the page opens, so a reset while they are
  // hidden would show in the checks at the end. "Upward", for instance, is not the "Nearest" that
  // a fresh page shows.
  store.settings.insert("tx_print_time_on_invoices", "false");
  store.settings.insert("round_off_type", "Upward");
  open({1366, 1000}, QStringLiteral("TRANSACTION"));
  // The switches in this list start on: the dependent control is visible at first, and the first
  // click stores "false".
  for (const Case& c : cases) {
    auto* master = find<CheckboxRow>(QStringLiteral("setting:") + c.master);
    auto* dependent = find<QWidget>(c.dependent);
    ASSERT_TRUE(master && dependent) << c.master;
    EXPECT_TRUE(dependent->isVisible()) << c.dependent;
    const auto before = store.settings;
    master->box()->click();
    settle();
    EXPECT_EQ(store.settings.value(c.master), "false");
    EXPECT_FALSE(dependent->isVisible()) << c.dependent;
    master->box()->click();
    settle();
    EXPECT_TRUE(dependent->isVisible()) << c.dependent;
    auto after = store.settings;
    // The switch's own key is left out of the comparison, because two clicks can leave a stored
    // "true" where nothing was stored before. Every other key must match the copy taken before the
    // clicks.
    after.remove(c.master);
    auto expected = before;
    expected.remove(c.master);
    EXPECT_EQ(after, expected) << "hiding keeps every other value";
  }
  EXPECT_FALSE(find<CheckboxRow>(QStringLiteral("setting:tx_print_time_on_invoices"))->value());
  EXPECT_EQ(find<QComboBox>(QStringLiteral("setting:round_off_type"))->currentText(), "Upward");
}

TEST_F(TransactionSettingsPageTest, DisplayPurchasePriceStartsOffAsTheSaleEditorReadsIt) {
  open({1366, 1000}, QStringLiteral("TRANSACTION"));
  auto* row = find<CheckboxRow>(QStringLiteral("setting:item_display_purchase_price"));
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->value()) << "a fresh install";
  // The page and the sale editor each carry their own default for this key. Comparing them keeps
  // the page from showing a state that the editor does not act on while nothing is stored.
  EXPECT_EQ(findSettingKey("item_display_purchase_price")->defaultValue.toBool(),
            item_settings::kDisplayPurchasePrice.defaultValue);
  row->box()->click();
  settle();
  EXPECT_EQ(store.settings.value("item_display_purchase_price"), "true");
}

TEST_F(TransactionSettingsPageTest, PickersAndBillingTypeStoreTheirTexts) {
  store.settings.insert("billing_type", "Retail");
  open({1366, 1000}, QStringLiteral("TRANSACTION"));
  EXPECT_FALSE(find<QPushButton>(QStringLiteral("billing:Lite Sale"))->property("selected").toBool());
  EXPECT_FALSE(find<QPushButton>(QStringLiteral("billing:Full Sale"))->property("selected").toBool())
      << "a stored type the page does not offer selects neither row";
  auto* type = find<QComboBox>(QStringLiteral("setting:round_off_type"));
  auto* value = find<QComboBox>(QStringLiteral("setting:round_off_value"));
  EXPECT_EQ(type->currentText(), "Nearest");
  EXPECT_EQ(value->currentText(), "1");
  // Emitting the signal runs what a user's pick would run, but does not itself move the combo box.
  // The stored text must therefore come from the index passed, not from the current entry, which
  // is still "Nearest".
  type->activated(type->findText("Downward"));
  value->activated(value->findText("10"));
  EXPECT_EQ(store.settings.value("round_off_type"), "Downward");
  EXPECT_EQ(store.settings.value("round_off_value"), "10");
  click(QStringLiteral("billing:Lite Sale"));
  EXPECT_EQ(store.settings.value("billing_type"), "Lite Sale");
  EXPECT_TRUE(find<QPushButton>(QStringLiteral("billing:Lite Sale"))->property("selected").toBool());
  EXPECT_FALSE(find<QPushButton>(QStringLiteral("billing:Full Sale"))->property("selected").toBool());
}

TEST_F(TransactionSettingsPageTest, TheDashboardsDefaultShareFormatIsShownAndCleared) {
  store.settings.insert("transaction_share_format", "pdf");
  open({1366, 1000}, QStringLiteral("TRANSACTION"));
  auto* value = find<QLabel>(QStringLiteral("shareFormat:value"));
  auto* clear = find<QPushButton>(QStringLiteral("shareFormat:clear"));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->text(), "Always as PDF");
  // Visibility is asked relative to the page, so the answer depends on whether the button itself
  // is hidden and not on the windows around it.
  ASSERT_TRUE(clear->isVisibleTo(page()));
  // Clearing leaves the setting reading as an empty text, which the page words as "Asked each
  // time"; "pdf" and "image" have wordings of their own.
  click(QStringLiteral("shareFormat:clear"));
  EXPECT_EQ(store.settings.value("transaction_share_format"), "");
  EXPECT_EQ(value->text(), "Asked each time");
  EXPECT_FALSE(clear->isVisibleTo(page())) << "nothing left to clear";

  // A format stored while the page is open shows at once.
  state->updateSetting(QStringLiteral("transaction_share_format"), QStringLiteral("image"));
  settle();
  EXPECT_EQ(value->text(), "Always as Image");
}

TEST_F(TransactionSettingsPageTest, TheCountTextIsTrimmedAndABlankOneIgnored) {
  open({1366, 1000}, QStringLiteral("TRANSACTION"));
  auto* row = find<CheckboxRow>(QStringLiteral("setting:item_count_enabled"));
  EXPECT_EQ(row->label(), "Count");
  // The rows share one open page and build on each other: "  Qty " is trimmed and stored as "Qty",
  // the two blank texts must leave that "Qty" in place, and "Pcs" then replaces it.
  const std::pair<const char*, const char*> cases[] = {{"  Qty ", "Qty"}, {"   ", "Qty"}, {"", "Qty"}, {"Pcs", "Pcs"}};
  for (const auto& [typed, shown] : cases) {
    click(QStringLiteral("countTextLink"));
    auto* d = dialog<LabelEditDialog>();
    ASSERT_NE(d, nullptr);
    d->field()->setText(typed);
    d->findChild<QPushButton*>(QStringLiteral("labelSave"))->click();
    settle();
    EXPECT_EQ(dialog<LabelEditDialog>(), nullptr) << "closes also on a blank text";
    EXPECT_EQ(store.settings.value("item_count_text"), shown) << typed;
    EXPECT_EQ(row->label(), shown);
  }
  // Changing the column text must not turn the column on, so the switch is still off after four
  // saves.
  EXPECT_FALSE(row->value()) << "the switch is not touched";
  EXPECT_EQ(message().first, "✓ Column text changed to \"Pcs\"");
}

TEST_F(TransactionSettingsPageTest, TermsAreStoredInTheCompanyEvenEmpty) {
  open({1366, 1000}, QStringLiteral("TRANSACTION"));
  click(QStringLiteral("termsLink"));
  auto* d = dialog<TermsConditionsDialog>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->field()->toPlainText(), store.companies.front().terms);
  // Spaces and line breaks at both ends are trimmed, leaving "1. No returns.".
  d->field()->setPlainText("  1. No returns.\n ");
  d->findChild<QPushButton*>(QStringLiteral("termsSave"))->click();
  settle();
  EXPECT_EQ(store.companies.front().terms, "1. No returns.");
  EXPECT_EQ(message().first, "✓ Terms and conditions saved successfully!");

  click(QStringLiteral("termsLink"));
  d = dialog<TermsConditionsDialog>();
  // Unlike the count text, blank terms are a real choice: they are stored as an empty text and
  // replace the old terms.
  d->field()->setPlainText("   ");
  d->findChild<QPushButton*>(QStringLiteral("termsSave"))->click();
  settle();
  EXPECT_EQ(store.companies.front().terms, "");
  EXPECT_EQ(store.companies.front().invoicePrefix, "SHR-") << "only the terms change";

  store.refuseBusinessUpdate = QStringLiteral("disk full");
  click(QStringLiteral("termsLink"));
  d = dialog<TermsConditionsDialog>();
  d->field()->setPlainText("Kept?");
  d->findChild<QPushButton*>(QStringLiteral("termsSave"))->click();
  settle();
  // The same dialog object must still be open, not a new one in its place, since a new one would
  // have lost what the user typed.
  ASSERT_EQ(dialog<TermsConditionsDialog>(), d) << "a refused save keeps the dialog open with its text";
  EXPECT_EQ(d->field()->toPlainText(), "Kept?");
  // With the dialog still open, the error is shown on it and not on the window. The store keeps
  // the empty terms from the save before.
  EXPECT_TRUE(message(d).first.contains("disk full"));
  EXPECT_EQ(store.companies.front().terms, "");
}

TEST_F(TransactionSettingsPageTest, PaymentTermsChangeThePageOnlyWhenSaved) {
  open({1366, 1000}, QStringLiteral("TRANSACTION"));
  auto* link = find<QPushButton>(QStringLiteral("paymentTermsLink"));
  EXPECT_EQ(link->text(), "Set Payment Terms (Due on Receipt) >");
  click(QStringLiteral("paymentTermsLink"));
  auto* d = dialog<PaymentTermsDialog>();
  ASSERT_NE(d, nullptr);
  QStringList chips;
  // Only buttons named "term:" are payment terms; the save and cancel buttons are passed over.
  for (auto* chip : d->findChildren<QPushButton*>()) {
    if (chip->objectName().startsWith("term:")) chips << chip->text();
  }
  EXPECT_EQ(chips,
            QStringList({"Due on Receipt", "Net 7 Days", "Net 15 Days", "Net 30 Days", "Net 45 Days", "Net 60 Days"}));
  // With nothing stored, "Due on Receipt" is the term marked.
  EXPECT_TRUE(d->findChild<QPushButton*>(QStringLiteral("term:Due on Receipt"))->isChecked());

  // Picking a term unmarks the one before, so a single term stays chosen. The pick lives in the
  // dialog alone until it is saved.
  d->findChild<QPushButton*>(QStringLiteral("term:Net 30 Days"))->click();
  EXPECT_TRUE(d->findChild<QPushButton*>(QStringLiteral("term:Net 30 Days"))->isChecked());
  EXPECT_FALSE(d->findChild<QPushButton*>(QStringLiteral("term:Due on Receipt"))->isChecked());
  d->findChild<QPushButton*>(QStringLiteral("dialogCancel"))->click();
  settle();
  EXPECT_FALSE(store.settings.contains("default_payment_term"));
  EXPECT_EQ(link->text(), "Set Payment Terms (Due on Receipt) >") << "Cancel leaves the page as it was";

  click(QStringLiteral("paymentTermsLink"));
  d = dialog<PaymentTermsDialog>();
  // Opened again, the dialog starts from the stored term and has forgotten the cancelled "Net 30
  // Days".
  EXPECT_TRUE(d->findChild<QPushButton*>(QStringLiteral("term:Due on Receipt"))->isChecked());
  d->findChild<QPushButton*>(QStringLiteral("term:Net 45 Days"))->click();
  d->findChild<QPushButton*>(QStringLiteral("paymentTermsSave"))->click();
  settle();
  EXPECT_EQ(store.settings.value("default_payment_term"), "Net 45 Days");
  EXPECT_EQ(link->text(), "Set Payment Terms (Net 45 Days) >");
  EXPECT_EQ(message().first, "✓ Default payment term set to: Net 45 Days");
}

TEST_F(TransactionSettingsPageTest, SwitchGroupDialogsStoreTheirKeysOnlyOnSave) {
  // The row names the button that opens the group, all keys of that group, the one key the test
  // flips, and the message expected after the save.
  struct Case {
    const char* button;
    QStringList keys;
    const char* flipped;
    const char* saved;
  };
  const Case cases[] = {
      {"subFeature:Additional Fields >",
       {"addl_field_vehicle_no", "addl_field_delivery_date", "addl_field_po_ref_no", "addl_field_agent_name",
        "addl_field_remarks"},
       "addl_field_agent_name",
       "✓ Additional custom fields saved!"},
      {"subFeature:Transportation Details >",
       {"transp_transporter_name", "transp_vehicle_no", "transp_lr_number", "transp_date_of_supply"},
       "transp_lr_number",
       "✓ Transportation details saved!"},
      {"subFeature:Additional Charges >",
       {"charge_shipping", "charge_packaging", "charge_insurance", "charge_gst_on_charges"},
       "charge_insurance",
       "✓ Additional charges saved!"},
  };
  open({1366, 1000}, QStringLiteral("TRANSACTION"));
  for (const Case& c : cases) {
    click(c.button);
    auto* d = dialog<SwitchGroupDialog>();
    ASSERT_NE(d, nullptr) << c.button;
    // The starting value is read from the dialog and not written into the test, so the check holds
    // whether the switch is on or off by default.
    const bool before = d->value(c.flipped);
    d->row(c.flipped)->box()->click();
    EXPECT_EQ(d->value(c.flipped), !before);
    d->findChild<QPushButton*>(QStringLiteral("dialogCancel"))->click();
    settle();
    // The groups have no key in common, so what an earlier row saved cannot make this check fail.
    for (const QString& key : c.keys) EXPECT_FALSE(store.settings.contains(key)) << key.toStdString();
    EXPECT_EQ(screen->session().flag(c.flipped), before) << "Cancel leaves the page's value";

    click(c.button);
    d = dialog<SwitchGroupDialog>();
    EXPECT_EQ(d->value(c.flipped), before) << "opened again it shows the stored value";
    d->row(c.flipped)->box()->click();
    screenshot(d, d->objectName());
    d->findChild<QPushButton*>(QStringLiteral("switchGroupSave"))->click();
    settle();
    for (const QString& key : c.keys) {
      // Saving writes every key of the group, not just the flipped one. The flipped key must hold
      // the opposite of its starting value, and the others must match what the session reports for
      // them.
      const bool expected = key == c.flipped ? !before : screen->session().flag(key);
      EXPECT_EQ(store.settings.value(key), expected ? "true" : "false") << key.toStdString();
    }
    EXPECT_EQ(message().first, c.saved);
  }
}

TEST_F(TransactionSettingsPageTest, ATeamUserWithoutTheSettingsRightChangesNothing) {
  SyncUser clerk;
  clerk.id = 4;
  clerk.role = QStringLiteral("Salesman");
  PermissionMap map;
  // The clerk gets every module, but with "view" alone set to true, so the page can be looked at
  // while changes are not permitted.
  for (const QString& module : SyncUser::allModules())
    for (const QString& action : SyncUser::allActions()) map[module][action] = action == "view";
  clerk.permissions = map;
  // The state must be loaded before a user can be set on it, and the clerk is set before the page
  // opens.
  loadedState();
  state->setCurrentUser(clerk);
  open({1366, 1000}, QStringLiteral("TRANSACTION"));
  // The helper requires the dialog to appear, so the clerk may open it and type; the refusal has
  // to come when saving.
  savePrefix("Sale", "BILL-");
  EXPECT_FALSE(store.settings.contains("prefix_sale"));
  EXPECT_EQ(store.companies.front().invoicePrefix, "SHR-");
  // The refusal must also be reported, since a save that silently did nothing would pass the two
  // checks above.
  EXPECT_FALSE(denied.isEmpty());
}

}  // namespace
}  // namespace zelk::test
