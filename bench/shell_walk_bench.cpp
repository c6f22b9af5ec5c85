// The real window as the user meets it: the program's own start (the host's window loading the
// application library) over books of 100,000 documents, 400,000 lines, 10,000 parties and 10,000
// items, and a walk through the pages and actions people use every day, driven by synthesized
// clicks and keys on the real widgets. Each walk runs in a process of its own, started as the
// program is, so its start and its memory are the ones a user's process has.
//
// For each interaction a probe inside the walking process reports:
// - the answer: from the click or key until the last paint it causes, once the window has
//   painted nothing for 300 ms (and, for work done beside the window, once its result is shown);
// - the longest stretch of the window's thread without polling for events: the longest gap
//   between two turns of the event loop, which a 2 ms heartbeat timer keeps turning while idle
//   (so every figure carries up to 2 ms of the heartbeat's own wait).
// The table at the end gives the medians of the walks. Target: every row within 100 ms.
//
// Offscreen by default; under an X server (xvfb-run) when DISPLAY is set, or on the platform
// QT_QPA_PLATFORM names.
#include "app_version.h"
#include "host/host_platform.h"
#include "host/host_window.h"
#include "platform/guarded_application.h"
#include "support/books_generator.h"
#include "support/process_memory.h"

#include "core/database/db_helper.h"
#include "screens/billing_shared/register_actions_delegate.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace {

// The rows of the table in the order they are printed; the walk takes them in its own order.
const char* const kRows[] = {
    "start to an idle dashboard",
    "open the sales register",
    "open the items",
    "open the parties",
    "open a sale for edit",
    "open a new sale (F2)",
    "save a new sale until it shows in the register",
    "report: Day Book",
    "report: GSTR-1 month",
    "report: GSTR-1 year",
    "report: P&L month",
    "export the GSTR-1 workbook",
    "open settings",
    "open the backup page",
    "open the dashboard",
    "idle on the sales register (35 s)",
};

constexpr int kWalks = 3;
constexpr qint64 kQuietNs = 300'000'000;  // no paint for this long ends an answer
constexpr int kIdleMs = 35000;            // more than the 30 s notice refresh
constexpr int kHangSeconds = 120;         // the window's thread busy this long ends the walk

qint64 nowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<qint64>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

double toMs(qint64 ns) { return static_cast<double>(ns) / 1e6; }

// ---- The probe inside the walking process ---------------------------------------------------

// Timestamps each turn of the event loop and the end of each paint. A second thread only
// guards against a thread that never comes back, which no timer of its own could notice.
class Probe {
 public:
  void install() {
    auto* dispatcher = QAbstractEventDispatcher::instance();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] { beat(); });
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { beat(); });
    heartbeat_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat_, &QTimer::timeout, [this] { beat(); });
    heartbeat_.start(2);
    restart();
    std::thread([this] { guard(); }).detach();
  }

  // Starts a new interaction: its longest stretch and its last paint from now on.
  void restart() {
    const qint64 now = nowNs();
    lastBeat_ = now;
    published_.store(now, std::memory_order_relaxed);
    longest_ = 0;
    lastPaint_ = 0;
    paints_ = 0;
  }

  void beat() {
    const qint64 now = nowNs();
    longest_ = std::max(longest_, now - lastBeat_);
    lastBeat_ = now;
    published_.store(now, std::memory_order_relaxed);
  }

  void paintEnded() {
    lastPaint_ = nowNs();
    ++paints_;
  }

  qint64 longest() const { return std::max(longest_, nowNs() - lastBeat_); }
  qint64 lastPaint() const { return lastPaint_; }
  int paints() const { return paints_; }

  void setStep(const std::string& step) {
    std::lock_guard<std::mutex> lock(stepMutex_);
    step_ = step;
  }

 private:
  void guard() {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      const qint64 quiet = nowNs() - published_.load(std::memory_order_relaxed);
      if (quiet > static_cast<qint64>(kHangSeconds) * 1'000'000'000) {
        std::lock_guard<std::mutex> lock(stepMutex_);
        std::fprintf(stderr, "shell walk: the window's thread has not come back to its event loop for %d s (%s)\n",
                     kHangSeconds, step_.c_str());
        std::fflush(stderr);
        ::_exit(4);
      }
    }
  }

  QTimer heartbeat_;
  qint64 lastBeat_ = 0;
  qint64 longest_ = 0;
  qint64 lastPaint_ = 0;
  int paints_ = 0;
  std::atomic<qint64> published_{0};
  std::mutex stepMutex_;
  std::string step_ = "the start";
};

