/*
 * Tests the print settings page with its live invoice preview, from the click to the stored
 * setting, the picture and the PDF. open() puts the page on a session over the fixture's state and
 * replaces the text dialog, the file picker and the timers, so a test chooses the answers and
 * moves the clock. Changes are counted through the store's record of writes, which also proves
 * when nothing was written. restart() rebuilds the state on the same store to show what lasts. The
 * window has to go before the session, and the session before the state.
 */
#include "screens/settings/print_settings_page.h"
#include "../../services/invoice_fixtures.h"
#include "branding_fixture.h"
#include "core/pdf/pdf_document.h"
#include "screens/settings/business_profile_screen.h"
#include "screens/settings/live_invoice_preview.h"
#include "screens/settings/settings_session.h"
#include "screens/shared/brand_image_block.h"
#include "support/pdf_tools.h"
#include "widgets/checkbox_row.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace zelk::test {
namespace {

namespace tools = zelk::test::pdf;

class PrintSettingsPageTest : public BrandingScreenTest {
 protected:
  // Lives in the fixture because the page works on it by reference and may still write through it
  // while it is being destroyed.
  std::unique_ptr<SettingsSession> session;
  // Not owned here: the host's layout takes the page over, so the pointer is stale after
  // window.reset() until open() sets it again.
  PrintSettingsPage* page = nullptr;
  // What the next text dialog answers, and the forms the page asked with.
  std::optional<QString> answer;
  // Grows by one with every question, so back() is the latest form. It is not emptied by open().
  std::vector<PrintTextDialog::Form> asked;

  // The window goes first, since a closing page still writes pending typing through the session.
  // The PDF sources are set through a static call and would otherwise carry over into the next
  // test.
  void TearDown() override {
    window.reset();
    session.reset();
    PdfInvoiceService::resetSources();
    BrandingScreenTest::TearDown();
  }

  PrintSettingsPage& open(int width, bool desktop = true) {
    QWidget& w = host(width, 900);
    session = std::make_unique<SettingsSession>(*state);
    // Loaded before the page is built, so that its controls start on the stored values.
    session->load();
    PrintPageServices services;
    // With the test's timers no real time passes: a delayed write happens when the test advances
    // them.
    services.timers = &timers;
    services.pickFile = picker();
    // Stands in for the modal dialog. It reads the answer at the moment of the call, so a test can
    // change it between clicks. No value is Cancel, while an empty text is a save with an empty
    // field.
    services.askText = [this](QWidget*, const PrintTextDialog::Form& form) {
      asked.push_back(form);
      return answer;
    };
    page = new PrintSettingsPage(*session, desktop, services);
    w.layout()->addWidget(page);
    settle();
    return *page;
  }

  // The program closed and started again on the same books: a new state reads them.
  void restart() {
    // Torn down from the outside in, as each object uses the next one. The store survives, and so
    // does its record of writes.
    window.reset();
    session.reset();
    state.reset();
    AppProvider::Services services = databaseServices();
    services.store = store.get();
    state = std::make_unique<AppProvider>(services);
    state->loadAllData();
  }

  // Clicks with the mouse in the middle of the button, so it must be visible. An ASSERT that fails
  // here ends the helper, not the test.
  void tap(const QString& name) {
    auto* button = window->findChild<QAbstractButton*>(name);
    ASSERT_TRUE(button) << name.toStdString();
    ASSERT_TRUE(button->isVisible()) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }
  // For the chips that are labels and not buttons. The click lands near the top left corner
  // instead of the centre.
  void tapLabel(const QString& name) {
    auto* label = window->findChild<QLabel*>(name);
    ASSERT_TRUE(label) << name.toStdString();
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(10, 5));
    settle();
  }
  QString labelText(const QString& name) {
    auto* label = window->findChild<QLabel*>(name);
    // A marker instead of an empty text, so that a missing label cannot pass for one that is
    // empty.
    return label ? label->text() : QStringLiteral("<none>");
  }
  QString chipTip(const QString& textKey) {
    auto* chip = window->findChild<QLabel*>(QStringLiteral("print:edit:") + textKey);
    return chip ? chip->toolTip() : QStringLiteral("<none>");
  }
  QString snack() {
    auto* bar = window->findChild<QLabel*>(QStringLiteral("snack_bar"));
    return bar ? bar->text() : QString();
  }
  // The drawn texts as a list, so contains() on it matches a whole text and not a part of one. On
  // pdfText(), a single string, the same call looks for a part.
  QStringList previewTexts() { return page->preview()->pictureTexts(); }
  // Business and invoice are the same on every call, so two results differ only through the theme
  // or the print settings in force.
  QString pdfText(const QString& theme) {
    return tools::text(PdfInvoiceService::generateTaxInvoicePdf(*state->currentBusiness(),
                                                               invoice_fixtures::twoLineInvoice(), theme));
  }
};

