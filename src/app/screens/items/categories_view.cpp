/*
 * Shows the item categories as a grid of painted cards, three to a row, and lets the user add and
 * delete them. Relevant state changes are gathered into one refresh on a zero timer, which builds
 * new tiles and lets the model compare them with the old ones. The cards hold no widgets: the
 * delegate paints them and an event filter on the list's viewport matches mouse releases to the
 * buttons. Both sides take their rectangles from tileIn(), deleteZone() and viewZone(), so a
 * button moved there moves in drawing and clicking alike.
 */
#include "screens/items/categories_view.h"

#include "core/utils/clock.h"
#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "screens/items/create_category_modal.h"
#include "utils/money_format.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace zelk {

using category_overview::CategoryTile;

// The tiles, rebuilt from the state's lists: equal tiles change nothing, the same names in the
// same order become dataChanged, anything else a reset.
class CategoryTilesModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  const std::vector<CategoryTile>& tiles() const { return tiles_; }
  // Names decide the kind of update: A, B with a new stock value is a repaint, while B, A or A, B,
  // C is a reset. A repaint leaves the view's layout and scroll position alone, which matters
  // because figures can change while the user is looking.
  void setTiles(std::vector<CategoryTile> next) {
    if (next == tiles_) return;
    bool sameNames = next.size() == tiles_.size();
    // sameNames starts false when the sizes differ and is tested first, so the loop never reads
    // past the shorter list.
    for (size_t i = 0; sameNames && i < next.size(); ++i) sameNames = next[i].name == tiles_[i].name;
    if (sameNames) {
      tiles_.swap(next);
      // The last index is valid here: two empty lists are equal and have already returned above.
      emit dataChanged(index(0), index(rowCount() - 1));
      return;
    }
    beginResetModel();
    tiles_.swap(next);
    endResetModel();
  }
  // A valid parent would be a tile, and tiles have no children, so the answer is 0 to keep the
  // list flat.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(tiles_.size()); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    // The delegate reads the tiles directly, so the name is the one role answered; Qt uses it for
    // keyboard search.
    if (role == Qt::DisplayRole) return tiles_[index.row()].name;
    return {};
  }

 private:
  std::vector<CategoryTile> tiles_;
};

namespace {

// Height of the cell, gap included: the card itself is 150 - 12 = 138 px tall.
constexpr int kTileHeight = 150;
constexpr int kGap = 12;

// Half the gap comes off every side, so neighbouring cards stand 6 + 6 = 12 px apart.
QRect tileIn(const QRect& cell) { return cell.adjusted(kGap / 2, kGap / 2, -kGap / 2, -kGap / 2); }
// The area that takes the click, larger than the icon: paint() insets it by 4 px a side, which
// leaves a 20 px bin in a 28 px target.
QRect deleteZone(const QRect& tile) { return QRect(tile.right() - 38, tile.top() + 8, 28, 28); }
QRect viewZone(const QRect& tile) { return QRect(tile.left() + 14, tile.bottom() - 42, tile.width() - 28, 30); }

class CategoryTileDelegate : public QStyledItemDelegate {
 public:
  CategoryTileDelegate(const CategoryTilesModel& model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}
  // Only stores the width. The list goes on using the old one until it is laid out again, as
  // layoutGrid() does.
  void setCellWidth(int width) { width_ = width; }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {width_, kTileHeight}; }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Returns before save(), so the painter's save and restore stay paired.
    if (index.row() >= model_.rowCount()) return;
    const CategoryTile& tile = model_.tiles()[index.row()];
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = tileIn(option.rect);
    painter->setPen(theme::kBorder);
    painter->setBrush(theme::kSurface);
    // The half-pixel inset centres the 1 px pen on whole pixels; without it antialiasing would
    // smear the border over two.
    painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), theme::kRadius, theme::kRadius);
    const QRect inner = card.adjusted(14, 12, -14, -12);
    QFont name = option.font;
    name.setBold(true);
    name.setPixelSize(15);
    painter->setFont(name);
    painter->setPen(theme::kPrimary);
    // A deletable tile gives up 34 px so that a long name is cut before the bin: a 288 px card has
    // 260 px inside, of which the name gets 226.
    const int nameRoom = inner.width() - (tile.deletable ? 34 : 0);
    painter->drawText(QRect(inner.left(), inner.top(), nameRoom, 24), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(name).elidedText(tile.name, Qt::ElideRight, nameRoom));
    // The pixmap is made for the device's pixel ratio to stay sharp on scaled screens.
    if (tile.deletable)
      painter->drawPixmap(deleteZone(card).adjusted(4, 4, -4, -4),
                          symbolPixmap(Symbol::trash, theme::kDanger, 20, painter->device()->devicePixelRatioF()));
    QFont caption = option.font;
    caption.setPixelSize(10);
    caption.setBold(true);
    QFont value = option.font;
    value.setPixelSize(13);
    value.setBold(true);
    // The two figures share the width equally, each caption 18 px above its value.
    const int half = inner.width() / 2;
    const int top = inner.top() + 34;
    painter->setFont(caption);
    painter->setPen(theme::kMutedText);
    painter->drawText(QRect(inner.left(), top, half, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ITEMS"));
    painter->drawText(QRect(inner.left() + half, top, half, 16), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("STOCK VALUE"));
    painter->setFont(value);
    painter->setPen(theme::kText);
    painter->drawText(QRect(inner.left(), top + 18, half, 20), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("%1 products").arg(tile.products));
    // Cut to its half of the card, so a large amount ends in an ellipsis and does not run over the
    // edge.
    painter->drawText(QRect(inner.left() + half, top + 18, half, 20), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(value).elidedText(formatRupees(tile.stockValue), Qt::ElideRight, half));
    const QRect view = viewZone(card);
    painter->setPen(QPen(theme::kPrimary, 1));
    painter->setBrush(theme::tint(theme::kPrimary, 0.05));
    painter->drawRoundedRect(QRectF(view).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    QFont button = option.font;
    button.setPixelSize(12);
    button.setBold(true);
    painter->setFont(button);
    painter->drawText(view, Qt::AlignCenter, QStringLiteral("View Products"));
    painter->restore();
  }

 private:
  const CategoryTilesModel& model_;
  // Used until the first layoutGrid() sets a width taken from the viewport.
  int width_ = 300;
};

}  // namespace

