#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A picture a screen names but the build does not ship shows its stand-in on every PC. Every
// image a screen or widget loads, from the bundled assets ("images/x.png", beside the library)
// or from the resources (":/assets/images/x.png"), is shipped.
TEST(ScreenImages, EveryImageAScreenLoadsIsShipped) {
  const QString root = QDir::cleanPath(QStringLiteral(ZELK_TEST_SOURCE_DIR "/../.."));
  const QRegularExpression named(
      QStringLiteral("\"((?::/assets/)?images/[A-Za-z0-9_./-]+\\.(?:png|jpg|jpeg|svg|webp))\""));
  int images = 0;
  for (const char* folder : {"src/app/screens", "src/app/widgets"}) {
    QDirIterator it(root + '/' + QString::fromLatin1(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
      const QString text = QString::fromUtf8(file.readAll());
      for (auto m = named.globalMatch(text); m.hasNext();) {
        const QString path = m.next().captured(1);
        ++images;
        const bool resource = path.startsWith(QLatin1Char(':'));
        const bool shipped = resource ? QFile::exists(path) : QFile::exists(root + QStringLiteral("/assets/") + path);
        EXPECT_TRUE(shipped) << file.fileName().toStdString() << " loads " << path.toStdString()
                             << (resource ? ", which no resource file holds" : ", which assets/ does not hold");
      }
    }
  }
  EXPECT_GT(images, 2) << "no image names were found under " << root.toStdString();
}

}  // namespace