TEST_F(PrintSettingsPageTest, PrinterTypeAndThemeGoToTheStateAndChooseThePdfLayout) {
  open(1100);
  EXPECT_EQ(page->selectedTheme(), "GST Theme 2");
  EXPECT_EQ(page->printerType(), "REGULAR PRINTER");

  tap("print:theme:GST Theme 4");
  EXPECT_EQ(state->selectedPrintTheme(), "GST Theme 4");
  EXPECT_EQ(labelText("print:activeTheme"), "GST Theme 4");
  EXPECT_EQ(labelText("preview:theme"), "GST Theme 4");
  EXPECT_EQ(snack(), "GST Theme 4 applied to invoice preview and printing!");
  EXPECT_TRUE(previewTexts().contains("HSN/SAC"));
  EXPECT_TRUE(window->findChild<QWidget*>("print:theme:GST Theme 4")->property("selected").toBool());
  // A document made now takes the layout of the chosen theme.
  EXPECT_EQ(PdfInvoiceService::layoutFor(InvoiceType::sale, state->selectedPrintTheme()),
            PdfInvoiceService::Layout::gstTheme4);
  const QString chosen = pdfText(state->selectedPrintTheme());
  // The pair matters: equality with "GST Theme 4" says little unless the text also differs from
  // that of "GST Theme 2".
  EXPECT_EQ(chosen, pdfText("GST Theme 4"));
  EXPECT_NE(chosen, pdfText("GST Theme 2"));

  // "GST Theme 4" does not suit a thermal printer, so one click changes type, theme and state
  // together, and the tiles are replaced by the thermal ones.
  tap("print:printer:THERMAL PRINTER");
  EXPECT_EQ(page->printerType(), "THERMAL PRINTER");
  EXPECT_EQ(page->selectedTheme(), "Thermal 3-Inch (80mm)");
  EXPECT_EQ(state->selectedPrintTheme(), "Thermal 3-Inch (80mm)");
  EXPECT_TRUE(window->findChild<QWidget*>("print:theme:Thermal Roll"));
  EXPECT_FALSE(window->findChild<QWidget*>("print:theme:GST Theme 4"));
  EXPECT_EQ(labelText("preview:format"), "Format: A4 Portrait");
  EXPECT_TRUE(previewTexts().contains("Invoice Amount In Words")) << "a thermal name shows the GST Theme 2 picture";

  // Going back to the regular type gives "GST Theme 2" and not the "GST Theme 4" chosen earlier:
  // the page does not remember a theme for each type.
  tap("print:theme:Thermal Roll");
  tap("print:printer:REGULAR PRINTER");
  EXPECT_EQ(state->selectedPrintTheme(), "GST Theme 2");
  tap("print:printer:THERMAL PRINTER");
  tap("print:theme:Thermal Roll");
  // Choosing the type that is already active must not reset the theme to the first one of its
  // list.
  tap("print:printer:THERMAL PRINTER");
  EXPECT_EQ(state->selectedPrintTheme(), "Thermal Roll") << "a thermal theme is kept";

  tap("print:printer:REGULAR PRINTER");
  tap("print:theme:Landscape Theme 2");
  EXPECT_EQ(labelText("preview:format"), "Format: A4 Landscape");
  EXPECT_TRUE(previewTexts().contains("TAX INVOICE (LANDSCAPE)"));
  // The theme chosen is kept for the next start.
  EXPECT_EQ(stored("print_theme"), "Landscape Theme 2");
}

TEST_F(PrintSettingsPageTest, APageOpenedLaterStartsOnTheStatesThemeWithTheRegularTabs) {
  // Set before the page exists, so the page has to take the theme from the state and not from a
  // click.
  state->setSelectedPrintTheme("Thermal Roll");
  open(1100);
  EXPECT_EQ(page->selectedTheme(), "Thermal Roll");
  // The type is not derived from the theme: the tabs start on the regular printer even though the
  // theme is a thermal one.
  EXPECT_EQ(page->printerType(), "REGULAR PRINTER");
  EXPECT_EQ(labelText("preview:theme"), "Thermal Roll");
}

