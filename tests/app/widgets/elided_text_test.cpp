#include "widgets/elided_label.h"
#include "widgets/fitted_columns.h"
#include "widgets/theme.h"

#include "support/test_env.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

void settle() {
  for (int i = 0; i < 4; ++i) QApplication::processEvents();
}

// The pictographs of the labels come from the font in the application's own data folder, and
// every text falls back on it.
TEST(InterfaceMarksTest, EveryMarkOfTheLabelsIsInTheShippedFont) {
  theme::apply();
  ASSERT_TRUE(theme::symbolFontFile().startsWith(dataFolder())) << theme::symbolFontFile().toStdString();
  const QRawFont shipped(theme::symbolFontFile(), 16);
  ASSERT_TRUE(shipped.isValid()) << theme::symbolFontFile().toStdString();
  ASSERT_FALSE(theme::symbolFontFamily().isEmpty());
  EXPECT_TRUE(QApplication::font().families().contains(theme::symbolFontFamily()));
  const std::pair<const char*, char32_t> marks[] = {
      {"MULTI CURRENCY 👑", U'👑'}, {"💤 Dead Stock", U'💤'}, {"✨ Smart AI Auto-Fill", U'✨'},
      {"📄 ADD DOCUMENT", U'📄'},   {"🔗 Live Khata Passbook", U'🔗'}, {"⏳ Expiring", U'⏳'},
      {"⚠ Low Stock", U'⚠'},       {"📋 Item Details", U'📋'},
  };
  for (const auto& [text, mark] : marks) {
    EXPECT_TRUE(shipped.supportsCharacter(uint(mark))) << text;
    // Laid out in the application's font, the mark is drawn by a real glyph, not the box.
    QTextLayout layout(QString::fromUtf8(text), QApplication::font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    bool drawn = false;
    for (const QGlyphRun& run : layout.glyphRuns())
      if (run.rawFont().supportsCharacter(uint(mark)) && !run.glyphIndexes().contains(0)) drawn = true;
    EXPECT_TRUE(drawn) << text;
  }
}

// Long texts are cut with an ellipsis inside the room they have, short ones stay whole, and
// neither widens the row they stand in.
TEST(ElidedTextTest, LongTextsAreCutWithAnEllipsisAndLeaveTheRowItsWidth) {
  theme::apply();
  const QString longName = QStringLiteral("Shree Ganesh Kirana and General Provision Stores Private Limited");
  const QString shortName = QStringLiteral("Mehta Stores");
  for (const QString& name : {longName, shortName}) {
    QWidget row;
    auto* line = new QHBoxLayout(&row);
    auto* label = new ElidedLabel(name);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* button = new QPushButton;
    auto* buttonRow = new QHBoxLayout(button);
    buttonRow->setContentsMargins(0, 0, 8, 0);
    buttonRow->addStretch(1);
    auto* badge = new QLabel(QStringLiteral("OPEN"));
    buttonRow->addWidget(badge);
    keepButtonTextElided(button, name);
    line->addWidget(label);
    line->addWidget(button);
    line->addStretch(1);
    EXPECT_LT(row.minimumSizeHint().width(), 200) << "the texts ask for no room they cannot give up";
    row.resize(360, 60);
    row.show();
    settle();
    const bool cut = name == longName;
    for (const QString& shown : {label->text(), button->text()}) {
      EXPECT_EQ(shown.endsWith(QChar(0x2026)), cut) << shown.toStdString();
      if (!cut) EXPECT_EQ(shown, name);
    }
    EXPECT_EQ(label->fullText(), name);
    EXPECT_EQ(button->toolTip(), name);
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
    // The button's text ends before the badge on it begins.
    const int textEnd = button->width() / 2 + button->fontMetrics().horizontalAdvance(button->text()) / 2;
    EXPECT_LE(textEnd, badge->geometry().left() + 2) << button->text().toStdString();
  }
}

TEST(FittedColumnsTest, TheKeptColumnStaysWholeAndTheOthersShareTheShortfall) {
  const std::vector<int> preferred{100, 150, 200, 110, 190};
  struct Case {
    int room;
    std::vector<int> widths;
  };
  const Case cases[] = {
      {1200, {100, 150, 650, 110, 190}},  // room to spare: the stretched column takes it
      {750, {100, 150, 200, 110, 190}},   // exactly the preferred widths
      {590, {68, 102, 140, 75, 190}},     // short: all but the kept column give up a third
      {300, {64, 64, 140, 64, 190}},      // far too short: every shrinking column at its floor
  };
  for (const Case& c : cases)
    EXPECT_EQ(fittedColumnWidths(preferred, 2, 4, c.room, 140, 64), c.widths) << c.room;

  QStandardItemModel model(3, 5);
  QTableView table;
  table.setModel(&model);
  fitColumnsToView(&table, preferred, 2, 4);
  table.resize(700, 300);
  table.show();
  settle();
  EXPECT_EQ(table.columnWidth(4), 190);
  int total = 0;
  for (int column = 0; column < 5; ++column) total += table.columnWidth(column);
  EXPECT_LE(total, table.viewport()->width()) << "the last column is in sight";
}

}  // namespace
}  // namespace zelk::test
