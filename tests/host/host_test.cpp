/*
 * Checks the desktop host at three levels: a window built in this process, the built program run
 * as a child process, and the code that takes a PDF to a file or a print queue. Windows and child
 * programs are pointed at the same test data and books folder, so a window that is still alive
 * counts as a running instance for the next one. Results that arrive through the event loop are
 * awaited with the waiting helpers of QTest, and dialogs are answered by a timer started
 * beforehand. Some tests change state of the whole process, such as environment variables or the
 * print hook, and put it back before they end.
 */
#include "host/entry_arguments.h"
#include "host/host_window.h"
#include "host/plugins/linux_plugins.h"
#include "host/plugins/print_queue.h"
#include "host/window_place.h"

#include "support/read_only_folder.h"
#include "support/test_env.h"

#include "core/utils/instance_lock.h"
#include "platform/huge_page_heap.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QPageLayout>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPainter>
#include <QPrinter>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace zelk::host {
namespace {

// The count includes the program name, so a count of 1 gives an empty list and the seven entries
// below give six arguments. A bad argument leaves an empty string rather than being dropped, which
// keeps later ones at their index: "last" stays sixth.
TEST(EntryArguments, AfterTheProgramNameStrictlyUtf8) {
  const char* none[] = {"zelkbooks"};
  EXPECT_TRUE(collectEntryArguments(1, none).empty());
  const char* some[] = {"zelkbooks", "--open", "My Invoices/INV 001.pdf", "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87",
                        "bad\xff\xfe", "\xed\xa0\x80", "last"};
  // The count has to match the array by hand; a larger one would read past its end.
  const auto args = collectEntryArguments(7, some);
  const std::vector<std::string> expected{"--open", "My Invoices/INV 001.pdf",
                                          "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87", "", "",
                                          "last"};
  EXPECT_EQ(args, expected) << "invalid UTF-8 and an encoded lone surrogate become empty at their place";
}

// Asks the screen on each call, so expectations follow whatever display the tests run on instead
// of a fixed resolution.
QRect availableArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Follows one window from creation to the sign-in screen. The place store sits in a fresh
// temporary folder, so no place from an earlier run can replace the one passed to create().
TEST(HostWindow, OpensTitledAtItsLogicalGeometryWithTheServicesInOrder) {
  QTemporaryDir config;
  HostWindow window(HostProject{QString::fromUtf8(ZELK_TEST_DATA_DIR), {"one", "two words"}});
  window.setPlaceStore(WindowPlaceStore(config.filePath("window_place")));
  ASSERT_TRUE(window.create("ZelkBooks - Accounts Simplified", QPoint(10, 10), QSize(1366, 768)))
      << window.errorString().toStdString();
  EXPECT_FALSE(window.isVisible()) << "nothing is shown before the first screen exists";
  EXPECT_EQ(window.windowTitle(), "ZelkBooks - Accounts Simplified");
  // The expected geometry goes through the same fitting as the window, because 1366 by 768 at (10,
  // 10) may not fit the test machine's screen. The fitting itself is checked with fixed numbers in
  // the WindowPlace test.
  const QRect first = fittedFrame(QRect(10, 10, 1366, 768), availableArea());
  EXPECT_EQ(window.geometry(), first) << "the first place, fitted to the screen";
  EXPECT_EQ(window.registry().channels(), channels::registrationOrder());
  ASSERT_NE(window.centralWidget(), nullptr);
  EXPECT_EQ(window.centralWidget()->objectName(), "zelkBooksApp");

  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // With no registered user the splash gives way to the sign-in screen.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window.centralWidget()->findChild<QWidget*>("loginOnboardingScreen") != nullptr; }, 5000));
  // Keeps the event loop running a little longer, so painting still pending after the screen
  // change is done before the picture is taken.
  QTest::qWait(600);
  const QImage shot = window.grab().toImage();
  EXPECT_TRUE(shot.save(zelk::test::outputDir() + "/main_window.png"));
  EXPECT_TRUE(availableArea().contains(window.frameGeometry())) << "the title bar and the bottom edge are on the screen";
  // grab() returns device pixels while size() is logical: a window of 1366 by 768 at a ratio of 2
  // gives a picture of 2732 by 1536.
  EXPECT_EQ(shot.size(), window.size() * window.devicePixelRatio());
}

// The first place is kept where it fits; otherwise the window is moved, and shrunk only as far
// as it must be, into the screen less its task bars.
TEST(WindowPlace, TheFrameIsFittedIntoTheAvailableArea) {
  // A place asked for, the screen area it has to fit and the frame expected from the two.
  struct Case {
    const char* what;
    QRect wanted;
    QRect available;
    QRect fitted;
  };
  // Size is settled before position. A frame 800 wide asked for at x 900 on a screen 1366 wide
  // moves to 1366 - 800 = 566, and one 400 high goes to 768 - 400 = 368. With a panel above, the
  // area starts at y 30, so y 10 becomes 30 while x 10 stays. An empty area stands for no known
  // screen and leaves the frame untouched.
  const Case cases[] = {
      {"fits: kept", {10, 10, 1366, 768}, {0, 0, 1920, 1040}, {10, 10, 1366, 768}},
      {"exactly the screen", {10, 10, 1366, 768}, {0, 0, 1366, 768}, {0, 0, 1366, 768}},
      {"a task bar below", {10, 10, 1366, 768}, {0, 0, 1366, 728}, {0, 0, 1366, 728}},
      {"a panel above", {10, 10, 1000, 600}, {0, 30, 1366, 738}, {10, 30, 1000, 600}},
      {"beyond the right and the bottom", {900, 500, 800, 400}, {0, 0, 1366, 768}, {566, 368, 800, 400}},
      {"left of and above the screen", {-300, -50, 800, 400}, {0, 0, 1366, 768}, {0, 0, 800, 400}},
      {"a second screen's place", {1500, 100, 800, 600}, {1366, 0, 1280, 1024}, {1500, 100, 800, 600}},
      {"taller than a small screen", {10, 10, 1366, 768}, {0, 0, 1024, 600}, {0, 0, 1024, 600}},
      {"no screen known", {10, 10, 1366, 768}, {}, {10, 10, 1366, 768}},
  };
  for (const auto& c : cases) EXPECT_EQ(fittedFrame(c.wanted, c.available), c.fitted) << c.what;
}

// Covers the store alone, without a window. The config folder does not exist beforehand, so the
// first successful save also shows that a missing folder is no obstacle.
TEST(WindowPlace, AKeptPlaceIsReadBackAndAnUnreadableOneIsNone) {
  QTemporaryDir dir;
  const WindowPlaceStore store(dir.filePath("config/window_place"));
  EXPECT_FALSE(store.load().has_value()) << "nothing kept yet";
  ASSERT_TRUE(store.save({QRect(-20, 40, 1100, 700), true}));
  const auto kept = store.load();
  ASSERT_TRUE(kept.has_value());
  // A negative x comes back unchanged: the store keeps what it is given, and bringing a frame onto
  // the screen is left to the fitting.
  EXPECT_EQ(kept->frame, QRect(-20, 40, 1100, 700));
  EXPECT_TRUE(kept->maximized);

  // Departures from x, y, width, height and a maximised flag: no text, too few numbers, one too
  // many, no numbers, a flag of 2, a frame too small to use and one absurdly high. The load has to
  // give none for these rather than a partly filled place.
  const char* unreadable[] = {"", "10 10 1366", "10 10 1366 768 0 9", "a b c d e", "10 10 1366 768 2",
                              "10 10 50 40 0", "10 10 1366 9999999 0"};
  for (const char* text : unreadable) {
    QFile file(store.filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    // Closing flushes the text to disk; without it the load below could still see an empty file
    // and pass for the wrong reason.
    file.close();
    EXPECT_FALSE(store.load().has_value()) << text;
  }

  QDir().mkpath(dir.filePath("locked"));
  const zelk::test::ReadOnlyFolder locked(dir.filePath("locked"));
  // Some accounts and file systems let a write through in spite of the folder's permissions. The
  // save would then rightly succeed, so the check runs only where the lock holds.
  if (locked.holds()) {
    EXPECT_FALSE(WindowPlaceStore(dir.filePath("locked/window_place")).save({QRect(0, 0, 800, 600), false}));
  }
}

// A place the user left the window in is where the next start opens it, maximised or not; a
// place off today's screen is brought back onto it.
TEST(HostWindow, OpensWhereTheUserLeftItOnTheScreenItHasNow) {
  QTemporaryDir config;
  const WindowPlaceStore store(config.filePath("window_place"));
  const QRect area = availableArea();
  // Half the screen at a small offset, so the place fits without being moved and differs from the
  // first place. On a 1920 by 1080 area at the origin it is 960 by 540 at (40, 30), which a window
  // opening at its default would not match.
  const QRect chosen(area.x() + 40, area.y() + 30, area.width() / 2, area.height() / 2);
  {
    // The block destroys this window before the next is created. Two living windows on the same
    // books would make the later one show the start notice instead.
    HostWindow window(HostProject{QString::fromUtf8(ZELK_TEST_DATA_DIR), {}});
    window.setPlaceStore(store);
    ASSERT_TRUE(window.create("ZelkBooks - Accounts Simplified", QPoint(10, 10), QSize(1366, 768)));
    window.showAtPlace();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.setGeometry(chosen);
    // Gives the window system time to report the new geometry before closing stores it.
    QTest::qWait(50);
    window.close();
  }
  ASSERT_TRUE(store.load().has_value()) << "closing keeps the place";
  {
    HostWindow window(HostProject{QString::fromUtf8(ZELK_TEST_DATA_DIR), {}});
    window.setPlaceStore(store);
    ASSERT_TRUE(window.create("ZelkBooks - Accounts Simplified", QPoint(10, 10), QSize(1366, 768)));
    window.showAtPlace();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A window system may apply a position some time after the window is exposed, so the geometry
    // is polled for up to two seconds instead of being read once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.geometry() == chosen; }, 2000))
        << "opened at " << window.geometry().x() << "," << window.geometry().y();
    EXPECT_FALSE(window.isMaximized());
    window.showMaximized();
    QTest::qWait(50);
    // Closing while maximised is what stores the flag that the next block reads.
    window.close();
  }
  {
    HostWindow window(HostProject{QString::fromUtf8(ZELK_TEST_DATA_DIR), {}});
    window.setPlaceStore(store);
    ASSERT_TRUE(window.create("ZelkBooks - Accounts Simplified", QPoint(10, 10), QSize(1366, 768)));
    window.showAtPlace();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.isMaximized()) << "left maximised, opened maximised";
    window.close();
  }
  // Saves a frame that has to be both moved and narrowed. On a 1920 wide area at the origin it
  // starts at x 1919 + 500 = 2419 and is 2220 wide; the result must be 1920 wide, with its height
  // of 300 kept.
  ASSERT_TRUE(store.save({QRect(area.right() + 500, area.bottom() + 500, area.width() + 300, 300), false}));
  HostWindow window(HostProject{QString::fromUtf8(ZELK_TEST_DATA_DIR), {}});
  window.setPlaceStore(store);
  ASSERT_TRUE(window.create("ZelkBooks - Accounts Simplified", QPoint(10, 10), QSize(1366, 768)));
  // Checked straight after create(), without showing the window, so the fitting must already be
  // done by then.
  EXPECT_TRUE(area.contains(window.geometry())) << "a place off the screen is brought onto it";
  EXPECT_EQ(window.geometry().size(), QSize(area.width(), 300));
}

// An empty folder stands for a broken installation. The failure comes back as false plus a text in
// errorString(), so the caller can report it without a window appearing.
TEST(HostWindow, MissingLibraryFailsWithoutShowing) {
  QTemporaryDir empty;
  HostWindow window(HostProject{empty.path(), {}});
  EXPECT_FALSE(window.create("ZelkBooks - Accounts Simplified", QPoint(10, 10), QSize(1366, 768)));
  EXPECT_TRUE(window.errorString().contains("application library"));
  EXPECT_FALSE(window.isVisible());
}

// Environment for the child programs. The offscreen platform lets them run without a display, and
// HOME is the test home, so they look for their books there and not in the account of whoever runs
// the tests.
QProcessEnvironment programEnvironment() {
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", zelk::test::homeDir());
  return env;
}

TEST(HostProgram, StartedElsewhereFindsItsDataAndEndsWithZeroWhenClosed) {
  QProcess program;
  program.setProcessEnvironment(programEnvironment());
  // Starting from a folder other than the build folder means that data looked up relative to the
  // working directory would not be found.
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
  // terminate() sends SIGTERM on Linux, which ends a process that does not handle it and is then
  // reported as a crash. A normal exit shows that the program caught the signal and left by its
  // own path.
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
}

// Reads to the end instead of trusting the file size, which files under /proc report as zero. A
// file that cannot be opened gives an empty string, the same as an empty file.
std::string fileText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The kernel lists its modes with the active one in brackets, as in "always [madvise] never". With
// another mode active, or without the file, the answer is false.
bool kernelGivesHugePagesOnRequest() {
  return fileText("/sys/kernel/mm/transparent_hugepage/enabled").find("[madvise]") != std::string::npos;
}

// Where the kernel gives huge pages only on request, the program runs restarted with the C
// library's request for them: the same process with the same arguments.
TEST(HostProgram, RunsWithHugePagesForItsHeapUnderItsOwnProcessAndArguments) {
  QProcess program;
  auto env = programEnvironment();
  // A value inherited from the test run could be mistaken for the setting the program makes
  // itself.
  env.remove("GLIBC_TUNABLES");
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(zelk::test::homeDir());
  program.start(QString::fromUtf8(ZELK_BUILD_DIR) + "/zelkbooks", {"--some-argument"});
  ASSERT_TRUE(program.waitForStarted(10000));
  ASSERT_FALSE(program.waitForFinished(2500)) << program.readAllStandardError().toStdString();
  // The restart replaces the program image but keeps the process id, so the id QProcess knows
  // still leads to the right entry. It has to be read before terminate(), as the entry goes away
  // with the process.
  const QString proc = "/proc/" + QString::number(program.processId());
  // The environment the running image was started with, one NUL-ended entry each.
  std::string started = fileText(proc + "/environ");
  // With newlines in place of the NULs, the search below can ask for an entry between two line
  // ends and so match its whole text, not just a beginning such as "hugetlb=1" in "hugetlb=10".
  for (char& c : started) c = c == '\0' ? '\n' : c;
  const std::string arguments = fileText(proc + "/cmdline");
  program.terminate();
  ASSERT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(program.exitCode(), 0);
  // The text has 15 characters, and the length of 16 takes in its closing NUL. Without a length
  // the string would stop before the NUL, and a longer argument with the same beginning would
  // match too.
  EXPECT_NE(arguments.find(std::string("--some-argument\0", 16)), std::string::npos);
  const bool restarted = started.find("\nGLIBC_TUNABLES=glibc.malloc.hugetlb=1\n") != std::string::npos;
  // Holds in both directions: on a kernel with another mode active, a program that restarts itself
  // fails the test as well.
  EXPECT_EQ(restarted, kernelGivesHugePagesOnRequest());
}

// After the restart the environment is given back as it was, so the programs the window opens
// start without the setting.
TEST(HugePageHeap, TheRestartedProcessGivesTheEnvironmentBack) {
  // State handed over by a restart, and what must be left of it. The text after the plus is the
  // earlier value of GLIBC_TUNABLES; a bare plus means it was not set.
  struct Case {
    const char* restarted;
    const char* tunablesAfter;  // nullptr: not set
  };
  const Case cases[] = {{"+", nullptr}, {"+glibc.malloc.check=0", "glibc.malloc.check=0"}};
  const QByteArray before = qgetenv("GLIBC_TUNABLES");
  // qgetenv() gives an empty array both for an unset variable and for an empty one, so this flag
  // is needed to restore the right one of the two at the end.
  const bool hadTunables = qEnvironmentVariableIsSet("GLIBC_TUNABLES");
  for (const Case& c : cases) {
    // Recreates what a restarted process finds: the heap setting in force and the earlier state
    // noted in the second variable.
    qputenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1");
    qputenv("ZELK_HUGE_PAGE_HEAP", c.restarted);
    // A writable array, because argv holds pointers to non-const characters and a string literal
    // may not be bound to them.
    char name[] = "zelkbooks";
    char* argv[] = {name, nullptr};
    zelk::restartWithHugePageHeap(argv);  // returns: this process is the restarted one
    EXPECT_FALSE(qEnvironmentVariableIsSet("ZELK_HUGE_PAGE_HEAP")) << c.restarted;
    EXPECT_EQ(qEnvironmentVariableIsSet("GLIBC_TUNABLES"), c.tunablesAfter != nullptr) << c.restarted;
    if (c.tunablesAfter) {
      EXPECT_EQ(qgetenv("GLIBC_TUNABLES"), QByteArray(c.tunablesAfter));
    }
  }
  // Later tests, and the child programs they start from the system environment, would otherwise
  // inherit the last case's value.
  if (hadTunables) {
    qputenv("GLIBC_TUNABLES", before);
  } else {
    qunsetenv("GLIBC_TUNABLES");
  }
}

// What the window holds in place of the books, as a person at the screen sees it.
void expectStartNotice(HostWindow& window, const QString& title, const QString& text, const QString& shotName) {
  // A fatal assertion leaves only this helper, not the test that called it, so checks placed after
  // the call still run.
  ASSERT_NE(window.centralWidget(), nullptr);
  ASSERT_EQ(window.centralWidget()->objectName(), "startNotice");
  auto* heading = window.centralWidget()->findChild<QLabel*>("startNoticeTitle");
  auto* reason = window.centralWidget()->findChild<QLabel*>("startNoticeText");
  ASSERT_TRUE(heading && reason);
  EXPECT_EQ(heading->text(), title);
  EXPECT_TRUE(reason->text().contains(text)) << reason->text().toStdString();
  EXPECT_EQ(window.centralWidget()->findChildren<QPushButton*>().size(), 1) << "only the way out is offered";
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(100);
  for (QLabel* label : {heading, reason}) {
    // A wrapped label needs more height the narrower it gets. If the layout gave it less than its
    // text needs at the present width, the last lines would be cut off.
    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "clipped: " << label->text().toStdString();
  }
  EXPECT_TRUE(window.grab().toImage().save(zelk::test::outputDir() + "/" + shotName));
  // The click is delivered before the call returns, so the window can be checked right afterwards
  // without waiting.
  QTest::mouseClick(window.centralWidget()->findChild<QPushButton*>("startNoticeClose"), Qt::LeftButton);
  EXPECT_FALSE(window.isVisible());
}

// The first window is created but not shown, which is already enough to hold the books. It lives
// to the end of the test, so the hold lasts while the second is examined. create() also succeeds
// for the second window: the notice is a regular content, not an error.
TEST(HostWindow, SecondInstanceOnTheSameBooksSaysSoAndOffersOnlyToClose) {
  HostWindow first(HostProject{QString::fromUtf8(ZELK_TEST_DATA_DIR), {}});
  ASSERT_TRUE(first.create("ZelkBooks - Accounts Simplified", QPoint(10, 10), QSize(1366, 768)));
  EXPECT_EQ(first.centralWidget()->objectName(), "zelkBooksApp");
  HostWindow second(HostProject{QString::fromUtf8(ZELK_TEST_DATA_DIR), {}});
  ASSERT_TRUE(second.create("ZelkBooks - Accounts Simplified", QPoint(10, 10), QSize(1024, 640)));
  expectStartNotice(second, zelk::kAlreadyOpenTitle, "this one closes without touching them", "second_instance.png");
}

TEST(HostWindow, ReadOnlyBooksFolderIsNamedAndNothingIsOffered) {
  const QString folder = zelk::test::documentsDir();
  ASSERT_TRUE(QDir().mkpath(folder));
  zelk::test::ReadOnlyFolder readOnly(folder);
  // Without a real write barrier the books would open normally and the notice would not appear, so
  // there is nothing to test.
  if (!readOnly.holds()) GTEST_SKIP() << "this file system cannot make a folder read-only";
  HostWindow window(HostProject{QString::fromUtf8(ZELK_TEST_DATA_DIR), {}});
  ASSERT_TRUE(window.create("ZelkBooks - Accounts Simplified", QPoint(10, 10), QSize(1024, 640)));
  expectStartNotice(window, "The books cannot be opened", "\"" + folder + "\" is read-only", "read_only_books.png");
  // Hidden files are listed too, so a leftover whose name starts with a dot is caught. The test
  // relies on the folder holding no files when it begins.
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "something was written";
}

TEST(HostProgram, SecondStartSaysAlreadyOpenAndEndsWithZeroAndACrashedLockIsTakenOver) {
  // Takes the process by reference, as a QProcess cannot be copied, and gives the three runs the
  // same environment and so the same books.
  auto start = [](QProcess& program) {
    program.setProcessEnvironment(programEnvironment());
    program.setWorkingDirectory(zelk::test::homeDir());
    program.start(QString::fromUtf8(ZELK_BUILD_DIR) + "/zelkbooks", {});
    return program.waitForStarted(10000);
  };
  QProcess first;
  ASSERT_TRUE(start(first));
  ASSERT_FALSE(first.waitForFinished(2500)) << first.readAllStandardError().toStdString();

  QProcess second;
  ASSERT_TRUE(start(second));
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.readAllStandardError().contains("ZelkBooks is already open"); }, 10000));
  // It stays with its notice until the person closes it (here: the session asks it to end).
  ASSERT_FALSE(second.waitForFinished(1500));
  second.terminate();
  ASSERT_TRUE(second.waitForFinished(10000));
  // A second start is an ordinary ending for whoever launched it, so it reports zero like a normal
  // close.
  EXPECT_EQ(second.exitCode(), 0);

  // A first instance that crashed leaves its lock behind; the next start takes it over.
  first.kill();
  ASSERT_TRUE(first.waitForFinished(10000));
  const QString lock = zelk::InstanceLock::lockPathFor(QDir(zelk::test::documentsDir()).filePath("zelkbooks.db"));
  // A killed process gets no chance to clean up. The leftover file must really be there, or the
  // third start would have nothing to take over and would prove nothing.
  EXPECT_TRUE(QFile::exists(lock));
  QProcess third;
  ASSERT_TRUE(start(third));
  ASSERT_FALSE(third.waitForFinished(2500));
  // Still running after 2.5 seconds is not enough here, since an instance with the notice stays
  // open as well. The missing message is what tells the two apart.
  EXPECT_FALSE(third.readAllStandardError().contains("already open"));
  third.terminate();
  ASSERT_TRUE(third.waitForFinished(10000));
  EXPECT_EQ(third.exitCode(), 0);
}

