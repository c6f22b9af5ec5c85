/*
 * Turns one statement panel into a column of widgets, all of it in the constructor: the optional
 * title block first, then the panel's lines from top to bottom in the order given. Lines that only
 * space, divide or head the column are finished inside the switch, and amount lines go on to the
 * row code below it. Each amount gets its text from amountText() and its colour from
 * amountColour(). The view keeps no copy of the panel, so changed figures need a new view.
 */
#include "screens/reports/statement_panel_view.h"

#include "utils/report_cells.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace zelk {

namespace {

QFrame* rule(int thickness, const QColor& colour) {
  auto* line = new QFrame;
  line->setFixedHeight(thickness);
  line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(colour.name()));
  return line;
}

// `positive` has three states: unset gives a neutral colour, set gives green or red. The amount's
// own sign is not looked at, so -500 with `positive` true is green.
QColor amountColour(const StatementLine& line) {
  if (!line.positive) return line.bold ? theme::kText : report_colours::grey();
  return *line.positive ? report_colours::green() : report_colours::red();
}

}  // namespace

// Without `withSign` an amount of -1234 reads like 1234, so the minus is lost and only the label
// or the colour can tell the direction.
QString StatementPanelView::amountText(const StatementLine& line) {
  return report_cells::amount(line.withSign ? line.amount : std::abs(line.amount));
}

StatementPanelView::StatementPanelView(const StatementPanel& panel, bool compact, QWidget* parent) : QFrame(parent) {
  setObjectName(panel.objectName);
  // The rule is tied to the object name because QLabel is a QFrame too: a plain QFrame rule would
  // draw the border round each label inside. A colon in a style sheet selector starts a
  // pseudo-state, so a name like "a:b" is written "a\:b".
  setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid %2; border-radius: %3px; }")
                    .arg(QString(panel.objectName).replace(u':', QStringLiteral("\\:")), theme::kBorder.name())
                    .arg(theme::kRadius));
  auto* layout = new QVBoxLayout(this);
  const int margin = compact ? 14 : 20;
  layout->setContentsMargins(margin, margin, margin, margin);
  layout->setSpacing(0);

  // The badge and the line under the title belong to this block, so a panel without a title shows
  // neither, even when a badge text is set.
  if (!panel.title.isEmpty()) {
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(panel.title);
    title->setObjectName(QStringLiteral("reports:statementTitle"));
    title->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 700; color: %2; border: none;")
                             .arg(compact ? 14 : 15)
                             .arg(panel.titleColour.name()));
    // The text's width is ignored by the layout: a long title is cut instead of forcing the panel
    // wider.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    head->addWidget(title, 1);
    if (!panel.badge.isEmpty()) {
      auto* badge = new QLabel(panel.badge);
      badge->setObjectName(QStringLiteral("reports:statementBadge"));
      badge->setStyleSheet(QStringLiteral("background: %1; color: %2; font-weight: 700; border: none;"
                                          " border-radius: 10px; padding: 3px 10px;")
                               .arg(theme::tint(panel.badgeColour, 0.14).name(), panel.badgeColour.name()));
      head->addWidget(badge);
    }
    layout->addLayout(head);
    layout->addSpacing(10);
    layout->addWidget(rule(1, theme::kBorder));
    layout->addSpacing(6);
  }

  // `continue` inside the switch moves on to the next line of the panel; `break` leads to the
  // amount row. A kind added later must choose one of the two.
  for (const StatementLine& line : panel.lines) {
    switch (line.kind) {
      case StatementLine::Kind::divider:
        layout->addSpacing(4);
        layout->addWidget(rule(1, theme::kBorder));
        layout->addSpacing(4);
        continue;
      case StatementLine::Kind::thickDivider:
        layout->addSpacing(6);
        layout->addWidget(rule(2, theme::kText));
        layout->addSpacing(6);
        continue;
      case StatementLine::Kind::gap: layout->addSpacing(8); continue;
      case StatementLine::Kind::heading:
      case StatementLine::Kind::subheading: {
        auto* h = new QLabel(line.label);
        const bool main = line.kind == StatementLine::Kind::heading;
        h->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: %2; color: %3; border: none; padding: %4px 0;")
                             .arg(main ? 13 : 12)
                             .arg(main ? 800 : 600)
                             .arg(line.colour.name())
                             .arg(main ? 8 : 4));
        h->setWordWrap(true);
        layout->addWidget(h);
        continue;
      }
      case StatementLine::Kind::amount: break;
    }
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(12);
    auto* label = new QLabel(line.label);
    label->setWordWrap(true);
    // Caps the wrapped label at twice its line spacing plus 4 px, so a spacing of 15 gives 34 and
    // a long label cannot stretch the row further.
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 4);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    const int size = line.large ? 16 : 13;
    label->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: %2; color: %3; border: none;")
                             .arg(size)
                             .arg(line.bold ? 700 : 400)
                             .arg((line.bold ? theme::kText : theme::kMutedText).name()));
    auto* value = new QLabel(amountText(line));
    value->setObjectName(QStringLiteral("reports:lineAmount"));
    // The amounts share one object name, so this property is what tells them apart.
    value->setProperty("lineLabel", line.label);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: %2; color: %3; border: none;")
                             .arg(size)
                             .arg(line.bold ? 800 : 600)
                             .arg(amountColour(line).name()));
    row->addWidget(label, 1);
    row->addWidget(value);
    layout->addLayout(row);
  }
}

}  // namespace zelk

#include "moc_statement_panel_view.cpp"