Probe& probe() {
  static Probe* instance = new Probe;
  return *instance;
}

// The program's application object, telling the probe when each paint is done: the end of an
// update request is the moment its picture has gone to the window.
class ProbedApplication : public zelk::GuardedApplication {
 public:
  using GuardedApplication::GuardedApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    const QEvent::Type type = event->type();
    const bool paint = type == QEvent::Paint || type == QEvent::UpdateRequest;
    const bool result = GuardedApplication::notify(receiver, event);
    if (paint) probe().paintEnded();
    return result;
  }
};

// ---- Finding and driving the widgets ---------------------------------------------------------

class WalkFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const QString& what) { throw WalkFailed(what.toStdString()); }

// Runs the event loop until `done` holds or `timeoutMs` passes; false on the time-out.
bool runUntil(const std::function<bool()>& done, int timeoutMs, int checkMs = 20) {
  if (done()) return true;
  QEventLoop loop;
  bool met = false;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done()) {
      met = true;
      loop.quit();
    }
  });
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  check.start(checkMs);
  limit.start(timeoutMs);
  loop.exec();
  return met;
}

void spin(int ms) {
  runUntil([] { return false; }, ms);
}

// A shown widget of that name in any window; none when there is none.
template <class W = QWidget>
W* shown(const QString& name) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    if (top->objectName() == name)
      if (auto* w = qobject_cast<W*>(top)) return w;
    for (W* w : top->findChildren<W*>(name))
      if (w->isVisible()) return w;
  }
  return nullptr;
}

template <class W = QWidget>
W* await(const QString& name, int timeoutMs = 10000) {
  W* found = nullptr;
  if (!runUntil([&] { return (found = shown<W>(name)) != nullptr; }, timeoutMs)) {
    // The names shown of the same family tell what the page has instead.
    const QString family = name.section(QLatin1Char(':'), 0, 0);
    QStringList near;
    for (QWidget* top : QApplication::topLevelWidgets())
      for (QWidget* w : top->findChildren<QWidget*>())
        if (w->isVisible() && w->objectName().startsWith(family)) near << w->objectName();
    near.removeDuplicates();
    fail(QStringLiteral("no widget named \"%1\" was shown within %2 s (shown: %3)")
             .arg(name)
             .arg(timeoutMs / 1000)
             .arg(near.isEmpty() ? QStringLiteral("none of its family") : near.join(QStringLiteral(", "))));
  }
  return found;
}

// Work going on beside the window, as the window shows it: a busy bar, a bar with a Cancel, or a
// Cancel on a report's page.
bool busy() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    for (QWidget* reports : top->findChildren<QWidget*>(QStringLiteral("reportsScreen")))
      if (reports->isVisible())
        for (QAbstractButton* b : reports->findChildren<QAbstractButton*>())
          if (b->isVisible() && b->text().remove(QLatin1Char('&')).trimmed() == QLatin1String("Cancel")) return true;
    for (QProgressBar* bar : top->findChildren<QProgressBar*>()) {
      if (!bar->isVisible()) continue;
      if (bar->maximum() == bar->minimum()) return true;
      for (QPushButton* b : bar->parentWidget()->findChildren<QPushButton*>())
        if (b->isVisible() && b->text().contains(QLatin1String("Cancel"), Qt::CaseInsensitive)) return true;
    }
    for (const char* name : {"shellLoading", "shellReadingBooks"})
      for (QWidget* w : top->findChildren<QWidget*>(QString::fromLatin1(name)))
        if (w->isVisible()) return true;
  }
  return false;
}

