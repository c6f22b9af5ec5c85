/*
 * Shows the godowns as cards and the stock transfers as a log, and opens the dialogs that add,
 * edit, delete and transfer. Changes of the AppProvider state are gathered in pendingAreas_, one
 * deferred refresh brings the models and figures up to date, and applyLayout then picks the wide
 * or the compact widgets. The cards are painted, not built from widgets, so eventFilter finds
 * clicks on them with the same rectangles the painter uses. User actions pass through allowed
 * before a dialog opens, and callbacks that run later hold the page by QPointer, since it may be
 * gone by then.
 */
#include "screens/items/godown_screen.h"

#include "core/utils/clock.h"
#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "providers/state_change.h"
#include "screens/items/godown_cards_model.h"
#include "screens/items/godown_dialog.h"
#include "screens/items/godown_rules.h"
#include "screens/items/stock_transfers_model.h"
#include "utils/money_format.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/empty_state_view.h"
#include "widgets/key_figure_tile.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zelk {

namespace {

// The wide height is the card alone and sizeHint adds the gap, 200 + 16 = 216 for the cell. The
// compact height is the whole cell: cardIn takes 10 off it, which leaves a card of 166.
constexpr int kWideCardHeight = 200;
constexpr int kCompactCardHeight = 176;
constexpr int kCardGap = 16;
constexpr int kCompactGap = 10;
// The widest a card gets in the wide layout; layoutCards adds columns rather than go past it.
constexpr int kMaxCardWidth = 420;
constexpr int kPadding = 16;
// The whole cell, with the 4 pixels the delegate leaves free above and below the card.
constexpr int kTransferCardHeight = 122;

// The card inside its list cell: the gap is split around it.
QRect cardIn(const QRect& cell, bool compact) {
  return compact ? cell.adjusted(0, kCompactGap / 2, 0, -kCompactGap / 2)
                 : cell.adjusted(kCardGap / 2, kCardGap / 2, -kCardGap / 2, -kCardGap / 2);
}
// Used for painting and for hit testing, so a change here moves the dots and their click area
// together. For a card with its top at 8 and right edge at 403 the square starts at 365, 18.
QRect menuZone(const QRect& card) { return QRect(card.right() - kPadding - 28 + 6, card.top() + 10, 28, 28); }
// The painted button and its click area, as with menuZone. A card with right edge 403 and bottom
// 207 has it at 271, 167, and the footer line is drawn 8 pixels above its top.
QRect transferZone(const QRect& card) {
  return QRect(card.right() - kPadding - 116, card.bottom() - 40, 116, 30);
}

// The pill takes its size from the text, 14 pixels wider and 4 higher than the letters, and is
// centred on the height of `area`. Only the right flag of `align` is looked at; anything else
// starts at the left edge. The width of `area` does not limit the pill, so callers must leave room
// for it.
void paintPill(QPainter* painter, const QRect& area, const QString& text, const QColor& color, Qt::Alignment align,
               int pixelSize = 10) {
  // Built on the painter's current font, so the family follows whatever the caller set last; bold
  // and the pixel size are replaced here.
  QFont font = painter->font();
  font.setBold(true);
  font.setPixelSize(pixelSize);
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(text) + 14;
  const int height = metrics.height() + 4;
  const int left = (align & Qt::AlignRight) ? area.right() - width : area.left();
  const QRect pill(left, area.center().y() - height / 2, width, height);
  painter->save();
  painter->setPen(Qt::NoPen);
  painter->setBrush(theme::tint(color, 0.14));
  painter->drawRoundedRect(pill, height / 2.0, height / 2.0);
  painter->setFont(font);
  painter->setPen(color);
  painter->drawText(pill, Qt::AlignCenter, text);
  painter->restore();
}

// One godown as a card: icon, name with the default badge, address and menu; the products
// moved in and the status; the footer with "Transfer Here".
class GodownCardDelegate : public QStyledItemDelegate {
 public:
  GodownCardDelegate(const GodownCardsModel& model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}
  // Only stores the numbers. The list does not notice that sizeHint now answers differently, so
  // the caller has to lay the items out again, as layoutCards does.
  void setCell(int width, bool compact) {
    width_ = width;
    compact_ = compact;
  }
  // One size for each row, which the list's uniform item sizes rely on.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {width_, compact_ ? kCompactCardHeight : kWideCardHeight + kCardGap};
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Keeps a row past the end of the model from reaching at().
    if (index.row() >= model_.rowCount()) return;
    const GodownCardRow& row = model_.at(index.row());
    const QColor accent = row.isDefault ? theme::kInfo : theme::kMutedText;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = cardIn(option.rect, compact_);
    painter->setPen(QPen(row.isDefault ? theme::kInfo : theme::kBorder, row.isDefault ? 2 : 1));
    painter->setBrush(theme::kSurface);
    // The half-pixel inset centres a one-pixel antialiased border on whole pixels, so it stays
    // sharp.
    painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), theme::kRadius, theme::kRadius);

    const QRect inner = card.adjusted(kPadding, 12, -kPadding, -10);
    const QRect icon(inner.left(), inner.top(), 40, 40);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme::tint(accent, 0.12));
    painter->drawRoundedRect(icon, 8, 8);
    // Nine pixels off each side of the 40-pixel tile leave 22, the size asked of symbolPixmap, so
    // the symbol is not scaled. The device pixel ratio keeps it crisp on dense screens.
    painter->drawPixmap(icon.adjusted(9, 9, -9, -9),
                        symbolPixmap(row.isDefault ? Symbol::store : Symbol::box, accent, 22,
                                     painter->device()->devicePixelRatioF()));

    const QRect menu = menuZone(card);
    const int textLeft = icon.right() + 12;
    QFont nameFont = option.font;
    nameFont.setBold(true);
    nameFont.setPixelSize(15);
    const QFontMetrics nameMetrics(nameFont);
    // The badge needs its 62-pixel area and the 8 pixels before it, which makes 70.
    const int badgeRoom = row.isDefault ? 70 : 0;
    // The name gets what is left between icon and menu. In a card from 0 to 403 the text starts at
    // 67 and the menu at 365, so there are 292 pixels, or 222 with the badge. The floor of 20
    // keeps the room positive in a very narrow card.
    const int nameRoom = std::max(20, menu.left() - 6 - textLeft - badgeRoom);
    const QString name = nameMetrics.elidedText(row.name, Qt::ElideRight, nameRoom);
    painter->setFont(nameFont);
    painter->setPen(theme::kText);
    // As wide as the shortened name, not the room for it, because the badge is placed right after
    // this rectangle.
    const QRect nameRect(textLeft, inner.top(), nameMetrics.horizontalAdvance(name) + 1, 22);
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, name);
    if (row.isDefault)
      paintPill(painter, QRect(nameRect.right() + 8, nameRect.top(), 62, nameRect.height()), QStringLiteral("DEFAULT"),
                theme::kInfo, Qt::AlignLeft, 9);
    QFont small = option.font;
    small.setPixelSize(12);
    painter->setFont(small);
    painter->setPen(theme::kMutedText);
    painter->drawText(QRect(textLeft, inner.top() + 22, menu.left() - textLeft, 18), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(small).elidedText(row.address, Qt::ElideRight, menu.left() - textLeft));
    // Four pixels off each side of the 28-pixel zone leave the 20 asked for, while the click area
    // stays the full 28.
    painter->drawPixmap(menu.adjusted(4, 4, -4, -4),
                        symbolPixmap(Symbol::dots, theme::kMutedText, 20, painter->device()->devicePixelRatioF()));

    const int figuresTop = inner.top() + 56;
    const int half = inner.width() / 2;
    QFont captionFont = option.font;
    captionFont.setPixelSize(10);
    captionFont.setBold(true);
    QFont valueFont = option.font;
    valueFont.setPixelSize(13);
    valueFont.setBold(true);
    painter->setFont(captionFont);
    painter->setPen(theme::kMutedText);
    painter->drawText(QRect(inner.left(), figuresTop, half, 16), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("TOTAL PRODUCTS"));
    painter->drawText(QRect(inner.left() + half, figuresTop, half, 16), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("STATUS"));
    painter->setFont(valueFont);
    painter->setPen(theme::kText);
    // The count is what the transfer log has moved into this godown, as productsMovedIn gathers
    // it, not a stock figure.
    painter->drawText(QRect(inner.left(), figuresTop + 18, half, 20), Qt::AlignLeft | Qt::AlignVCenter,
                      QString::number(row.products) + QStringLiteral(" Items Available"));
    // The status is the same fixed text and green dot on each card; no field of the row decides
    // it.
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme::kSuccess);
    painter->drawEllipse(QRect(inner.left() + half, figuresTop + 24, 8, 8));
    painter->setPen(theme::kSuccess);
    painter->drawText(QRect(inner.left() + half + 14, figuresTop + 18, half - 14, 20), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("Active Location"));

    const QRect transfer = transferZone(card);
    painter->setPen(theme::kBorder);
    // Runs across the card just inside its border, past the padding the texts keep to.
    painter->drawLine(card.left() + 1, transfer.top() - 8, card.right() - 1, transfer.top() - 8);
    painter->setFont(small);
    painter->setPen(theme::kMutedText);
    painter->drawText(QRect(inner.left(), transfer.top(), inner.width() / 2, transfer.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Stock Transfers"));
    painter->setPen(QPen(theme::kInfo, 1));
    painter->setBrush(theme::tint(theme::kInfo, 0.06));
    painter->drawRoundedRect(QRectF(transfer).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    QFont buttonFont = option.font;
    buttonFont.setPixelSize(12);
    buttonFont.setBold(true);
    painter->setFont(buttonFont);
    painter->setPen(theme::kInfo);
    painter->drawText(transfer, Qt::AlignCenter, QStringLiteral("⇄ Transfer Here"));
    // Gives the painter back as it came, so pens, brushes and fonts set here do not reach the next
    // cell.
    painter->restore();
  }

 private:
  // Held by reference, so the model must outlive the delegate's painting.
  const GodownCardsModel& model_;
  // Stand until the first layoutCards sets the real cell.
  int width_ = 400;
  bool compact_ = false;
};

// A transfer record as a card: item and quantity, the two godowns, the date and the status,
// and the notes when there are some.
class TransferCardDelegate : public QStyledItemDelegate {
 public:
  TransferCardDelegate(const StockTransfersModel& model, QObject* parent)
      : QStyledItemDelegate(parent), model_(model) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), kTransferCardHeight};
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.row() >= model_.rowCount()) return;
    const TransferLogRow& row = model_.rowAt(index.row());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The 4 pixels above and below make a gap of 8 between neighbouring cards.
    const QRect card = option.rect.adjusted(0, 4, 0, -4);
    painter->setPen(theme::kBorder);
    painter->setBrush(theme::kSurface);
    painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), theme::kRadius, theme::kRadius);
    const QRect inner = card.adjusted(14, 10, -14, -10);
    // Four equal text lines: the cell of 122 leaves a card of 114 and an inner height of 94, so
    // each line gets 23. The fourth stays blank when there are no notes.
    const int line = inner.height() / 4;
    QFont bold = option.font;
    bold.setBold(true);
    const QString badge = ::quantityText(row.quantity) + QStringLiteral(" Units");
    painter->setFont(bold);
    painter->setPen(theme::kText);
    const QRect first(inner.left(), inner.top(), inner.width(), line);
    // The right 110 pixels are kept for the quantity badge, and the item name is shortened to the
    // rest.
    painter->drawText(first.adjusted(0, 0, -110, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(bold).elidedText(row.itemName, Qt::ElideRight, first.width() - 110));
    paintPill(painter, first, badge, theme::kInfo, Qt::AlignRight, 11);
    painter->setFont(option.font);
    const QRect second(inner.left(), inner.top() + line, inner.width(), line);
    painter->drawText(second, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(option.font)
                          .elidedText(row.fromName + QStringLiteral("  →  ") + row.toName, Qt::ElideRight, second.width()));
    const QRect third(inner.left(), inner.top() + 2 * line, inner.width(), line);
    painter->setPen(theme::kMutedText);
    painter->drawText(third, Qt::AlignLeft | Qt::AlignVCenter, row.date);
    paintPill(painter, third, QStringLiteral("Completed"), theme::kSuccess, Qt::AlignRight, 10);
    if (!row.notes.isEmpty()) {
      const QRect fourth(inner.left(), inner.top() + 3 * line, inner.width(), line);
      QFont italic = option.font;
      italic.setItalic(true);
      painter->setFont(italic);
      painter->setPen(theme::kMutedText);
      painter->drawText(fourth, Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(italic).elidedText(QStringLiteral("Note: ") + row.notes, Qt::ElideRight,
                                                        fourth.width()));
    }
    painter->restore();
  }

 private:
  const StockTransfersModel& model_;
};