TEST_F(PrintSettingsPageTest, AnOverridePrintsAndClearingItBringsTheCompanysValueBack) {
  open(1100);
  EXPECT_EQ(chipTip("print_company_name_text"), "Company Name: Sharma Traders");

  answer = QStringLiteral("  ABC Traders ");
  tapLabel("print:edit:print_company_name_text");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "Edit Print Company Name");
  EXPECT_EQ(asked[0].text, "") << "no override yet: the field starts empty";
  // The hint is the value that prints as long as the field stays empty.
  EXPECT_EQ(asked[0].hint, "Sharma Traders");
  EXPECT_EQ(asked[0].lines, 1) << "a company name holds no line break: Enter saves it";
  // The dialog trims; the stub answers as the dialog would.
  answer = QStringLiteral("ABC Traders");
  tapLabel("print:edit:print_company_name_text");
  EXPECT_EQ(stored("print_company_name_text"), "ABC Traders");
  EXPECT_EQ(chipTip("print_company_name_text"), "Company Name: ABC Traders");
  EXPECT_TRUE(previewTexts().contains("ABC Traders"));
  // The name stands in two places of the picture, and both must follow the override.
  EXPECT_TRUE(previewTexts().contains("For : ABC Traders"));
  EXPECT_EQ(state->currentBusiness()->name, "Sharma Traders") << "the company record is unchanged";
  const QString printed = pdfText("GST Theme 2");
  EXPECT_TRUE(printed.contains("ABC Traders"));

  // Reopened, the dialog shows the override itself; saved empty, it is gone.
  answer = QString();
  tapLabel("print:edit:print_company_name_text");
  EXPECT_EQ(asked.back().text, "ABC Traders");
  // The key stays with an empty value, which counts as no override, so the company's name prints
  // again.
  EXPECT_EQ(stored("print_company_name_text"), "");
  EXPECT_EQ(chipTip("print_company_name_text"), "Company Name: Sharma Traders");
  const QString again = pdfText("GST Theme 2");
  EXPECT_TRUE(again.contains("Sharma Traders"));
  EXPECT_FALSE(again.contains("ABC Traders"));

  // Cancel and an unchanged save write nothing.
  const size_t writes = store->writes.size();
  // No value is Cancel. The empty text two lines below is a save, but the address has no override
  // yet, so nothing changes and nothing is written.
  answer = std::nullopt;
  tapLabel("print:edit:print_address_text");
  answer = QString();
  tapLabel("print:edit:print_address_text");
  EXPECT_EQ(asked.back().lines, 6);
  EXPECT_EQ(asked.back().title, "Edit Print Address");
  EXPECT_EQ(store->writes.size(), writes);
}

TEST_F(PrintSettingsPageTest, WatermarkAndDesignationDialogsStoreOnlyANonEmptyText) {
  open(1100);
  struct Case {
    const char* chip;
    const char* title;
    const char* field;
    const char* key;
  };
  const Case cases[] = {
      {"print:watermark:Original", "Edit Original Copy Watermark", "Original Copy Watermark Text",
       "print_copy_original_text"},
      {"print:watermark:Triplicate", "Edit Triplicate Copy Watermark", "Triplicate Copy Watermark Text",
       "print_copy_triplicate_text"},
  };
  for (const Case& c : cases) {
    // The session supplies a default text although the store has no such key, which is why the
    // checks below can expect a text in the dialog and "<absent>" in the store.
    const QString before = session->text(c.key);
    // Unlike the overrides above, an empty watermark does not clear the setting. It is ignored.
    answer = QString();
    tapLabel(c.chip);
    EXPECT_EQ(asked.back().title, c.title);
    EXPECT_EQ(asked.back().fieldLabel, c.field);
    EXPECT_EQ(asked.back().text, before);
    EXPECT_EQ(stored(c.key), "<absent>") << "an empty text keeps the previous one";
    answer = QStringLiteral("CUSTOMER COPY");
    tapLabel(c.chip);
    EXPECT_EQ(stored(c.key), "CUSTOMER COPY");
  }
  EXPECT_TRUE(previewTexts().contains("CUSTOMER COPY"));

  answer = QStringLiteral("Proprietor");
  // The designation is edited from a button inside the signature block and not from a chip, but it
  // asks through the same dialog.
  auto* edit = window->findChild<QToolButton*>("brandDesignationEdit");
  ASSERT_TRUE(edit);
  QTest::mouseClick(edit, Qt::LeftButton);
  settle();
  EXPECT_EQ(asked.back().title, "Change Signature Designation");
  EXPECT_EQ(asked.back().fieldLabel, "Designation Text (e.g. Authorized Signatory)");
  EXPECT_EQ(stored("print_signature_text"), "Proprietor");
  EXPECT_TRUE(previewTexts().contains("Proprietor"));
  EXPECT_EQ(window->findChild<BrandImageBlock*>("brandBlock:signature")->findChild<QLabel*>("brandTitle")->toolTip(),
            "Proprietor");
}

