#include "party_documents_fixture.h"
#include "screens/parties/live_passbook_dialog.h"
#include "screens/parties/payment_reminders.h"
#include "widgets/qr_code_view.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>

namespace zelk::test {
namespace {

TEST(PassbookTexts, LinkKeysEncodingAndTheShareSentences) {
  // The link carries only keys that have a value. A phone keeps its last ten digits, so "+91 98765
  // 43210" gives p=9876543210, and a shorter one is kept whole. The company is named by its phone,
  // or by its name when it has none; a dash or blanks count as none. An id of 0 is left out like a
  // missing one.
  const struct {
    const char* name;
    std::optional<QString> companyPhone;
    std::optional<QString> companyName;
    QString partyName, partyPhone;
    std::optional<qint64> id;
    const char* query;
  } cases[] = {
      {"twelve-digit party phone", std::nullopt, std::nullopt, "", "+91 98765 43210", std::nullopt, "?p=9876543210"},
      {"eight-digit company phone", "2345 6789", "Shop", "", "", std::nullopt, "?b=23456789"},
      {"name with a blank, no company phone", std::nullopt, "Ram & Sons", "A B", "", 0, "?b=Ram%20%26%20Sons&n=A%20B"},
      {"id 7", std::nullopt, std::nullopt, "Ravi", "", 7, "?n=Ravi&id=7"},
      {"no keys", "-", "  ", " ", "", 0, ""},
      {"marks kept, line break encoded", std::nullopt, std::nullopt, "O'Neil (Jr)!*\nX", "", std::nullopt,
       "?n=O'Neil%20(Jr)!*%0AX"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WhatsAppService::generateLivePassbookUrl(c.companyPhone, c.partyName, c.partyPhone, c.companyName, c.id),
              QStringLiteral("https://zelkbooks.in/khata.html") + c.query)
        << c.name;
  }
  // Only the balance varies, so the three sentences below differ by its sign alone.
  const auto share = [](double balance) {
    return WhatsAppService::livePassbookMessage(std::nullopt, std::nullopt, std::nullopt, "Ravi", "", balance);
  };
  EXPECT_TRUE(share(1234.5).startsWith("Dear Ravi,\nYour outstanding balance is ₹1,234.50. Kindly clear the dues.\n\n"));
  EXPECT_TRUE(share(0).contains("\nYour account balance is ₹0.00 (All Clear).\n"));
  // The word "advance" carries the direction, so the amount is written without its minus sign.
  EXPECT_TRUE(share(-500).contains("\nYour advance balance is ₹500.00.\n"));
  // Without a company name the message signs as "Our Business", and that fallback does not get
  // into the link, which has just the party's name.
  EXPECT_TRUE(share(0).endsWith("/khata.html?n=Ravi\n\nThank you!\nOur Business"));
  EXPECT_TRUE(WhatsAppService::livePassbookMessage("Shop", "98 100", 3, "Ravi", "", 0).endsWith("\nShop\n98 100"))
      << "the phone as stored";
}

TEST(ReminderTexts, EachPagesWording) {
  Party p;
  p.name = "Ravi";
  p.phone = "9876543210";
  p.currentBalance = 250.5;
  // A name of blanks has to read like a missing company: both texts below fall back to "Business".
  Business blank;
  blank.name = "  ";
  EXPECT_EQ(payment_reminders::whatsAppText(p, blank),
            "Dear Ravi,\nYour outstanding balance with Business is Rs. 250.50. Kindly clear the pending dues.\n"
            "Thank you!\nBusiness");
  EXPECT_EQ(payment_reminders::smsText(p, std::nullopt),
            "Dear Ravi, your outstanding balance with Business is Rs. 250.50. Kindly clear the dues. Thanks, Business");
  Business shop;
  shop.name = "Sharma Traders";
  // The blanks around the number are trimmed in the signature, which keeps the gap in the middle;
  // the link takes the bare digits, 9811122233.
  shop.phone = " 98111 22233 ";
  EXPECT_EQ(payment_reminders::detailText(p, shop),
            "Dear Ravi,\nYour outstanding balance with Sharma Traders is ₹250.50. Kindly clear the pending dues.\n\n"
            "🔗 View Live Khata & 1-Click Pay:\nhttps://zelkbooks.in/khata.html?p=9876543210&b=9811122233&n=Ravi"
            "\n\nThank you!\nSharma Traders\n98111 22233");
  EXPECT_FALSE(payment_reminders::link(p, shop).contains("id=")) << "the reminder's link has no id";
  EXPECT_TRUE(payment_reminders::isDue(0.02));
  // A difference of 0.01 counts as settled, so a leftover from rounding asks nobody for money;
  // 0.02 is due.
  EXPECT_FALSE(payment_reminders::isDue(0.01));
  EXPECT_FALSE(payment_reminders::isDue(-500));
}

// Each page's reminder writes the balance in lakhs and crores with its paise.
TEST(ReminderTexts, TheBalanceKeepsItsPaiseInEveryReminder) {
  // Two spellings of each amount, since the parties page's texts write "Rs." and the detail page's
  // the rupee sign.
  struct Case {
    double balance;
    const char* printed;  // the parties page's texts, whose phones may lack "₹"
    const char* shown;
  };
  // The last three digits form one group and those before go in pairs, so 125000.50 becomes
  // 1,25,000.50. The values near a half or a whole rupee would show any rounding to rupees.
  const Case cases[] = {{125000.50, "Rs. 1,25,000.50", "₹1,25,000.50"}, {1349.99, "Rs. 1,349.99", "₹1,349.99"},
                        {276366.49, "Rs. 2,76,366.49", "₹2,76,366.49"}, {375350.01, "Rs. 3,75,350.01", "₹3,75,350.01"},
                        {151649.49, "Rs. 1,51,649.49", "₹1,51,649.49"}, {0.5, "Rs. 0.50", "₹0.50"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance);
    Party p;
    p.name = "Ravi";
    p.phone = "9876543210";
    p.currentBalance = c.balance;
    const QString printed = QString::fromUtf8(c.printed), shown = QString::fromUtf8(c.shown);
    // The words on both sides pin the whole amount; a text with cut-off paise or an extra digit
    // would not match.
    EXPECT_TRUE(payment_reminders::whatsAppText(p, std::nullopt).contains(" is " + printed + ". Kindly"));
    EXPECT_TRUE(payment_reminders::smsText(p, std::nullopt).contains(" is " + printed + ". Kindly"));
    EXPECT_TRUE(payment_reminders::detailText(p, std::nullopt).contains(" is " + shown + ". Kindly"));
  }
}

// The lists record what the dialogs copied, opened or shared, in order. They belong to the
// fixture, so dialogs made in one test add to the same lists.
class PassbookTest : public PartyDocumentsTest {
 protected:
  QStringList copied, opened, shared;
  bool openable = true;

