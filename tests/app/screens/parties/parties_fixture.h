#pragma once

#include "../../services/party_books.h"
#include "screens/parties/parties_screen.h"
#include "support/shown_dialog.h"
#include "support/test_env.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace zelk::test {

// The parties page (or a dialog) in a window of a chosen width over a fresh database.
class PartiesPageTest : public PartyBooksTest {
 protected:
  std::unique_ptr<QWidget> window;
  PartiesScreen* screen = nullptr;
  QStringList unavailable;

  void SetUp() override {
    PartyBooksTest::SetUp();
    theme::apply();
  }
  void TearDown() override {
    window.reset();
    PartyBooksTest::TearDown();
  }

  QWidget& host(int width, int height = 760) {
    window = std::make_unique<QWidget>();
    window->resize(width, height);
    new QVBoxLayout(window.get());
    window->layout()->setContentsMargins(0, 0, 0, 0);
    window->show();
    QApplication::processEvents();
    return *window;
  }

  PartiesScreen& open(int width, int height = 760) {
    host(width, height);
    PartiesScreen::Services services;
    services.timers = &timers;
    services.clock = &clock;
    services.notAvailable = [this](const QString& what) { unavailable << what; };
    screen = new PartiesScreen(*state, services);
    window->layout()->addWidget(screen);
    QApplication::processEvents();
    return *screen;
  }

  // Lets the page take the state's notices.
  void settle() {
    timers.advance(1);
    QApplication::processEvents();
  }

  // The message bar's text in the window of `anchor`, empty when none shows.
  static QString messageIn(QWidget* anchor) {
    const auto bars = anchor->window()->findChildren<QLabel*>(QStringLiteral("messageBar"), Qt::FindDirectChildrenOnly);
    return bars.isEmpty() ? QString() : bars.last()->text();
  }

  void screenshot(QWidget& widget, const QString& name) {
    QApplication::processEvents();
    const QImage image = widget.grab().toImage();
    ASSERT_FALSE(image.isNull());
    image.save(outputDir() + "/" + name + ".png");
  }

  // Runs `answer` on the next modal dialog.
  template <class F>
  static void whenModal(F answer) {
    QTimer::singleShot(0, [answer] {
      if (QWidget* modal = shownDialog()) answer(modal);
    });
  }
};

}  // namespace zelk::test
