#include "host/entry_arguments.h"
#include "host/host_window.h"
#include "host/plugins/linux_plugins.h"

#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace zelk::host {
namespace {

TEST(EntryArguments, AfterTheProgramNameStrictlyUtf8) {
  const char* none[] = {"zelkbooks"};
  EXPECT_TRUE(collectEntryArguments(1, none).empty());
  const char* some[] = {"zelkbooks", "--open", "My Invoices/INV 001.pdf", "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87",
                        "bad\xff\xfe", "\xed\xa0\x80", "last"};
  const auto args = collectEntryArguments(7, some);
  const std::vector<std::string> expected{"--open", "My Invoices/INV 001.pdf",
                                          "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87", "", "",
                                          "last"};
  EXPECT_EQ(args, expected) << "invalid UTF-8 and an encoded lone surrogate become empty at their place";
}

TEST(HostWindow, OpensTitledAtItsLogicalGeometryWithTheServicesInOrder) {
  HostWindow window(HostProject{QString::fromUtf8(ZELK_TEST_DATA_DIR), {"one", "two words"}});
  ASSERT_TRUE(window.create("ZelkBooks - Accounts Simplified", QPoint(10, 10), QSize(1366, 768)))
      << window.errorString().toStdString();
  EXPECT_FALSE(window.isVisible()) << "nothing is shown before the first screen exists";
  EXPECT_EQ(window.windowTitle(), "ZelkBooks - Accounts Simplified");
  EXPECT_EQ(window.geometry(), QRect(10, 10, 1366, 768));
  EXPECT_EQ(window.registry().channels(), channels::registrationOrder());
  ASSERT_NE(window.centralWidget(), nullptr);
  EXPECT_EQ(window.centralWidget()->objectName(), "zelkBooksApp");

  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // With no registered user the splash gives way to the sign-in screen.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window.centralWidget()->findChild<QWidget*>("loginOnboardingScreen") != nullptr; }, 5000));
  QTest::qWait(600);
  const QImage shot = window.grab().toImage();
  EXPECT_TRUE(shot.save(zelk::test::outputDir() + "/main_window.png"));
  EXPECT_EQ(shot.size(), QSize(1366, 768) * window.devicePixelRatio());
}

TEST(HostWindow, MissingLibraryFailsWithoutShowing) {
  QTemporaryDir empty;
  HostWindow window(HostProject{empty.path(), {}});
  EXPECT_FALSE(window.create("ZelkBooks - Accounts Simplified", QPoint(10, 10), QSize(1366, 768)));
  EXPECT_TRUE(window.errorString().contains("application library"));
  EXPECT_FALSE(window.isVisible());
}

QProcessEnvironment programEnvironment() {
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", zelk::test::homeDir());
  return env;
}

TEST(HostProgram, StartedElsewhereFindsItsDataAndEndsWithZeroWhenClosed) {
  QProcess program;
  program.setProcessEnvironment(programEnvironment());
  program.setWorkingDirectory(zelk::test::homeDir());
  program.start(QString::fromUtf8(ZELK_BUILD_DIR) + "/zelkbooks", {"--some-argument"});
  ASSERT_TRUE(program.waitForStarted(10000));
  // Still running after start-up means the library and its first screen were found.
  ASSERT_FALSE(program.waitForFinished(2500))
      << "exit " << program.exitCode() << " status " << program.exitStatus() << ": "
      << program.readAllStandardError().toStdString();
  // The session's request to quit closes the window as the user would.
  program.terminate();
  ASSERT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
}

TEST(HostProgram, WithoutItsDataFolderEndsWithOne) {
  const QString copy = zelk::test::homeDir() + "/zelkbooks";
  ASSERT_TRUE(QFile::copy(QString::fromUtf8(ZELK_BUILD_DIR) + "/zelkbooks", copy));
  QProcess program;
  program.setProcessEnvironment(programEnvironment());
  program.start(copy, {});
  ASSERT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(program.exitCode(), 1);
}

TEST(DesktopPrinting, EveryPdfPageBecomesAPrintedPage) {
  QTemporaryDir dir;
  const QString source = dir.filePath("in.pdf");
  {
    QPdfWriter writer(source);
    writer.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter(&writer);
    for (int page = 0; page < 3; ++page) {
      if (page > 0) writer.newPage();
      painter.drawText(QPointF(100, 100), QString("Page %1").arg(page + 1));
    }
  }
  QPdfDocument document;
  ASSERT_EQ(document.load(source), QPdfDocument::Error::None);
  QPrinter printer(QPrinter::ScreenResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("out.pdf"));
  ASSERT_TRUE(renderPdfPages(document, printer));
  QPdfDocument printed;
  ASSERT_EQ(printed.load(dir.filePath("out.pdf")), QPdfDocument::Error::None);
  EXPECT_EQ(printed.pageCount(), 3);
}

}  // namespace
}  // namespace zelk::host
