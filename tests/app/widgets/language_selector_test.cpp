/*
 * Drives the language sheet with mouse and key events on a shown host widget and checks what it
 * writes, displays and closes. An in-memory settings object sits behind it: once open() has run, a
 * tap or flip reaches a setter, the setter changes the map, and the map's callback refreshes the
 * sheet. Tests seed the map before open(), because the lookup helpers work on the sheet opened
 * last. Closed sheets are deleted later by a posted event, so the looping tests flush those events
 * between rounds.
 */
#include "widgets/language_selector.h"

#include "support/test_env.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

namespace {

// Stands in for the application state: a settings cache with its defaults, the setters as
// the application state implements them, a log of the calls, and the change notification.
class FakeSettings : public LanguageSettings {
 public:
  // Holds only keys that were seeded or written. Defaults are applied on reading and never stored,
  // so comparing the whole map shows exactly which keys an action touched.
  std::map<QString, QString> stored;
  QStringList calls;
  // Empty until open() sets it, and emptied again when a test assigns a new FakeSettings.
  std::function<void()> notify;

  // Only "true" and "1" count as on; a missing key reads as an empty string and so as off.
  bool isDualLanguageMode() const override {
    const QString v = value("app_dual_lang_mode").value_or("");
    return v == "true" || v == "1";
  }
  QString appLanguage() const override { return value("app_language").value_or("en"); }
  QString secondaryLanguage() const override { return value("app_secondary_language").value_or("hi"); }

  void setAppLanguage(const QString& code) override {
    calls << "app:" + code;
    write("app_language", code);
  }
  void setSecondaryLanguage(const QString& code) override {
    calls << "secondary:" + code;
    write("app_secondary_language", code);
  }
  // Makes two writes and so two notifications. During the first one the mode still has its old
  // value. The user-chosen key becomes "true" even when the mode is turned off.
  void setDualLanguageMode(bool on) override {
    calls << QString("dual:") + (on ? "on" : "off");
    write("app_dual_lang_user_chosen", "true");
    write("app_dual_lang_mode", on ? "true" : "false");
  }

  std::optional<QString> value(const QString& key) const {
    auto it = stored.find(key);
    return it == stored.end() ? std::nullopt : std::optional<QString>(it->second);
  }

 private:
  // Stores before notifying, so a refresh started by the callback reads the new value. It notifies
  // even if the value is unchanged.
  void write(const QString& key, const QString& v) {
    stored[key] = v;
    if (notify) notify();
  }
};

class LanguageSelectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.resize(1000, 800);
    host.show();
  }

  // Has to be called again after `settings` is replaced, since that drops the callback. The
  // callback checks the QPointer first, so a write after the sheet is deleted does nothing.
  LanguageSelectorSheet* open() {
    sheet = showLanguageSelectorDialog(&host, settings);
    settings.notify = [this] {
      if (sheet) sheet->refresh();
    };
    return sheet;
  }

  QWidget* row(const QString& code) { return sheet->findChild<QWidget*>("language_row_" + code); }
  QAbstractButton* dualSwitch() { return sheet->findChild<QAbstractButton*>("dual_switch"); }
  QString prompt() { return sheet->findChild<QLabel*>("prompt")->text(); }
  // Asks every row for its "selected" property. Returns an empty string if none is set, and
  // records a failure if more than one is.
  QString selectedCode() {
    QString found;
    for (const AppLanguage& l : appLanguages()) {
      if (row(l.code)->property("selected").toBool()) {
        EXPECT_TRUE(found.isEmpty()) << "two rows selected";
        found = l.code;
      }
    }
    return found;
  }
  void tap(const QString& code) { QTest::mouseClick(row(code), Qt::LeftButton); }
  void flip() { QTest::mouseClick(dualSwitch(), Qt::LeftButton); }

  QWidget host;
  FakeSettings settings;
  // Turns null once the sheet is deleted, which is why the tests ask isNull() before isVisible().
  QPointer<LanguageSelectorSheet> sheet;
};