TEST(HostProgram, WithoutItsDataFolderEndsWithOne) {
  // The copy stands alone in the test home, without the data that lies beside the built program.
  // QFile::copy() does not overwrite, so a file of that name left from before would fail the
  // assertion.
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
    // The painter is declared after the writer and so ends first, and the closing block completes
    // the file before it is loaded.
    QPdfWriter writer(source);
    writer.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter(&writer);
    for (int page = 0; page < 3; ++page) {
      // A writer starts out on its first page; a new page before that one as well would make four
      // pages instead of three.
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

namespace zelk::host {
namespace {

// A document with text in it, as the application writes them.
QByteArray textPdf(const QString& path, const QString& words) {
  {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter(&writer);
    painter.drawText(QPointF(100, 100), words);
  }
  // Read after the block above has closed, when the PDF has its final bytes. An unreadable file
  // gives an empty array.
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the next modal dialog the way a user would: `accept` prints (or confirms), else it
// is cancelled or closed.
void answerNextDialog(bool accept) {
  // A modal dialog blocks its caller in an event loop of its own, so the answer has to be arranged
  // before it opens. The timer polls until a dialog is active, answers it once and deletes itself.
  // Start it only where a dialog will follow, otherwise it lives on and answers a later one.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, accept] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (!dialog) return;
    // Stopped before the dialog is answered, so events handled while it closes cannot fire the
    // timer again.
    timer->stop();
    timer->deleteLater();
    if (accept) dialog->accept();
    else dialog->reject();
  });
  timer->start(50);
}

TEST(DesktopPrinting, EveryOutcomeIsToldAsItIs) {
  QTemporaryDir dir;
  const QByteArray pdf = textPdf(dir.filePath("in.pdf"), "Gingelly Oil 250.00");
  DesktopPrinting printing;
  printing.setFileFolder(dir.filePath("ZelkBooks"));
  // Where no answer is planned, a dialog that opened anyway would hold the test up, as nothing
  // would close it.
  struct Case {
    const char* what;
    QByteArray bytes;
    std::optional<bool> accept;  // none: no dialog may open
    bool preview;
    PrintOutcome expected;
  };
  const std::vector<Case> cases{
      {"cancelled print dialog", pdf, false, false, PrintOutcome::cancelled},
      {"closed preview", pdf, false, true, PrintOutcome::cancelled},
      {"bytes that are no document", "not a pdf", std::nullopt, false, PrintOutcome::failed},
      {"a preview of no document", "not a pdf", std::nullopt, true, PrintOutcome::failed},
      {"printed to a file", pdf, true, false, PrintOutcome::printed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.accept) answerNextDialog(*c.accept);
    const PrintOutcome outcome =
        c.preview ? printing.previewPdf(c.bytes, "Receipt_REC-1.pdf") : printing.printPdf(c.bytes, "Receipt_REC-1.pdf");
    EXPECT_EQ(outcome, c.expected);
    QApplication::processEvents();
  }
  // "Print to file" started in the folder downloads go to, and the file is the document
  // itself: its text is kept, not a picture of the page.
  QFile printed(dir.filePath("ZelkBooks/Receipt_REC-1.pdf"));
  ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
  // Byte equality is stricter than comparing pages: a document drawn anew would look alike but
  // differ in its bytes.
  EXPECT_EQ(printed.readAll(), pdf);
}

TEST(DesktopPrinting, AFileTargetGetsTheDocumentAndAPageChoiceTheDrawnPages) {
  QTemporaryDir dir;
  const QByteArray pdf = textPdf(dir.filePath("in.pdf"), "Gingelly Oil 250.00");
  QPdfDocument document;
  ASSERT_EQ(document.load(dir.filePath("in.pdf")), QPdfDocument::Error::None);
  QPrinter printer(QPrinter::ScreenResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("whole.pdf"));
  // With the full range selected, the file target receives the bytes of the source unchanged.
  ASSERT_EQ(deliverPdf(pdf, document, printer), PrintOutcome::printed);
  QFile whole(dir.filePath("whole.pdf"));
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  EXPECT_EQ(whole.readAll(), pdf);

  printer.setOutputFileName(dir.filePath("range.pdf"));
  printer.setPrintRange(QPrinter::PageRange);
  // One to one covers the whole of this single-page document, yet the range setting alone leads to
  // drawn pages. The result is therefore checked by its page count and not by its bytes.
  printer.setFromTo(1, 1);
  ASSERT_EQ(deliverPdf(pdf, document, printer), PrintOutcome::printed);
  QPdfDocument range;
  ASSERT_EQ(range.load(dir.filePath("range.pdf")), QPdfDocument::Error::None);
  EXPECT_EQ(range.pageCount(), 1);

  // Back to the full range, so that this failure belongs to writing the document itself. No folder
  // can be created under /proc, which makes the path fail for root as well.
  printer.setPrintRange(QPrinter::AllPages);
  printer.setOutputFileName("/proc/zelk-cannot-write/out.pdf");
  EXPECT_EQ(deliverPdf(pdf, document, printer), PrintOutcome::failed);
}

}  // namespace
}  // namespace zelk::host

namespace zelk::host {
namespace {

// The print system's answers in place of a real queue, with what it was handed.
class FakeQueue {
 public:
  // The hook belongs to the whole process and keeps a pointer to this object, so it must be
  // removed before the object goes; the destructor does that. The file is read inside the call,
  // because the caller may delete it once the answer is back.
  explicit FakeQueue(PrintQueue::Answer answer) {
    PrintQueue::setSubmit([this, answer](const QString& path, const PrintQueueJob& job) {
      QFile file(path);
      handed = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
      jobs << job;
      return answer;
    });
  }
  ~FakeQueue() { PrintQueue::setSubmit({}); }
  // A copy would share the one hook, and its destructor would remove it while the first object is
  // still in use.
  FakeQueue(const FakeQueue&) = delete;
  FakeQueue& operator=(const FakeQueue&) = delete;

  QByteArray handed;
  QList<PrintQueueJob> jobs;
};

// An option that is missing gives an empty value, the same as one set to empty. The check that a
// full print names no page range relies on this.
QByteArray optionOf(const PrintQueueJob& job, const char* name) {
  for (const auto& [key, value] : job.options) {
    if (key == name) return value;
  }
  return {};
}

TEST(DesktopPrinting, APrinterGetsTheDocumentItselfAndEveryAnswerIsTold) {
  QTemporaryDir dir;
  const QByteArray pdf = textPdf(dir.filePath("in.pdf"), "Gingelly Oil 250.00");
  QPdfDocument document;
  ASSERT_EQ(document.load(dir.filePath("in.pdf")), QPdfDocument::Error::None);
  struct Case {
    const char* what;
    PrintQueue::Answer answer;
    PrintOutcome expected;
    bool drawn;  // the pages went out as pictures instead
  };
  const Case cases[] = {
      {"queued", PrintQueue::Answer::queued, PrintOutcome::printed, false},
      {"refused by the print system", PrintQueue::Answer::refused, PrintOutcome::failed, false},
      {"no print system that takes files", PrintQueue::Answer::unavailable, PrintOutcome::printed, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, so the job list starts empty and the hook gives this case's answer.
    FakeQueue queue(c.answer);
    // The drawn pages land in a file, so the test can see whether they were drawn.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // A file name per case, such as "refused_by_the_print_system.pdf", so a file drawn by one case
    // cannot count for another.
    const QString drawnPath = dir.filePath(QString(c.what).replace(' ', '_') + ".pdf");
    printer.setOutputFileName(drawnPath);
    printer.setDocName("Invoice_INV-001.pdf");
    EXPECT_EQ(printOnQueue(pdf, document, printer), c.expected);
    // The document is offered once, also when it is refused, and the size must be certain before
    // the first job is read below.
    ASSERT_EQ(queue.jobs.size(), 1);
    EXPECT_EQ(queue.handed, pdf) << "the queue gets the document's own bytes, text kept";
    EXPECT_EQ(queue.jobs[0].title, "Invoice_INV-001.pdf");
    // Drawing is the fallback for a missing print system only. A refusal is reported as failed and
    // leaves no drawn file behind.
    EXPECT_EQ(QFileInfo::exists(drawnPath), c.drawn);
  }
}

TEST(DesktopPrinting, TheDialogsChoicesGoWithTheJob) {
  QPrinter printer(QPrinter::ScreenResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setDocName("Invoice_INV-001.pdf");
  // Taken before the settings are changed, to pin down what an untouched printer sends.
  const PrintQueueJob plain = PrintQueue::jobFor(printer);
  EXPECT_EQ(optionOf(plain, "copies"), "1");
  EXPECT_EQ(optionOf(plain, "page-ranges"), "") << "all pages";
  EXPECT_EQ(optionOf(plain, "fit-to-page"), "true");

  printer.setCopyCount(3);
  printer.setCollateCopies(true);
  printer.setPrintRange(QPrinter::PageRange);
  printer.setFromTo(2, 3);
  printer.setColorMode(QPrinter::GrayScale);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF()));
  const PrintQueueJob chosen = PrintQueue::jobFor(printer);
  // Dialog settings as the print system spells them: pages 2 to 3 become "2-3", greyscale becomes
  // "monochrome" and landscape becomes "4".
  const std::pair<const char*, const char*> expected[] = {
      {"copies", "3"},           {"collate", "true"}, {"page-ranges", "2-3"}, {"print-color-mode", "monochrome"},
      {"media", "A5"}, {"orientation-requested", "4"},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(optionOf(chosen, name), QByteArray(value)) << name;
}

}  // namespace
}  // namespace zelk::host
