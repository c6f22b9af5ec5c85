/*
 * Edits an item cell as a text field with a list of suggestions below it. Typing, or a new visit
 * by focus, rebuilds the list from the app's items; the filtering is done here and the completer
 * only shows the result. A choice leaves as a signal, for an existing item or for a new one, and
 * the code here does not write it into the field. While the list is open its key presses pass
 * through eventFilter first, which gives Enter its own meaning.
 */
#include "screens/sales/sale_item_cell_editor.h"

#include "providers/app_provider.h"
#include "utils/item_settings_keys.h"
#include "utils/money_format.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QAbstractListModel>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <iterator>
#include <vector>

namespace zelk {

namespace {

constexpr int kEntryHeight = 42;

// Holds copies of the item's values, so the list does not point into the app's items. An id of -1
// occurs for the create entry and also for an item without an id, so only the create flag tells
// the two kinds apart.
struct Suggestion {
  bool create = false;
  QString text;  // the create entry's text, else the item's name
  qint64 id = -1;
  QString category;
  double salePrice = 0;
  // When empty, the cost line is left out.
  std::optional<double> cost;
};

// Declares no Q_OBJECT, so the editor gets back to this type with static_cast; the completer must
// therefore keep the model it was given.
class SuggestionModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // The reset also drops the list's highlight, which is why refreshSuggestions sets it again
  // afterwards.
  void setEntries(std::vector<Suggestion> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
  }
  // Gives null for a row out of range, including the -1 of an invalid index. The pointer leads
  // into entries_ and is good only until the next setEntries.
  const Suggestion* at(int row) const {
    return row >= 0 && row < static_cast<int>(entries_.size()) ? &entries_[static_cast<size_t>(row)] : nullptr;
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const Suggestion* s = at(index.row());
    if (!s) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return s->text;
    if (role == SaleItemCellEditor::IdRole) return s->id;
    if (role == SaleItemCellEditor::CostRole && s->cost) return *s->cost;
    return {};
  }

 private:
  std::vector<Suggestion> entries_;
};

// The list's entries: the create entry on a pale green band, items with name, category and price.
class SuggestionDelegate : public QStyledItemDelegate {
 public:
  SuggestionDelegate(const SuggestionModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(SaleItemCellEditor::kListWidth, kEntryHeight);
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The index comes from the completer's own model around this one. Its row fits here because
    // unfiltered completion keeps all the rows in their order.
    const Suggestion* s = model_->at(index.row());
    if (!s) return;
    painter->save();
    const QRect r = option.rect;
    const bool hot = option.state & (QStyle::State_MouseOver | QStyle::State_Selected);
    if (s->create) {
      painter->fillRect(r, theme::tint(theme::kSuccess, hot ? 0.2 : 0.1));
      painter->drawPixmap(QRect(r.left() + 10, r.center().y() - 9, 18, 18),
                          symbolPixmap(Symbol::addCircle, theme::kSuccess, 18, painter->device()->devicePixelRatioF()));
      QFont f = option.font;
      f.setBold(true);
      painter->setFont(f);
      painter->setPen(theme::kSuccess);
      const QRect text = r.adjusted(36, 0, -8, 0);
      painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                        painter->fontMetrics().elidedText(s->text, Qt::ElideRight, text.width()));
    } else {
      painter->fillRect(r, hot ? theme::tint(theme::kPrimary, 0.06) : theme::kSurface);
      QFont small = option.font;
      small.setPointSizeF(small.pointSizeF() * 0.85);
      const QString price = formatRupees(s->salePrice, u"₹");
      const QString cost = s->cost ? QStringLiteral("Cost: ") + formatRupees(*s->cost, u"₹") : QString();
      // The right column is as wide as the wider of price and cost, plus 10; the name and the
      // category are shortened to the rest.
      const int right =
          std::max(QFontMetrics(option.font).horizontalAdvance(price), QFontMetrics(small).horizontalAdvance(cost)) +
          10;
      const QRect left = r.adjusted(10, 3, -right - 6, -3);
      QFont bold = option.font;
      bold.setBold(true);
      painter->setFont(bold);
      painter->setPen(theme::kText);
      // With a category the name takes the upper half of the entry, without one it is centred over
      // the full height. The price does the same, depending on the cost.
      const bool twoLines = !s->category.isEmpty();
      painter->drawText(twoLines ? left.adjusted(0, 0, 0, -left.height() / 2) : left, Qt::AlignVCenter | Qt::AlignLeft,
                        painter->fontMetrics().elidedText(s->text, Qt::ElideRight, left.width()));
      painter->setFont(small);
      painter->setPen(theme::kMutedText);
      if (twoLines)
        painter->drawText(left.adjusted(0, left.height() / 2, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          painter->fontMetrics().elidedText(s->category, Qt::ElideRight, left.width()));
      const QRect priceBox(r.right() - right, r.top() + 3, right - 4, r.height() - 6);
      painter->setFont(bold);
      painter->setPen(theme::kText);
      painter->drawText(cost.isEmpty() ? priceBox : priceBox.adjusted(0, 0, 0, -priceBox.height() / 2),
                        Qt::AlignVCenter | Qt::AlignRight, price);
      if (!cost.isEmpty()) {
        painter->setFont(small);
        painter->setPen(theme::kMutedText);
        painter->drawText(priceBox.adjusted(0, priceBox.height() / 2, 0, 0), Qt::AlignVCenter | Qt::AlignRight, cost);
      }
    }
    painter->setPen(theme::kBorder);
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
  }