CategoriesView::CategoriesView(AppProvider& state, TimerSource& timers, QWidget* parent)
    : QWidget(parent), state_(state), timers_(timers), model_(new CategoryTilesModel(this)) {
  setObjectName(QStringLiteral("items:categories"));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(20, 16, 20, 8);
  root->setSpacing(8);
  auto* head = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  auto* title = new QLabel(QStringLiteral("Item Categories"));
  title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800;"));
  subtitle_ = new QLabel;
  subtitle_->setObjectName(QStringLiteral("items:categoriesLine"));
  theme::setRole(subtitle_, "muted");
  titles->addWidget(title);
  titles->addWidget(subtitle_);
  head->addLayout(titles, 1);
  auto* add = new QPushButton(symbolIcon(Symbol::plus, Qt::white, 16), QStringLiteral("Add Category"));
  add->setObjectName(QStringLiteral("items:addCategory"));
  theme::setRole(add, "primary");
  connect(add, &QPushButton::clicked, this, &CategoriesView::addCategory);
  head->addWidget(add, 0, Qt::AlignTop);
  root->addLayout(head);

  // Page 0 is the grid and page 1 the empty notice. refreshNow() picks them by number, so the
  // order of the addWidget() calls matters.
  stack_ = new QStackedWidget;
  grid_ = new QListView;
  grid_->setObjectName(QStringLiteral("items:categoryGrid"));
  grid_->setModel(model_);
  grid_->setFrameShape(QFrame::NoFrame);
  grid_->setFlow(QListView::LeftToRight);
  grid_->setWrapping(true);
  grid_->setResizeMode(QListView::Adjust);
  // Lets the list ask for one size and use it for all cells, which holds because sizeHint()
  // ignores the index.
  grid_->setUniformItemSizes(true);
  grid_->setSelectionMode(QAbstractItemView::NoSelection);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  grid_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  // The grid is the delegate's parent because setItemDelegate() does not take ownership.
  grid_->setItemDelegate(new CategoryTileDelegate(*model_, grid_));
  // Mouse and resize events of the list's content arrive at the viewport, so a filter on the list
  // itself would miss the clicks.
  grid_->viewport()->installEventFilter(this);
  stack_->addWidget(grid_);
  auto* empty = new QWidget;
  auto* emptyColumn = new QVBoxLayout(empty);
  emptyColumn->addStretch(1);
  auto* none = new QLabel(QStringLiteral("No categories found"));
  none->setObjectName(QStringLiteral("items:noCategories"));
  none->setAlignment(Qt::AlignCenter);
  theme::setRole(none, "muted");
  emptyColumn->addWidget(none);
  auto* first = new QPushButton(QStringLiteral("Add First Category"));
  first->setObjectName(QStringLiteral("items:addFirstCategory"));
  theme::setRole(first, "primary");
  connect(first, &QPushButton::clicked, this, &CategoriesView::addCategory);
  emptyColumn->addWidget(first, 0, Qt::AlignHCenter);
  emptyColumn->addStretch(2);
  stack_->addWidget(empty);
  root->addWidget(stack_, 1);

  // Tiles show product counts and stock values, so a change to items matters here as much as one
  // to categories.
  connect(&state_, &AppProvider::changed, this, [this] {
    if (state_.lastChange().touches(StateChange::categories | StateChange::items | StateChange::companies | StateChange::session)) scheduleRefresh();
  });
  // Fills the view directly, without waiting for the timer, so it has its tiles when the
  // constructor ends.
  refreshNow();
}

CategoriesView::~CategoriesView() = default;

const std::vector<CategoryTile>& CategoriesView::tiles() const { return model_->tiles(); }

// While a refresh is waiting, further calls return at once: three changes in a row cost one
// rebuild, which then reads the state after the last of them.
void CategoriesView::scheduleRefresh() {
  if (pending_ && pending_->isActive()) return;
  // The view may be gone when the timer fires; the guarded pointer is then null and nothing runs.
  QPointer<CategoriesView> self(this);
  pending_ = timers_.singleShot(0, [self] {
    if (self) self->refreshNow();
  });
}