  // Cloud sync is on and the passbook's upload goes through, unless a test says otherwise.
  void SetUp() override {
    // The base class comes first, as it sets up the state and the sync that the next lines change.
    PartyDocumentsTest::SetUp();
    ASSERT_TRUE(state->updateSettings({{"api_base_url", "https://cloud.zelk.test"}, {"sync_api_token", "tok-1"}}));
    sync.backupResult = true;
  }

  // The hooks refer to the fixture and read the flag when they are called, so a test can change it
  // after the dialog was built.
  LivePassbookHooks fakePassbook() {
    LivePassbookHooks h;
    h.copy = [this](const QString& t) { copied << t; };
    h.canOpen = [this](const QString&) { return openable; };
    h.open = [this](const QString& u) { opened << u; };
    h.shareText = [this](const QString& t) { shared << t; };
    return h;
  }

  // The database is written directly, so the reload is what makes the new id visible to dialogs
  // opened afterwards.
  void setCompany(const QString& upiId) {
    db().execute("UPDATE businesses SET upiId = ? WHERE id = 1", {upiId.toStdString()});
    state->loadAllData();
  }

  QString label(QWidget& dialog, const char* name) { return dialog.findChild<QLabel*>(name)->text(); }

  // Decodes the QR the dialog shows, as a phone camera would read the screen.
  static QString decode(QWidget& code) {
    const QString file = QDir::temp().filePath("passbook_qr.png");
    // Enlarged three times so that the code's small squares are large enough to be told apart by
    // the reader.
    code.grab().toImage().scaled(code.width() * 3, code.height() * 3).save(file);
    QProcess zbar;
    // Needs the zbarimg program on the machine. If it cannot start, the output is empty and the
    // comparison with the expected text fails.
    zbar.start("zbarimg", {"--raw", "-q", file});
    zbar.waitForFinished(10000);
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
  }
};

TEST_F(PassbookTest, ACustomerWhoOwesSeesTheStandingTotalsAndAUpiQrThatDecodes) {
  setCompany("shop@okbank");
  const Party p = party("Mehta Stores");
  const qint64 sale = post(p, InvoiceType::sale, 1000, 0, "2025-03-04");
  // Linked to the first sale, which it settles in full, so the open 1,234.50 comes from the second
  // sale alone.
  pay(p, true, 1000, {link(sale, 1000)});
  post(p, InvoiceType::sale, 1234.5, 0, "2025-03-06");
  post(p, InvoiceType::estimate, 999, 0, "2025-03-07");
  host(1280);
  // The shown window makes the application active, whose poll step may already push the
  // pending writes; what follows counts only what the openings add.
  const std::size_t pushesBefore = sync.pushForces.size(), probesBefore = sync.etagPhones.size();
  LivePassbookDialog dialog(*state, stored(p), PassbookVariant::partiesPage, fakePassbook(), window.get());
  // Through the state's one push, after its look at the cloud's tag.
  ASSERT_EQ(sync.pushForces.size(), pushesBefore + 1) << "one upload per opening";
  EXPECT_TRUE(sync.pushForces.back()) << "the opening's upload is forced";
  EXPECT_EQ(sync.etagPhones.size(), probesBefore + 1);
  EXPECT_EQ(label(dialog, "passbook:chip"), "PAYMENT DUE");
  EXPECT_EQ(label(dialog, "passbook:balance"), "₹ 1,234.50");
  // 1,000 and 1,234.50 from the two sales make 2,234.50.
  EXPECT_EQ(label(dialog, "passbook:billed"), "₹ 2,234.50") << "the estimate counts in neither total";
  EXPECT_EQ(label(dialog, "passbook:received"), "₹ 1,000.00") << "the linked payment counts once";
  // Two sales, one payment and the estimate: it is listed among the entries although it adds to no
  // total.
  EXPECT_EQ(label(dialog, "passbook:count"), "4 entries");
  dialog.findChild<QPushButton*>("passbook:qrToggle")->click();
  EXPECT_TRUE(dialog.isQrShown());
  EXPECT_EQ(label(dialog, "passbook:upiId"), "UPI ID: shop@okbank");
  dialog.show();
  QApplication::processEvents();
  screenshot(dialog, "passbook_parties_page");
  // A UPI payment address with the company's id as payee, its name, the amount without grouping
  // commas, the currency and a note. Blanks are encoded as %20.
  EXPECT_EQ(decode(*dialog.qrView()),
            "upi://pay?pa=shop@okbank&pn=Sharma%20Traders&am=1234.50&cu=INR&tn=Khata%20payment%20to%20Sharma%20Traders");

  dialog.findChild<QPushButton*>("passbook:copy")->click();
  EXPECT_EQ(copied, QStringList{dialog.summary().link});
  EXPECT_EQ(messageIn(&dialog), "✓ Live Khata Passbook link copied to clipboard!");
  dialog.findChild<QPushButton*>("passbook:open")->click();
  // Changed while the dialog is open; its hook asks again on the next click, and the list below
  // must still hold one link.
  openable = false;
  dialog.findChild<QPushButton*>("passbook:open")->click();
  EXPECT_EQ(opened, QStringList{dialog.summary().link}) << "a link that cannot open is left alone";

  // The other page's version of the same party, built while the first dialog still exists.
  LivePassbookDialog detail(*state, stored(p), PassbookVariant::detailPage, fakePassbook(), window.get());
  EXPECT_EQ(sync.pushForces.size(), pushesBefore + 2) << "each opening uploads again";
  EXPECT_TRUE(sync.pushForces.back());
  detail.findChild<QPushButton*>("passbook:qrToggle")->click();
  EXPECT_EQ(detail.findChild<QPushButton*>("passbook:qrToggle")->text(), "Hide QR");
  EXPECT_EQ(label(detail, "passbook:scan"), "Scan to Pay ₹1,234.50 via UPI");
  detail.show();
  QApplication::processEvents();
  screenshot(detail, "passbook_detail_page_qr");
  // The two versions may draw the code differently, but it must ask for the same payment.
  EXPECT_EQ(decode(*detail.qrView()), decode(*dialog.qrView()));
}

TEST_F(PassbookTest, TheStandingOfEachCaseAndNoQrWithoutAUpiId) {
  // A customer's chip follows the sign of the balance: zero is clear, negative an advance,
  // positive a payment due. A supplier reads the same with either sign, on both pages.
  const struct {
    PartyType type;
    double balance;
    PassbookVariant variant;
    const char* chip;
  } cases[] = {
      {PartyType::customer, 0, PassbookVariant::detailPage, "ALL CLEAR"},
      {PartyType::customer, -200, PassbookVariant::detailPage, "ADVANCE"},
      {PartyType::supplier, 300, PassbookVariant::detailPage, "YOU'LL GIVE"},
      {PartyType::supplier, -300, PassbookVariant::detailPage, "YOU'LL GIVE"},
      {PartyType::supplier, -300, PassbookVariant::partiesPage, "YOU'LL GIVE"},
      {PartyType::customer, 500, PassbookVariant::detailPage, "PAYMENT DUE"},
  };
  host(1280);
  int n = 0;
  for (const auto& c : cases) {
    const Party p = party(QString("Party %1").arg(++n), c.balance, c.type);
    LivePassbookDialog dialog(*state, stored(p), c.variant, fakePassbook(), window.get());
    EXPECT_EQ(label(dialog, "passbook:chip"), c.chip) << n;
    EXPECT_FALSE(dialog.findChild<QPushButton*>("passbook:qrToggle")) << "the company has a phone but no UPI id";
    // The last row, a customer who owes, is the one pictured.
    if (n == 6) {
      dialog.show();
      screenshot(dialog, "passbook_detail_page");
    }
  }
}

TEST_F(PassbookTest, ASupplierReadsTheSupplierTextsOnBothPagesAndGetsNoQr) {
  // With a UPI id set, the missing QR button below is due to the party being a supplier and not to
  // a company that cannot be paid.
  setCompany("shop@okbank");
  const Party p = party("Gupta Wholesale", 0, PartyType::supplier);
  // A purchase of 800 with 300 paid at once, which gives the two totals checked below.
  post(p, InvoiceType::purchase, 800, 300);
  host(1280);
  for (PassbookVariant variant : {PassbookVariant::partiesPage, PassbookVariant::detailPage}) {
    LivePassbookDialog dialog(*state, stored(p), variant, fakePassbook(), window.get());
    SCOPED_TRACE(variant == PassbookVariant::detailPage ? "detail page" : "parties page");
    EXPECT_TRUE(dialog.summary().supplier);
    EXPECT_EQ(label(dialog, "passbook:chip"), "YOU'LL GIVE");
    // Collects the text of each label, so the test can show that the customer's wording is gone as
    // well as that the supplier's is there.
    QStringList captions;
    for (QLabel* l : dialog.findChildren<QLabel*>()) captions << l->text();
    for (const char* text : {"OUTSTANDING PAYABLE (YOU'LL GIVE)", "Total Purchases", "Total Paid (You Gave)"})
      EXPECT_TRUE(captions.contains(text)) << text;
    for (const char* text : {"TOTAL OUTSTANDING BALANCE", "Total Invoiced (Bills)", "Total Received (Paid)"})
      EXPECT_FALSE(captions.contains(text)) << text;
    EXPECT_EQ(label(dialog, "passbook:billed"), "₹ 800.00");
    EXPECT_EQ(label(dialog, "passbook:received"), "₹ 300.00");
    EXPECT_FALSE(dialog.findChild<QPushButton*>("passbook:qrToggle")) << "no payment asked of a supplier";
    if (variant == PassbookVariant::partiesPage) {
      dialog.show();
      screenshot(dialog, "passbook_parties_page_supplier");
    }
  }
}

TEST_F(PassbookTest, TheLinkIsOfferedOnlyOnceTheOpeningsUploadWentUp) {
  const Party p = party("Mehta Stores", 500);
  host(1280);
  const auto linkShown = [](LivePassbookDialog& dialog) {
    QStringList shown;
    for (const char* name : {"passbook:whatsapp", "passbook:share", "passbook:copy", "passbook:open"})
      if (!dialog.findChild<QPushButton*>(name)->isHidden()) shown << name;
    // The link's label is looked up on its own because it is not a button, and a dialog without
    // one is tolerated.
    if (auto* box = dialog.findChild<QLabel*>("passbook:link"); box && !box->isHidden()) shown << "passbook:link";
    return shown;
  };
  // Without a cloud address or a verified number no upload is tried at all. A refused upload was
  // tried, so it counts as a push and still leaves the link out.
  const struct {
    const char* name;
    std::vector<std::pair<QString, QString>> settings;
    bool uploadTaken;
    PassbookVariant variant;
    const char* note;  // empty: the link is offered
    bool uploads;
  } cases[] = {
      {"taken upload", {}, true, PassbookVariant::partiesPage, "", true},
      {"no cloud address", {{"api_base_url", ""}}, true, PassbookVariant::partiesPage,
       "The live passbook needs cloud sync: no cloud address is set on this PC.", false},
      {"unverified number", {{"owner_verified", ""}}, true, PassbookVariant::detailPage,
       "The live passbook needs cloud sync: your number is not verified yet", false},
      {"refused upload", {}, false, PassbookVariant::detailPage,
       "The live passbook needs cloud sync: the upload of the books did not go through", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<QString, QString>> before;
    // Remembers the current values of the settings this row changes, so they can be put back
    // before the next row.
    for (const auto& [key, value] : c.settings) before.push_back({key, state->getSetting(key)});
    ASSERT_TRUE(state->updateSettings(c.settings));
    sync.backupResult = c.uploadTaken;
    const std::size_t pushes = sync.pushForces.size();
    copied.clear();
    LivePassbookDialog dialog(*state, stored(p), c.variant, fakePassbook(), window.get());
    EXPECT_EQ(sync.pushForces.size(), pushes + (c.uploads ? 1 : 0));
    auto* note = dialog.findChild<QLabel*>("passbook:linkNote");
    if (QString(c.note).isEmpty()) {
      EXPECT_TRUE(dialog.isLinkOffered());
      EXPECT_TRUE(note->isHidden());
      EXPECT_EQ(linkShown(dialog).size(), 5);
    } else {
      EXPECT_FALSE(dialog.isLinkOffered());
      EXPECT_FALSE(note->isHidden());
      EXPECT_TRUE(note->text().startsWith(c.note)) << note->text().toStdString();
      EXPECT_TRUE(linkShown(dialog).isEmpty()) << linkShown(dialog).join(' ').toStdString();
      // click() works on a hidden button too, so this shows that the action itself holds the link
      // back and not just the missing button.
      dialog.findChild<QPushButton*>("passbook:copy")->click();
      EXPECT_TRUE(copied.isEmpty());
      if (c.variant == PassbookVariant::partiesPage) {
        dialog.show();
        screenshot(dialog, "passbook_without_cloud");
      }
    }
    // Without this the next row would start with the settings of this one and could show the wrong
    // reason.
    ASSERT_TRUE(state->updateSettings(before));
  }

  // While the upload runs the link waits; it comes once the upload went up.
  sync.holdRequests = true;
  LivePassbookDialog waiting(*state, stored(p), PassbookVariant::partiesPage, fakePassbook(), window.get());
  EXPECT_EQ(waiting.findChild<QLabel*>("passbook:linkNote")->text(), QString::fromUtf8(kPassbookUploading));
  EXPECT_FALSE(waiting.isLinkOffered());
  ASSERT_EQ(sync.pendingBackups.size(), 1u);
  // The answer is given explicitly here, so the refusal left over from the last row has no effect.
  sync.answerBackup(true);
  QApplication::processEvents();
  EXPECT_TRUE(waiting.isLinkOffered());
  EXPECT_EQ(linkShown(waiting).size(), 5);
  sync.holdRequests = false;
}

TEST_F(PassbookTest, TheDetailRemindersLinkComesOnlyWithTheUpload) {
  Party p;
  p.name = "Ravi Kumar";
  p.phone = "98765 43210";
  // Both balances are set because the party is added as given, without documents to work the
  // current one out from.
  p.openingBalance = p.currentBalance = 250.5;
  p = state->addParty(p);
  host(1280);
  payment_reminders::Hooks hooks;
  hooks.copy = [this](const QString& t) { copied << t; };
  hooks.canOpen = [this](const QString&) { return openable; };
  hooks.open = [this](const QString& u) { opened << u; };
  const auto open = [&] {
    payment_reminders::showDetailReminder(window.get(), *state, stored(p), hooks);
    return shownDialog();
  };
  // Both expected texts are taken up front from the stored party; the dialog has to choose between
  // them by the state of the upload.
  const QString withLink = payment_reminders::detailText(stored(p), state->currentBusiness());
  const QString without = payment_reminders::detailTextWithoutLink(stored(p), state->currentBusiness());
  EXPECT_EQ(without,
            "Dear Ravi Kumar,\nYour outstanding balance with Sharma Traders is ₹250.50. Kindly clear the pending dues."
            "\n\nThank you!\nSharma Traders\n9876543210");

  ASSERT_TRUE(state->updateSettings({{"api_base_url", ""}}));
  QWidget* dialog = open();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->findChild<QPlainTextEdit*>("reminder:text")->toPlainText(), without);
  // With no cloud address there is nothing to wait for, so the text is final and copied on
  // opening.
  EXPECT_EQ(copied.last(), without);
  EXPECT_TRUE(dialog->findChild<QPushButton*>("reminder:copyLink")->isHidden());
  EXPECT_EQ(dialog->findChild<QLabel*>("reminder:linkNote")->text(),
            "The live passbook needs cloud sync: no cloud address is set on this PC. The reminder goes without it.");
  EXPECT_EQ(dialog->findChild<QLabel*>("reminder:for")->text(), "Reminder message for Ravi Kumar:");
  screenshot(*dialog, "reminder_without_cloud");
  dialog->close();
  QApplication::processEvents();

  ASSERT_TRUE(state->updateSettings({{"api_base_url", "https://cloud.zelk.test"}}));
  // Holds the upload so that the dialog can be examined before its outcome is known.
  sync.holdRequests = true;
  copied.clear();
  dialog = open();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->findChild<QPlainTextEdit*>("reminder:text")->toPlainText(), without) << "no link before the upload";
  EXPECT_TRUE(copied.isEmpty()) << "the text is copied once it is known";
  sync.answerBackup(true);
  QApplication::processEvents();
  // The open dialog replaces its text when the upload succeeds, and copies it only then, so the
  // clipboard never held the version without the link this time.
  EXPECT_EQ(dialog->findChild<QPlainTextEdit*>("reminder:text")->toPlainText(), withLink);
  EXPECT_EQ(copied.last(), withLink);
  EXPECT_FALSE(dialog->findChild<QPushButton*>("reminder:copyLink")->isHidden());
  EXPECT_TRUE(dialog->findChild<QLabel*>("reminder:linkNote")->isHidden());
  EXPECT_EQ(dialog->findChild<QLabel*>("reminder:for")->text(),
            "Reminder message for Ravi Kumar (includes Live Khata link & UPI pay):");
  dialog->close();
  sync.holdRequests = false;
}

TEST_F(PassbookTest, RemindersCopyTheirTextAndTheDetailPageOpensTheChatLink) {
  Party p;
  p.name = "Ravi Kumar";
  p.phone = "98765 43210";
  p.openingBalance = p.currentBalance = 250.5;
  p = state->addParty(p);
  host(1280);
  payment_reminders::Hooks hooks;
  hooks.copy = [this](const QString& t) { copied << t; };
  hooks.canOpen = [this](const QString&) { return openable; };
  hooks.open = [this](const QString& u) { opened << u; };

  payment_reminders::showWhatsAppReminder(window.get(), stored(p), state->currentBusiness(), hooks);
  EXPECT_EQ(copied.last(), payment_reminders::whatsAppText(stored(p), state->currentBusiness()));
  // Closed so that the next search for a shown dialog cannot find this one.
  if (QWidget* modal = shownDialog()) modal->close();
  payment_reminders::sendSmsReminder(window.get(), stored(p), state->currentBusiness(), hooks);
  // The message names the phone as stored, with its gap.
  EXPECT_TRUE(messageIn(window.get()).startsWith("✓ SMS text copied for 98765 43210: \"Dear Ravi Kumar, "));

  payment_reminders::showDetailReminder(window.get(), *state, stored(p), hooks);
  QWidget* dialog = shownDialog();
  ASSERT_TRUE(dialog);
  // The upload is accepted by the fixture's default, so the text shown and the one copied last are
  // the same final version.
  EXPECT_EQ(dialog->findChild<QPlainTextEdit*>("reminder:text")->toPlainText(), copied.last());
  dialog->findChild<QPushButton*>("reminder:send")->click();
  ASSERT_EQ(opened.size(), 1);
  // The chat link needs the country code, so the ten digits get 91 in front. Comma and line break
  // are encoded as %2C and %0A.
  EXPECT_TRUE(opened[0].contains("phone=919876543210&text=Dear%20Ravi%20Kumar%2C%0AYour")) << opened[0].toStdString();

  openable = false;
  payment_reminders::showDetailReminder(window.get(), *state, stored(p), hooks);
  shownDialog()->findChild<QPushButton*>("reminder:send")->click();
  EXPECT_EQ(opened.size(), 1);
  // When the chat cannot be opened, the copied text is what the user is left with, and the message
  // says so.
  EXPECT_EQ(messageIn(window.get()), "✓ Reminder text copied to clipboard!");
}

TEST_F(PassbookTest, TheReminderControlsAreOfferedOnlyWhenSomethingIsDue) {
  const Party owes = party("Arora Stores", 300);
  const Party advance = party("Bhatia Traders", -500);
  // The hooks are in place before the page opens, so its buttons write to the test's list.
  reminderHooks.copy = [this](const QString& t) { copied << t; };
  passbookHooks = fakePassbook();
  PartiesScreen& page = openParties();
  // A balance of -500 is the party's own advance. There is nothing to remind it of, but its
  // passbook can still be shown.
  page.openParty(*advance.id);
  for (const char* name : {"parties:whatsapp", "parties:sms", "parties:reminder"})
    EXPECT_FALSE(page.findChild<QPushButton*>(name)->isEnabled()) << name;
  EXPECT_TRUE(page.findChild<QPushButton*>("parties:liveKhata")->isEnabled());
  page.openParty(*owes.id);
  page.findChild<QPushButton*>("parties:whatsapp")->click();
  ASSERT_EQ(copied.size(), 1);
  EXPECT_EQ(copied[0], payment_reminders::whatsAppText(stored(owes), state->currentBusiness()));
  // Any reminder dialog must be gone first, or the search after the next click could find it
  // instead of the passbook.
  if (QWidget* modal = shownDialog()) modal->close();
  page.findChild<QPushButton*>("parties:liveKhata")->click();
  QWidget* passbook = shownDialog();
  ASSERT_TRUE(passbook);
  EXPECT_EQ(passbook->findChild<QLabel*>("passbook:name")->text(), "Arora Stores");
  passbook->close();

  // The detail page has its own reminder button and must follow the same rule for the advance.
  openDetail(stored(advance));
  EXPECT_FALSE(detail->findChild<QToolButton*>("partyDetail:reminder")->isEnabled());
}

}  // namespace
}  // namespace zelk::test
