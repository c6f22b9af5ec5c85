#include "core/utils/asset_path.h"
#include "widgets/elided_label.h"
#include "widgets/fitted_columns.h"
#include "widgets/theme.h"

#include "support/test_env.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextLayout>
#include <QVBoxLayout>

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
    auto* column = new QVBoxLayout(&row);
    auto* line = new QHBoxLayout;
    column->addLayout(line);
    auto* label = new ElidedLabel(name);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Left-aligned as the sidebar's entries are.
    auto* button = new QPushButton;
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 6px 10px; border: none; }"));
    auto* buttonRow = new QHBoxLayout(button);
    buttonRow->setContentsMargins(0, 0, 8, 0);
    buttonRow->addStretch(1);
    auto* badge = new QLabel(QStringLiteral("OPEN"));
    buttonRow->addWidget(badge);
    keepButtonTextElided(button, name);
    line->addWidget(label);
    line->addStretch(1);
    column->addWidget(button);
    EXPECT_LT(row.minimumSizeHint().width(), 200) << "the texts ask for no room they cannot give up";
    row.resize(360, 60);
    row.show();
    settle();
    const bool cut = name == longName;
    for (const QString& shown : {label->text(), button->text()}) {
      EXPECT_EQ(shown.endsWith(QChar(0x2026)), cut) << shown.toStdString();
      if (!cut) {
        EXPECT_EQ(shown, name);
      }
    }
    EXPECT_EQ(label->fullText(), name);
    EXPECT_EQ(button->toolTip(), name);
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
    // The button's text ends before the badge on it begins.
    const int textEnd = 10 + button->fontMetrics().horizontalAdvance(button->text());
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
      {590, {72, 108, 141, 79, 190}},     // short: all but the kept column give up the same share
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

// The chosen entry of a drop-down reads in its open list like every other entry.
TEST(DropDownListTest, TheChosenEntryIsWrittenInItsList) {
  theme::apply();
  QComboBox combo;
  combo.addItems({QStringLiteral("Due on Receipt"), QStringLiteral("Net 15"), QStringLiteral("Net 30")});
  combo.resize(240, 34);
  combo.show();
  settle();
  combo.showPopup();
  settle();
  QAbstractItemView* list = combo.view();
  ASSERT_TRUE(list->isVisible());
  const QImage shot = list->viewport()->grab().toImage();
  shot.save(outputDir() + QStringLiteral("/drop_down_list.png"));
  // Dark text pixels on every entry's row, the chosen one (row 0) included.
  for (int row = 0; row < combo.count(); ++row) {
    const QRect rect = list->visualRect(combo.model()->index(row, 0));
    int dark = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x)
        if (qGray(shot.pixel(x * shot.width() / list->viewport()->width(), y * shot.height() / list->viewport()->height())) < 110) ++dark;
    EXPECT_GT(dark, 20) << "row " << row;
  }
  combo.hidePopup();
}


// The closed box draws its frame and its arrow, and no line of its own between them.
TEST(DropDownListTest, TheClosedBoxHasNoLineBesideItsArrow) {
  theme::apply();
  QWidget holder;
  auto* column = new QVBoxLayout(&holder);
  QComboBox combo;
  combo.addItems({QStringLiteral("27-Maharashtra"), QStringLiteral("10-Bihar")});
  column->addWidget(&combo);
  holder.resize(240, 60);
  holder.show();
  settle();
  const QImage shot = combo.grab().toImage();
  shot.save(outputDir() + QStringLiteral("/drop_down_closed.png"));
  const qreal scale = qreal(shot.width()) / combo.width();
  // Inside the frame (3 px in from each edge), no column of the right-hand third is drawn
  // from top to bottom the way a separating line is.
  const int top = int(4 * scale), bottom = shot.height() - int(4 * scale);
  int lines = 0;
  for (int x = shot.width() * 2 / 3; x < shot.width() - int(4 * scale); ++x) {
    int drawn = 0;
    for (int y = top; y < bottom; ++y)
      if (qGray(shot.pixel(x, y)) < 235) ++drawn;
    if (drawn >= (bottom - top) * 9 / 10) ++lines;
  }
  EXPECT_EQ(lines, 0);
  // The arrow itself is drawn in the last 22 px.
  int arrow = 0;
  for (int x = shot.width() - int(26 * scale); x < shot.width() - int(4 * scale); ++x)
    for (int y = top; y < bottom; ++y)
      if (qGray(shot.pixel(x, y)) < 200) ++arrow;
  EXPECT_GT(arrow, int(8 * scale * scale)) << "the arrow is drawn";
}

}  // namespace
}  // namespace zelk::test
