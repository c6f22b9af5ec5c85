/*
 * Shows the cheque register and lets the user add cheques and change their state. One model feeds
 * one filter proxy, which both the table and the card list display, so a tab change filters the
 * two together. The stack holds the table at 0, the cards at 1 and the empty text at 2; refresh()
 * picks the page from the filtered row count and applyLayout() from the window width. Menu clicks
 * in either view carry the cheque's id to popupMenu(), and the chosen action ends in setStatus().
 * Rights are asked for again at each paint, refresh and action, so none are cached.
 */
#include "screens/cash_bank/cheques_view.h"

#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "screens/cash_bank/add_cheque_dialog.h"
#include "screens/cash_bank/cash_bank_access.h"
#include "screens/cash_bank/cash_bank_format.h"
#include "screens/cash_bank/cheques_model.h"
#include "screens/cash_bank/selection_by_id.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace zelk {
namespace {

constexpr int kCardHeight = 104;
// Width of the strip at a card's right end that holds the menu dots. Painting and the hit test in
// eventFilter() share it, so a change moves both.
constexpr int kMenuZone = 30;

// Draws text in a rounded pill, centred vertically in area and placed horizontally by align;
// without a centre or right flag it starts at the left. The pill is sized from its text and is not
// clipped to area, so a long text can reach past it. The painter's font, pen and brush are
// restored on return.
void paintPill(QPainter* painter, const QRect& area, const QString& text, const QColor& color, Qt::Alignment align) {
  QFont font = painter->font();
  font.setBold(true);
  font.setPixelSize(11);
  const QFontMetrics metrics(font);
  // The 18 gives 9 pixels of padding on each side: a 50 pixel text makes a 68 pixel pill.
  const int width = metrics.horizontalAdvance(text) + 18;
  const int height = metrics.height() + 6;
  int left = area.left();
  if (align & Qt::AlignHCenter) left = area.center().x() - width / 2;
  if (align & Qt::AlignRight) left = area.right() - width;
  const QRect pill(left, area.center().y() - height / 2, width, height);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(theme::tint(color, 0.14));
  // A radius of half the height makes the ends full half circles.
  painter->drawRoundedRect(pill, height / 2.0, height / 2.0);
  painter->setFont(font);
  painter->setPen(color);
  painter->drawText(pill, Qt::AlignCenter, text);
  painter->restore();
}

// The state column of the table: a rounded badge in the state's colour.
class StatusBadgeDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem plain = option;
    plain.text.clear();
    QStyledItemDelegate::paint(painter, plain, index);
    // The index belongs to the proxy, which passes the role on to the source model, so no mapping
    // is needed here.
    const auto status = static_cast<ChequeStatus>(index.data(ChequesModel::kStatusRole).toInt());
    paintPill(painter, option.rect, chequeStatusLabel(status), chequeStatusColor(status), Qt::AlignHCenter);
  }
};

