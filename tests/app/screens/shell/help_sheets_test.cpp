/*
 * Checks the about dialog, the help sheet and the desktop software sheet by clicking their
 * controls and reading what came of it. Links end up in a fake launcher, copied text in the real
 * clipboard, and both are logged by the Recorder together with the closing of a sheet, so one list
 * shows the order of effects. The fixture owns a window with a child screen from which the sheets
 * are opened, and finds the widgets by object name. Closed sheets are deleted later, so the tests
 * flush those deletions before they check that a sheet is gone or open the next one.
 */
#include "screens/shell/help_sheets.h"

#include "core/utils/asset_path.h"
#include "core/utils/product_info.h"
#include "platform/platform_plugin.h"
#include "platform/url_launcher_plugin.h"
#include "services/update_service.h"
#include "support/test_env.h"
#include "widgets/bottom_sheet.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace zelk {
namespace {

const QString kDisplay = QString::fromLatin1(product::kHelplineDisplay);
const QString kCopy = QString::fromLatin1(product::kHelplineCopy);
const QString kEmail = QString::fromLatin1(product::kSupportEmail);
const QString kSite = QString::fromLatin1(product::kWebsite);

// Records, in order, every link handed to the launcher, every text put on the clipboard and
// every sheet that closed, so a test can tell what happened before what.
class Recorder {
 public:
  class Launcher final : public UrlLauncherPlugin {
   public:
    explicit Launcher(Recorder& r) : r_(r) {}
    // Answering true here and in launch() makes the caller see a success, while nothing is opened
    // outside the test.
    bool canLaunch(const QUrl&) override { return true; }
    bool launch(const QUrl& url) override {
      r_.urls << url;
      r_.events << QStringLiteral("open:") + url.toString(QUrl::FullyEncoded);
      return true;
    }

   private:
    Recorder& r_;
  };

  Recorder() {
    registry.add(std::make_unique<Launcher>(*this));
    // The registry is set for the whole program by pointer and is a member here, so the destructor
    // has to reset it before the member goes away.
    setPlatformRegistry(&registry);
    // Cleared before the connection is made, so that emptying the clipboard leaves no entry in the
    // list.
    QGuiApplication::clipboard()->clear();
    connection = QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [this] {
      const QString t = QGuiApplication::clipboard()->text();
      // Tests also clear the clipboard between steps; an empty text is such a clearing and not a
      // copy.
      if (!t.isEmpty()) events << QStringLiteral("copy:") + t;
    });
  }
  ~Recorder() {
    // The clipboard outlives this object and the lambda holds this, so a later change would
    // otherwise call into a destroyed recorder.
    QObject::disconnect(connection);
    setPlatformRegistry(nullptr);
  }
  void watch(BottomSheet* sheet) {
    // No context object ties this connection to the recorder, so the recorder has to outlive the
    // sheets it watches.
    QObject::connect(sheet, &BottomSheet::closed, [this] { events << QStringLiteral("closed"); });
  }

  PlatformRegistry registry;
  QStringList events;
  QList<QUrl> urls;
  QMetaObject::Connection connection;
};

class HelpSheetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    theme::apply();
    // Larger than the sheets and the dialog need, so the tests that are not about size work
    // without a cramped layout; those about size resize the window themselves.
    window.resize(1100, 900);
    screen = new QWidget(&window);
    screen->setGeometry(window.rect());
    window.show();
  }

  // Finds a descendant of root by type and object name. A miss is reported but does not stop the
  // test, because a fatal check can't be used in a function that returns a value; the caller gets
  // null.
  template <typename T>
  T* named(QObject* root, const QString& name) {
    T* found = root ? root->findChild<T*>(name) : nullptr;
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }
  // Finds an open sheet and starts logging its closing. Call it once for each opened sheet: a
  // second call would connect again and log "closed" twice.
  BottomSheet* sheet(const char* name) {
    auto* s = named<BottomSheet>(&window, QString::fromLatin1(name));
    if (s) recorder.watch(s);
    return s;
  }
  QDialog* aboutDialog() { return window.findChild<QDialog*>(QStringLiteral("aboutUsDialog")); }
  // The bar shown last; one it replaced may not be deleted yet.
  QString lastMessage() {
    // Direct children only, so a bar inside a sheet or dialog would not count; the message has to
    // appear on the window itself.
    const auto bars = window.findChildren<QLabel*>(QStringLiteral("messageBar"), Qt::FindDirectChildrenOnly);
    return bars.isEmpty() ? QString() : bars.last()->text();
  }
  QString lastMessageStyle() {
    const auto bars = window.findChildren<QLabel*>(QStringLiteral("messageBar"), Qt::FindDirectChildrenOnly);
    return bars.isEmpty() ? QString() : bars.last()->styleSheet();
  }
  // Sends a press and release for rows that are taken as plain widgets and so offer no click().
  // The fatal check on null leaves this helper only; the test goes on.
  void tap(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
  }
  // Runs pending deleteLater() calls at once. Processing ordinary events from the test body would
  // not do that, and a QPointer to a closed sheet would stay set.
  static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  void shoot(QWidget* w, const QString& file) {
    // Lets pending layout and resize events run first, so the picture shows the finished state.
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->grab().save(test::outputDir() + "/" + file));
  }

  // Declared before the window on purpose: members are destroyed in reverse order, so the sheets
  // inside the window go while the recorder they report to is still alive.
  Recorder recorder;
  QWidget window;
  // A child of the window, which deletes it.
  QWidget* screen = nullptr;
};

