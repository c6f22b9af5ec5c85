#include "widgets/state_choice.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(StateChoice, ShowsTheStoredStateInAnySpellingAndKeepsAnUnknownOne) {
  const struct {
    const char* stored;
    const char* fallback;
    const char* shown;
    int count;
  } cases[] = {
      {"jammu and kashmir", "Delhi", "Jammu & Kashmir", 36},
      {"", "Maharashtra", "Maharashtra", 36},
      {"Sea View", "Delhi", "Sea View", 37},  // kept first, as it is
  };
  for (const auto& c : cases) {
    std::unique_ptr<QComboBox> box(zelk::newStateChoice("state", c.stored, c.fallback));
    EXPECT_EQ(box->currentText(), c.shown) << c.stored;
    EXPECT_EQ(zelk::chosenState(box.get()), c.shown) << c.stored;
    EXPECT_EQ(box->count(), c.count) << c.stored;
  }
}

TEST(StateChoice, AValidTypedGstinSetsTheStateAndARefusedOneIsMarked) {
  QWidget page;
  auto* gstin = new QLineEdit(&page);
  QComboBox* state = zelk::newStateChoice("state", "Delhi", "Delhi", &page);
  zelk::followGstinState(gstin, state)->setParent(&page);

  QTest::keyClicks(gstin, "29ABCDE1234F1Z5");  // Karnataka's code, but a wrong check character
  EXPECT_EQ(state->currentText(), "Delhi") << "only a valid GSTIN decides the state";
  const std::optional<QString> refused = zelk::refusedGstin(gstin);
  ASSERT_TRUE(refused);
  EXPECT_TRUE(refused->startsWith("GSTIN: This GSTIN's last character does not match")) << refused->toStdString();
  EXPECT_FALSE(gstin->styleSheet().isEmpty()) << "the field is marked";
  EXPECT_EQ(gstin->toolTip(), refused->mid(7));

  gstin->clear();
  QTest::keyClicks(gstin, "27aapfu0939f1zv");
  EXPECT_EQ(state->currentText(), "Maharashtra");
  EXPECT_TRUE(gstin->styleSheet().isEmpty()) << "the mark goes once the text is good";
  EXPECT_FALSE(zelk::refusedGstin(gstin));

  gstin->clear();
  EXPECT_FALSE(zelk::refusedGstin(gstin)) << "the field is optional";
  EXPECT_EQ(state->currentText(), "Maharashtra") << "clearing the GSTIN leaves the state as chosen";

  // A field with no State beside it loses its mark the same way, however often it was refused.
  QLineEdit alone;
  alone.setText("27AAPFU");
  ASSERT_TRUE(zelk::refusedGstin(&alone));
  ASSERT_TRUE(zelk::refusedGstin(&alone));
  alone.setText("27AAPFU0");
  EXPECT_FALSE(alone.styleSheet().isEmpty()) << "still wrong, still marked";
  alone.clear();
  EXPECT_TRUE(alone.styleSheet().isEmpty());
  EXPECT_TRUE(alone.toolTip().isEmpty());
}

// A valid GSTIN decides the state a record is saved with: while the field holds one, the choice
// shows that state and cannot be changed, and the note under it says why, before any save.
TEST(StateChoice, AValidGstinLocksTheStateAndSaysWhy) {
  const struct {
    const char* gstin;
    bool locked;
    const char* shown;
    const char* note;
  } cases[] = {
      {"27AAPFU0939F1ZV", true, "Maharashtra", "The state follows the GSTIN: its code 27 is Maharashtra."},
      {"0717UNO00157UNO", true, "Delhi", "The state follows the GSTIN: its code 07 is Delhi."},  // a UIN
      {"07DELA12345B1DE", true, "Delhi", "The state follows the GSTIN: its code 07 is Delhi."},  // TDS
      // A code that no choice offers is still shown as the registration names it.
      {"97AAPFU0939F1ZO", true, "Other Territory", "The state follows the GSTIN: its code 97 is Other Territory."},
      {"29AAPFU0939F1ZV", false, "Manipur", ""},  // a wrong check character decides nothing
      {"", false, "Manipur", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gstin);
    QWidget page;
    auto* gstin = new QLineEdit(c.gstin, &page);
    QComboBox* state = zelk::newStateChoice("company:state", "Manipur", "Delhi");
    QWidget* field = zelk::followGstinState(gstin, state);
    field->setParent(&page);
    page.show();
    EXPECT_EQ(state->parentWidget(), field) << "the note stands with the choice";
    EXPECT_EQ(state->currentText(), c.shown);
    EXPECT_EQ(state->isEnabled(), !c.locked);
    auto* note = field->findChild<QLabel*>("company:state:gstinNote");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->isVisible(), c.locked);
    EXPECT_EQ(note->text(), c.note);
  }

  // Typed and cleared again: the choice is free once no GSTIN decides it.
  QWidget page;
  auto* gstin = new QLineEdit(&page);
  QComboBox* state = zelk::newStateChoice("state", "Manipur", "Delhi");
  zelk::followGstinState(gstin, state)->setParent(&page);
  QTest::keyClicks(gstin, "27AAPFU0939F1ZV");
  EXPECT_FALSE(state->isEnabled());
  gstin->clear();
  EXPECT_TRUE(state->isEnabled());
  EXPECT_EQ(state->currentText(), "Maharashtra") << "the state the GSTIN set stays until the user picks another";
}

}  // namespace