TEST_F(PrintSettingsPageTest, SwitchesRedrawThePreviewAndHideTheirBlocks) {
  open(1100);
  // Returns null for an unknown key, hence the ASSERT that follows before the boxes are clicked.
  const auto box = [this](const char* key) { return window->findChild<CheckboxRow*>(QStringLiteral("setting:") + key); };
  ASSERT_TRUE(box("print_you_saved"));
  for (const char* key : {"print_received_amount", "print_balance_amount", "print_you_saved"}) {
    QTest::mouseClick(box(key)->box(), Qt::LeftButton);
    settle();
    EXPECT_EQ(stored(key), "false") << key;
  }
  QStringList texts = previewTexts();
  // The total has no switch among the three and must stay while the lines around it go.
  EXPECT_TRUE(texts.contains("Total"));
  EXPECT_FALSE(texts.contains("Received"));
  EXPECT_FALSE(texts.contains("You Saved"));

  // The company detail rows switch only through their check box.
  auto* phone = window->findChild<QCheckBox*>("setting:print_phone");
  ASSERT_TRUE(phone);
  phone->click();
  settle();
  EXPECT_EQ(stored("print_phone"), "false");
  // With the phone off, the email must make up a whole text of the picture, with nothing joined to
  // it. The sample address is expected when the company has none.
  EXPECT_TRUE(previewTexts().contains("Email: " + state->currentBusiness()->email.value_or("contact@mybusiness.in")));

  auto* copies = window->findChild<QWidget*>("print:copies");
  EXPECT_TRUE(copies->isVisible());
  // One switch has two effects: the row of copy chips disappears from the page, and the copy mark
  // disappears from the picture.
  QTest::mouseClick(box("print_original_duplicate")->box(), Qt::LeftButton);
  settle();
  EXPECT_FALSE(copies->isVisible());
  EXPECT_FALSE(previewTexts().contains("ORIGINAL FOR RECIPIENT"));

  auto* branding = window->findChild<QWidget*>("print:brandingBody");
  EXPECT_TRUE(branding->isVisible());
  QTest::mouseClick(box("print_branding")->box(), Qt::LeftButton);
  settle();
  EXPECT_FALSE(branding->isVisible());
  EXPECT_EQ(stored("print_branding"), "false");

  // Drop-downs store their choice; numbers as digits.
  auto* space = window->findChild<QComboBox*>("setting:print_extra_space_top");
  ASSERT_TRUE(space);
  EXPECT_EQ(space->itemText(3), "15 mm");
  // The signal is what a user's choice sends. Entry 3 reads "15 mm" and is stored as "15", without
  // the unit.
  space->activated(3);
  EXPECT_EQ(stored("print_extra_space_top"), "15");
}

TEST_F(PrintSettingsPageTest, TheBlocksCheckBoxesChangeOnlyTheirFlagAndThePdfFollows) {
  store->setSetting("company_logo_base64", base64Png(30, 30, Qt::red));
  store->setSetting("signature_image_base64", base64Png(30, 10, Qt::black));
  // The images were put straight into the store, so the state has to read it again before the page
  // opens.
  state->loadAllData();
  open(1100);
  // A copy taken before the clicks, so a logo missing from the PDF afterwards is due to the switch
  // and not to a changed company.
  const Business company = *state->currentBusiness();
  ASSERT_TRUE(PdfInvoiceService::prepare(company, invoice_fixtures::twoLineInvoice()).companyLogo);

  for (const char* block : {"brandBlock:logo", "brandBlock:signature"}) {
    // Marks where the record stands, so the check below sees what this one click wrote: a single
    // flag, without the image being written again.
    const size_t from = store->writes.size();
    const int pushes = sync.backupCalls;
    auto* box = window->findChild<BrandImageBlock*>(block)->findChild<QCheckBox*>("brandPrint");
    ASSERT_TRUE(box->isChecked());
    box->click();
    settle();
    const QString key = QString(block) == "brandBlock:logo" ? "print_company_logo" : "print_signature";
    EXPECT_EQ(store->keysSince(from), QStringList({key + "=false"})) << block;
    EXPECT_EQ(sync.backupCalls, pushes) << "no cloud push for a switch";
  }
  // Switching off the print leaves the image stored, so it can be switched on again without a new
  // upload.
  EXPECT_FALSE(stored("company_logo_base64").isEmpty());
  EXPECT_FALSE(PdfInvoiceService::prepare(company, invoice_fixtures::twoLineInvoice()).companyLogo);
  // The preview follows the blocks: no logo box, no signature cell.
  const QStringList texts = previewTexts();
  EXPECT_FALSE(texts.contains("For : Sharma Traders"));
}

