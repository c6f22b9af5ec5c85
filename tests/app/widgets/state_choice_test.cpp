#include "widgets/state_choice.h"

#include <QComboBox>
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
  zelk::followGstinState(gstin, state);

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

}  // namespace
