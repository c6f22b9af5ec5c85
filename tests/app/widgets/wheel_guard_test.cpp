#include "widgets/wheel_guard.h"

#include "app/screens/purchases/purchase_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <functional>
#include <memory>

namespace zelk::test {
namespace {

// One notch of a mouse wheel turned down over the middle of `over`, delivered as the window
// system delivers it: to the innermost widget there (a spin box's text field), then on to its
// parents while none takes it.
void turnWheelDown(QWidget* over) {
  QPoint at = over->rect().center();
  QWidget* target = over;
  if (QWidget* child = over->childAt(at)) {
    at = child->mapFrom(over, at);
    target = child;
  }
  QWheelEvent wheel(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  // Only a turn from the window system travels on to the parents; sendEvent would mark it as
  // the program's own.
  QSpontaneKeyEvent::setSpontaneous(&wheel);
  qApp->notify(target, &wheel);
  QApplication::processEvents();
}

void focusOn(QWidget* field) {
  field->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(field->window()));
  field->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(field->hasFocus());
}

// A field of each kind whose value the wheel turns, standing in a page taller than its window,
// below a text field that has the focus.
class WheelGuardTest : public ::testing::Test {
 protected:
  std::unique_ptr<QScrollArea> page;
  QLineEdit* typing = nullptr;

  void SetUp() override { installWheelGuard(); }

  template <class Field>
  Field* showInPage(Field* field) {
    page = std::make_unique<QScrollArea>();
    page->setWidgetResizable(true);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    typing = new QLineEdit;
    column->addWidget(typing);
    column->addSpacing(300);
    column->addWidget(field);
    column->addSpacing(1200);
    page->setWidget(body);
    page->resize(400, 500);
    page->show();
    focusOn(typing);
    page->verticalScrollBar()->setValue(200);
    return field;
  }
};

struct FieldKind {
  const char* name;
  std::function<QWidget*()> make;
  std::function<QString(QWidget*)> value;
};

const std::vector<FieldKind>& fieldKinds() {
  static const std::vector<FieldKind> kinds = {
      {"choice box",
       [] {
         auto* box = new QComboBox;
         box->addItems({"Eligible for ITC", "Ineligible for ITC", "Ineligible Others"});
         return box;
       },
       [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); }},
      {"editable choice box",
       [] {
         auto* box = new QComboBox;
         box->setEditable(true);
         box->addItems({"Bag", "Box", "Kg"});
         return box;
       },
       [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); }},
      {"spin box",
       [] {
         auto* box = new QSpinBox;
         box->setValue(5);
         return box;
       },
       [](QWidget* w) { return QString::number(static_cast<QSpinBox*>(w)->value()); }},
      {"decimal spin box",
       [] {
         auto* box = new QDoubleSpinBox;
         box->setValue(5);
         return box;
       },
       [](QWidget* w) { return QString::number(static_cast<QDoubleSpinBox*>(w)->value()); }},
      {"date field",
       [] { return new QDateEdit(QDate(2026, 1, 10)); },
       [](QWidget* w) { return static_cast<QDateEdit*>(w)->date().toString(Qt::ISODate); }},
  };
  return kinds;
}

TEST_F(WheelGuardTest, AFieldWithoutFocusLetsThePageScrollAndKeepsItsValue) {
  for (const FieldKind& kind : fieldKinds()) {
    SCOPED_TRACE(kind.name);
    QWidget* field = showInPage(kind.make());
    const QString before = kind.value(field);
    ASSERT_FALSE(field->hasFocus());
    turnWheelDown(field);
    EXPECT_EQ(kind.value(field), before);
    EXPECT_GT(page->verticalScrollBar()->value(), 200);
    // Nor did the turn hand it the focus, which the next turn would have used.
    EXPECT_FALSE(field->hasFocus());
  }
}

TEST_F(WheelGuardTest, AFieldBeingEditedTakesTheWheel) {
  for (const FieldKind& kind : fieldKinds()) {
    SCOPED_TRACE(kind.name);
    QWidget* field = showInPage(kind.make());
    const QString before = kind.value(field);
    focusOn(field);
    turnWheelDown(field);
    EXPECT_NE(kind.value(field), before);
    EXPECT_EQ(page->verticalScrollBar()->value(), 200);
  }
}

TEST(WheelGuardInstall, OneGuardServesTheWholeApplication) {
  installWheelGuard();
  installWheelGuard();
  EXPECT_EQ(qApp->findChildren<WheelGuard*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

// Scrolling a bill past "Eligible for ITC" leaves the choice alone.
class PurchaseWheelTest : public PurchaseScreenTest {
 protected:
  void SetUp() override {
    PurchaseScreenTest::SetUp();
    installWheelGuard();
  }
};

TEST_F(PurchaseWheelTest, ScrollingOverTheItcChoiceScrollsTheBillAndChangesNothing) {
  open(1366, QStringLiteral("Purchase Bills"), std::nullopt, false, 500);
  auto* body = find<QScrollArea>("purchase:body");
  auto* itc = find<QComboBox>("purchase:itc");
  ASSERT_TRUE(body && itc && itc->isVisible());
  ASSERT_GT(body->verticalScrollBar()->maximum(), 0);
  body->ensureWidgetVisible(itc);
  QApplication::processEvents();
  const int scrolled = body->verticalScrollBar()->value();
  ASSERT_LT(scrolled, body->verticalScrollBar()->maximum());
  ASSERT_FALSE(itc->hasFocus());
  const QString itcBefore = itc->currentText();
  const QString draftBefore = screen->editor().draft().itcEligibility;

  turnWheelDown(itc);
  EXPECT_EQ(itc->currentText(), itcBefore);
  EXPECT_EQ(screen->editor().draft().itcEligibility, draftBefore);
  EXPECT_GT(body->verticalScrollBar()->value(), scrolled);

  // Chosen with a click first, the box takes the wheel.
  body->ensureWidgetVisible(itc);
  QApplication::processEvents();
  focusOn(itc);
  const int held = body->verticalScrollBar()->value();
  turnWheelDown(itc);
  EXPECT_NE(itc->currentText(), itcBefore);
  EXPECT_EQ(body->verticalScrollBar()->value(), held);
}

}  // namespace
}  // namespace zelk::test
