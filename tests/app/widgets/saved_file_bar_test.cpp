#include "widgets/saved_file_bar.h"

#include "services/file_download_service.h"
#include "support/fake_platform.h"
#include "support/test_env.h"
#include "widgets/message_bar.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace zelk {
namespace {

// A shown window over the fake desktop, with every download announced in it.
class SavedFileBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop.shell.downloads = test::downloadsDir();
    desktop.shell.documents = test::documentsDir();
    window.resize(900, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
  }
  void TearDown() override { FileDownloadService::setSavedNotice(nullptr); }

  QFrame* bar() const { return window.findChild<QFrame*>("savedFileBar"); }
  QString barText() const {
    auto* label = bar() ? bar()->findChild<QLabel*>("savedFileBar:text") : nullptr;
    return label ? label->text() : QString();
  }
  static void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  test::ScopedDesktop desktop;
  test::ScopedFakePlatform platform;
  QWidget window;
};

TEST_F(SavedFileBarTest, TheNoteNamesTheFolderUnderHomeOrTheFullPath) {
  EXPECT_EQ(savedFileText(test::downloadsDir() + "/ZelkBooks/Sales.pdf"), "Saved to Downloads/ZelkBooks/Sales.pdf");
  EXPECT_EQ(savedFileText(test::documentsDir() + "/ZelkBooks/Sales.csv"), "Saved to Documents/ZelkBooks/Sales.csv");
  EXPECT_EQ(savedFileText("/srv/exports/ZelkBooks/Sales.csv"), "Saved to /srv/exports/ZelkBooks/Sales.csv");
  // A folder beside home whose name starts like it is not under it.
  EXPECT_EQ(savedFileText(test::homeDir() + "-other/a.csv"), "Saved to " + test::homeDir() + "-other/a.csv");
}

TEST_F(SavedFileBarTest, EveryDownloadSaysWhereItWentAndShowsTheFolderOnRequest) {
  installSavedFileNotice();
  // Without Downloads the files go under Documents, and the note says so.
  desktop.shell.downloads.clear();
  const QString path = FileDownloadService::downloadCsv("a,b\n", "Sales_Register.csv");
  showMessageBar(&window, "✓ Sales (2 records) exported to Excel/CSV successfully!", MessageKind::Success);
  settle();
  ASSERT_NE(bar(), nullptr);
  EXPECT_EQ(barText(), "Saved to Documents/ZelkBooks/Sales_Register.csv");
  // The action's own message stays readable above the note.
  auto* message = window.findChild<QLabel*>("messageBar");
  ASSERT_NE(message, nullptr);
  EXPECT_LE(message->geometry().bottom(), bar()->geometry().top());
  QApplication::processEvents();
  window.grab().save(test::outputDir() + "/saved_file_bar.png");

  // The download itself still opens the folder once; "Show in folder" opens it again.
  ASSERT_EQ(desktop.shell.revealed, QStringList{path});
  bar()->findChild<QPushButton*>("savedFileBar:show")->click();
  EXPECT_EQ(desktop.shell.revealed, QStringList({path, path}));
  EXPECT_EQ(barText(), "Saved to Documents/ZelkBooks/Sales_Register.csv");
  // A desktop that cannot open it gets that said in the note.
  desktop.shell.reveals = false;
  bar()->findChild<QPushButton*>("savedFileBar:show")->click();
  EXPECT_EQ(barText(), "Saved to Documents/ZelkBooks/Sales_Register.csv (the folder could not be opened)");

  // A message shown after the note also sits above it; a newer download replaces the note.
  desktop.shell.downloads = test::downloadsDir();
  FileDownloadService::downloadPdf("%PDF-1.4", "Sales_Register.pdf");
  settle();
  showMessageBar(&window, "✓ Sales (2 records) downloaded as PDF successfully!", MessageKind::Info);
  settle();
  EXPECT_EQ(window.findChildren<QFrame*>("savedFileBar").size(), 1);
  EXPECT_EQ(barText(), "Saved to Downloads/ZelkBooks/Sales_Register.pdf");
  message = window.findChild<QLabel*>("messageBar");
  EXPECT_LE(message->geometry().bottom(), bar()->geometry().top());
}

TEST_F(SavedFileBarTest, AFailedSaveShowsNoNoteAndAFailingNoteKeepsTheSave) {
  QStringList told;
  FileDownloadService::setSavedNotice([&](const QString& path) { told << path; });
  EXPECT_THROW(FileDownloadService::downloadCsv("x", "bad|name.csv"), std::invalid_argument);
  EXPECT_TRUE(told.isEmpty());
  FileDownloadService::setSavedNotice([](const QString&) { throw std::runtime_error("no window"); });
  QString path;
  EXPECT_NO_THROW(path = FileDownloadService::downloadCsv("a\n", "Parties.csv"));
  EXPECT_TRUE(QFileInfo::exists(path));
}

// A message stands as low as it can without hiding a button: at the bottom of the window when
// nothing is there, just above a form's Save when that is in its way.
TEST_F(SavedFileBarTest, AMessageHidesNoButtonOfTheWindow) {
  struct Case {
    const char* what;
    QRect button;  // none: no button
    int bottom;    // where the message's bottom edge stands at most
  };
  const Case cases[] = {
      {"no button", QRect(), 600 - 24},
      {"a Save button at the right, clear of the message", QRect(780, 550, 110, 36), 600 - 24},
      {"a Save button under the message", QRect(400, 550, 140, 36), 550 - 8},
      {"a bar of buttons across the window", QRect(0, 500, 900, 90), 500 - 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QPushButton* save = nullptr;
    if (!c.button.isNull()) {
      save = new QPushButton(QStringLiteral("Save"), &window);
      save->setGeometry(c.button);
      save->show();
    }
    showMessageBar(&window, QStringLiteral("Sale Invoice INV-002 saved successfully!"), MessageKind::Success);
    settle();
    auto* message = window.findChild<QLabel*>("messageBar");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->geometry().bottom() + 1, c.bottom);
    if (save) {
      EXPECT_FALSE(message->geometry().intersects(save->geometry()));
    }
    delete save;
  }
}

}  // namespace
}  // namespace zelk