TEST(HelpContactsTest, TheContactFormsDescribeOneLineAndOneSite) {
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\+91 \\d{10}$")).match(kDisplay).hasMatch()) << kDisplay.toStdString();
  // Ties the three forms of the number together: the shown one without its blank is the copied
  // one, and the WhatsApp one is the copied one without the plus sign.
  EXPECT_EQ(QString(kDisplay).remove(' '), kCopy);
  EXPECT_EQ(QStringLiteral("+") + product::kSupportWhatsApp, kCopy);
  const QUrl site(kSite);
  EXPECT_EQ(site.scheme(), "https");
  EXPECT_EQ(site.host(), QString::fromLatin1(product::kWebsiteDomain));
  // Page addresses are made by appending "/terms" and the like to the site, so a trailing slash
  // here would give a double one.
  EXPECT_TRUE(site.path().isEmpty());
  EXPECT_TRUE(kEmail.contains('@'));
}

TEST_F(HelpSheetsTest, AboutCopiesTheNumberWithoutBlankButShowsItWithOne) {
  showAboutUsDialog(screen);
  QDialog* dialog = aboutDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_LE(dialog->width(), 480);
  auto* shown = named<QLabel>(dialog, QStringLiteral("aboutCopyPhoneValue"));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text(), kDisplay);

  named<QPushButton>(dialog, QStringLiteral("aboutCopyPhone"))->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), kCopy);
  // Copying must not change the label to the form without the blank.
  EXPECT_EQ(shown->text(), kDisplay);
  EXPECT_EQ(lastMessage(), "Helpline copied to clipboard!");
  EXPECT_TRUE(dialog->isVisible());

  named<QPushButton>(dialog, QStringLiteral("aboutCopyEmail"))->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), kEmail);
  EXPECT_EQ(lastMessage(), "Email copied to clipboard!");
  EXPECT_TRUE(dialog->isVisible());
  // Neither copy button may open a link on the way.
  EXPECT_TRUE(recorder.urls.isEmpty());
}

TEST_F(HelpSheetsTest, AboutLinksOpenTheSitePagesAndLeaveTheDialogOpen) {
  showAboutUsDialog(screen);
  // Guarded pointer, because the Close button at the end leads to the dialog's deletion and the
  // test checks for exactly that.
  QPointer<QDialog> dialog = aboutDialog();
  ASSERT_TRUE(dialog);
  const std::pair<const char*, QString> links[] = {
      {"aboutVisitWebsite", kSite},
      {"aboutPrivacyPolicy", kSite + "/privacy-policy"},
      {"aboutTermsOfService", kSite + "/terms"},
  };
  for (const auto& [button, url] : links) {
    // Emptied for each link, so a size of one means that this click opened one address.
    recorder.urls.clear();
    named<QPushButton>(dialog, QString::fromLatin1(button))->click();
    ASSERT_EQ(recorder.urls.size(), 1) << button;
    EXPECT_EQ(recorder.urls[0], QUrl(url)) << button;
    EXPECT_TRUE(dialog->isVisible()) << button;
  }
  named<QPushButton>(dialog, QStringLiteral("aboutClose"))->click();
  flushDeletes();
  EXPECT_FALSE(dialog);
}