// The STATUS column: the green "Completed" badge.
class CompletedBadgeDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    // The cell's own text is dropped here so that it does not show under the badge.
    plain.text.clear();
    QStyledItemDelegate::paint(painter, plain, QModelIndex());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    paintPill(painter, option.rect.adjusted(6, 0, 0, 0), QStringLiteral("Completed"), theme::kSuccess, Qt::AlignLeft,
              11);
    painter->restore();
  }
};

// Plain text keeps QLabel from guessing at rich text, so a text with tags would show as typed.
QLabel* plainLabel(const QString& text, const QString& objectName = {}) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  if (!objectName.isEmpty()) label->setObjectName(objectName);
  return label;
}

}  // namespace

// The timers come from services_, the member, because the parameter has been moved from by then.
// Members are initialised in the order the class declares them, so services_ has to be declared
// before timers_.
GodownScreen::GodownScreen(AppProvider& state, Services services, QWidget* parent)
    : QWidget(parent),
      state_(state),
      services_(std::move(services)),
      timers_(services_.timers ? *services_.timers : systemTimers()) {
  setObjectName(QStringLiteral("godownScreen"));
  theme::setRole(this, "page");
  setAttribute(Qt::WA_StyledBackground);
  // The builder reads search_ and movedIn_ from the page each time it runs. Whoever changes either
  // of them must do so before calling refresh on the model, or the cards show the old value.
  cardsModel_ = new GodownCardsModel(
      state_, timers_, [this](const AppProvider& s) { return GodownCardsModel::build(s, search_, movedIn_); }, this);
  transfersModel_ = new StockTransfersModel(this);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(20, 16, 20, 12);
  root->setSpacing(12);

  // Both headers are built once and stay alive; applyLayout shows one and hides the other.
  wideHeader_ = new QWidget;
  auto* wideRow = new QHBoxLayout(wideHeader_);
  wideRow->setContentsMargins(0, 0, 0, 0);
  auto* titles = new QVBoxLayout;
  auto* title = plainLabel(QStringLiteral("Godown Management"), QStringLiteral("godowns:title"));
  theme::setRole(title, "title");
  title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 800;"));
  subtitle_ = plainLabel(QString(), QStringLiteral("godowns:subtitle"));
  theme::setRole(subtitle_, "muted");
  titles->addWidget(title);
  titles->addWidget(subtitle_);
  wideRow->addLayout(titles, 1);
  auto* transferWide = new QPushButton(QStringLiteral("Transfer Stock"));
  transferWide->setObjectName(QStringLiteral("godowns:transfer"));
  theme::setRole(transferWide, "outline");
  // The lambda drops the checked flag of clicked, which a direct connection would pass on as the
  // id of a preselected godown.
  connect(transferWide, &QPushButton::clicked, this, [this] { transferStock(); });
  auto* addWide = new QPushButton(QStringLiteral("+ Add Godown"));
  addWide->setObjectName(QStringLiteral("godowns:add"));
  theme::setRole(addWide, "primary");
  connect(addWide, &QPushButton::clicked, this, &GodownScreen::addGodown);
  wideRow->addWidget(transferWide);
  wideRow->addWidget(addWide);
  root->addWidget(wideHeader_);

  compactHeader_ = new QWidget;
  auto* compactRow = new QHBoxLayout(compactHeader_);
  compactRow->setContentsMargins(0, 0, 0, 0);
  compactCount_ = plainLabel(QString(), QStringLiteral("godowns:compactCount"));
  compactCount_->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 800;"));
  compactRow->addWidget(compactCount_, 1);
  auto* transferCompact = new QPushButton(QStringLiteral("Transfer Stock"));
  transferCompact->setObjectName(QStringLiteral("godowns:transferCompact"));
  theme::setRole(transferCompact, "outline");
  transferCompact->setStyleSheet(QStringLiteral("font-size: 11px; padding: 4px 8px;"));
  connect(transferCompact, &QPushButton::clicked, this, [this] { transferStock(); });
  compactRow->addWidget(transferCompact);
  root->addWidget(compactHeader_);

  auto* figures = new QWidget;
  auto* figureRow = new QHBoxLayout(figures);
  figureRow->setContentsMargins(0, 0, 0, 0);
  figureRow->setSpacing(12);
  godownsFigure_ = new KeyFigureTile(QStringLiteral("ACTIVE GODOWNS"), QString(), theme::kInfo);
  godownsFigure_->setObjectName(QStringLiteral("godowns:figureGodowns"));
  valueFigure_ = new KeyFigureTile(QStringLiteral("TOTAL STOCK VALUE"), QString(), theme::kSuccess);
  valueFigure_->setObjectName(QStringLiteral("godowns:figureValue"));
  transfersFigure_ = new KeyFigureTile(QStringLiteral("STOCK TRANSFERS"), QString(), theme::kWarning);
  transfersFigure_->setObjectName(QStringLiteral("godowns:figureTransfers"));
  // Three tiles of 215 with two gaps of 12 need 669 pixels. A narrower page scrolls them sideways
  // instead of squeezing them.
  for (KeyFigureTile* tile : {godownsFigure_, valueFigure_, transfersFigure_}) {
    tile->setFixedWidth(215);
    figureRow->addWidget(tile);
  }
  godownsFigure_->setNote(QStringLiteral("Central & Branch Locations"));
  transfersFigure_->setNote(QStringLiteral("Inter-warehouse logs"));
  figureRow->addStretch(1);
  auto* figureScroll = new QScrollArea;
  figureScroll->setObjectName(QStringLiteral("godowns:figures"));
  figureScroll->setWidget(figures);
  figureScroll->setWidgetResizable(true);
  figureScroll->setFrameShape(QFrame::NoFrame);
  figureScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  figureScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  figureScroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  // Room for the sideways scroll bar under the cards, so it never covers them.
  figureScroll->setFixedHeight(figures->sizeHint().height() + figureScroll->horizontalScrollBar()->sizeHint().height() + 4);
  root->addWidget(figureScroll);

  auto* tabRow = new QHBoxLayout;
  tabs_ = new QTabBar;
  tabs_->setObjectName(QStringLiteral("godowns:tabs"));
  tabs_->setExpanding(false);
  tabs_->setDrawBase(false);
  // Added without titles, since applyLayout writes them with the current counts.
  tabs_->addTab(QString());
  tabs_->addTab(QString());
  tabRow->addWidget(tabs_);
  tabRow->addStretch(1);
  searchField_ = new QLineEdit;
  searchField_->setObjectName(QStringLiteral("godowns:search"));
  searchField_->setPlaceholderText(QStringLiteral("Search..."));
  searchField_->setClearButtonEnabled(true);
  connect(searchField_, &QLineEdit::textChanged, this, &GodownScreen::setSearchText);
  tabRow->addWidget(searchField_);
  root->addLayout(tabRow);

  tabStack_ = new QStackedWidget;
  // The order of adding gives the page numbers that refresh and setSearchText use: 0 for the
  // cards, 1 for the empty notice.
  godownStack_ = new QStackedWidget;
  cards_ = new QListView;
  cards_->setObjectName(QStringLiteral("godowns:cards"));
  cards_->setModel(cardsModel_);
  cards_->setFrameShape(QFrame::NoFrame);
  // Left to right with wrapping turns the list into a grid, and Adjust breaks the rows anew when
  // the view changes size.
  cards_->setFlow(QListView::LeftToRight);
  cards_->setWrapping(true);
  cards_->setResizeMode(QListView::Adjust);
  cards_->setUniformItemSizes(true);
  cards_->setSelectionMode(QAbstractItemView::NoSelection);
  cards_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  cards_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  cards_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  // layoutCards casts the list's delegate back to this type without a check, so the two must
  // change together.
  cards_->setItemDelegate(new GodownCardDelegate(*cardsModel_, cards_));
  // A scroll area's mouse events arrive at its viewport, not at the view itself, so the filter has
  // to sit there.
  cards_->viewport()->installEventFilter(this);
  cards_->viewport()->setMouseTracking(true);
  godownStack_->addWidget(cards_);
  auto* empty = new QWidget;
  empty->setObjectName(QStringLiteral("godowns:empty"));
  auto* emptyColumn = new QVBoxLayout(empty);
  emptyColumn->addStretch(1);
  emptyColumn->addWidget(new EmptyStateView(Symbol::store, QStringLiteral("No Godowns Found"),
                                            QStringLiteral("Create separate godowns for your shop, warehouse or central plant.")));
  auto* addFirst = new QPushButton(QStringLiteral("+ Add First Godown"));
  addFirst->setObjectName(QStringLiteral("godowns:addFirst"));
  theme::setRole(addFirst, "primary");
  connect(addFirst, &QPushButton::clicked, this, &GodownScreen::addGodown);
  emptyColumn->addWidget(addFirst, 0, Qt::AlignHCenter);
  emptyColumn->addStretch(2);
  godownStack_->addWidget(empty);
  // Pages of tabStack_ follow the tab numbers, 0 for godowns and 1 for transfers, because showTab
  // uses one index for both.
  tabStack_->addWidget(godownStack_);

  // Three pages in the order applyLayout counts on: 0 the table, 1 the cards, 2 the notice for an
  // empty log.
  transferStack_ = new QStackedWidget;
  transferTable_ = new QTableView;
  transferTable_->setObjectName(QStringLiteral("godowns:transferTable"));
  // The table and the cards share one model, so setting its rows once serves both layouts.
  transferTable_->setModel(transfersModel_);
  transferTable_->setShowGrid(false);
  transferTable_->setSelectionMode(QAbstractItemView::NoSelection);
  transferTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  transferTable_->setWordWrap(false);
  transferTable_->verticalHeader()->hide();
  transferTable_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  transferTable_->verticalHeader()->setDefaultSectionSize(44);
  transferTable_->horizontalHeader()->setSectionsClickable(false);
  transferTable_->horizontalHeader()->setHighlightSections(false);
  transferTable_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Fixed sections leave the widths to layoutCards, which sets them again whenever the viewport
  // changes size.
  transferTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  transferTable_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  transferTable_->setItemDelegateForColumn(StockTransfersModel::Status, new CompletedBadgeDelegate(transferTable_));
  transferTable_->setStyleSheet(QStringLiteral("QTableView { background: white; border: 1px solid %1; border-radius: 10px; }"
                                               " QTableView::item { border-bottom: 1px solid %1; padding: 0 8px; }"
                                               " QHeaderView::section { background: %2; color: %3; font-weight: bold;"
                                               " border: none; border-bottom: 1px solid %1; padding: 8px; }")
                                    .arg(theme::kBorder.name(), theme::kBackground.name(), theme::kMutedText.name()));
  transferTable_->viewport()->installEventFilter(this);
  transferStack_->addWidget(transferTable_);
  transferCards_ = new QListView;
  transferCards_->setObjectName(QStringLiteral("godowns:transferCards"));
  transferCards_->setModel(transfersModel_);
  transferCards_->setFrameShape(QFrame::NoFrame);
  transferCards_->setUniformItemSizes(true);
  transferCards_->setSelectionMode(QAbstractItemView::NoSelection);
  transferCards_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  transferCards_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  transferCards_->setItemDelegate(new TransferCardDelegate(*transfersModel_, transferCards_));
  transferStack_->addWidget(transferCards_);
  auto* noTransfers = new EmptyStateView(Symbol::sync, QStringLiteral("No Stock Transfers Yet"),
                                         QStringLiteral("Move inventory between godowns with complete automated audit logs."));
  noTransfers->setObjectName(QStringLiteral("godowns:noTransfers"));
  transferStack_->addWidget(noTransfers);
  tabStack_->addWidget(transferStack_);
  root->addWidget(tabStack_, 1);

  // Connected only now because QTabBar reports a change as soon as its first tab is added, and
  // showTab needs tabStack_, which did not exist at that point.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { showTab(index); });

  // Belongs to the page but to no layout, so it can float over the list; applyLayout places it by
  // hand.
  floatingAdd_ = new QPushButton(symbolIcon(Symbol::plus, Qt::white, 18), QStringLiteral("Add Godown"), this);
  floatingAdd_->setObjectName(QStringLiteral("godowns:floatingAdd"));
  theme::setRole(floatingAdd_, "primary");
  floatingAdd_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 20px;"
                                             " padding: 10px 18px; font-weight: bold; }")
                                  .arg(theme::kPrimary.name()));
  connect(floatingAdd_, &QPushButton::clicked, this, &GodownScreen::addGodown);

  // Only notes what changed and leaves the work to the timer, so a burst of changes costs one
  // refresh.
  connect(&state_, &AppProvider::changed, this, [this] {
    // Read now: the notice holds only while its slot runs.
    pendingAreas_ |= state_.lastChange().areas;
    scheduleRefresh();
  });
  // Has to come last, as it writes into the labels, tiles, stacks and tabs made above.
  refreshNow();
}

