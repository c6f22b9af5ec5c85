/*
 * Builds the items screen for narrow windows: quick links, search bar, filter chips, banner,
 * badges and a card list over a shared ItemListModel. User actions leave as signals, and the owner
 * answers through the setters, which only update what is shown; no filtering happens here. Cards
 * are painted by a delegate and have no child widgets, so an event filter on the list's viewport
 * works out which area was tapped. Painting and hit testing share the same rectangle functions, so
 * the marks react where they are drawn. The list and an empty-state message swap places as the
 * model's rows come and go.
 */
#include "screens/items/items_narrow_list.h"

#include "screens/items/item_list_model.h"
#include "utils/money_format.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

// The height and gap are handed to the card delegate, and the gap is also taken off in the tap
// filter. Both uses must agree, or taps would be matched against a different card than the painted
// one.
constexpr int kCardHeight = 92;
constexpr int kCardGap = 8;

// Card taps land on the view; the share and options marks are areas of the painted card.
class CardTapFilter : public QObject {
 public:
  CardTapFilter(ItemsNarrowList* list, QListView* view, ItemListModel& model)
      : QObject(list), list_(list), view_(view), model_(model) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Acts on the release of the left button over the viewport. Everything else returns false and
    // goes on to the view as usual.
    if (watched != view_->viewport() || event->type() != QEvent::MouseButtonRelease) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const QPoint at = mouse->position().toPoint();
    const QModelIndex index = view_->indexAt(at);
    const ItemRow* row = index.isValid() ? model_.rowAt(index.row()) : nullptr;
    if (!row) return false;
    // visualRect and the mouse position both use viewport coordinates, so they compare directly.
    // The row's rectangle includes the gap below the card, which is cut off here.
    const QRect card = view_->visualRect(index).adjusted(0, 0, 0, -kCardGap);
    // The two marks lie inside the card, so they are tested before it; otherwise each tap on them
    // would open the item. The options position is converted to screen coordinates, which a popup
    // menu needs.
    if (ItemCardDelegate::shareRect(card).contains(at)) emit list_->shareTapped(row->id);
    else if (ItemCardDelegate::optionsRect(card).contains(at))
      emit list_->optionsTapped(row->id, view_->viewport()->mapToGlobal(ItemCardDelegate::optionsRect(card).bottomLeft()));
    else if (card.contains(at)) emit list_->cardTapped(row->id);
    // The release is consumed for any valid row, even when it fell in the gap and no signal was
    // sent.
    return true;
  }

 private:
  ItemsNarrowList* list_;
  QListView* view_;
  ItemListModel& model_;
};

// The button starts without a parent. Adding it to a layout that belongs to a widget gives it one.
QPushButton* pill(const QString& text, const QString& name) {
  auto* button = new QPushButton(text);
  button->setObjectName(name);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

QString cardStockText(double stock) { return quantityText(stock); }

// Zero stock still shows in the success colour; danger starts below zero.
QColor cardStockColour(double stock) { return stock >= 0 ? theme::kSuccess : theme::kDanger; }

// Measured from the card's right edge. With that edge at 399, the share mark covers 335 to 362 and
// the options mark 365 to 392, so the two never overlap.
QRect ItemCardDelegate::shareRect(const QRect& card) { return {card.right() - 64, card.top() + 8, 28, 28}; }

QRect ItemCardDelegate::optionsRect(const QRect& card) { return {card.right() - 34, card.top() + 8, 28, 28}; }

ItemCardDelegate::ItemCardDelegate(QObject* parent) : ItemRowCardDelegate(kCardHeight, kCardGap, parent) {}

void ItemCardDelegate::paintCard(QPainter* painter, const QRect& card, const ItemRow& row, const Fonts& fonts) const {
  const QRect share = shareRect(card);
  const int nameLeft = card.left() + 12;
  // The name's right limit starts at the share mark and moves further left when a category chip is
  // drawn, so a long name does not run under either.
  int nameRight = share.left() - 6;
  const QString chip = cardCategoryChip(row.category);
  if (!chip.isEmpty()) {
    const int width = chipWidth(chip, fonts, 110);
    const QRect chipRect(nameRight - width, card.top() + 11, width, 20);
    paintChip(painter, chipRect, chip, fonts);
    nameRight = chipRect.left() - 6;
  }
  painter->setFont(fonts.name);
  painter->setPen(theme::kText);
  const QFontMetrics nameMetrics(fonts.name);
  const QRect nameRect(nameLeft, card.top() + 8, nameRight - nameLeft, nameMetrics.height() * 2);
  // The name may wrap onto two lines, so it is elided against twice the width, less 20 pixels for
  // the space word wrapping leaves at the end of the first line. At a width of 200 the limit is
  // 380.
  painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                    nameMetrics.elidedText(row.name, Qt::ElideRight, nameRect.width() * 2 - 20));
  painter->setPen(theme::kMutedText);
  painter->drawText(share, Qt::AlignCenter, QStringLiteral("⤴"));
  painter->drawText(optionsRect(card), Qt::AlignCenter, QStringLiteral("⋮"));

  // Splits the card into three equal cells inside 12 pixel margins. A width of 384 gives 120 each,
  // starting 12, 132 and 252 pixels from the left.
  const int third = (card.width() - 24) / 3;
  const QString captions[] = {QStringLiteral("Sale Price"), QStringLiteral("Purchase Price"), QStringLiteral("In Stock")};
  const QString values[] = {formatRupees(row.salePrice), formatRupees(row.purchasePrice), cardStockText(row.stock)};
  const QColor colours[] = {theme::kText, theme::kText, cardStockColour(row.stock)};
  for (int i = 0; i < 3; ++i) {
    // Caption and value share one cell, aligned to its top and bottom, so neither needs its own
    // rectangle.
    const QRect cell(card.left() + 12 + i * third, card.bottom() - 40, third, 34);
    painter->setFont(fonts.small);
    painter->setPen(theme::kMutedText);
    painter->drawText(cell, Qt::AlignLeft | Qt::AlignTop, captions[i]);
    painter->setFont(fonts.value);
    painter->setPen(colours[i]);
    painter->drawText(cell, Qt::AlignLeft | Qt::AlignBottom, values[i]);
  }
}