using Settings = std::map<QString, QString>;

struct ActionCase {
  const char* name;
  Settings before;
  std::optional<QString> tapCode;  // a row tap, or else the switch turned to `switchTo`
  // Read only when `tapCode` is empty; in the tap cases the value has no effect.
  bool switchTo;
  Settings after;  // every one of the four keys that is stored afterwards
  bool closes;
};

TEST_F(LanguageSelectorTest, EachActionLeavesTheSettingsOfItsRow) {
  const Settings dualOn{{"app_dual_lang_mode", "true"}, {"app_dual_lang_user_chosen", "true"},
                        {"app_language", "en"}, {"app_secondary_language", "hi"}};
  Settings dualOnGu = dualOn;
  dualOnGu["app_secondary_language"] = "gu";
  Settings dualOnEn = dualOn;
  dualOnEn["app_secondary_language"] = "en";

  // Keys absent from the expected map must stay absent. "switch on, fresh" stores no secondary
  // language, so it still reads as the default "hi". "switch off, secondary en" writes no app
  // language, while with "gu" the secondary language moves into it. A tap in dual mode on a
  // language other than English writes only the secondary language, so a stored "1" stays "1".
  const ActionCase cases[] = {
      {"tap X, dual off", {}, "gu", false, {{"app_language", "gu"}, {"app_secondary_language", "gu"}}, true},
      {"tap English, dual on",
       dualOn,
       "en",
       false,
       {{"app_language", "en"}, {"app_secondary_language", "en"}, {"app_dual_lang_mode", "false"}, {"app_dual_lang_user_chosen", "true"}},
       true},
      {"tap X, dual on",
       dualOn,
       "ta",
       false,
       {{"app_language", "en"}, {"app_secondary_language", "ta"}, {"app_dual_lang_mode", "true"}, {"app_dual_lang_user_chosen", "true"}},
       true},
      {"switch on, fresh",
       {},
       std::nullopt,
       true,
       {{"app_language", "en"}, {"app_dual_lang_mode", "true"}, {"app_dual_lang_user_chosen", "true"}},
       false},
      {"switch off, secondary gu",
       dualOnGu,
       std::nullopt,
       false,
       {{"app_language", "gu"}, {"app_secondary_language", "gu"}, {"app_dual_lang_mode", "false"}, {"app_dual_lang_user_chosen", "true"}},
       false},
      {"switch off, secondary en",
       Settings{{"app_dual_lang_mode", "true"}, {"app_secondary_language", "en"}},
       std::nullopt,
       false,
       {{"app_secondary_language", "en"}, {"app_dual_lang_mode", "false"}, {"app_dual_lang_user_chosen", "true"}},
       false},
      {"stored dual mode 1 counts as on",
       Settings{{"app_dual_lang_mode", "1"}, {"app_language", "en"}, {"app_secondary_language", "mr"}},
       "bn",
       false,
       {{"app_language", "en"}, {"app_secondary_language", "bn"}, {"app_dual_lang_mode", "1"}},
       true},
  };

  for (const ActionCase& c : cases) {
    SCOPED_TRACE(c.name);
    settings = FakeSettings{};
    settings.stored = c.before;
    open();
    if (c.tapCode) {
      tap(*c.tapCode);
    } else {
      // flip() only toggles, so the switch must start opposite to the wanted state; otherwise the
      // click would lead away from it.
      ASSERT_NE(dualSwitch()->isChecked(), c.switchTo);
      flip();
    }
    EXPECT_EQ(settings.stored, c.after);
    EXPECT_EQ(sheet.isNull() || !sheet->isVisible(), c.closes);
    if (sheet) sheet->close();
    // No event loop runs here, so deferred deletions have to be delivered by hand; the null
    // receiver means for all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The map shows only the final state, so the order of the writes is checked through the call log.
TEST_F(LanguageSelectorTest, SettersRunInTheirOrder) {
  settings.stored = {{"app_dual_lang_mode", "true"}, {"app_secondary_language", "hi"}};
  open();
  tap("en");
  EXPECT_EQ(settings.calls, QStringList({"dual:off", "app:en", "secondary:en"}));

  settings = FakeSettings{};
  open();
  tap("kn");
  EXPECT_EQ(settings.calls, QStringList({"app:kn", "secondary:kn"}));
}

TEST_F(LanguageSelectorTest, FreshInstallationShowsSingleLanguageWithEnglishSelected) {
  open();
  EXPECT_FALSE(dualSwitch()->isChecked());
  EXPECT_EQ(prompt(), QString("Select Primary Language (मुख्य भाषा चुनें):"));
  EXPECT_EQ(sheet->findChild<QLabel*>("dual_line")->text(), QString("Single language: Full app in selected language"));
  EXPECT_EQ(selectedCode(), "en");
}

// The tap stores "gu" as both languages. Turning dual mode on sets the app language to "en" and
// leaves "gu" as secondary, and the selected row then follows the secondary language. Turning it
// off moves "gu" back to the app language, so the same row stays selected throughout.
TEST_F(LanguageSelectorTest, GujaratiThroughDualDisplayAndBack) {
  open();
  tap("gu");
  EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
  // Looked up in the host, since the message has to outlast the sheet that caused it.
  auto* snack = host.findChild<QLabel*>("snack_bar");
  ASSERT_NE(snack, nullptr);
  EXPECT_EQ(snack->text(), QString("✓ Language set to ગુજરાતી (Gujarati)"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(sheet.isNull()) << "a closed sheet is deleted";

  open();
  EXPECT_EQ(selectedCode(), "gu");
  flip();
  ASSERT_FALSE(sheet.isNull());
  EXPECT_TRUE(sheet->isVisible()) << "the switch keeps the sheet open";
  EXPECT_TRUE(dualSwitch()->isChecked());
  EXPECT_EQ(settings.appLanguage(), "en");
  EXPECT_EQ(settings.secondaryLanguage(), "gu");
  EXPECT_EQ(selectedCode(), "gu");
  EXPECT_EQ(prompt(), QString("Select Regional Language (क्षेत्रीय भाषा चुनें):"));
  EXPECT_EQ(sheet->findChild<QLabel*>("dual_line")->text(), QString("Enabled: Sale (बिक्री जोड़ें) / Customer (ग्राहक)"));

  flip();
  EXPECT_FALSE(dualSwitch()->isChecked());
  EXPECT_EQ(settings.appLanguage(), "gu");
  EXPECT_EQ(selectedCode(), "gu");
}

// The secondary language is seeded as "en" on purpose: with nothing stored it would read as "hi",
// and dual mode would select that row instead.
TEST_F(LanguageSelectorTest, EnglishPickedThenDualOnKeepsEnglishSelected) {
  settings.stored = {{"app_language", "en"}, {"app_secondary_language", "en"}};
  open();
  flip();
  EXPECT_TRUE(settings.isDualLanguageMode());
  EXPECT_EQ(settings.appLanguage(), "en");
  EXPECT_EQ(settings.secondaryLanguage(), "en");
  EXPECT_EQ(selectedCode(), "en");
}

// Choosing the current language is not skipped as a no-op: both setters run and the message
// appears.
TEST_F(LanguageSelectorTest, TappingTheSelectedRowWritesAgainAndCloses) {
  settings.stored = {{"app_language", "ml"}, {"app_secondary_language", "ml"}};
  open();
  tap("ml");
  EXPECT_EQ(settings.calls, QStringList({"app:ml", "secondary:ml"}));
  EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
  ASSERT_NE(host.findChild<QLabel*>("snack_bar"), nullptr);
  EXPECT_EQ(host.findChild<QLabel*>("snack_bar")->text(), QString("✓ Language set to മലയാളം (Malayalam)"));
}

TEST_F(LanguageSelectorTest, RowsShowBadgeNamesAndSampleWord) {
  open();
  // Compared by index, so the order of the languages counts too. "hi" and "hi_en" share the badge
  // HI, so a badge does not identify a row.
  const std::pair<const char*, const char*> badges[] = {{"en", "EN"}, {"hi", "HI"}, {"hi_en", "HI"}, {"gu", "GU"},
                                                        {"mr", "MR"}, {"bn", "BN"}, {"ta", "TA"}, {"te", "TE"},
                                                        {"kn", "KN"}, {"ml", "ML"}, {"pa", "PA"}, {"or", "OR"}};
  ASSERT_EQ(appLanguages().size(), 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(appLanguages()[i].code, badges[i].first);
    QWidget* r = row(badges[i].first);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->findChild<QLabel*>("badge")->text(), badges[i].second);
  }
  EXPECT_EQ(row("bn")->findChild<QLabel*>("native_name")->text(), QString("বাংলা"));
  EXPECT_EQ(row("bn")->findChild<QLabel*>("detail")->text(), QString("Bengali • e.g. বিক্রয়"));
}

TEST_F(LanguageSelectorTest, DismissalsCloseWithoutWriting) {
  struct Dismissal {
    const char* name;
    std::function<void(LanguageSelectorSheet*)> act;
    bool closes;
  };
  // The scrim click at (5, 5) lies outside the panel: on a host 1000 wide, a centred panel of at
  // most 640 starts no further left than 180. The title click shows that a click inside the panel
  // does not count as a dismissal.
  const Dismissal dismissals[] = {
      {"close button", [](LanguageSelectorSheet* s) { QTest::mouseClick(s->findChild<QAbstractButton*>("close_button"), Qt::LeftButton); }, true},
      {"escape", [](LanguageSelectorSheet* s) { QTest::keyClick(s, Qt::Key_Escape); }, true},
      {"click on the scrim", [](LanguageSelectorSheet* s) { QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(5, 5)); }, true},
      {"click on the sheet's title", [](LanguageSelectorSheet* s) { QTest::mouseClick(s->findChild<QLabel*>("title"), Qt::LeftButton); }, false},
  };
  for (const Dismissal& d : dismissals) {
    SCOPED_TRACE(d.name);
    settings.calls.clear();
    open();
    d.act(sheet);
    EXPECT_EQ(sheet.isNull() || !sheet->isVisible(), d.closes);
    EXPECT_TRUE(settings.calls.isEmpty());
    if (sheet) sheet->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(LanguageSelectorTest, SheetSitsOnTheBottomEdgeWithinMostOfTheWindow) {
  for (QSize size : {QSize(900, 500), QSize(1366, 768)}) {
    host.resize(size);
    open();
    const QRect panel = sheet->findChild<QWidget*>("sheet_surface")->geometry();
    // For a height of 500 the limit is 425; for 768 it is 652.8, cut to 652.
    EXPECT_LE(panel.height(), int(size.height() * 0.85));
    EXPECT_GE(panel.height(), 300);
    EXPECT_LE(panel.width(), 640);
    // QRect::bottom() is top + height - 1, so a panel touching the lower edge ends at height - 1,
    // and at height + 99 after the host grows by 100.
    EXPECT_EQ(panel.bottom(), size.height() - 1);
    EXPECT_EQ(panel.left(), (size.width() - panel.width()) / 2) << "centred";
    // The sheet follows the window when it is resized.
    host.resize(size + QSize(0, 100));
    EXPECT_EQ(sheet->findChild<QWidget*>("sheet_surface")->geometry().bottom(), size.height() + 99);
    sheet->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Checks only that the images can be saved; no pixels are compared. The tap on "or" closes the
// sheet, so it is opened again to picture dual mode with that row selected.
TEST_F(LanguageSelectorTest, Screenshots) {
  host.resize(1000, 900);
  host.setStyleSheet("background: #F8FAFC;");
  open();
  ASSERT_TRUE(host.grab().save(zelk::test::outputDir() + "/language_sheet_single.png"));
  flip();
  tap("or");
  open();
  ASSERT_TRUE(host.grab().save(zelk::test::outputDir() + "/language_sheet_dual_or.png"));
}

}  // namespace
