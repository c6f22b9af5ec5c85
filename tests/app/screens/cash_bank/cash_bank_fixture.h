#pragma once

#include "../../providers/database_state_fixture.h"
#include "../../screens/shell/shell_fixture.h"
#include "screens/cash_bank/cash_bank_dialog.h"
#include "screens/cash_bank/cash_bank_screen.h"
#include "widgets/theme.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace zelk::test {

// The state over a fresh database file, with time stopped at 14/12/2026, 03:15 PM, and a
// window that holds one cash and bank page.
class CashBankTest : public DatabaseStateTest {
 protected:
  std::unique_ptr<AppProvider> state;
  std::unique_ptr<QWidget> window;
  CashBankScreen* screen = nullptr;
  int backs = 0;

  CashBankTest() { clock.set(QDateTime(QDate(2026, 12, 14), QTime(15, 15)).toMSecsSinceEpoch()); }

  void SetUp() override {
    DatabaseStateTest::SetUp();
    theme::apply();
  }
  void TearDown() override {
    window.reset();
    state.reset();
  }

  AppProvider& makeState() {
    state = std::make_unique<AppProvider>(databaseServices());
    state->loadAllData(true);
    return *state;
  }
  // The state over other books than the database file.
  AppProvider& makeStateOver(BooksStore& store) {
    state = std::make_unique<AppProvider>(scriptedServices(store, sync, identity, drive, clock, timers));
    state->loadAllData(true);
    return *state;
  }

  // The page in a window of `size`; `pushed` gives it the app bar of a page opened on its own.
  CashBankScreen& makeScreen(const QString& title, QSize size = {1366, 768}, bool pushed = false) {
    if (!state) makeState();
    window = std::make_unique<QWidget>();
    window->resize(size);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    CashBankScreen::Services services;
    services.clock = &clock;
    services.timers = &timers;
    if (pushed) services.back = [this] { ++backs; };
    screen = new CashBankScreen(*state, title, services);
    layout->addWidget(screen);
    window->show();
    settle();
    return *screen;
  }

  template <class View>
  View& view() {
    auto* v = qobject_cast<View*>(screen->view());
    EXPECT_NE(v, nullptr);
    return *v;
  }

  // Runs the folded notices and the events they cause.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      timers.advance(0);
      QApplication::processEvents();
    }
  }

  // The dialog of that type the page has open, or null.
  template <class Dialog>
  Dialog* openDialog() {
    Dialog* found = nullptr;
    for (Dialog* d : window->findChildren<Dialog*>())
      if (d->isVisible()) found = d;
    return found;
  }

  // Types into the dialog's fields and presses its confirming button.
  void fillAndConfirm(CashBankDialog* dialog, std::initializer_list<std::pair<const char*, QString>> fields) {
    ASSERT_NE(dialog, nullptr);
    for (const auto& [name, text] : fields) {
      QLineEdit* edit = dialog->field(QString::fromLatin1(name));
      ASSERT_NE(edit, nullptr) << name;
      edit->setText(text);
    }
    dialog->confirmButton()->click();
    settle();
  }

  static QStringList actionTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) texts << a->text();
    return texts;
  }
  static void trigger(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions()) {
      if (a->text() == text) {
        a->trigger();
        return;
      }
    }
    ADD_FAILURE() << "no entry " << text.toStdString();
  }

  QString messageBarText(QWidget* in = nullptr) const {
    QWidget* root = in ? in : window.get();
    QString text;
    for (auto* bar : root->findChildren<QLabel*>(QStringLiteral("messageBar"))) text = bar->text();
    return text;
  }

  // Writes the picture for a person to look at and answers it for the test's own checks.
  QImage screenshot(QWidget* widget, const QString& name) {
    const QString dir = outputDir() + "/cash_bank";
    QDir().mkpath(dir);
    const QImage image = widget->grab().toImage();
    image.save(dir + "/" + name + ".png");
    return image;
  }

  template <class T>
  T* child(const char* name) {
    return window->findChild<T*>(QString::fromLatin1(name));
  }
};

}  // namespace zelk::test