TEST_F(PrintSettingsPageTest, YourBrandingFillsOnlyEmptyFieldsAndTypingWritesOnceItPauses) {
  // A print name of 15 characters.
  store->setSetting("print_company_name_text", "Ganesh Traders!");
  state->loadAllData();
  open(1100);
  const size_t from = store->writes.size();
  // Choosing this type fills the three empty fields from the print name and writes them before the
  // type itself.
  tap("print:branding:custom");
  // The record shows at most twelve characters of a value, so "Powered by G" is not what was
  // stored, as the next check shows. The badge is different: it really ends after twelve, "Ganesh
  // Trade".
  EXPECT_EQ(store->keysSince(from),
            QStringList({"print_custom_branding_title=Powered by G", "print_custom_branding_subtitle=Quality Prod",
                         "print_custom_branding_badge=Ganesh Trade", "print_branding_type=custom"}));
  EXPECT_EQ(stored("print_custom_branding_title"), "Powered by Ganesh Traders!");
  EXPECT_EQ(stored("print_custom_branding_badge"), "Ganesh Trade");
  EXPECT_EQ(stored("print_branding_type"), "custom");
  EXPECT_TRUE(window->findChild<QWidget*>("print:customBranding")->isVisible());

  // An emptied badge: the footer preview takes ten characters of the name.
  auto* badge = window->findChild<QLineEdit*>("setting:print_custom_branding_badge");
  badge->selectAll();
  // Emptied by key press, so that the page sees an edit by the user. The preview falls back at
  // once to ten characters of the name, "Ganesh Tra", while the store waits for the delay.
  QTest::keyClick(badge, Qt::Key_Backspace);
  EXPECT_EQ(labelText("print:footerBadge"), "Ganesh Tra");
  timers.advance(PrintSettingsPage::kBrandingWriteDelayMs);
  settle();
  // An emptied field is stored empty. The fallback belongs to the preview and is not written back.
  EXPECT_EQ(stored("print_custom_branding_badge"), "");

  auto* title = window->findChild<QLineEdit*>("setting:print_custom_branding_title");
  title->clear();
  const size_t typing = store->writes.size();
  // Each key starts the wait anew: twenty keys at 100 ms apart take two seconds, and no gap is
  // long enough for a write.
  for (int i = 0; i < 20; ++i) {
    QTest::keyClick(title, Qt::Key_A);
    timers.advance(100);
  }
  EXPECT_EQ(labelText("print:footerTitle"), QString(20, 'a')) << "the footer preview follows every keystroke";
  EXPECT_EQ(store->writes.size(), typing) << "nothing written while typing goes on";
  timers.advance(PrintSettingsPage::kBrandingWriteDelayMs);
  settle();
  // One write for twenty keys. The record cuts it to twelve letters, the store holds all twenty.
  EXPECT_EQ(store->keysSince(typing), QStringList({"print_custom_branding_title=aaaaaaaaaaaa"}));
  EXPECT_EQ(stored("print_custom_branding_title"), QString(20, 'a'));

  // Choosing it again keeps what the fields hold and fills only the emptied badge.
  const size_t again = store->writes.size();
  tap("print:branding:custom");
  // The title and subtitle are not in the list because they were not empty. The type is written
  // again although it was already chosen.
  EXPECT_EQ(store->keysSince(again), QStringList({"print_custom_branding_badge=Ganesh Trade", "print_branding_type=custom"}));
  EXPECT_EQ(stored("print_custom_branding_title"), QString(20, 'a'));
  tap("print:branding:zelkbooks");
  EXPECT_EQ(stored("print_branding_type"), "zelkbooks");
  EXPECT_EQ(labelText("print:footerTitle"), "Powered by Brenvale");
  EXPECT_EQ(labelText("print:footerBadge"), "ZelkBooks");
  EXPECT_FALSE(window->findChild<QWidget*>("print:customBranding")->isVisible());
}

