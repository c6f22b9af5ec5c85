#include "core/utils/asset_path.h"
#include "widgets/elided_label.h"
#include "widgets/fitted_columns.h"
#include "widgets/theme.h"

#include "support/test_env.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextLayout>
#include <QToolTip>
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
    EXPECT_EQ(buttonFullText(button), name);
    // The whole text is the tip only while it is cut.
    EXPECT_EQ(label->toolTip(), cut ? name : QString());
    EXPECT_EQ(button->toolTip(), cut ? name : QString());
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
    // The button's text ends before the badge on it begins.
    const int textEnd = 10 + button->fontMetrics().horizontalAdvance(button->text());
    EXPECT_LE(textEnd, badge->geometry().left() + 2) << button->text().toStdString();
  }
}

// Columns ask for what their heading and cells need; the names take what the figures leave.
TEST(FittedColumnsTest, TheNamesTakeTheSpareRoomAndGiveItUpFirst) {
  using K = FittedColumn;
  // Date, party (text, least 120), amount, notes (text, least 100), buttons (fixed 150).
  const std::vector<FittedColumn> columns{{K::content}, {K::text, 120}, {K::content}, {K::text, 100}, {K::fixed, 150}};
  const std::vector<int> needs{90, 260, 110, 180, 0};
  struct Case {
    int room;
    std::vector<int> widths;
    const char* why;
  };
  const Case cases[] = {
      {1000, {90, 365, 110, 285, 150}, "room to spare: the two names share it"},
      {790, {90, 260, 110, 180, 150}, "exactly what each asks"},
      {650, {90, 150, 110, 150, 150}, "short: the longer name gives up more"},
      {570, {90, 120, 110, 100, 150}, "shorter: both names at their least"},
      {500, {58, 120, 71, 100, 150}, "too short: the figures give up the same share"},
      {200, {56, 120, 56, 100, 150}, "far too short: the figures at their floor, and the table scrolls"},
  };
  for (const Case& c : cases) EXPECT_EQ(fittedColumnWidths(columns, needs, c.room), c.widths) << c.why;

  // On a table: the party's cells are whole beside figures that take only what they need, and
  // a cut cell tells its whole text under the pointer.
  theme::apply();
  QStandardItemModel model(3, 3);
  const QStringList parties = {QStringLiteral("Shree Ganesh Kirana & General Store"), QStringLiteral("Bangalore Traders Pvt Ltd"),
                               QStringLiteral("Ramesh Kumar Electricals")};
  for (int row = 0; row < 3; ++row) {
    model.setItem(row, 0, new QStandardItem(QStringLiteral("11/12/2026")));
    model.setItem(row, 1, new QStandardItem(parties[row]));
    model.setItem(row, 2, new QStandardItem(QStringLiteral("₹ 1,16,940.00")));
  }
  model.setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Party Name"), QStringLiteral("Amount")});
  QTableView table;
  table.setModel(&model);
  fitColumnsToView(&table, {{K::content}, {K::text, 120}, {K::content}});
  const int partyNeeds = table.fontMetrics().horizontalAdvance(parties[0]);
  for (const int width : {1000, 360}) {
    SCOPED_TRACE(width);
    table.resize(width, 300);
    table.show();
    settle();
    int total = 0;
    for (int column = 0; column < 3; ++column) total += table.columnWidth(column);
    EXPECT_LE(total, table.viewport()->width()) << "no column behind a scroll bar";
    EXPECT_GE(table.columnWidth(2), table.fontMetrics().horizontalAdvance(QStringLiteral("₹ 1,16,940.00")));
    const QRect cell = table.visualRect(model.index(0, 1));
    QHelpEvent help(QEvent::ToolTip, cell.center(), table.viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(table.viewport(), &help);
    if (width == 1000) {
      EXPECT_GT(table.columnWidth(1), partyNeeds) << "the spare room went to the name";
      EXPECT_FALSE(QToolTip::isVisible()) << "a whole name needs no tip";
    } else {
      EXPECT_LT(table.columnWidth(1), partyNeeds);
      EXPECT_TRUE(QToolTip::isVisible());
      EXPECT_EQ(QToolTip::text(), parties[0]);
      QToolTip::hideText();
    }
  }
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