TEST_F(HelpSheetsTest, AboutShowsTheProductLogoAndTheBuildsVersion) {
  showAboutUsDialog(screen);
  QDialog* dialog = aboutDialog();
  ASSERT_NE(dialog, nullptr);
  auto* logo = named<QLabel>(dialog, QStringLiteral("aboutLogo"));
  ASSERT_NE(logo, nullptr);
  // The shipped logo, not the shield that stands in when no logo loads.
  const QPixmap shipped(assetPath(QStringLiteral("images/zelkbooks_official_logo.png")));
  ASSERT_FALSE(shipped.isNull());
  // The expected picture is scaled in device pixels, as at a ratio of 2 the 40 by 40 logo needs 80
  // by 80. Size, aspect mode and smoothing all have to match the dialog's, since the images are
  // compared pixel by pixel.
  const qreal ratio = dialog->devicePixelRatioF();
  EXPECT_EQ(logo->pixmap().toImage(),
            shipped.scaled(QSize(40, 40) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation).toImage());
  EXPECT_NE(dialog->findChild<QLabel*>(QStringLiteral("aboutVersion")), nullptr);
  // The version is written out here, so this line has to change together with the product's
  // version and build.
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("aboutVersion"))->text(), "Version 1.0.9 (Build 11)");
  shoot(dialog, QStringLiteral("help_about_dialog.png"));
}

TEST_F(HelpSheetsTest, EveryHelpRowClosesTheSheetBeforeItActs) {
  // The expected address is in encoded form, as the recorder logs it: a blank is %20 and a comma
  // %2C.
  const QString chat = QStringLiteral("https://wa.me/") + product::kSupportWhatsApp +
                       "?text=Hello%20ZelkBooks%20Support%2C%20I%20need%20help%20with%20my%20account.";
  struct Case {
    const char* row;
    QStringList events;
    QString message;
  };
  const Case cases[] = {
      {"helpWhatsAppChat", {"closed", "open:" + chat}, "Opening WhatsApp Support chat..."},
      // Nothing is dialled: the number only goes to the clipboard.
      {"helpCallCustomerCare", {"closed", "copy:" + kCopy}, "Helpline number copied: " + kDisplay},
      {"helpEmailSupport", {"closed", "copy:" + kEmail}, "Support email copied: " + kEmail},
      {"helpOfficialWebsite", {"closed", "open:" + kSite}, QString()},
  };
  for (const Case& c : cases) {
    // The clipboard is cleared before the list, so whatever the clearing might log is dropped as
    // well.
    QGuiApplication::clipboard()->clear();
    recorder.events.clear();
    showHelpAndSupportSheet(screen);
    QPointer<BottomSheet> s = sheet("helpAndSupportSheet");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isVisible());
    tap(named<QWidget>(s, QString::fromLatin1(c.row)));
    // Comparing the whole list checks order and completeness at once: "closed" comes first, and
    // nothing follows the one action. No events are processed in between, so both must happen
    // within the click.
    EXPECT_EQ(recorder.events, c.events) << c.row;
    // The website row has no message of its own to check, and the bar of the row before could
    // still be found.
    if (!c.message.isEmpty()) {
      EXPECT_EQ(lastMessage(), c.message) << c.row;
    }
    flushDeletes();
    EXPECT_FALSE(s) << c.row;
  }
}

TEST_F(HelpSheetsTest, WhatsAppSupportChatCarriesTheGreetingInText) {
  showHelpAndSupportSheet(screen);
  BottomSheet* s = sheet("helpAndSupportSheet");
  ASSERT_NE(s, nullptr);
  tap(named<QWidget>(s, QStringLiteral("helpWhatsAppChat")));
  ASSERT_EQ(recorder.urls.size(), 1);
  const QUrl url = recorder.urls[0];
  EXPECT_EQ(url.host(), "wa.me");
  EXPECT_EQ(url.path(), QStringLiteral("/") + product::kSupportWhatsApp);
  // Decoded again, the text must read as typed; this catches a greeting that was encoded twice.
  EXPECT_EQ(QUrlQuery(url).queryItemValue("text", QUrl::FullyDecoded),
            "Hello ZelkBooks Support, I need help with my account.");
}