void CategoriesView::refreshNow() {
  // A refresh made directly replaces the one still waiting, which would only repeat the work.
  if (pending_) pending_->cancel();
  model_->setTiles(category_overview::categoryTiles(state_.categories(), state_.items()));
  subtitle_->setText(QStringLiteral("Manage product categories and organize your inventory (%1 categories)")
                         .arg(state_.categories().size()));
  stack_->setCurrentIndex(model_->rowCount() == 0 ? 1 : 0);
}

void CategoriesView::layoutGrid() {
  // The cast relies on the constructor installing this delegate type and nothing replacing it.
  auto* delegate = static_cast<CategoryTileDelegate*>(grid_->itemDelegate());
  // A wrapping list keeps room for its scroll bar: three cells fit in what is left.
  const int room = grid_->viewport()->width() - grid_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 1;
  // With a 917 px viewport and a 16 px scroll bar, 900 px are left and each cell gets 300. The
  // division rounds down, so three cells never exceed the room, and the lower bound of 3 keeps a
  // cell at least 1 px wide.
  delegate->setCellWidth(std::max(3, room) / 3);
  // The list keeps the sizes from its last layout, so it has to be laid out again to take up the
  // new width.
  grid_->doItemsLayout();
}

// Answers in viewport coordinates. A row out of range or a tile that cannot be deleted gives an
// empty rectangle, which contains no point, so eventFilter() needs no test of its own.
QRect CategoriesView::deleteButtonRect(int row) const {
  if (row < 0 || row >= model_->rowCount() || !model_->tiles()[row].deletable) return {};
  return deleteZone(tileIn(grid_->visualRect(model_->index(row))));
}

QRect CategoriesView::viewProductsRect(int row) const {
  if (row < 0 || row >= model_->rowCount()) return {};
  return viewZone(tileIn(grid_->visualRect(model_->index(row))));
}

// A resize sets the cell width and is still passed on, because the list has its own work to do
// with it. A release on one of the two buttons is consumed; everything else goes on as usual.
bool CategoriesView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_->viewport() && event->type() == QEvent::Resize) layoutGrid();
  if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    const QModelIndex index = grid_->indexAt(at);
    if (index.isValid()) {
      // Copied, because handling the click may lead to a refresh that replaces the tiles.
      const QString name = model_->tiles()[index.row()].name;
      if (deleteButtonRect(index.row()).contains(at)) {
        deleteCategory(name);
        return true;
      }
      if (viewProductsRect(index.row()).contains(at)) {
        emit viewProducts(name);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CategoriesView::addCategory() {
  // The right is asked for at the click. A refusal goes out as a signal, which leaves telling the
  // user to the receiver.
  if (!state_.canAccess(QStringLiteral("Items"), QStringLiteral("create"))) {
    emit denied(QStringLiteral("Add Category"));
    return;
  }
  showCreateCategoryModal(this, state_);
}

void CategoriesView::deleteCategory(const QString& name) {
  // Stands apart from the tile's `deletable` flag, which only governs the button, so a protected
  // name is refused however this is reached.
  if (category_overview::isProtected(name)) return;
  if (!state_.canAccess(QStringLiteral("Items"), QStringLiteral("delete"))) {
    emit denied(QStringLiteral("Delete Category"));
    return;
  }
  auto* dialog = new ConfirmationDialog(
      this, QStringLiteral("Delete Category"),
      QStringLiteral("Are you sure you want to delete category \"%1\"? Existing items in this category will remain intact.")
          .arg(name),
      Symbol::trash, theme::kDanger, QStringLiteral("Delete"));
  dialog->setObjectName(QStringLiteral("items:deleteCategory"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Cuts what the dialog itself connected to its confirm button, so that a click runs just the
  // handler below and the box stays open until the deletion has worked.
  disconnect(dialog->confirmButton(), nullptr, dialog, nullptr);
  QPointer<CategoriesView> self(this);
  QPointer<ConfirmationDialog> box(dialog);
  // The name is captured by value because the reference passed in belongs to a caller that has
  // long returned. Both pointers are guarded, since view and box can each be gone by then.
  connect(dialog->confirmButton(), &QPushButton::clicked, this, [self, box, name] {
    if (!self || !box) return;
    try {
      self->state_.deleteCategory(name);
    } catch (const std::exception& error) {
      debugLog(QStringLiteral("Category delete error: "), error);
      // On failure the message goes on the box, which stays open for another try; on success it
      // goes on the view, because the box is closing.
      showMessageBar(box, QStringLiteral("Could not delete the category: ") + QString::fromUtf8(error.what()),
                     MessageKind::Error);
      return;
    }
    box->accept();
    showMessageBar(self, QStringLiteral("Category \"%1\" deleted.").arg(name), MessageKind::Success);
  });
  // Returns at once, so the deletion happens later, in the handler above.
  dialog->open();
}

}  // namespace zelk

#include "moc_categories_view.cpp"