 private:
  const SuggestionModel* model_;
};

}  // namespace

SaleItemCellEditor::SaleItemCellEditor(AppProvider& app, std::function<bool()> createShown, QWidget* parent)
    : QLineEdit(parent), app_(app), createShown_(std::move(createShown)) {
  setObjectName(QStringLiteral("sale:itemCell"));
  setFrame(false);
  setPlaceholderText(QStringLiteral("Enter or select item..."));
  // Asked once here for the icon, but again at each rebuild for the create entry.
  if (createShown_()) {
    addAction_ = addAction(symbolIcon(Symbol::addCircle, theme::kSuccess, 16), QLineEdit::TrailingPosition);
    addAction_->setToolTip(QStringLiteral("Add New Item"));
    addAction_->setObjectName(QStringLiteral("sale:itemCellAdd"));
    connect(addAction_, &QAction::triggered, this, [this] {
      // Read before the focus is given up, since losing it can end the cell's edit.
      const QString typed = text().trimmed();
      clearFocus();
      emit addIconClicked(typed);
    });
  }

  auto* model = new SuggestionModel(this);
  completer_ = new QCompleter(model, this);
  // The entries are filtered already. The completer's default matching looks at the start of a
  // name only and would drop "Green Tea" for "tea".
  completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  completer_->setCaseSensitivity(Qt::CaseInsensitive);
  completer_->setMaxVisibleItems(kListMaxHeight / kEntryHeight);
  // Only setWidget is used, not QLineEdit::setCompleter, which would make the field insert the
  // chosen text and run the completion by itself.
  completer_->setWidget(this);
  auto* list = new QListView;
  list->setObjectName(QStringLiteral("sale:itemSuggestions"));
  // Holds because the delegate gives every entry the same size; the view can then measure just
  // one.
  list->setUniformItemSizes(true);
  list->setMouseTracking(true);
  list->setItemDelegate(new SuggestionDelegate(model, list));
  completer_->setPopup(list);
  // Has to follow setPopup, which installs the completer's filter: the filter installed last is
  // called first, so Enter arrives here before the completer acts on it.
  list->installEventFilter(this);
  connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this,
          [this](const QModelIndex& index) { chooseSuggestion(index.row()); });
  // A text set by code does not open the list, only typing does.
  connect(this, &QLineEdit::textEdited, this, [this] { refreshSuggestions(); });
}

QAbstractItemModel* SaleItemCellEditor::suggestions() const { return completer_->model(); }

QAbstractItemView* SaleItemCellEditor::suggestionList() const { return completer_->popup(); }

