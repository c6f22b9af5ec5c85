#pragma once

#include "../../providers/database_state_fixture.h"
#include "core/utils/pin_record.h"
#include "providers/app_provider.h"
#include "support/test_env.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zelk::test {

// Screens of sign-in and the lock over a fresh database file; nobody is registered yet.
class AuthTest : public DatabaseStateTest {
 protected:
  static constexpr int kCheapPin = 10;

  void SetUp() override {
    qApp->setStyleSheet(theme::styleSheet());
    state = std::make_unique<AppProvider>(databaseServices());
    state->loadAllData(true);
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<QDialog*>(w)) w->deleteLater();
    }
    QApplication::processEvents();
  }

  // The PC's owner with the PIN 1234 (a cheap record) and the lock switched on.
  void registerWithPin(const QString& pin = QStringLiteral("1234")) {
    signInSharmaTraders();
    helper.setSetting("enable_passcode", "true");
    helper.setSetting("passcode_pin", PinRecord::make(pin, kCheapPin));
    state = std::make_unique<AppProvider>(databaseServices());
    state->loadAllData(true);
  }

  template <typename T>
  static T* topLevel(const char* objectName) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && w->objectName() == QLatin1String(objectName)) return qobject_cast<T*>(w);
    }
    return nullptr;
  }
  static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }
  static QString messageBarText(QWidget* anchor) {
    // The newest bar: a replaced one lingers until the event loop deletes it.
    const auto bars = anchor->window()->findChildren<QLabel*>(QStringLiteral("messageBar"), Qt::FindDirectChildrenOnly);
    return bars.isEmpty() ? QString() : bars.last()->text();
  }
  static void save(QWidget* widget, const char* name) {
    const QImage shot = widget->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(outputDir() + "/" + name + ".png"));
  }
  QString setting(const char* key) { return helper.getSetting(key).value_or(QString()); }

  std::unique_ptr<AppProvider> state;
};

}  // namespace zelk::test