GodownScreen::~GodownScreen() = default;

// The clock's milliseconds turned into a date in local time, so the day changes at local midnight.
QDate GodownScreen::today() const {
  const Clock& clock = services_.clock ? *services_.clock : systemClock();
  return QDateTime::fromMSecsSinceEpoch(clock.nowMs()).date();
}

// Not a silent test: a refusal also tells the user, through the deny service if one is set, else
// with a message bar. Call it where the user has asked for the action, not to decide what to show.
bool GodownScreen::allowed(const QString& module, const QString& action, const QString& what) {
  if (state_.canAccess(module, action)) return true;
  if (services_.deny)
    services_.deny(what);
  else
    showMessageBar(this, accessDeniedMessage(what), MessageKind::Error);
  return false;
}

void GodownScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  applyLayout();
  if (loadAsked_) return;
  // Set before the timer is started, so that showing the page again does not ask for a second
  // load.
  loadAsked_ = true;
  // After the first frame, and only while the page is still shown.
  QPointer<GodownScreen> self(this);
  pendingLoad_ = timers_.singleShot(0, [self] {
    if (!self || !self->isVisible()) return;
    // An exception must not leave this callback, since Qt's event loop does not support exceptions
    // passing through it. The page stays as it was and shows the reason.
    try {
      self->state_.loadGodowns();
    } catch (const std::exception& error) {
      debugLog(QStringLiteral("Godown load error: "), error);
      showMessageBar(self, QStringLiteral("Could not load the godowns: ") + QString::fromUtf8(error.what()),
                     MessageKind::Error);
    }
  });
}