TEST_F(PrintSettingsPageTest, TypingNotYetWrittenIsStoredWhenThePageCloses) {
  open(1100);
  tap("print:branding:custom");
  auto* subtitle = window->findChild<QLineEdit*>("setting:print_custom_branding_subtitle");
  subtitle->clear();
  QTest::keyClicks(subtitle, "Since 1990");
  // The delay has not run out, as the timers were not advanced. Destroying the page has to write
  // the typing, and the session and the store are still there to take it.
  window.reset();
  EXPECT_EQ(stored("print_custom_branding_subtitle"), "Since 1990");
}

TEST_F(PrintSettingsPageTest, LinksSayTheyAreNotAvailableAndSaveWritesNothing) {
  open(1100);
  const size_t from = store->writes.size();
  tap("print:transactionNames");
  EXPECT_EQ(messageIn(page), "Changing transaction names is not available yet.");
  tap("print:itemTableColumns");
  EXPECT_EQ(messageIn(page), "Item table customization is not available yet.");
  tap("print:save");
  // A second click must be as harmless as the first. Changes are stored when they are made, so
  // saving just confirms and the record does not grow.
  tap("print:save");
  EXPECT_EQ(messageIn(page), "✓ Print preferences saved successfully!");
  EXPECT_EQ(store->writes.size(), from);
}

// What the page says it saved is what a restart reads: the state loads the kept theme.
TEST_F(PrintSettingsPageTest, TheChosenThemeIsTheThemeAfterARestart) {
  open(1100);
  tap("print:theme:GST Theme 4");
  tap("print:save");
  restart();
  // Checked on the state before any page is opened, so the theme must come from loading and not
  // from the page.
  EXPECT_EQ(state->selectedPrintTheme(), "GST Theme 4");
  open(1100);
  EXPECT_EQ(page->selectedTheme(), "GST Theme 4");
  EXPECT_EQ(labelText("print:activeTheme"), "GST Theme 4");
}

// Every switch and choice of the page, changed and saved, reads back the same after a restart.
TEST_F(PrintSettingsPageTest, EverySwitchAndChoiceSavedIsWhatARestartShows) {
  open(1100);
  QHash<QString, QVariant> chosen;  // by object name: a switch's state or a choice's text
  for (CheckboxRow* row : page->findChildren<CheckboxRow*>()) {
    // Asked when the row is reached, after the earlier clicks, so a row that one of them disabled
    // is left out: a click on it would change nothing.
    if (!row->objectName().startsWith("setting:") || !row->isEnabled()) continue;
    row->box()->click();
    // Records what the row shows after the click, so the test needs no knowledge of the defaults.
    chosen.insert(row->objectName(), row->value());
  }
  for (QComboBox* box : page->findChildren<QComboBox*>()) {
    if (!box->objectName().startsWith("setting:") || box->count() < 2) continue;
    // Takes the next entry and wraps at the end: with three entries, index 2 leads to 0. A box
    // without a selection, index -1, also goes to 0.
    const int other = (box->currentIndex() + 1) % box->count();
    box->setCurrentIndex(other);
    // setCurrentIndex() does not send activated(), so the signal is sent by hand. The index is set
    // as well, because currentText() is recorded next.
    emit box->activated(other);
    chosen.insert(box->objectName(), box->currentText());
  }
  settle();
  // Without this, a page whose controls are not found would leave the map empty, and the loop at
  // the end would pass without checking anything.
  ASSERT_GT(chosen.size(), 20) << "the page's switches and choices are found";
  tap("print:save");
  restart();
  open(1100);
  for (auto it = chosen.cbegin(); it != chosen.cend(); ++it) {
    if (auto* row = page->findChild<CheckboxRow*>(it.key())) {
      EXPECT_EQ(row->value(), it.value().toBool()) << it.key().toStdString();
    } else if (auto* box = page->findChild<QComboBox*>(it.key())) {
      EXPECT_EQ(box->currentText(), it.value().toString()) << it.key().toStdString();
    } else {
      // A control that was there before the restart and is missing now counts as a failure and is
      // not skipped.
      ADD_FAILURE() << it.key().toStdString() << " is gone after the restart";
    }
  }
}