// One cheque as a card: the kind badge, the number and the amount; the party and bank; the
// dates, the state badge and the menu.
class ChequeCardDelegate : public QStyledItemDelegate {
 public:
  // hasMenu is called at each paint, so a change of rights shows at the next repaint. The model
  // and proxy are held by reference and must outlive the delegate's painting.
  ChequeCardDelegate(const ChequesModel& model, const RowFilterProxy& proxy, std::function<bool()> hasMenu,
                     QObject* parent)
      : QStyledItemDelegate(parent), model_(model), proxy_(proxy), hasMenu_(std::move(hasMenu)) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), kCardHeight};
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The list hands over proxy indexes while at() counts source rows. With a filter on, using
    // index.row() directly would paint another cheque.
    const QModelIndex source = proxy_.mapToSource(index);
    if (!source.isValid()) return;
    const ChequeRow& row = model_.at(source.row());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect inner = paintCardFrame(painter, option.rect).adjusted(14, 10, -14, -10);
    // Three equal text lines share the inner height; the rounding remainder stays unused at the
    // bottom.
    const int lineHeight = inner.height() / 3;
    const QRect first(inner.left(), inner.top(), inner.width(), lineHeight);
    const QRect second(inner.left(), inner.top() + lineHeight, inner.width(), lineHeight);
    const QRect third(inner.left(), inner.top() + 2 * lineHeight, inner.width(), lineHeight);
    const bool issued = row.type == ChequeType::issued;
    const QString kind = issued ? QStringLiteral("Issued") : QStringLiteral("Received");
    paintPill(painter, first, kind, issued ? theme::kDanger : theme::kSuccess, Qt::AlignLeft);
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(theme::kText);
    // Room for the badge: its text width in the card's bold font, the pill's 18 pixels of padding
    // and 12 more as a gap.
    const int badgeWidth = QFontMetrics(bold).horizontalAdvance(kind) + 30;
    const QString amount = cash_bank::rupeeText(row.amount);
    const int amountWidth = QFontMetrics(bold).horizontalAdvance(amount);
    // The number gets what the badge and the amount leave over. With a line of 400, a badge room
    // of 80 and an amount of 70, it is cut with an ellipsis at 400 - 80 - 70 - 8 = 242 pixels, so
    // it cannot run into the amount.
    painter->drawText(first.adjusted(badgeWidth, 0, -amountWidth - 8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetrics(bold).elidedText(QStringLiteral("Cheque #") + row.number, Qt::ElideRight,
                                                    first.width() - badgeWidth - amountWidth - 8));
    painter->drawText(first, Qt::AlignVCenter | Qt::AlignRight, amount);
    painter->setFont(option.font);
    painter->setPen(theme::kText);
    const QFontMetrics plain(option.font);
    painter->drawText(
        second, Qt::AlignVCenter | Qt::AlignLeft,
        plain.elidedText(row.partyName + QStringLiteral("  ·  ") + row.bankName, Qt::ElideRight, second.width()));
    painter->setPen(theme::kMutedText);
    // Without the right to edit there are no dots, and the state badge moves 30 pixels right into
    // their place.
    const int menu = hasMenu_() ? kMenuZone : 0;
    painter->drawText(third, Qt::AlignVCenter | Qt::AlignLeft, chequeCardDateText(row));
    paintPill(painter, third.adjusted(0, 0, -menu - 4, 0), chequeStatusLabel(row.status), chequeStatusColor(row.status),
              Qt::AlignRight);
    if (menu) {
      // The pixmap is asked for at the device's pixel ratio so that it stays sharp on high-density
      // screens.
      painter->drawPixmap(QRect(third.right() - 20, third.center().y() - 10, 20, 20),
                          symbolPixmap(Symbol::dots, theme::kMutedText, 20, painter->device()->devicePixelRatioF()));
    }
    painter->restore();
  }

 private:
  const ChequesModel& model_;
  const RowFilterProxy& proxy_;
  std::function<bool()> hasMenu_;
};

}  // namespace