// A refresh that is already waiting covers later calls too: their areas are gathered in
// pendingAreas_, and three changes before the timer fires end in one refresh with all their areas.
void GodownScreen::scheduleRefresh() {
  if (pendingRefresh_ && pendingRefresh_->isActive()) return;
  QPointer<GodownScreen> self(this);
  pendingRefresh_ = timers_.singleShot(0, [self] {
    // The exchange hands the gathered areas over and leaves 0 behind in one step.
    if (self) self->refresh(std::exchange(self->pendingAreas_, 0u));
  });
}

void GodownScreen::refreshNow() { refresh(StateChange::kEverything); }

// Drops the waiting refresh and its areas, so `areas` must include whatever was pending. Both
// callers see to that: the timer passes all gathered areas, and refreshNow passes everything.
void GodownScreen::refresh(unsigned areas) {
  if (pendingRefresh_) pendingRefresh_->cancel();
  pendingAreas_ = 0;
  // The log is the page's one large list: it is read again only when it may have changed.
  if (areas & StateChange::godowns) {
    movedIn_ = godown_rules::productsMovedIn(state_.stockTransfers());
    transfersModel_->setRows(StockTransfersModel::rowsOf(state_.stockTransfers()));
  }
  // Comes after movedIn_ is set, because building the cards reads the counts from it.
  cardsModel_->refresh();
  // The header and tile counts come from the state, so a search does not change them. The first
  // tab's title counts the card rows, which do follow the search.
  const int godowns = int(state_.godowns().size());
  const int transfers = int(state_.stockTransfers().size());
  subtitle_->setText(QString::number(godowns) + QStringLiteral(" Active warehouses & stock locations"));
  compactCount_->setText(godown_rules::activeLocationsText(godowns));
  godownsFigure_->setValue(QString::number(godowns));
  // Summed again on each refresh whatever the areas, since it depends on the items and not on the
  // godowns.
  valueFigure_->setValue(formatRupees(godown_rules::totalStockValue(state_.items())));
  valueFigure_->setNote(QString::number(state_.items().size()) + QStringLiteral(" Product SKUs Tracked"));
  transfersFigure_->setValue(QString::number(transfers));
  godownStack_->setCurrentIndex(cardsModel_->rowCount() == 0 ? 1 : 0);
  // The tab titles and the page of the transfer stack depend on the row counts, so this follows
  // the models.
  applyLayout();
}

