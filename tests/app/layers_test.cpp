#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The layers include only downwards: the state includes no screen, what lies below the state
// never includes it or a screen, the services include no widget, the records and the core
// include no service or widget, and the records include nothing of the core either. A file that
// breaks this closes a loop through the state (and through every service the state holds).
TEST(Layers, NoFolderIncludesALayerAboveIt) {
  struct Rule {
    const char* folder;
    QStringList forbidden;
  };
  const QStringList aboveServices{"providers/", "screens/"};
  const QStringList aboveWidgets{"providers/", "screens/", "widgets/"};
  const QStringList aboveCore{"providers/", "screens/", "services/", "widgets/"};
  // The records are the floor: what they need (the row map, the date readers) is theirs.
  const QStringList aboveModels{"providers/", "screens/", "services/", "widgets/", "core/"};
  const Rule rules[] = {
      {"services", aboveWidgets}, {"widgets", aboveServices}, {"utils", aboveServices},    {"platform", aboveServices},
      {"core", aboveCore},        {"models", aboveModels},    {"providers", {"screens/"}},
  };
  const QString app = QDir::cleanPath(QStringLiteral(ZELK_TEST_SOURCE_DIR "/../../src/app"));
  const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                   QRegularExpression::MultilineOption);
  int files = 0;
  for (const Rule& rule : rules) {
    QDirIterator it(app + '/' + QString::fromLatin1(rule.folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
      ++files;
      const QString text = QString::fromUtf8(file.readAll());
      for (auto m = include.globalMatch(text); m.hasNext();) {
        const QString path = m.next().captured(1);
        for (const QString& above : rule.forbidden)
          EXPECT_FALSE(path.startsWith(above)) << file.fileName().toStdString() << " includes " << path.toStdString();
      }
    }
  }
  EXPECT_GT(files, 100) << "the source folders were not found under " << app.toStdString();
}

// The services, the core and the records show no window: none of them includes a Qt Widgets
// class (nor a print dialog) or declares one to take it as a parameter. What asks the user or
// shows an outcome is a screen or a widget that calls them and hands them the answer.
TEST(Layers, ServicesCoreAndRecordsUseNoWidgets) {
  const QString headers = QLibraryInfo::path(QLibraryInfo::HeadersPath);
  // The class headers (`QWidget`, `QDialog`…), not the lower-case files: a few of those only
  // forward to Qt Gui.
  QStringList widgetClasses = QDir(headers + QStringLiteral("/QtWidgets")).entryList({QStringLiteral("Q*")}, QDir::Files);
  ASSERT_GT(widgetClasses.size(), 100) << "the Qt Widgets headers were not found under " << headers.toStdString();
  widgetClasses << QStringLiteral("QAbstractPrintDialog") << QStringLiteral("QPageSetupDialog")
                << QStringLiteral("QPrintDialog") << QStringLiteral("QPrintPreviewDialog")
                << QStringLiteral("QPrintPreviewWidget");
  const QSet<QString> forbidden(widgetClasses.begin(), widgetClasses.end());
  const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+<(?:Qt\\w+/)?(\\w+)>"),
                                   QRegularExpression::MultilineOption);
  const QRegularExpression declared(QStringLiteral("^\\s*class\\s+(Q\\w+)\\s*;"), QRegularExpression::MultilineOption);
  const QString app = QDir::cleanPath(QStringLiteral(ZELK_TEST_SOURCE_DIR "/../../src/app"));
  int files = 0;
  for (const char* folder : {"services", "core", "models"}) {
    QDirIterator it(app + '/' + QString::fromLatin1(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
      ++files;
      const QString text = QString::fromUtf8(file.readAll());
      for (const QRegularExpression* pattern : {&include, &declared}) {
        for (auto m = pattern->globalMatch(text); m.hasNext();) {
          const QString name = m.next().captured(1);
          EXPECT_FALSE(forbidden.contains(name)) << file.fileName().toStdString() << " names " << name.toStdString();
        }
      }
    }
  }
  EXPECT_GT(files, 100) << "the source folders were not found under " << app.toStdString();
}

// The screen areas stand on one floor. An area reaches another only through what they share
// (`screens/shared`, `screens/billing_shared`, which reach no area themselves) or through the
// door of an editor that several areas open; the shell, the frame around every page, builds
// them all. Sign-in and the shell are reached from no area: what an area needs of them lives
// in the shared folder.
TEST(Layers, ScreenAreasReachEachOtherOnlyThroughWhatTheyShare) {
  const QStringList shared{QStringLiteral("shared"), QStringLiteral("billing_shared")};
  const QStringList doors{
      QStringLiteral("items/add_item_dialog.h"),
      QStringLiteral("parties/add_party_dialog.h"),
      QStringLiteral("parties/party_document_actions.h"),
      QStringLiteral("cash_bank/bank_account_dialog.h"),
      QStringLiteral("settings/business_profile_dialog.h"),
      QStringLiteral("loyalty/loyalty_dialogs.h"),
  };
  const QString screens = QDir::cleanPath(QStringLiteral(ZELK_TEST_SOURCE_DIR "/../../src/app/screens"));
  const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"screens/(([^/\"]+)/[^\"]+)\""),
                                   QRegularExpression::MultilineOption);
  int files = 0;
  QDirIterator it(screens, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString area = QDir(screens).relativeFilePath(path).section('/', 0, 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    ++files;
    if (area == QLatin1String("shell")) continue;
    const QString text = QString::fromUtf8(file.readAll());
    for (auto m = include.globalMatch(text); m.hasNext();) {
      const auto match = m.next();
      const QString target = match.captured(2);
      if (target == area) continue;
      const bool allowed = shared.contains(target) || (!shared.contains(area) && doors.contains(match.captured(1)));
      EXPECT_TRUE(allowed) << path.toStdString() << " includes screens/" << match.captured(1).toStdString();
    }
  }
  EXPECT_GT(files, 100) << "the screens were not found under " << screens.toStdString();
}

// The shell and the sign-in are the top of the application: below them only the library's
// entry reaches them.
TEST(Layers, OnlyTheEntryReachesTheShellAndTheSignIn) {
  const QString app = QDir::cleanPath(QStringLiteral(ZELK_TEST_SOURCE_DIR "/../../src/app"));
  const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"(screens/(shell|auth)/[^\"]+)\""),
                                   QRegularExpression::MultilineOption);
  const QStringList entry{QStringLiteral("main.cpp"), QStringLiteral("zelk_books_app.cpp")};
  QDirIterator it(app, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
  int reached = 0;
  while (it.hasNext()) {
    const QString path = it.next();
    const QString relative = QDir(app).relativeFilePath(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    for (auto m = include.globalMatch(text); m.hasNext();) {
      const auto match = m.next();
      const QString own = QStringLiteral("screens/") + match.captured(2) + '/';
      if (relative.startsWith(own)) continue;
      ++reached;
      EXPECT_TRUE(entry.contains(relative))
          << relative.toStdString() << " includes " << match.captured(1).toStdString();
    }
  }
  EXPECT_GT(reached, 0) << "the entry was not found under " << app.toStdString();
}

}  // namespace