// A shown list or table under `root` with rows in it.
QAbstractItemView* viewWithRows(QWidget* root) {
  if (!root) return nullptr;
  for (QAbstractItemView* view : root->findChildren<QAbstractItemView*>())
    if (view->isVisible() && view->model() && view->model()->rowCount() > 0) return view;
  return nullptr;
}

// Brings a widget inside a scrolled list into view, as the user scrolls to it before a click.
void scrollTo(QWidget* w) {
  for (QWidget* at = w->parentWidget(); at; at = at->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(at)) {
      area->ensureWidgetVisible(w);
      return;
    }
  }
}

void click(QWidget* w, QPoint at = {}) {
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
}

// Keys go where the window system sends them: to the widget with the focus.
void key(Qt::Key k) {
  QWidget* target = QApplication::focusWidget();
  if (!target) target = QApplication::activeWindow();
  if (!target) fail(QStringLiteral("no window has the keyboard"));
  QTest::keyClick(target, k);
}

// Untimed steps between the measured ones wait until the window is still and the notes of the
// step before have gone, so that nothing of it is taken for the next answer.
void settle(int timeoutMs = 20000) {
  runUntil([] { return !shown("messageBar") && !shown("savedFileBar") && !busy(); }, timeoutMs);
  runUntil([] { return nowNs() - probe().lastPaint() >= 2 * kQuietNs; }, timeoutMs);
}

// ---- The walk --------------------------------------------------------------------------------

struct Row {
  std::string name;
  double answerMs = -1;  // -1: nothing to answer (the idle row)
  double stretchMs = 0;
};

class Walk {
 public:
  explicit Walk(QWidget& window) : window_(window) {}

  std::vector<Row> rows;

  // The clock starts at `startNs`, the event is `act`; the answer ends once `shownEnd` holds,
  // nothing is busy and the window has painted nothing for 300 ms.
  void measure(const char* name, qint64 startNs, const std::function<void()>& act,
               const std::function<bool()>& shownEnd, int timeoutMs = 30000) {
    probe().setStep(name);
    act();
    qint64 endSeen = 0;
    const bool ended = runUntil(
        [&] {
          if (!endSeen) {
            if (!shownEnd() || busy()) return false;
            endSeen = nowNs();
          }
          return nowNs() - std::max(probe().lastPaint(), endSeen) >= kQuietNs;
        },
        timeoutMs);
    if (!ended)
      fail(QStringLiteral("%1: %2 within %3 s")
               .arg(QString::fromUtf8(name), endSeen ? QStringLiteral("the window did not stop painting")
                                                     : QStringLiteral("its result was not shown"))
               .arg(timeoutMs / 1000));
    const qint64 last = std::max(probe().lastPaint(), endSeen);
    rows.push_back({name, toMs(last - startNs), toMs(probe().longest())});
    std::fprintf(stderr, "  %-48s %8.0f ms  longest stretch %6.0f ms  (%d paints)\n", name, rows.back().answerMs,
                 rows.back().stretchMs, probe().paints());
  }

  // An interaction started now by `act`.
  void measure(const char* name, const std::function<void()>& act, const std::function<bool()>& shownEnd,
               int timeoutMs = 30000) {
    settle();
    probe().restart();
    measure(name, nowNs(), act, shownEnd, timeoutMs);
  }

  void start(qint64 spawnedNs) {
    measure(
        "start to an idle dashboard", spawnedNs, [] {}, [] { return shown("dashboard") != nullptr; }, 180000);
    rssAfterStart = bench_memory::statusBytes("VmRSS:");
    window_.activateWindow();
    if (!runUntil([this] { return window_.isActiveWindow(); }, 5000))
      fail(QStringLiteral("the window never became active"));
  }