// Safe to repeat at any time after construction, as it derives everything from the width and the
// models' row counts. It sets compact_ first because the rest, layoutCards included, reads it.
void GodownScreen::applyLayout() {
  compact_ = width() < kCompactBelow;
  wideHeader_->setVisible(!compact_);
  compactHeader_->setVisible(compact_);
  floatingAdd_->setVisible(compact_);
  searchField_->setFixedWidth(compact_ ? 115 : 240);
  tabs_->setTabText(0, QStringLiteral("Godowns (%1)").arg(cardsModel_->rowCount()));
  tabs_->setTabText(1, (compact_ ? QStringLiteral("Transfers (%1)") : QStringLiteral("Transfer Log (%1)"))
                           .arg(transfersModel_->rowCount()));
  // An empty log wins over the layout: 2 for the notice, otherwise 1 for the compact cards or 0
  // for the table.
  transferStack_->setCurrentIndex(transfersModel_->rowCount() == 0 ? 2 : compact_ ? 1 : 0);
  // The place is worked out from the button's own size, so that is settled first. On a page of 400
  // by 700 a button of 130 by 40 lands at 254, 644, which leaves 16 pixels to the right and below.
  floatingAdd_->adjustSize();
  floatingAdd_->move(width() - floatingAdd_->width() - 16, height() - floatingAdd_->height() - 16);
  // Keeps the button above the lists, which fill the same corner.
  floatingAdd_->raise();
  layoutCards();
}