// Rebuilds the entries and then shows or hides the list. With items "Tea" and "Green Tea" and
// "tea" typed, the order is "Tea", the create entry, "Green Tea", and "Tea" is highlighted. For
// "gre" the create entry comes first, but the highlight goes to "Green Tea" below it.
void SaleItemCellEditor::refreshSuggestions() {
  const QString typed = text().trimmed();
  const QString needle = typed.toLower();
  const bool showCost = app_.getBoolSetting(QString::fromLatin1(item_settings::kDisplayPurchasePrice.key),
                                            item_settings::kDisplayPurchasePrice.defaultValue);
  // Items named exactly as typed come first, before the create entry, so that the highlighted
  // first entry is never a duplicate of an item that exists.
  std::vector<Suggestion> exact;
  std::vector<Suggestion> others;
  for (const Item& item : app_.items()) {
    // An empty cell lists all items; otherwise the text may stand anywhere in the name, in either
    // case.
    if (!needle.isEmpty() && !item.name.contains(needle, Qt::CaseInsensitive)) continue;
    Suggestion s;
    s.text = item.name;
    s.id = item.id.value_or(-1);
    s.category = item.category;
    s.salePrice = item.salePrice;
    if (showCost) s.cost = item.purchasePrice;
    // Spaces around the name and differences of case do not make another item.
    const bool same = !typed.isEmpty() && item.name.trimmed().compare(typed, Qt::CaseInsensitive) == 0;
    (same ? exact : others).push_back(std::move(s));
  }
  std::vector<Suggestion> entries = std::move(exact);
  if (createShown_()) {
    Suggestion create;
    create.create = true;
    create.text = typed.isEmpty() ? QStringLiteral("+ Add New Item")
                                  : QStringLiteral("+ Add \"") + typed + QStringLiteral("\" as New Item");
    entries.push_back(create);
  }
  std::move(others.begin(), others.end(), std::back_inserter(entries));
  static_cast<SuggestionModel*>(completer_->model())->setEntries(std::move(entries));
  if (hasFocus() && completer_->model()->rowCount() > 0) {
    // The rectangle is relative to the cell: the list opens at its lower edge, with its own width
    // and not that of the column.
    completer_->complete(QRect(0, 0, kListWidth, height()));
    // A search highlights its first match, so that Enter takes it; the create entry is taken
    // only by hand, and an empty cell highlights nothing.
    QAbstractItemView* list = completer_->popup();
    const auto* model = static_cast<const SuggestionModel*>(completer_->model());
    int first = -1;
    for (int row = 0; !typed.isEmpty() && row < model->rowCount(); ++row) {
      if (!model->at(row)->create) {
        first = row;
        break;
      }
    }
    // The index is taken from the list's own model, because a view accepts only indexes of the
    // model it shows, and that is the completer's, not the suggestion model.
    list->setCurrentIndex(first >= 0 ? list->model()->index(first, 0) : QModelIndex());
  } else {
    completer_->popup()->hide();
  }
}

// The row that Enter may take, or -1. The create entry gives -1 even when the user has moved the
// highlight onto it with the arrow keys.
int SaleItemCellEditor::enterChoice() const {
  const auto* model = static_cast<const SuggestionModel*>(completer_->model());
  const QModelIndex current = completer_->popup()->currentIndex();
  const Suggestion* s = current.isValid() ? model->at(current.row()) : nullptr;
  return s && !s->create ? current.row() : -1;
}

// Both ways of choosing end here: the completer's activated signal and Enter from eventFilter. The
// list is closed before any signal is sent, so the receiver can end the edit or open a dialog
// without it in front.
void SaleItemCellEditor::chooseSuggestion(int row) {
  const auto* model = static_cast<SuggestionModel*>(completer_->model());
  const Suggestion* s = model->at(row);
  if (!s) return;
  completer_->popup()->hide();
  if (s->create) {
    const QString typed = text().trimmed();
    // The typed text is already saved, and the cell is left before the receiver starts on the new
    // item.
    clearFocus();
    emit createChosen(typed);
    return;
  }
  emit itemChosen(s->id);
}

void SaleItemCellEditor::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // The focus coming back from the closed list is no new visit: reopening the list would undo
  // the Escape that closed it.
  if (event->reason() == Qt::PopupFocusReason) return;
  // Queued: the view places the editor after giving it focus.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // The focus may have moved on before the queued call runs. If the editor is destroyed
        // first, the call is dropped, as it is bound to this object.
        if (hasFocus()) refreshSuggestions();
      },
      Qt::QueuedConnection);
}

// Takes only Enter and Return from the list. Other keys, such as the arrows and Escape, go on to
// the completer's own handling.
bool SaleItemCellEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == completer_->popup() && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Enter takes the highlighted item; it never creates one. Without an item the key
      // belongs to the cell, which ends the edit.
      if (const int row = enterChoice(); row >= 0) {
        chooseSuggestion(row);
        return true;
      }
      completer_->popup()->hide();
      // The original event was meant for the list, so the editor gets a copy. It is sent at once
      // and passes the editor's own event filters too; returning true then keeps the completer
      // from handling the key again.
      QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
      QApplication::sendEvent(this, &copy);
      return true;
    }
  }
  return QLineEdit::eventFilter(watched, event);
}

}  // namespace zelk

#include "moc_sale_item_cell_editor.cpp"