  // Opens the sidebar's accordion `accordion` unless its entry `entry` is shown already.
  void openAccordion(const QString& accordion, const QString& entry) {
    if (shown(entry)) return;
    settle();
    click(await(accordion));
    await(entry);
  }

  void clickSidebar(const char* name, const QString& entry, const std::function<bool()>& shownEnd) {
    QWidget* button = await(entry);
    scrollTo(button);
    measure(
        name, [button] { click(button); }, shownEnd);
  }

  void salesRegister() {
    openAccordion(QStringLiteral("sidebar:sales"), QStringLiteral("sidebar:sales/Sale Invoices"));
    clickSidebar("open the sales register", QStringLiteral("sidebar:sales/Sale Invoices"),
                 [] { return viewWithRows(shown("salesScreen")) != nullptr && shown("sales:table"); });
  }

  // A sale is opened for edit from its row's "More Actions" menu.
  void saleForEdit() {
    auto* table = await<QTableView>(QStringLiteral("sales:table"));
    if (table->model()->rowCount() == 0) fail(QStringLiteral("the sales register is empty"));
    zelk::RegisterActionsDelegate* actions = nullptr;
    int column = 0;
    for (; column < table->model()->columnCount() && !actions; ++column)
      actions = qobject_cast<zelk::RegisterActionsDelegate*>(table->itemDelegateForColumn(column));
    if (!actions) fail(QStringLiteral("the sales register has no column of actions"));
    const QRect cell = table->visualRect(table->model()->index(0, column - 1));
    // The buttons are laid out in the delegate's own font.
    QFont font = table->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    font.setBold(true);
    std::vector<int> more;
    for (int x = cell.left(); x <= cell.right(); ++x)
      if (actions->actionAt(cell.left(), x, QFontMetrics(font)) == zelk::RegisterActionsDelegate::More)
        more.push_back(x);
    if (more.empty()) fail(QStringLiteral("the first sale's row has no \"More Actions\" button"));
    settle();
    click(table->viewport(), QPoint(more[more.size() / 2], cell.center().y()));
    auto* menu = await<QMenu>(QStringLiteral("sales:moreMenu"));
    QAction* edit = nullptr;
    for (QAction* action : menu->actions())
      if (action->text().remove(QLatin1Char('&')) == QLatin1String("Edit Invoice")) edit = action;
    if (!edit) fail(QStringLiteral("the row's menu has no \"Edit Invoice\""));
    const QPoint at = menu->actionGeometry(edit).center();
    measure(
        "open a sale for edit", [menu, at] { click(menu, at); }, [] { return shown("createSaleScreen") != nullptr; });
    closeEditor();
  }

  void closeEditor() {
    settle();
    key(Qt::Key_Escape);
    if (!runUntil([] { return !shown("createSaleScreen"); }, 10000))
      fail(QStringLiteral("the sale editor did not close on Escape"));
  }

  void newSaleAndSave() {
    measure(
        "open a new sale (F2)", [] { key(Qt::Key_F2); }, [] { return shown("createSaleScreen") != nullptr; });
    fillCashSale();
    auto* register_ = shown<QTableView>(QStringLiteral("sales:table"));
    if (!register_) fail(QStringLiteral("the sales register is not below the new sale"));
    const QPointer<QTableView> table = register_;
    const int before = table->model()->rowCount();
    QWidget* save = await(QStringLiteral("sale:save"));
    measure(
        "save a new sale until it shows in the register", [save] { click(save); },
        [table, before] {
          return !shown("createSaleScreen") && table && table->isVisible() && table->model()->rowCount() == before + 1;
        });
  }