// Sizes the godown cards and the log's columns for the current viewports. It relies on compact_,
// so a change of layout has to go through applyLayout.
void GodownScreen::layoutCards() {
  auto* delegate = static_cast<GodownCardDelegate*>(cards_->itemDelegate());
  // A wrapping list keeps room for its scroll bar: the cells share what is left.
  const int width = std::max(1, cards_->viewport()->width() - cards_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 1);
  // Rounding up keeps a cell within 420 + 16 = 436 pixels. A width of 1000 gives 2.29, so 3
  // columns with cells of 333 and cards of 317; rounding down would give 2 cells of 500.
  const int columns = compact_ ? 1 : std::max(1, int(std::ceil(width / double(kMaxCardWidth + kCardGap))));
  delegate->setCell(width / columns, compact_);
  // Needed because the delegate's new cell size reaches the list through no signal.
  cards_->doItemsLayout();
  // The log's columns share the width 2:3:3:3:2:2, never below 860 pixels in all.
  const int tableWidth = std::max(860, transferTable_->viewport()->width());
  // One weight for each column, adding up to the 15 used as divisor below; a new column needs its
  // weight here and a new divisor. At 860 pixels the columns get 114 or 172, together 858, and
  // rounding down keeps the sum from passing the table's width.
  static constexpr int kWeights[] = {2, 3, 3, 3, 2, 2};
  for (int c = 0; c < StockTransfersModel::ColumnCount; ++c)
    transferTable_->horizontalHeader()->resizeSection(c, tableWidth * kWeights[c] / 15);
}