// The translation function is called only during construction and is not kept, so texts set here
// stay in the language of that moment. The model is held by reference and must outlive the list.
ItemsNarrowList::ItemsNarrowList(ItemListModel& model, const std::function<QString(const QString&)>& tr, QWidget* parent)
    : QWidget(parent), model_(model) {
  setObjectName(QStringLiteral("items:narrowList"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 12, 12, 0);
  column->setSpacing(10);

  auto* links = new QFrame;
  links->setObjectName(QStringLiteral("items:quickLinks"));
  // A colon in a style sheet selector starts a pseudo-state, so the one in the object name is
  // escaped. Naming the frame also keeps the border off the title label, since QLabel is itself a
  // QFrame.
  links->setStyleSheet(QStringLiteral("QFrame#items\\:quickLinks { background: white; border: 1px solid %1; border-radius: 12px; }").arg(theme::kBorder.name()));
  auto* linksColumn = new QVBoxLayout(links);
  auto* linksTitle = new QLabel(tr(QStringLiteral("quick_links")));
  linksTitle->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 14px;"));
  linksColumn->addWidget(linksTitle);
  auto* linksRow = new QHBoxLayout;
  struct Link {
    const char* key;
    const char* glyph;
  };
  // The key serves three purposes: it picks the translated caption, completes the object name and
  // is the value sent with quickLink.
  for (const Link& link : {Link{"online_store", "🏪"}, Link{"stock_summary", "📦"}, Link{"item_settings", "⚙️"}, Link{"show_all", "▦"}}) {
    const QString key = QString::fromLatin1(link.key);
    auto* action = new QToolButton;
    action->setObjectName(QStringLiteral("items:link:") + key);
    action->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    action->setText(QString::fromUtf8(link.glyph) + QStringLiteral("\n") + tr(key));
    action->setAutoRaise(true);
    action->setMinimumWidth(70);
    action->setCursor(Qt::PointingHandCursor);
    // The key is captured by value because the loop variable is gone by the time the button is
    // clicked.
    connect(action, &QToolButton::clicked, this, [this, key] { emit quickLink(key); });
    linksRow->addWidget(action, 1);
  }
  linksColumn->addLayout(linksRow);
  column->addWidget(links);

  auto* bar = new QHBoxLayout;
  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("items:narrowSearch"));
  search_->setPlaceholderText(QStringLiteral("🔍 ") + tr(QStringLiteral("search_items")));
  search_->setClearButtonEnabled(true);
  // The text goes out trimmed, so typing a trailing space repeats the previous search text.
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { emit searchChanged(text.trimmed()); });
  bar->addWidget(search_, 1);
  auto* scan = new QToolButton;
  scan->setObjectName(QStringLiteral("items:scanBarcode"));
  scan->setText(QStringLiteral("▥"));
  scan->setToolTip(QStringLiteral("Scan Barcode"));
  connect(scan, &QToolButton::clicked, this, &ItemsNarrowList::scanTapped);
  bar->addWidget(scan);
  auto* filter = new QToolButton;
  filter->setObjectName(QStringLiteral("items:filterItems"));
  filter->setText(QStringLiteral("⛃"));
  filter->setToolTip(QStringLiteral("Filter Items"));
  connect(filter, &QToolButton::clicked, this, &ItemsNarrowList::filterTapped);
  bar->addWidget(filter);
  auto* more = new QToolButton;
  more->setObjectName(QStringLiteral("items:narrowMenu"));
  more->setText(QStringLiteral("⋮"));
  // Opens the menu on a plain click, so the button needs no click handler of its own.
  more->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(more);
  struct Entry {
    const char* text;
    const char* value;
  };
  for (const Entry& entry : {Entry{"Export to Excel", "export_excel"}, Entry{"Print Barcode / Labels", "print_labels"},
                             Entry{"Item Settings", "settings"}}) {
    QAction* action = menu->addAction(QString::fromLatin1(entry.text));
    const QString value = QString::fromLatin1(entry.value);
    action->setObjectName(value);
    connect(action, &QAction::triggered, this, [this, value] { emit menuChosen(value); });
  }
  more->setMenu(menu);
  bar->addWidget(more);
  column->addLayout(bar);

  auto* chipStrip = new QWidget;
  auto* chipRow = new QHBoxLayout(chipStrip);
  chipRow->setContentsMargins(0, 0, 0, 0);
  chipRow->setSpacing(6);
  // The position in this array is the index sent by chipTapped and the one setChips uses for
  // labels and colours, so the order must stay the same in all three.
  const char* chipNames[] = {"items:narrowChipAll", "items:narrowChipLow", "items:narrowChipDead", "items:narrowChipExpiring"};
  for (int i = 0; i < 4; ++i) {
    auto* chip = pill(QString(), QString::fromLatin1(chipNames[i]));
    connect(chip, &QPushButton::clicked, this, [this, i] { emit chipTapped(i); });
    chips_ << chip;
    chipRow->addWidget(chip);
  }
  chipRow->addStretch(1);
  auto* chipScroll = new QScrollArea;
  chipScroll->setWidget(chipStrip);
  chipScroll->setWidgetResizable(true);
  chipScroll->setFrameShape(QFrame::NoFrame);
  // With vertical scrolling off, the fixed height has to fit the chip row. Chips that do not fit
  // in the width are reached by scrolling sideways.
  chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipScroll->setFixedHeight(chipStrip->sizeHint().height() + 14);
  column->addWidget(chipScroll);

  banner_ = new QLabel;
  banner_->setObjectName(QStringLiteral("items:narrowBanner"));
  // Plain text keeps Qt from reading markup into the message, so characters such as "<" appear as
  // written.
  banner_->setTextFormat(Qt::PlainText);
  banner_->setWordWrap(true);
  banner_->hide();
  column->addWidget(banner_);

  // The badges sit in a widget of their own so that the whole row can be hidden and takes no space
  // when no filter is set.
  badges_ = new QWidget;
  auto* badgeRow = new QHBoxLayout(badges_);
  badgeRow->setContentsMargins(0, 0, 0, 0);
  categoryBadge_ = pill(QString(), QStringLiteral("items:categoryBadge"));
  stockBadge_ = pill(QString(), QStringLiteral("items:stockBadge"));
  for (QPushButton* badge : {categoryBadge_, stockBadge_}) {
    badge->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 10px; padding: 3px 10px; font-size: 11px; }")
                             .arg(theme::tint(theme::kPrimary, 0.08).name(), theme::kPrimary.name()));
    badgeRow->addWidget(badge);
  }
  badgeRow->addStretch(1);
  connect(categoryBadge_, &QPushButton::clicked, this, &ItemsNarrowList::categoryCleared);
  connect(stockBadge_, &QPushButton::clicked, this, &ItemsNarrowList::stockCleared);
  badges_->hide();
  column->addWidget(badges_);

  cards_ = new QListView;
  cards_->setObjectName(QStringLiteral("items:cards"));
  cards_->setModel(&model_);
  // setItemDelegate does not take ownership, so the view is passed as the parent.
  cards_->setItemDelegate(new ItemCardDelegate(cards_));
  // Lets the view measure one card and reuse its size for the rest, which holds only while every
  // card has the same height.
  cards_->setUniformItemSizes(true);
  cards_->setFrameShape(QFrame::NoFrame);
  cards_->setSelectionMode(QAbstractItemView::NoSelection);
  cards_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  cards_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  // Item views receive mouse events on their viewport, not on the view itself, so the filter is
  // installed there.
  cards_->viewport()->installEventFilter(new CardTapFilter(this, cards_, model_));
  column->addWidget(cards_, 1);

  empty_ = new QWidget;
  auto* emptyColumn = new QVBoxLayout(empty_);
  auto* emptyTitle = new QLabel(QStringLiteral("No items match your search"));
  emptyTitle->setObjectName(QStringLiteral("items:narrowEmpty"));
  emptyTitle->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
  auto* emptyHint = new QLabel(QStringLiteral("Tap \"+ Add New Item\" below to create one"));
  theme::setRole(emptyHint, "muted");
  for (QLabel* label : {emptyTitle, emptyHint}) {
    label->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(label);
  }
  emptyColumn->addStretch(1);
  column->addWidget(empty_, 1);
  // The model is filled from outside, so these three signals keep the empty message in step with
  // it.
  connect(&model_, &QAbstractItemModel::modelReset, this, &ItemsNarrowList::refreshEmpty);
  connect(&model_, &QAbstractItemModel::rowsInserted, this, &ItemsNarrowList::refreshEmpty);
  connect(&model_, &QAbstractItemModel::rowsRemoved, this, &ItemsNarrowList::refreshEmpty);
  // The model may hold rows before this widget connects to it, so the first state is set by hand.
  refreshEmpty();
}

