/*
 * Puts the sale editor into a bare window of a given size and offers what the tests need to work
 * it: finding widgets by name, running queued events, answering modal dialogs and taking pictures.
 * openEditor() comes first, since the other helpers look into the window it creates.
 */
#pragma once

#include "sale_editor_fixture.h"

#include "screens/sales/create_sale_screen.h"
#include "support/fake_platform.h"
#include "support/test_env.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace zelk::test {

// The sale editor alone in a window of a chosen size, opened on 10 Jan 2026 at 10:30.
class NarrowSaleTest : public SaleEditorTest {
 protected:
  // Owns the editor through its layout, so `screen` is valid only as long as this window is.
  std::unique_ptr<QWidget> window;
  CreateSaleScreen* screen = nullptr;
  int closed = 0;

  void SetUp() override {
    SaleEditorTest::SetUp();
    theme::apply();
  }
  // The editor refers to the app, so it goes first.
  void TearDown() override { window.reset(); }

  CreateSaleScreen& openEditor(QSize size, SaleEditorInputs in = {}) {
    window = std::make_unique<QWidget>();
    window->resize(size);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    SaleEditorServices s = services();
    // A fixed clock keeps dates in the expected texts stable.
    s.now = [] { return QDateTime(QDate(2026, 1, 10), QTime(10, 30)); };
    screen = new CreateSaleScreen(*app, std::move(in), s);
    QObject::connect(screen, &CreateSaleScreen::closeRequested, [this] { ++closed; });
    layout->addWidget(screen);
    window->show();
    window->activateWindow();
    settle();
    return *screen;
  }

  static void settle() {
    // Handling one event may queue another, hence several rounds.
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
  }

  template <typename Widget>
  Widget* find(const char* name) const {
    return window ? window->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
  }

  // The text of the newest message bar.
  QString message() const {
    const auto bars = window->findChildren<QLabel*>(QStringLiteral("messageBar"));
    return bars.isEmpty() ? QString() : bars.back()->text();
  }

  // Runs `act` on the next modal dialog of type D once it is open.
  template <typename D>
  static void whenOpen(std::function<void(D*)> act) {
    // The timer fires inside the dialog's own event loop, so call this before the click that opens
    // it. It looks only once.
    QTimer::singleShot(0, [act] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) {
          act(d);
          return;
        }
      }
    });
  }

  void screenshot(const QString& name) {
    settle();
    const QString dir = outputDir() + "/sales";
    QDir().mkpath(dir);
    const QImage image = window->grab().toImage();
    ASSERT_TRUE(image.save(dir + "/" + name + ".png"));
    // Samples every seventh pixel; a blank picture would have too few colours.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
      for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8);
  }
};

}  // namespace zelk::test