// The order of the steps matters: frame_.build() must come before tabs() is used, and both views
// must exist before applyLayout() and refresh(), which dereference them. frame_ is initialised
// before model_ and proxy_, so the callback it receives must not run until construction is done.
ChequesView::ChequesView(AppProvider& state, Clock& clock, TimerSource& timers, QWidget* parent)
    : QWidget(parent),
      state_(state),
      clock_(clock),
      frame_(timers, [this] { refresh(); }),
      model_(new ChequesModel(state, timers, this)),
      proxy_(new RowFilterProxy(this)) {
  setObjectName(QStringLiteral("chequesView"));
  proxy_->setSourceModel(model_);
  QStringList tabTitles;
  for (const char* title : kChequeTabTitles) tabTitles << QString::fromLatin1(title);
  frame_.build(new QVBoxLayout(this),
               {QStringLiteral("Cheques"), QStringLiteral("chequesTitle"), QStringLiteral("Add Cheque"),
                QStringLiteral("addCheque"), QStringLiteral("chequeTabs"), tabTitles},
               [this] { openAddCheque(); });
  // r is a source row. The cast relies on the tabs standing in the order of ChequeTab, which
  // kChequeTabTitles has to follow.
  proxy_->accepts = [this](int r) {
    return chequeTabAccepts(static_cast<ChequeTab>(tabs()->currentIndex()), model_->at(r).status);
  };
  proxy_->refilter();
  connect(tabs(), &QTabBar::currentChanged, this, [this] {
    // Filter first: refresh() reads the proxy's row count to choose between the rows and the empty
    // text.
    proxy_->refilter();
    refresh();
  });

  // Created without a parent; the stack takes ownership when the table is added below. It goes in
  // before the cards, which makes it page 0.
  table_ = new QTableView;
  table_->setObjectName(QStringLiteral("chequeTable"));
  table_->setModel(proxy_);
  table_->setShowGrid(false);
  table_->setWordWrap(true);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setStyleSheet(
      QStringLiteral("QTableView { background: white; border: 1px solid %1; border-radius: 10px; }"
                     " QTableView::item { border-bottom: 1px solid %1; padding: 0 6px; }"
                     " QTableView::item:selected { background: %2; color: %3; }")
          .arg(theme::kBorder.name(), theme::tint(theme::kPrimary, 0.07).name(), theme::kText.name()));
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(52);
  table_->horizontalHeader()->setSectionsClickable(false);
  table_->horizontalHeader()->setHighlightSections(false);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The view does not take ownership of a delegate, so the table is given as its parent.
  table_->setItemDelegateForColumn(ChequesModel::Status, new StatusBadgeDelegate(table_));
  keepSelectionById(table_, ChequesModel::kIdRole);
  connect(table_, &QTableView::clicked, this, [this](const QModelIndex& index) {
    if (index.column() != ChequesModel::Menu) return;
    // The menu is bound to the cheque's id and not to its row, because the rows may shift while
    // the menu is open.
    popupMenu(index.data(ChequesModel::kIdRole).toLongLong(),
              table_->viewport()->mapToGlobal(table_->visualRect(index).bottomLeft()));
  });
  frame_.stack()->addWidget(table_);

  cards_ = frame_.addCardList(QStringLiteral("chequeCards"), proxy_);
  // Holds because sizeHint() gives each card the same height; the list may then measure one card
  // for all.
  cards_->setUniformItemSizes(true);
  cards_->setItemDelegate(new ChequeCardDelegate(
      *model_, *proxy_, [this] { return cash_bank::may(state_, "edit"); }, cards_));
  // Mouse events reach the viewport and not the list itself, so the filter has to sit there.
  cards_->viewport()->installEventFilter(this);
  frame_.addEmptyText(QStringLiteral("No cheques found in this category."), QStringLiteral("noCheques"));

  connect(&state_, &AppProvider::changed, this, [this] { frame_.scheduleRefresh(); });
  applyLayout();
  refresh();
}

ChequesView::~ChequesView() = default;

// Picks table or cards, sets the column widths and hides the menu column from those who may not
// edit. It measures the whole window, not this widget, so a side panel does not shift the switch:
// at kTableMinWidth, 700, the table shows, at 699 the cards.
void ChequesView::applyLayout() {
  const int width = window() ? window()->width() : this->width();
  wide_ = width >= kTableMinWidth;
  frame_.applyHead(wide_);
  // Relative widths 3, 2, 4, 3, 3, 2 and a narrow column for the menu.
  const int menu = 40;
  // The floor of 300 keeps the columns usable while the viewport is still tiny, as it can be
  // before the first layout.
  const int available = std::max(300, table_->viewport()->width() - menu);
  const int parts[] = {3, 2, 4, 3, 3, 2};
  // 17 is the sum of the parts. With 850 available the columns get 150, 100, 200, 150, 150 and
  // 100. Change the divisor along with the parts.
  for (int c = 0; c < 6; ++c) table_->horizontalHeader()->resizeSection(c, available * parts[c] / 17);
  table_->horizontalHeader()->resizeSection(ChequesModel::Menu, menu);
  table_->setColumnHidden(ChequesModel::Menu, !cash_bank::may(state_, "edit"));
  // The empty text stays up on a resize; leaving it is up to refresh(), which counts the rows.
  if (frame_.stack()->currentIndex() != 2) frame_.stack()->setCurrentIndex(wide_ ? 0 : 1);
}

