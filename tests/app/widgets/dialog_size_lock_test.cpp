#include "widgets/dialog_size_lock.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zelk::test {
namespace {

bool fixed(const QWidget& w) { return w.minimumSize() == w.maximumSize(); }

// The window manager draws a resize handle, with its grips, only on a window whose size may
// change: a dialog of fixed content must say its size is fixed.
TEST(DialogSizeLock, ADialogKeepsItsSizeButGrowsForMoreContent) {
  DialogSizeLock lock;
  struct Case {
    const char* what;
    std::function<void(QDialog&)> make;
    bool locked;
  };
  const Case cases[] = {
      {"a question", [](QDialog&) {}, true},
      {"a preview", [](QDialog& d) { d.setProperty(kResizableDialog, true); }, false},
      {"a frameless sheet", [](QDialog& d) { d.setWindowFlag(Qt::FramelessWindowHint); }, false},
  };
  for (const Case& c : cases) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(QStringLiteral("Are you sure?"));
    layout->addWidget(text);
    c.make(dialog);
    dialog.installEventFilter(&lock);
    dialog.resize(320, 120);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(fixed(dialog), c.locked) << c.what;
    if (!c.locked) continue;
    EXPECT_EQ(dialog.size(), QSize(320, 120)) << "it keeps the size it opened with";
    // A longer message needs more room than it opened with: the dialog grows and stays fixed.
    text->setText(QStringLiteral("A line that needs more room than the dialog opened with, and more, and more again."));
    auto* more = new QLabel(QStringLiteral("Another line"));
    more->setMinimumHeight(200);
    layout->addWidget(more);
    for (int round = 0; round < 3; ++round) QApplication::processEvents();  // the new line shows on a later turn
    EXPECT_GE(dialog.height(), 200) << c.what;
    EXPECT_TRUE(fixed(dialog)) << c.what;
  }
  QFileDialog files;
  files.setOption(QFileDialog::DontUseNativeDialog);
  files.installEventFilter(&lock);
  files.show();
  QApplication::processEvents();
  EXPECT_FALSE(fixed(files)) << "the system's file dialog stays resizable";
}

}  // namespace
}  // namespace zelk::test