TEST_F(PrintSettingsPageTest, ATeamUserWithoutTheSettingsRightChangesNothing) {
  open(1100);
  QStringList denied;
  QObject::connect(session.get(), &SettingsSession::accessDenied, [&](const QString& what) { denied << what; });
  SyncUser staff;
  staff.id = 9;
  staff.role = "Salesman";
  PermissionMap map;
  // Builds a full table of rights: for every module, "view" is true and the other actions are
  // false.
  for (const QString& module : SyncUser::allModules())
    for (const QString& action : SyncUser::allActions()) map[module][action] = action == "view";
  staff.permissions = map;
  // The user changes while the page is open, so the rights must be asked at each action and not
  // when the page is built.
  state->setCurrentUser(staff);
  settle();
  // Taken after the change of user has settled, so that whatever it wrote is not counted against
  // the clicks.
  const size_t from = store->writes.size();

  tap("print:theme:GST Theme 4");
  tap("print:printer:THERMAL PRINTER");
  answer = QStringLiteral("ABC Traders");
  tapLabel("print:edit:print_company_name_text");
  tap("print:branding:custom");
  auto* you = window->findChild<CheckboxRow*>("setting:print_you_saved");
  QTest::mouseClick(you->box(), Qt::LeftButton);
  settle();
  window->findChild<BrandImageBlock*>("brandBlock:logo")->findChild<QCheckBox*>("brandPrint")->click();
  settle();

  EXPECT_EQ(state->selectedPrintTheme(), "GST Theme 2");
  EXPECT_EQ(page->selectedTheme(), "GST Theme 2");
  // A click flips a check box before the page can refuse, so this proves that the switch is put
  // back and does not show a state that was not stored.
  EXPECT_TRUE(you->value());
  EXPECT_TRUE(window->findChild<BrandImageBlock*>("brandBlock:logo")->findChild<QCheckBox*>("brandPrint")->isChecked());
  EXPECT_EQ(store->writes.size(), from);
  // The two kinds of change are reported under different names, and both must have been refused.
  EXPECT_TRUE(denied.contains("Change Print Theme"));
  EXPECT_TRUE(denied.contains("Change Settings"));
}

TEST_F(PrintSettingsPageTest, ThePreviewSitsBesideOrBelowAndScalesToItsRoom) {
  // Wide: beside the settings, 6 shares against 5.
  {
    auto& p = open(1366 - 270);
    EXPECT_TRUE(p.sideBySide());
    auto* previewScroll = window->findChild<QWidget*>("print:previewScroll");
    auto* settingsScroll = window->findChild<QWidget*>("print:settingsScroll");
    ASSERT_TRUE(previewScroll && settingsScroll);
    EXPECT_GT(previewScroll->width(), settingsScroll->width());
    EXPECT_GE(p.preview()->width(), 420);
    // The picture is drawn 420 wide and is not enlarged beyond that, even when there is more room.
    EXPECT_DOUBLE_EQ(p.preview()->scale(), 1.0);
    EXPECT_TRUE(p.preview()->stripOnOneLine());
    EXPECT_EQ(labelText("preview:caption"), "Live Invoice Preview: ");
  }
  // The first page must be gone before its session, because open() replaces the session with a new
  // one.
  window.reset();
  session.reset();
  // Narrow: below the settings under its heading, the picture scaled to the room.
  auto& p = open(400, false);
  EXPECT_FALSE(p.sideBySide());
  EXPECT_TRUE(window->findChild<QLabel*>("print:previewHeading"));
  auto* canvas = window->findChild<QWidget*>("preview:canvas");
  ASSERT_TRUE(canvas);
  EXPECT_LT(canvas->width(), 420);
  EXPECT_LE(window->width(), 400) << "nothing on the page is wider than the window";
  // The scale is the room divided by the full width: a canvas of 336 would give 0.8.
  EXPECT_DOUBLE_EQ(p.preview()->scale(), canvas->width() / 420.0);
}

TEST_F(PrintSettingsPageTest, ARoomOf300ShowsThePictureAt300Over420WithATwoLineStrip) {
  QWidget& w = host(300, 700);
  // The preview alone, without the page's margins, so that a window of 300 gives it a room of
  // exactly 300.
  auto* preview = new LiveInvoicePreview;
  w.layout()->addWidget(preview);
  PreviewInputs in;
  // No override for any key, so the details come from the company or the samples.
  in.details = PrintDetails::resolve([](const QString&) { return QString(); }, state->currentBusiness());
  preview->showTheme("Thermal 3-Inch (80mm)", in);
  settle();
  auto* canvas = window->findChild<QWidget*>("preview:canvas");
  EXPECT_EQ(canvas->width(), 300);
  EXPECT_DOUBLE_EQ(preview->scale(), 300.0 / 420);
  EXPECT_FALSE(preview->stripOnOneLine());
  EXPECT_EQ(labelText("preview:caption"), "Preview: ");
  EXPECT_EQ(labelText("preview:theme"), "Thermal 3-Inch (80mm)");
  // The picture keeps its proportions: its height shrinks with the same scale.
  const double full = zelk::pdf::measureNode(preview->picture(), 420).height();
  // The full height is measured at a width of 420 and scaled by about 0.714, so 560 would become
  // 400. The tolerance allows for rounding to whole pixels.
  EXPECT_NEAR(canvas->height(), full * 300 / 420, 1.5);
  screenshot(window.get(), "print_preview_room_300");
}