void ItemsNarrowList::refreshEmpty() {
  const bool none = model_.rowCount() == 0;
  cards_->setVisible(!none);
  empty_->setVisible(none);
}

void ItemsNarrowList::setSearchText(const QString& text) {
  // Comparing trimmed text keeps an echo of the search from disturbing typing. With "rice " in the
  // field, "rice" was sent out; setting it back would remove the space and move the cursor. A real
  // change does call setText, which sends searchChanged again.
  if (search_->text().trimmed() != text) search_->setText(text);
}

void ItemsNarrowList::setChips(const QStringList& labels, int selected) {
  static const QColor colours[] = {theme::kMutedText, theme::kWarning, theme::kIndigo, theme::kDanger};
  // Stops at the shorter of the two lists, so missing labels leave the remaining chips as they
  // were.
  for (int i = 0; i < chips_.size() && i < labels.size(); ++i) {
    chips_[i]->setText(labels[i]);
    const QColor c = colours[i];
    // An index outside the chips, such as -1, leaves every updated chip in the plain style.
    chips_[i]->setStyleSheet(
        i == selected
            ? QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 14px; padding: 5px 10px; font-weight: 800; font-size: 12px; }")
                  .arg(theme::tint(c, 0.14).name(), c.name(), theme::tint(c, 0.5).name())
            : QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2; border-radius: 14px; padding: 5px 10px; font-size: 12px; }")
                  .arg(theme::kMutedText.name(), theme::kBorder.name()));
    chips_[i]->setProperty("selected", i == selected);
  }
}

void ItemsNarrowList::setBanner(const QString& text, const QColor& colour) {
  // An empty text hides the banner, and the colour then has no visible effect.
  banner_->setVisible(!text.isEmpty());
  banner_->setText(text);
  banner_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; border-radius: 8px; padding: 8px 10px; font-weight: 700; }")
                             .arg(theme::tint(colour, 0.08).name(), colour.name(), theme::tint(colour, 0.4).name()));
}

void ItemsNarrowList::setBadges(const std::optional<QString>& category, const QString& stockBadge) {
  // The category badge depends on whether a value is present, so an empty category name still
  // shows a badge. The stock badge depends on its text being non-empty.
  categoryBadge_->setVisible(category.has_value());
  if (category) categoryBadge_->setText(QStringLiteral("Category: ") + *category + QStringLiteral("  ✕"));
  stockBadge_->setVisible(!stockBadge.isEmpty());
  stockBadge_->setText(stockBadge + QStringLiteral("  ✕"));
  // The row stays visible while either filter is set.
  badges_->setVisible(category.has_value() || !stockBadge.isEmpty());
}

}  // namespace zelk

#include "moc_items_narrow_list.cpp"