TEST_F(HelpSheetsTest, HelplineCopyButtonKeepsTheSheetOpen) {
  showHelpAndSupportSheet(screen);
  BottomSheet* s = sheet("helpAndSupportSheet");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(named<QLabel>(s, QStringLiteral("helplineNumber"))->text(), "Helpline: " + kDisplay);
  EXPECT_EQ(named<QLabel>(s, QStringLiteral("helplineEmail"))->text(),
            "Email: " + kEmail + " • Mon-Sat 9:30 AM - 7:30 PM");
  auto* copy = named<QToolButton>(s, QStringLiteral("helpCopyNumber"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->toolTip(), "Copy Number");
  copy->click();
  // A list with only the copy in it also proves that the sheet did not close.
  EXPECT_EQ(recorder.events, QStringList{"copy:" + kCopy});
  EXPECT_EQ(lastMessage(), "✓ Support helpline copied to clipboard!");
  // Deletions are run before the visibility check, so a sheet that was wrongly set to go would not
  // pass as open.
  flushDeletes();
  EXPECT_TRUE(s->isVisible());
  shoot(&window, QStringLiteral("help_support_sheet.png"));

  named<QToolButton>(s, QStringLiteral("helpSheetClose"))->click();
  EXPECT_EQ(recorder.events.last(), "closed");
}

TEST_F(HelpSheetsTest, FaqAnswersOpenIndependently) {
  showHelpAndSupportSheet(screen);
  BottomSheet* s = sheet("helpAndSupportSheet");
  ASSERT_NE(s, nullptr);
  const auto entries = s->findChildren<QFrame*>(QStringLiteral("faqEntry"));
  ASSERT_EQ(entries.size(), 3);
  // Looks inside one entry, since the three answers share the same object name.
  auto answer = [](QFrame* e) { return e->findChild<QLabel*>(QStringLiteral("faqAnswer")); };
  for (QFrame* e : entries) EXPECT_FALSE(answer(e)->isVisible());
  EXPECT_EQ(answer(entries[0])->text(),
            "Tap the + button on Home or go to Sales > Add Sale. Select party, items, tax rate and click Save & Share via "
            "WhatsApp or PDF.");

  // Measured while all answers are folded, to show later that the panel grows with its content.
  const int closedHeight = s->panel()->height();
  tap(entries[0]->findChild<QWidget*>(QStringLiteral("faqQuestion")));
  tap(entries[2]->findChild<QWidget*>(QStringLiteral("faqQuestion")));
  EXPECT_TRUE(answer(entries[0])->isVisible());
  EXPECT_FALSE(answer(entries[1])->isVisible());
  EXPECT_TRUE(answer(entries[2])->isVisible());
  EXPECT_GT(s->panel()->height(), closedHeight);
  // A second tap folds the first answer again and must leave the third one open.
  tap(entries[0]->findChild<QWidget*>(QStringLiteral("faqQuestion")));
  EXPECT_FALSE(answer(entries[0])->isVisible());
  EXPECT_TRUE(answer(entries[2])->isVisible());
  EXPECT_TRUE(s->isVisible());
}

TEST_F(HelpSheetsTest, SheetsFitTheirContentUpToMostOfTheWindow) {
  for (const int height : {1400, 480}) {
    window.resize(1100, height);
    QCoreApplication::processEvents();
    // Both functions have the same signature, so one loop runs the same measurements on either
    // sheet.
    for (auto open : {&showHelpAndSupportSheet, &showDesktopSoftwareSheet}) {
      open(screen);
      const auto sheets = window.findChildren<BottomSheet*>();
      ASSERT_FALSE(sheets.isEmpty());
      BottomSheet* s = sheets.last();
      // The largest height allowed: 1190 in a window of 1400 and 408 in one of 480.
      const int share = static_cast<int>(height * 0.85);
      EXPECT_LE(s->panel()->height(), share) << height;
      // In the low window the content is taller than the limit, so the panel takes exactly 408 and
      // scrolls; in the high one it must stay below 1190 and end with its content.
      if (height < 600) {
        EXPECT_EQ(s->panel()->height(), share);
        EXPECT_NE(s->findChild<QScrollArea*>(), nullptr);
      } else {
        EXPECT_LT(s->panel()->height(), share) << s->objectName().toStdString();
      }
      EXPECT_EQ(s->panel()->geometry().bottom(), window.rect().bottom());
      // Closed and deleted before the next round, so that only the sheet just opened is left to be
      // measured.
      s->dismiss();
      flushDeletes();
    }
  }
}

TEST_F(HelpSheetsTest, DesktopShareGoesToNoRecipientWithTheExactLines) {
  showDesktopSoftwareSheet(screen);
  BottomSheet* s = sheet("desktopSoftwareSheet");
  ASSERT_NE(s, nullptr);
  shoot(&window, QStringLiteral("help_desktop_sheet.png"));
  // Only what the program does: one stock figure per item, and sync between PCs, no mobile app.
  QString said;
  // All label texts are joined, so a forbidden claim is found wherever on the sheet it stands.
  for (QLabel* label : s->findChildren<QLabel*>()) said += label->text() + '\n';
  for (const char* claim : {"Multi-Godown", "Warehouse Inventory Tracking", "mobile app", "Mobile instantly"})
    EXPECT_FALSE(said.contains(QString::fromUtf8(claim), Qt::CaseInsensitive)) << claim;
  EXPECT_TRUE(said.contains("Godowns with Logged Stock Transfers"));
  // The version is taken from the running build, but the system name is fixed, so this expects a
  // Linux build.
  EXPECT_EQ(named<QLabel>(s, QStringLiteral("desktopEdition"))->text(),
            "v" + AppVersion::current().version + " (Linux)");
  named<QPushButton>(s, QStringLiteral("desktopShareWhatsApp"))->click();
  ASSERT_EQ(recorder.events.size(), 2);
  EXPECT_EQ(recorder.events[0], "closed");
  ASSERT_EQ(recorder.urls.size(), 1);
  const QUrl url = recorder.urls[0];
  const QUrlQuery query(url);
  // Without a phone the user picks the recipient, unlike the support chat, whose address carries
  // the number.
  EXPECT_FALSE(query.hasQueryItem("phone"));
  EXPECT_TRUE(url.path().isEmpty() || url.path() == "/send") << url.path().toStdString();
  const QString expected = "Download ZelkBooks for PC / Laptop:\n"
                           "Link: " + kSite + "/downloads/ZelkBooks_Setup.exe\n"
                           "\n"
                           "Website: " + kSite + "\n"
                           "\n"
                           "Install and log in with your registered phone number to start fast POS counter billing on "
                           "your computer!";
  EXPECT_EQ(query.queryItemValue("text", QUrl::FullyDecoded), expected);
  const QString raw = url.toString(QUrl::FullyEncoded);
  // The raw form shows that line breaks are sent as %0A and that the link's own colon and slashes
  // are escaped, so they stay part of the text.
  EXPECT_TRUE(raw.contains("Laptop%3A%0ALink%3A%20https%3A%2F%2F")) << raw.toStdString();
  EXPECT_FALSE(raw.contains(' '));
  EXPECT_EQ(lastMessage(), "Opening WhatsApp to share PC download link...");
  // The bar's colour is known only from its style sheet; letter case is ignored because hex
  // colours may be written either way.
  EXPECT_TRUE(lastMessageStyle().contains(theme::kSuccess.name(), Qt::CaseInsensitive));
}

TEST_F(HelpSheetsTest, DesktopDownloadClosesFirstAndWebsiteCopyStays) {
  showDesktopSoftwareSheet(screen);
  QPointer<BottomSheet> s = sheet("desktopSoftwareSheet");
  ASSERT_TRUE(s);
  auto* copy = named<QPushButton>(s, QStringLiteral("desktopCopyWebsite"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->text(), QStringLiteral("Copy Official Website: ") + product::kWebsiteDomain);
  copy->click();
  EXPECT_EQ(recorder.events, QStringList{"copy:" + kSite});
  EXPECT_EQ(lastMessage(), "✓ Official website link copied to clipboard!");
  EXPECT_TRUE(s->isVisible());

  // Drops the copy entry, so the next list holds only what the download button causes.
  recorder.events.clear();
  named<QPushButton>(s, QStringLiteral("desktopDirectDownload"))->click();
  EXPECT_EQ(recorder.events, (QStringList{"closed", "open:" + kSite + "/downloads/ZelkBooks_Setup.exe"}));
  EXPECT_EQ(lastMessage(), "Starting ZelkBooks Setup download...");
  flushDeletes();
  EXPECT_FALSE(s);
}

TEST_F(HelpSheetsTest, NarrowWindowScreenshotsOfTheSheets) {
  window.resize(412, 860);
  QCoreApplication::processEvents();
  showHelpAndSupportSheet(screen);
  shoot(&window, QStringLiteral("help_support_sheet_narrow.png"));
  // findChild takes the first sheet it meets, so the help sheet must be gone before the desktop
  // one is opened.
  window.findChild<BottomSheet*>()->dismiss();
  flushDeletes();
  showDesktopSoftwareSheet(screen);
  shoot(&window, QStringLiteral("help_desktop_sheet_narrow.png"));
  showAboutUsDialog(screen);
  QDialog* dialog = aboutDialog();
  ASSERT_NE(dialog, nullptr);
  // The dialog has to leave at least 32 pixels of the window's width free, which makes 380 here.
  EXPECT_LE(dialog->width(), 412 - 32);
  shoot(dialog, QStringLiteral("help_about_dialog_narrow.png"));
}

}  // namespace
}  // namespace zelk