  // A cash sale of one catalogue item, typed as a user types it.
  void fillCashSale() {
    settle();
    for (const char* name : {"sale:titleSwitch:cash", "sale:barSwitch:cash"}) {
      if (auto* cash = shown<QPushButton>(QString::fromLatin1(name))) {
        if (!cash->isChecked()) click(cash);
        break;
      }
    }
    auto* items = await<QTableView>(QStringLiteral("sale:itemsTable"));
    int itemColumn = -1;
    for (int c = 0; c < items->model()->columnCount() && itemColumn < 0; ++c)
      if (items->model()->headerData(c, Qt::Horizontal).toString().contains(QLatin1String("item"), Qt::CaseInsensitive))
        itemColumn = c;
    if (itemColumn < 0) fail(QStringLiteral("the sale's lines have no item column"));
    const QModelIndex first = items->model()->index(0, itemColumn);
    click(items->viewport(), items->visualRect(first).center());
    auto* cell = await<QLineEdit>(QStringLiteral("sale:itemCell"));
    cell->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(cell, QStringLiteral("Item 7"));
    auto* suggestions = await(QStringLiteral("sale:itemSuggestions"));
    QTest::keyClick(suggestions, Qt::Key_Return);
    if (!runUntil([items, first] { return items->model()->data(first).toString().startsWith(QLatin1String("Item 7")); },
                  10000))
      fail(QStringLiteral("the chosen item did not come into the sale's first line"));
  }

  void itemsAndParties() {
    openAccordion(QStringLiteral("sidebar:items"), QStringLiteral("sidebar:items/items"));
    clickSidebar("open the items", QStringLiteral("sidebar:items/items"),
                 [] { return viewWithRows(shown("itemsScreen")) != nullptr; });
    clickSidebar("open the parties", QStringLiteral("sidebar:parties"),
                 [] { return viewWithRows(shown("partiesScreen")) != nullptr; });
  }

  static bool reportTitled(const char* part) {
    auto* title = shown<QLabel>(QStringLiteral("reports:title"));
    return title && title->text().contains(QLatin1String(part), Qt::CaseInsensitive);
  }

  static QString gstPeriod() {
    auto* period = shown<QLabel>(QStringLiteral("reports:gstPeriod"));
    return period ? period->text() : QString();
  }

  void reports(const QString& exportFolder) {
    openAccordion(QStringLiteral("sidebar:reports"), QStringLiteral("sidebar:reports/Day book"));
    clickSidebar("report: Day Book", QStringLiteral("sidebar:reports/Day book"),
                 [] { return reportTitled("Day") && viewWithRows(shown("reports:content")) != nullptr; });
    clickSidebar("report: GSTR-1 month", QStringLiteral("sidebar:reports/GSTR 1"),
                 [] { return reportTitled("GSTR") && shown("reports:gstReturn") && !gstPeriod().isEmpty(); });
    exportWorkbook(exportFolder);
    clickSidebar("report: P&L month", QStringLiteral("sidebar:reports/Profit And Loss"),
                 [] { return reportTitled("Profit") && shown("reports:lineAmount") != nullptr; });
    // Back to the month's return, then the whole year.
    settle();
    click(await(QStringLiteral("sidebar:reports/GSTR 1")));
    if (!runUntil([] { return reportTitled("GSTR") && !gstPeriod().isEmpty() && !busy(); }, 30000))
      fail(QStringLiteral("the GSTR-1 return did not open again"));
    const QString month = gstPeriod();
    QWidget* year = await(QStringLiteral("reports:preset:This Year"));
    measure(
        "report: GSTR-1 year", [year] { click(year); },
        [month] { return shown("reports:gstReturn") && !gstPeriod().isEmpty() && gstPeriod() != month; });
  }

