#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The layers include only downwards: what lies below the state never includes it or a screen,
// and the records and the core include no service or widget. A file that breaks this closes a
// loop through the state (and through every service the state holds).
TEST(Layers, NoFolderIncludesALayerAboveIt) {
  struct Rule {
    const char* folder;
    QStringList forbidden;
  };
  const QStringList aboveServices{"providers/", "screens/"};
  const QStringList aboveCore{"providers/", "screens/", "services/", "widgets/"};
  const Rule rules[] = {
      {"services", aboveServices}, {"widgets", aboveServices}, {"utils", aboveServices},
      {"platform", aboveServices}, {"core", aboveCore},        {"models", aboveCore},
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

}  // namespace
