#include "app/app_entry.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QMainWindow>
#include <QScreen>
#include <QTextStream>

#include <string>
#include <vector>

namespace {

QString libraryPath() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/libapp.so"));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZelkBooks"));
  QApplication::setApplicationVersion(QStringLiteral(ZELK_VERSION));

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("ZelkBooks - Accounts Simplified"));
  window.setGeometry(10, 10, 1366, 768);

  QLibrary library(libraryPath());
  auto entry = reinterpret_cast<AppEntryFunction>(library.resolve(kAppEntrySymbol));
  if (!entry) {
    QTextStream(stderr) << "Cannot load the application library: " << library.errorString() << '\n';
    return 1;
  }

  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  std::vector<const char*> pointers;
  for (const auto& a : args) pointers.push_back(a.c_str());
  if (entry(static_cast<int>(pointers.size()), pointers.data(), &window) != 0) return 1;

  window.show();
  return application.exec();
}