// Runs on each change of size, so crossing kCompactBelow swaps the layouts and the floating button
// keeps to its corner.
void GodownScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyLayout();
}

// Does two jobs: it lays out again when either viewport changes size, and it turns a mouse release
// on a card into a press of the painted menu or transfer button. Releases elsewhere go on to the
// normal handling.
bool GodownScreen::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == cards_->viewport() || watched == transferTable_->viewport()) && event->type() == QEvent::Resize)
    layoutCards();
  if (watched == cards_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    const QModelIndex index = cards_->indexAt(at);
    if (index.isValid()) {
      const qint64 id = index.data(GodownCardsModel::kIdRole).toLongLong();
      if (menuButtonRect(index.row()).contains(at)) {
        // popup returns at once, so the menu cannot live on the stack; it is deleted when it
        // closes.
        QMenu* menu = godownMenu(id);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(cards_->viewport()->mapToGlobal(at));
        // Stops the event here, so the list does not handle the same release as well.
        return true;
      }
      if (transferButtonRect(index.row()).contains(at)) {
        // Id 0 stands for a godown without one, so the dialog then opens with no godown
        // preselected.
        transferStock(id ? std::optional<qint64>(id) : std::nullopt);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Asks the list where the row is now, so the result follows scrolling, and is in viewport
// coordinates like the mouse position it is compared with.
QRect GodownScreen::menuButtonRect(int row) const {
  return menuZone(cardIn(cards_->visualRect(cardsModel_->index(row, 0)), compact_));
}

QRect GodownScreen::transferButtonRect(int row) const {
  return transferZone(cardIn(cards_->visualRect(cardsModel_->index(row, 0)), compact_));
}

// Serves the field's signal and calls from code alike. When the field holds another text, setText
// sends textChanged and this method runs again inside itself; that inner run does the work, and
// the outer one then finds search_ already equal and stops.
void GodownScreen::setSearchText(const QString& text) {
  if (searchField_->text() != text) searchField_->setText(text);
  const QString trimmed = text.trimmed();
  // Compares trimmed texts, so going from "main" to "main " rebuilds nothing.
  if (trimmed == search_) return;
  search_ = trimmed;
  cardsModel_->refresh();
  godownStack_->setCurrentIndex(cardsModel_->rowCount() == 0 ? 1 : 0);
  applyLayout();
}

// A refused transfer tab falls back to the godowns. The tab bar has already moved by the time its
// signal arrives, so it is set back here.
void GodownScreen::showTab(int index) {
  if (index == 1 && !allowed(QStringLiteral("Stock Transfer"), QStringLiteral("view"), QStringLiteral("View Stock Transfers")))
    index = 0;
  if (tabs_->currentIndex() != index) {
    // Without the blocker, correcting the tab would send currentChanged and run this method again.
    const QSignalBlocker quiet(tabs_);
    tabs_->setCurrentIndex(index);
  }
  tabStack_->setCurrentIndex(index);
}

// Gives a copy, so the caller's record stays valid when the state's list changes. An unknown id
// gives none, and a godown without an id is found under 0.
std::optional<Godown> GodownScreen::godownWithId(qint64 id) const {
  for (const Godown& godown : state_.godowns())
    if (godown.id.value_or(0) == id) return godown;
  return std::nullopt;
}

// The caller shows the menu and sees to its deletion. For a godown that is gone the menu comes
// back without entries. The actions keep the id rather than the record, so a click looks the
// godown up afresh.
QMenu* GodownScreen::godownMenu(qint64 id) {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("godowns:menu"));
  const std::optional<Godown> godown = godownWithId(id);
  if (!godown) return menu;
  connect(menu->addAction(QStringLiteral("Edit Godown")), &QAction::triggered, this, [this, id] { editGodown(id); });
  // A default godown cannot be deleted from here.
  if (!godown->isDefault)
    connect(menu->addAction(QStringLiteral("Delete Godown")), &QAction::triggered, this,
            [this, id] { deleteGodown(id); });
  return menu;
}

void GodownScreen::addGodown() {
  if (!allowed(QStringLiteral("Godown"), QStringLiteral("create"), QStringLiteral("Add Godown"))) return;
  openGodownDialog(std::nullopt);
}

// Looks the godown up first, so one that is gone ends quietly, without a message about access.
void GodownScreen::editGodown(qint64 id) {
  const std::optional<Godown> godown = godownWithId(id);
  if (!godown) return;
  if (!allowed(QStringLiteral("Godown"), QStringLiteral("edit"), QStringLiteral("Edit Godown"))) return;
  openGodownDialog(godown);
}

// Adds when `editing` is empty, else edits that record. open does not wait for the answer, so the
// dialog lives on the heap, deletes itself on closing and reports through its saved signal.
void GodownScreen::openGodownDialog(std::optional<Godown> editing) {
  const bool adding = !editing;
  auto* dialog = new GodownDialog(state_, std::move(editing), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<GodownScreen> self(this);
  connect(dialog, &GodownDialog::saved, this, [self, adding](const QString& name) {
    if (!self) return;
    // The two-argument arg fills both places in one pass, so a godown named "A %2" keeps its name
    // in the message.
    showMessageBar(self,
                   QStringLiteral("Godown \"%1\" %2 successfully!").arg(name, adding ? QStringLiteral("created")
                                                                                     : QStringLiteral("updated")),
                   MessageKind::Success);
  });
  dialog->open();
}

void GodownScreen::deleteGodown(qint64 id) {
  const std::optional<Godown> godown = godownWithId(id);
  if (!godown) return;
  if (!allowed(QStringLiteral("Godown"), QStringLiteral("delete"), QStringLiteral("Delete Godown"))) return;
  confirmDelete(*godown);
}

// Replaces the dialog's usual confirm step with one that deletes first and closes after, so a
// failure can be shown in the dialog and tried again.
void GodownScreen::confirmDelete(const Godown& godown) {
  auto* dialog = new ConfirmationDialog(
      this, QStringLiteral("Delete Godown?"),
      QStringLiteral("Are you sure you want to delete \"%1\"? This action cannot be undone.").arg(godown.name),
      Symbol::trash, theme::kDanger, QStringLiteral("Delete"));
  dialog->setObjectName(QStringLiteral("godowns:deleteConfirm"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<GodownScreen> self(this);
  QPointer<ConfirmationDialog> box(dialog);
  // Copied for the click handler, which runs after this method has returned and `godown` no longer
  // exists.
  const std::optional<qint64> id = godown.id;
  // Answered before the dialog closes, so a failed delete keeps it open.
  disconnect(dialog->confirmButton(), nullptr, dialog, nullptr);
  connect(dialog->confirmButton(), &QPushButton::clicked, this, [self, box, id] {
    if (!self || !box) return;
    // A godown without an id has nothing to delete in the state, so the dialog just closes.
    if (!id) return box->accept();
    // Asked again because the access may have changed while the dialog stood open.
    if (!self->allowed(QStringLiteral("Godown"), QStringLiteral("delete"), QStringLiteral("Delete Godown"))) return;
    try {
      self->state_.deleteGodown(*id);
    } catch (const std::exception& error) {
      debugLog(QStringLiteral("Godown delete error: "), error);
      // Shown on the dialog, not the page, as the dialog is still open in front of it.
      showMessageBar(box, QStringLiteral("Could not delete the godown: ") + QString::fromUtf8(error.what()),
                     MessageKind::Error);
      return;
    }
    box->accept();
  });
  dialog->open();
}

// Checks in order the access, then two godowns, then at least one item, and opens the dialog only
// when all three hold. A transfer needs a source and a different destination, hence the second
// check.
void GodownScreen::transferStock(std::optional<qint64> preselectedGodownId) {
  if (!allowed(QStringLiteral("Stock Transfer"), QStringLiteral("create"), QStringLiteral("Transfer Stock"))) return;
  if (state_.godowns().size() <= 1) {
    auto* ask = new ConfirmationDialog(
        this, QStringLiteral("Two Godowns Required"),
        QStringLiteral("You need at least 2 godowns (e.g. Shop & Main Godown) to transfer stock. Add a second godown now?"),
        Symbol::store, theme::kInfo, QStringLiteral("Add Godown Now"));
    ask->setObjectName(QStringLiteral("godowns:twoRequired"));
    ask->setAttribute(Qt::WA_DeleteOnClose);
    // Accepting leads to addGodown, which makes its own check for the right to create godowns. The
    // transfer is not resumed afterwards; the user starts it again.
    connect(ask, &QDialog::accepted, this, &GodownScreen::addGodown);
    ask->open();
    return;
  }
  if (state_.items().empty()) {
    showMessageBar(this, QStringLiteral("No items available in inventory to transfer."), MessageKind::Error);
    return;
  }
  // The day is read once here, so a dialog left open past midnight keeps the date it was given.
  auto* dialog = new StockTransferDialog(state_, preselectedGodownId, today(), services_.pickDate, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<GodownScreen> self(this);
  connect(dialog, &StockTransferDialog::transferred, this, [self](const QString& message) {
    if (self) showMessageBar(self, message, MessageKind::Success);
  });
  dialog->open();
}

}  // namespace zelk

#include "moc_godown_screen.cpp"