  static QSet<QString> workbooksIn(const QString& folder) {
    QSet<QString> found;
    QDirIterator it(folder, {QStringLiteral("*.xlsx")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) found.insert(it.next());
    return found;
  }

  void exportWorkbook(const QString& folder) {
    QPushButton* button = shown<QPushButton>(QStringLiteral("reports:gstExport"));
    if (!button) button = await<QPushButton>(QStringLiteral("reports:spreadsheet"));
    const QSet<QString> before = workbooksIn(folder);
    measure(
        "export the GSTR-1 workbook", [button] { click(button); },
        [folder, before] {
          for (const QString& path : workbooksIn(folder))
            if (!before.contains(path) && QFileInfo(path).size() > 0) return true;
          return false;
        },
        60000);
  }

  void settingsBackupDashboard() {
    clickSidebar("open settings", QStringLiteral("sidebar:settings"),
                 [] { return shown("businessProfileScreen") != nullptr; });
    openAccordion(QStringLiteral("sidebar:backup"), QStringLiteral("sidebar:backup/Backup To Computer"));
    clickSidebar("open the backup page", QStringLiteral("sidebar:backup/Backup To Computer"),
                 [] { return shown("syncBackupScreen") != nullptr; });
    clickSidebar("open the dashboard", QStringLiteral("sidebar:overview"),
                 [] { return shown("dashboard") != nullptr; });
  }

  // The sales register left alone: the longest stretch while nobody does anything.
  void idleOnSalesRegister() {
    openAccordion(QStringLiteral("sidebar:sales"), QStringLiteral("sidebar:sales/Sale Invoices"));
    settle();
    click(await(QStringLiteral("sidebar:sales/Sale Invoices")));
    if (!runUntil([] { return viewWithRows(shown("salesScreen")) != nullptr && !busy(); }, 30000))
      fail(QStringLiteral("the sales register did not open again"));
    settle();
    const char* name = "idle on the sales register (35 s)";
    probe().setStep(name);
    probe().restart();
    spin(kIdleMs);
    rows.push_back({name, -1, toMs(probe().longest())});
    std::fprintf(stderr, "  %-48s %8s     longest stretch %6.0f ms  (%d paints)\n", name, "-", rows.back().stretchMs,
                 probe().paints());
  }

  long long rssAfterStart = 0;

 private:
  QWidget& window_;
};

// One walk in this process, which was started for it; its rows go to `resultFile`.
int walkProcess(int argc, char** argv, const QString& resultFile, qint64 spawnedNs) {
  ProbedApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZelkBooks"));
  QApplication::setApplicationVersion(QString::fromLatin1(zelk::build::kVersion));
  // A blinking text cursor would be taken for the last paint of whatever gave it the focus.
  QApplication::setCursorFlashTime(0);
  probe().install();
  std::fprintf(stderr, "walk on the %s platform\n", qPrintable(QGuiApplication::platformName()));

  zelk::host::HostWindow window(zelk::host::HostProject{QStringLiteral(ZELK_BENCH_DATA_DIR), {}});
  Walk walk(window);
  try {
    if (!window.create(QStringLiteral("ZelkBooks - Accounts Simplified"), QPoint(10, 10), QSize(1366, 768)))
      fail(window.errorString());
    zelk::host::closeOnTerminationRequest(&window);
    window.showAtPlace();
    if (window.size() != QSize(1366, 768))
      fail(QStringLiteral("the window is %1 × %2, not 1366 × 768: the screen is too small (under Xvfb give it one, "
                          "xvfb-run -s \"-screen 0 1920x1080x24\")")
               .arg(window.width())
               .arg(window.height()));
    walk.start(spawnedNs);
    walk.salesRegister();
    walk.saleForEdit();
    walk.newSaleAndSave();
    walk.itemsAndParties();
    walk.reports(QDir::homePath());
    walk.settingsBackupDashboard();
    walk.idleOnSalesRegister();
  } catch (const WalkFailed& failed) {
    std::fprintf(stderr, "shell walk failed: %s\n", failed.what());
    // What the windows showed instead, by the names the walk finds widgets by.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (!top->isVisible()) continue;
      QStringList names;
      for (QWidget* w : top->findChildren<QWidget*>())
        if (w->isVisible() && !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
          names << w->objectName();
      names.removeDuplicates();
      std::fprintf(stderr, "shown in %s \"%s\": %s\n", top->metaObject()->className(), qPrintable(top->objectName()),
                   qPrintable(names.join(QStringLiteral(", "))));
    }
    return 3;
  }
  std::ofstream out(resultFile.toStdString());
  for (const Row& row : walk.rows) out << "row\t" << row.name << '\t' << row.answerMs << '\t' << row.stretchMs << '\n';
  out << "memory\t" << static_cast<double>(walk.rssAfterStart) / 1048576.0 << '\t'
      << static_cast<double>(bench_memory::statusBytes("VmHWM:")) / 1048576.0 << '\n';
  out << "platform\t" << QGuiApplication::platformName().toStdString() << '\n';
  out.close();
  probe().setStep("the close");
  window.close();
  QCoreApplication::processEvents();
  return 0;
}

// ---- The benchmark, which starts the walks ---------------------------------------------------

struct WalkResult {
  std::map<std::string, Row> rows;
  double rssMb = 0;
  double peakMb = 0;
  std::string platform;
};

std::vector<WalkResult>& walks() {
  static std::vector<WalkResult> all;
  return all;
}

std::string programPath;

// The books of the walks, made once; each walk gets a fresh copy in a home folder of its own.
struct Books {
  QTemporaryDir root;
  QString pristine;
  QString offscreenScreen;