TEST_F(PrintSettingsPageTest, TheStripArrowsMoveByAStepAndStopAtItsEnds) {
  open(1100);
  auto* bar = window->findChild<QScrollArea*>("print:themeStrip")->horizontalScrollBar();
  // The first step must fit completely, or the target would stop short of 130 and the check below
  // would prove nothing about the step.
  ASSERT_GT(bar->maximum(), 130) << "six tiles are wider than the strip";
  tap("print:themesPrevious");
  EXPECT_EQ(page->themeStripTarget(), 0) << "nothing before the start";
  tap("print:themesNext");
  EXPECT_EQ(page->themeStripTarget(), 130);
  // Thirteen steps in all with the one before, which would reach 1690 if the end did not stop
  // them.
  for (int i = 0; i < 12; ++i) tap("print:themesNext");
  EXPECT_EQ(page->themeStripTarget(), bar->maximum());
  tap("print:themesPrevious");
  // Counts back from the end of the strip and not from the sum of the clicks, so clicks made at
  // the end are not saved up.
  EXPECT_EQ(page->themeStripTarget(), bar->maximum() - 130);
}

TEST_F(PrintSettingsPageTest, TheTextDialogStartsWithTheTextAndAnswersItTrimmed) {
  QWidget& w = host(600, 400);
  struct Case {
    int lines;
    const char* typed;
    const char* answered;
  };
  // Spaces and line breaks are removed at both ends and kept inside: the address loses its outer
  // breaks, but the one after "Shop 4," stays.
  for (const Case& c : {Case{1, "  Proprietor  ", "Proprietor"}, Case{6, "\n  Shop 4,\nGandhi Maidan \n", "Shop 4,\nGandhi Maidan"}}) {
    PrintTextDialog dialog({"Edit Print Address", "Address", "old text", "12 MG Road, Patna", c.lines}, &w);
    auto* line = dialog.findChild<QLineEdit*>("printTextDialog:field");
    auto* multi = dialog.findChild<QPlainTextEdit*>("printTextDialog:field");
    // One line gives a line edit, more give a text area under the same object name, so exactly one
    // of the two pointers is set from here on.
    ASSERT_EQ(line != nullptr, c.lines == 1);
    ASSERT_EQ(multi != nullptr, c.lines > 1);
    EXPECT_EQ(line ? line->text() : multi->toPlainText(), "old text");
    EXPECT_EQ(line ? line->placeholderText() : multi->placeholderText(), "12 MG Road, Patna");
    if (line) line->setText(c.typed);
    else multi->setPlainText(c.typed);
    EXPECT_EQ(dialog.enteredText(), c.answered);
    if (line) {
      // Enter in the one line saves, as "Save" does.
      dialog.show();
      QTest::keyClick(line, Qt::Key_Return);
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
  }
}

// The settings screen opens the page on its PRINT category; screenshots of both arrangements.
TEST_F(PrintSettingsPageTest, ScreenshotsOfThePageWideAndNarrow) {
  store->setSetting("company_logo_base64", base64Png(40, 40, QColor(0x1e, 0x88, 0xe5)));
  state->loadAllData();
  for (int width : {1366, 600}) {
    QWidget& w = host(width, 900);
    auto* screen = new BusinessProfileScreen(*state, QStringLiteral("PRINT"), [] {});
    w.layout()->addWidget(screen);
    settle();
    auto* print = qobject_cast<PrintSettingsPage*>(screen->categoryPage());
    ASSERT_TRUE(print) << width;
    // In this check the window width of 900 separates the two arrangements: 1366 is side by side,
    // 600 is not.
    EXPECT_EQ(print->sideBySide(), width >= 900);
    EXPECT_TRUE(print->preview()->isVisible());
    const QStringList texts = print->preview()->pictureTexts();
    EXPECT_TRUE(texts.contains("Sharma Traders"));
    // The narrow page scrolls as one: its whole height is in the picture.
    screenshot(width < 900 ? static_cast<QWidget*>(print) : static_cast<QWidget*>(window.get()),
               QStringLiteral("print_page_%1").arg(width));
    // Closes the screen before the next width, so that each picture comes from a newly built one.
    window.reset();
  }
}

}  // namespace
}  // namespace zelk::test