void ChequesView::refreshNow() { refresh(); }

// The model is brought up to date before the proxy's rows are counted, otherwise the page would
// reflect the old data. wide_ may be stale when the page is chosen; applyLayout() works it out
// anew and corrects the page.
void ChequesView::refresh() {
  frame_.refreshing();
  model_->refresh();
  frame_.addButton()->setVisible(cash_bank::may(state_, "create"));
  frame_.stack()->setCurrentIndex(proxy_->rowCount() == 0 ? 2 : wide_ ? 0 : 1);
  applyLayout();
}

QMenu* ChequesView::chequeMenu(qint64 chequeId) {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("menu:cheque"));
  // Returns an empty menu rather than null, so callers need no null check; popupMenu() tests
  // isEmpty() instead.
  if (!cash_bank::may(state_, "edit")) return menu;
  for (const auto& [text, status] :
       {std::pair{"Mark as Cleared", ChequeStatus::cleared}, std::pair{"Mark as Bounced", ChequeStatus::bounced},
        std::pair{"Mark as Cancelled", ChequeStatus::cancelled}}) {
    QAction* action = menu->addAction(QString::fromLatin1(text));
    action->setData(chequeStatusName(status));
    // The id and state are copied into the closure, as the action can fire long after the loop has
    // ended. The handler works from these copies and does not read the action's data.
    connect(action, &QAction::triggered, this, [this, chequeId, status = status] { setStatus(chequeId, status); });
  }
  return menu;
}

void ChequesView::popupMenu(qint64 chequeId, const QPoint& globalPos) {
  QMenu* menu = chequeMenu(chequeId);
  if (menu->isEmpty()) {
    menu->deleteLater();
    return;
  }
  // popup() returns at once, so the menu has to delete itself when it closes. Without this, each
  // opened menu would stay alive as a child of the view.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(globalPos);
}

void ChequesView::openAddCheque() {
  if (!cash_bank::allowed(this, state_, "create", QStringLiteral("Add Cheque"))) return;
  auto* dialog = new AddChequeDialog(this, state_, clock_);
  // open() does not block, so the dialog cannot be deleted here and frees itself on closing.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

// Checks the right again, since it may have changed while the menu was open and callers can come
// here without the menu. The rows are not touched here; they follow when the provider signals a
// change.
void ChequesView::setStatus(qint64 chequeId, ChequeStatus status) {
  if (!cash_bank::allowed(this, state_, "edit", QStringLiteral("Change Cheque Status"))) return;
  try {
    state_.updateChequeStatus(chequeId, status);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error updating cheque status: "), error);
    showMessageBar(this, QString::fromUtf8(error.what()), MessageKind::Error);
  }
}

void ChequesView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyLayout();
}

void ChequesView::showEvent(QShowEvent* event) {
  // By now the view sits in its final window, whose width may differ from the one measured in the
  // constructor.
  QWidget::showEvent(event);
  applyLayout();
}

// Opens the menu for a release in the strip at a card's right end, over the card's full height.
// For a card whose right edge is at 599, the strip starts at 599 - 12 - 14 - 30 = 543. Returning
// true keeps that release from the list; other events pass through.
bool ChequesView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cards_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    const QModelIndex index = cards_->indexAt(at);
    // The menu sits at the card's right end, inside its padding.
    if (index.isValid() && at.x() >= cards_->visualRect(index).right() - 12 - 14 - kMenuZone) {
      popupMenu(index.data(ChequesModel::kIdRole).toLongLong(), cards_->viewport()->mapToGlobal(at));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace zelk

#include "moc_cheques_view.cpp"