  Books()
      : pristine(root.filePath(QStringLiteral("pristine/Documents"))),
        offscreenScreen(root.filePath(QStringLiteral("offscreen_screen.json"))) {
    QDir().mkpath(pristine);
    DBHelper& helper = DBHelper::instance();
    const QString folder = pristine;
    helper.setDocumentsLookup([folder] { return folder; });
    sql::Connection& db = helper.database();
    bench_books::Shape shape;
    shape.documents = 100000;
    shape.linesPerDocument = 4;
    shape.parties = 10000;
    shape.items = 10000;
    // The twelve months up to this one, so that this month's and this year's reports hold books.
    const QDate first = QDate::currentDate().addMonths(-11);
    shape.firstYear = first.year();
    shape.firstMonth = first.month();
    bench_books::fillCompany(db, helper.getActiveBusinessId(), shape);
    helper.setSetting("user_phone", "9876543210");
    helper.setSetting("is_registered", "true");
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    helper.closeDatabase();
    // The offscreen platform's own screen is 800 × 600, too small for the window.
    QFile screen(offscreenScreen);
    screen.open(QIODevice::WriteOnly);
    screen.write(R"({"screens": [{"name": "offscreen", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                 R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  }

  // A home folder holding a copy of the books in its Documents and an empty Downloads.
  QString freshHome(int walk) const {
    const QString home = root.filePath(QStringLiteral("walk%1").arg(walk));
    QDir(home).removeRecursively();
    QDir().mkpath(home + QStringLiteral("/Documents"));
    QDir().mkpath(home + QStringLiteral("/Downloads"));
    for (const QFileInfo& file : QDir(pristine).entryInfoList(QDir::Files))
      QFile::copy(file.absoluteFilePath(), home + QStringLiteral("/Documents/") + file.fileName());
    return home;
  }
};

Books& books() {
  static Books* made = new Books;
  return *made;
}

bool readWalk(const QString& file, WalkResult& result) {
  std::ifstream in(file.toStdString());
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    std::getline(fields, kind, '\t');
    if (kind == "row") {
      Row row;
      std::string answer, stretch;
      std::getline(fields, row.name, '\t');
      std::getline(fields, answer, '\t');
      std::getline(fields, stretch, '\t');
      row.answerMs = std::stod(answer);
      row.stretchMs = std::stod(stretch);
      result.rows[row.name] = row;
    } else if (kind == "memory") {
      fields >> result.rssMb >> result.peakMb;
    } else if (kind == "platform") {
      fields >> result.platform;
    }
  }
  return !result.rows.empty();
}

bool aWalkFailed = false;

void BM_ShellWalk(benchmark::State& state) {
  // A walk that failed fails the same way again.
  if (aWalkFailed) {
    state.SkipWithError("an earlier walk failed");
    return;
  }
  const Books& made = books();
  for (auto _ : state) {
    const int number = static_cast<int>(walks().size()) + 1;
    const QString home = made.freshHome(number);
    const QString resultFile = home + QStringLiteral("/walk.tsv");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    for (const char* xdg : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
      env.insert(QString::fromLatin1(xdg), home + QStringLiteral("/.") + QString::fromLatin1(xdg).mid(4).toLower());
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) && env.value(QStringLiteral("DISPLAY")).isEmpty())
      env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + made.offscreenScreen);
    QProcess walk;
    walk.setProcessEnvironment(env);
    walk.setProcessChannelMode(QProcess::ForwardedChannels);
    const qint64 spawned = nowNs();
    walk.start(QString::fromStdString(programPath), {QStringLiteral("--walk"), resultFile, QString::number(spawned)});
    const bool finished = walk.waitForFinished(10 * 60 * 1000);
    if (!finished) {
      walk.kill();
      walk.waitForFinished(5000);
      aWalkFailed = true;
      state.SkipWithError("the walk did not end within 10 minutes");
      return;
    }
    WalkResult result;
    if (walk.exitStatus() != QProcess::NormalExit || walk.exitCode() != 0 || !readWalk(resultFile, result)) {
      aWalkFailed = true;
      state.SkipWithError("the walk failed (its reason is above)");
      return;
    }
    double worstAnswer = 0, worstStretch = 0;
    for (const auto& [name, row] : result.rows) {
      worstAnswer = std::max(worstAnswer, name.rfind("start", 0) == 0 ? 0.0 : row.answerMs);
      worstStretch = std::max(worstStretch, row.stretchMs);
    }
    state.SetIterationTime(result.rows["start to an idle dashboard"].answerMs / 1000.0);
    state.counters["worst_answer_ms"] = worstAnswer;
    state.counters["worst_stretch_ms"] = worstStretch;
    state.counters["rss_after_start_mb"] = result.rssMb;
    state.counters["peak_mb"] = result.peakMb;
    walks().push_back(std::move(result));
  }
}
// Three walks unless --benchmark_repetitions says otherwise.
BENCHMARK(BM_ShellWalk)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void printTable() {
  const auto& all = walks();
  if (all.empty()) return;
  std::printf("\nMedians of %zu walks on the %s platform, 1366x768:\n\n", all.size(), all.front().platform.c_str());
  std::printf("| interaction | answer (ms) | longest stretch (ms) |\n|---|---|---|\n");
  for (const char* name : kRows) {
    std::vector<double> answers, stretches;
    for (const WalkResult& walk : all) {
      const auto row = walk.rows.find(name);
      if (row == walk.rows.end()) continue;
      if (row->second.answerMs >= 0) answers.push_back(row->second.answerMs);
      stretches.push_back(row->second.stretchMs);
    }
    const std::string answer = answers.empty() ? "-" : std::to_string(static_cast<long>(median(answers) + 0.5));
    std::printf("| %s | %s | %ld |\n", name, answer.c_str(), static_cast<long>(median(stretches) + 0.5));
  }
  std::vector<double> rss, peak;
  for (const WalkResult& walk : all) {
    rss.push_back(walk.rssMb);
    peak.push_back(walk.peakMb);
  }
  std::printf("\nResident after the start: %.0f MB; peak of the walk: %.0f MB\n", median(rss), median(peak));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--walk") {
    // Started as the program starts, so its fresh memory costs what it costs there.
    zelk::host::prepareProcess(argv);
    const QString resultFile = QString::fromLocal8Bit(argv[2]);
    const qint64 spawned = std::atoll(argv[3]);
    int appArgc = 1;
    const int code = walkProcess(appArgc, argv, resultFile, spawned);
    zelk::host::releaseProcess();
    return code;
  }
  programPath = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath().toStdString();
  QCoreApplication app(argc, argv);
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=" + std::to_string(kWalks);
  if (std::none_of(args.begin(), args.end(),
                   [](const char* a) { return std::string(a).rfind("--benchmark_repetitions", 0) == 0; }))
    args.push_back(repetitions.data());
  int benchArgc = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&benchArgc, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printTable();
  return 0;
}
