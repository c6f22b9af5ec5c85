/*
 * Paints the cells of the sale grid, opens a text field or a drop-down over the cell being edited,
 * and turns clicks on painted icons into signals. Typing travels from an editor's textEdited to
 * commitData, on which the view calls setModelData; when the model changes, the view refills the
 * open editor through setEditorData. The drop-downs commit when an entry is picked and open their
 * lists by themselves after the first placement. Icon clicks need no editor: editorEvent pairs a
 * press with its release and emits from the event loop. Painting and hit testing share addIconRect
 * and createShown_, so they must stay in agreement.
 */
#include "screens/sales/sale_items_delegate.h"

#include "providers/app_provider.h"
#include "screens/sales/sale_item_cell_editor.h"
#include "screens/sales/sale_items_model.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QTimer>

namespace zelk {

namespace {

// A list shown while the click that opened its cell still holds the button takes that button's
// release, beside its entries, as a click away and closes at once: the list waits for it.
class ListAfterRelease : public QObject {
 public:
  // The filter sits on the application because the release may go to a widget other than the
  // combo. The combo is the parent, so closing the editor also destroys a filter that is still
  // waiting.
  explicit ListAfterRelease(QComboBox* combo) : QObject(combo), combo_(combo) { qApp->installEventFilter(this); }

 protected:
  // Returning false lets the release go on to its own target. The zero timer opens the list after
  // that delivery, and with the combo as its context it is dropped if the combo is destroyed
  // first.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) {
      // The lambda takes a copy of the pointer, not `this`, because deleteLater may remove this
      // object before the timer fires.
      QComboBox* combo = combo_;
      QTimer::singleShot(0, combo, [combo] {
        if (combo->isVisible()) combo->showPopup();
      });
      deleteLater();
    }
    return false;
  }

 private:
  QComboBox* combo_;
};

// Runs from a timer, so the editor may have been hidden meanwhile and then nothing opens. With the
// left button up, as when the cell was reached by keyboard, the list opens at once.
void showListOnceTheClickIsOver(QComboBox* combo) {
  if (!combo->isVisible()) return;
  if (QGuiApplication::mouseButtons() & Qt::LeftButton)
    new ListAfterRelease(combo);
  else
    combo->showPopup();
}

}  // namespace

namespace {

using Column = SaleItemsModel::Column;

// Symbols are drawn from SVG; a grid paints them for every visible row, so they are kept.
const QPixmap& symbolFor(Symbol symbol, const QColor& color, int size, qreal ratio) {
  // The cache is shared by all delegates and entries are never dropped, so sizes and colours
  // should come from a small fixed set. The pixel ratio is in the key: the same icon at ratios 1
  // and 2 takes two entries. Use the returned reference at once, since a later insertion may move
  // the stored pixmaps.
  static QHash<QString, QPixmap> cache;
  const QString key = QStringLiteral("%1|%2|%3|%4").arg(int(symbol)).arg(color.rgba()).arg(size).arg(ratio);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.insert(key, symbolPixmap(symbol, color, size, ratio));
  return *it;
}

// Draws on one line, centred vertically whatever the horizontal alignment, and cuts text wider
// than the box with an ellipsis so that it does not run into the next cell.
void drawText(QPainter* painter, const QRect& box, const QString& text, Qt::Alignment align) {
  painter->drawText(box, align | Qt::AlignVCenter,
                    painter->fontMetrics().elidedText(text, Qt::ElideRight, box.width()));
}

}  // namespace

SaleItemsDelegate::SaleItemsDelegate(AppProvider& app, std::function<bool()> createShown, QObject* parent)
    : QStyledItemDelegate(parent), app_(app), createShown_(std::move(createShown)) {}

// For a cell covering x 0 to 239 the icon covers 215 to 232, which leaves 7 pixels free at the
// right. paint and editorEvent both call this, so a change here moves the picture and its click
// area together.
QRect SaleItemsDelegate::addIconRect(const QRect& cell) {
  return QRect(cell.right() - 24, cell.center().y() - 9, 18, 18);
}

// The order matters: background, border lines, then content over them. Pen, brush, font and render
// hints changed by one cell must not reach the next, hence the save and restore around everything,
// and no case may return early.
void SaleItemsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->save();
  const QRect r = option.rect;
  const int column = index.column();
  const qreal ratio = painter->device()->devicePixelRatioF();
  // A number the field may not hold is marked in red (the model gives the colours).
  const QVariant marked = index.data(Qt::BackgroundRole);
  painter->fillRect(r, marked.isValid() ? marked.value<QColor>() : theme::kSurface);
  painter->setPen(theme::kBorder);
  // The two header buttons stand over one blank cell.
  if (column != Column::scan) painter->drawLine(r.topRight(), r.bottomRight());
  painter->drawLine(r.bottomLeft(), r.bottomRight());
  // Eight pixels of padding on both sides; the cases below narrow this box further where an icon
  // or arrow needs room.
  const QRect text = r.adjusted(8, 0, -8, 0);
  const QString shown = index.data(Qt::DisplayRole).toString();
  const QVariant ink = index.data(Qt::ForegroundRole);
  painter->setPen(ink.isValid() ? ink.value<QColor>() : theme::kText);
  switch (column) {
    case Column::scan:
    case Column::voice: break;
    case Column::number:
      painter->setPen(theme::kMutedText);
      drawText(painter, r, shown, Qt::AlignHCenter);
      break;
    case Column::item: {
      QRect box = text;
      // Asked at each paint, so a changed setting shows on the next repaint. With the icon present
      // the text box ends 4 pixels before it, so a long name is cut there instead of running under
      // the icon.
      if (createShown_()) {
        const QRect icon = addIconRect(r);
        painter->drawPixmap(icon, symbolFor(Symbol::addCircle, theme::kSuccess, 18, ratio));
        box.setRight(icon.left() - 4);
      }
      if (shown.isEmpty()) {
        painter->setPen(theme::kMutedText);
        drawText(painter, box, QStringLiteral("Enter or select item..."), Qt::AlignLeft);
      } else {
        drawText(painter, box, shown, Qt::AlignLeft);
      }
      break;
    }
    case Column::serial: {
      const int count = index.data(SaleItemsModel::SerialCountRole).toInt();
      const QColor tone = count > 0 ? theme::kInfo : theme::kMutedText;
      const QString label = count > 0 ? QString::number(count) : QString();
      // The empty chip is 30 wide: 6 of margin, the 16 pixel icon and 8 more. A count adds its
      // text width and 4. A label 14 wide gives 48; the label box starts at 26 and ends 4 short,
      // leaving 18 for those 14 pixels. A narrow column caps the chip at the cell width less 16.
      const int width = 30 + (count > 0 ? painter->fontMetrics().horizontalAdvance(label) + 4 : 0);
      const QRect chip(r.left() + 8, r.center().y() - 12, std::min(width, r.width() - 16), 24);
      painter->setRenderHint(QPainter::Antialiasing);
      painter->setPen(count > 0 ? tone : theme::kBorder);
      painter->setBrush(count > 0 ? theme::tint(tone, 0.1) : theme::kBackground);
      painter->drawRoundedRect(chip, 6, 6);
      painter->drawPixmap(QRect(chip.left() + 6, chip.center().y() - 8, 16, 16),
                          symbolFor(Symbol::listNumbered, tone, 16, ratio));
      if (count > 0) {
        painter->setPen(tone);
        painter->drawText(chip.adjusted(26, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, label);
      }
      break;
    }
    case Column::qty: {
      QFont bold = option.font;
      bold.setBold(true);
      painter->setFont(bold);
      drawText(painter, text, shown, Qt::AlignLeft);
      break;
    }
    case Column::unit:
    case Column::taxRate:
      // The text stops 14 pixels early to keep clear of the arrow, which is painted here because
      // the real combo box exists just while the cell is edited.
      drawText(painter, text.adjusted(0, 0, -14, 0), shown, Qt::AlignLeft);
      painter->setPen(theme::kMutedText);
      painter->drawText(text, Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("▾"));
      break;
    case Column::taxAmount:
      painter->setPen(theme::kMutedText);
      drawText(painter, text, shown, Qt::AlignRight);
      break;
    case Column::amount: {
      QFont bold = option.font;
      bold.setBold(true);
      painter->setFont(bold);
      drawText(painter, text, shown, Qt::AlignRight);
      break;
    }
    case Column::actions:
      painter->drawPixmap(QRect(r.center().x() - 8, r.center().y() - 8, 16, 16),
                          symbolFor(Symbol::close, theme::kDanger, 16, ratio));
      break;
    default: drawText(painter, text, shown, Qt::AlignLeft); break;
  }
  painter->restore();
}

// Makes one of three editors by column: the item field with suggestions, a combo box for unit and
// tax rate, or a plain text field. The method is const but the delegate's signals are not, hence
// the const_cast before connecting.
QWidget* SaleItemsDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  const int column = index.column();
  // Rows may be inserted or removed while the editor is open. The persistent index follows its row
  // and turns invalid once the row is gone, and the item signals are then not emitted.
  const QPersistentModelIndex at(index);
  if (column == Column::item) {
    auto* editor = new SaleItemCellEditor(app_, createShown_, parent);
    auto* self = const_cast<SaleItemsDelegate*>(this);
    // textEdited reports typing but not setText, so refilling the field from setEditorData does
    // not commit again in a loop.
    connect(editor, &QLineEdit::textEdited, self, [self, editor] { emit self->commitData(editor); });
    connect(editor, &SaleItemCellEditor::itemChosen, self, [self, at, editor](qint64 id) {
      if (at.isValid()) emit self->itemChosen(at.row(), id);
      // A chosen item ends the edit, so the list closes and the next click reaches its target.
      emit self->closeEditor(editor);
    });
    // Shared by the create entry and the add icon. Unlike a chosen item, it does not ask for the
    // editor to be closed.
    const auto create = [self, at](const QString& typed) {
      if (at.isValid()) emit self->createItemRequested(at.row(), typed);
    };
    connect(editor, &SaleItemCellEditor::createChosen, self, create);
    connect(editor, &SaleItemCellEditor::addIconClicked, self, create);
    return editor;
  }
  if (column == Column::unit || column == Column::taxRate) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(column == Column::unit ? QStringLiteral("sale:unitCell") : QStringLiteral("sale:taxCell"));
    if (column == Column::unit) {
      // The value is stored as user data beside the visible text, because setEditorData looks
      // entries up by data and setModelData writes the data back. For tax rates the two differ:
      // the label is a text, the data a double.
      for (const QString& u : SaleItemsModel::unitChoices(index.data(Qt::EditRole).toString())) combo->addItem(u, u);
    } else {
      for (double rate : SaleItemsModel::taxRateChoices(index.data(Qt::EditRole).toDouble()))
        combo->addItem(SaleItemsModel::taxRateLabel(rate), rate);
    }
    // The list is as wide as its widest entry, however narrow the cell.
    QAbstractItemView* list = combo->view();
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth());
    auto* self = const_cast<SaleItemsDelegate*>(this);
    // activated is emitted for a pick by the user, even of the entry already current, so choosing
    // the same value also closes the editor. Setting the index from code does not emit it. The
    // commit comes first because closing discards the editor.
    connect(combo, qOverload<int>(&QComboBox::activated), self, [self, combo] {
      emit self->commitData(combo);
      emit self->closeEditor(combo);
    });
    return combo;
  }
  auto* edit = new QLineEdit(parent);
  edit->setFrame(false);
  // Indexed by Column value, so the strings must keep the enum's order and a new column in the
  // middle needs a new slot here. Slots after the last string are null and give an empty object
  // name.
  static const char* names[Column::columnTotal] = {"",
                                                   "",
                                                   "",
                                                   "",
                                                   "",
                                                   "sale:descriptionCell",
                                                   "sale:expiryCell",
                                                   "sale:mrpCell",
                                                   "sale:qtyCell",
                                                   "",
                                                   "sale:rateCell"};
  if (column < Column::columnTotal) edit->setObjectName(QString::fromLatin1(names[column]));
  // A hint for on-screen keyboards; it does not reject letters typed on a physical one.
  if (column == Column::qty || column == Column::price || column == Column::mrp)
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  if (column == Column::qty) {
    QFont bold = edit->font();
    bold.setBold(true);
    edit->setFont(bold);
  }
  auto* self = const_cast<SaleItemsDelegate*>(this);
  connect(edit, &QLineEdit::textEdited, self, [self, edit] { emit self->commitData(edit); });
  return edit;
}

// Also called while the user is typing, since each commit changes the model and the view then
// refreshes the open editor. A combo value absent from the entries leaves the selection as it was.
void SaleItemsDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    const int at = combo->findData(index.data(Qt::EditRole));
    if (at >= 0) combo->setCurrentIndex(at);
    return;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    // Same text: leave the caret where the user has it.
    const QString text = index.data(Qt::EditRole).toString();
    if (edit->text() != text) edit->setText(text);
  }
}

// A combo without a selection writes nothing; otherwise its value is written even when unchanged.
// The line edit branch also serves SaleItemCellEditor, which derives from QLineEdit.
void SaleItemsDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    if (combo->currentIndex() >= 0) model->setData(index, combo->currentData(), Qt::EditRole);
    return;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    // Closing an editor commits once more; an unchanged text must not choose the item again.
    if (edit->text() != index.data(Qt::EditRole).toString()) model->setData(index, edit->text(), Qt::EditRole);
  }
}

void SaleItemsDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
  // One pixel is left free on all sides so that the border lines drawn by paint stay visible
  // around the editor.
  editor->setGeometry(option.rect.adjusted(1, 1, -1, -1));
  // The view calls this again whenever it lays out its editors, for example on scrolling, so the
  // property makes the list open by itself just once. The timer is needed because the first call
  // comes before the editor is shown.
  if (auto* combo = qobject_cast<QComboBox*>(editor); combo && !combo->property("opened").toBool()) {
    combo->setProperty("opened", true);
    // One click on the cell opens its list.
    QTimer::singleShot(0, combo, [combo] { showListOnceTheClickIsOver(combo); });
  }
  (void)index;
}

// The view installs the delegate as a filter on its editors. Accepting ShortcutOverride makes
// Escape arrive as a key press instead of firing a shortcut, and that second event does the work.
// The base class would close without committing; other keys and focus changes are left to it.
bool SaleItemsDelegate::eventFilter(QObject* editor, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Escape ends the edit, not the page: the cell keeps what was typed, as when the focus
    // leaves it, and the next Escape, from the grid, is the page's.
    if (key->matches(QKeySequence::Cancel)) {
      event->accept();
      if (event->type() == QEvent::KeyPress) {
        auto* widget = static_cast<QWidget*>(editor);
        emit commitData(widget);
        emit closeEditor(widget, QAbstractItemDelegate::NoHint);
      }
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(editor, event);
}

// Handles left clicks on the serial chip, the delete icon and the add icon; the rest goes to the
// base class or, for other buttons, back to the view. Returning true marks the event as handled.
bool SaleItemsDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
  const bool press = event->type() == QEvent::MouseButtonPress;
  const bool release = event->type() == QEvent::MouseButtonRelease;
  if (!press && !release) return QStyledItemDelegate::editorEvent(event, model, option, index);
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  const int column = index.column();
  const QPoint at = mouse->position().toPoint();
  const bool onAddIcon = column == Column::item && createShown_() && addIconRect(option.rect).contains(at);
  const bool clickable = column == Column::serial || column == Column::actions || onAddIcon;
  if (!clickable) return QStyledItemDelegate::editorEvent(event, model, option, index);
  if (press) {
    // Remembered until the release. A press on the delete cell of row 2 let go over row 3 compares
    // 2 with 3 and does nothing. The second press of a double click arrives as a different event
    // type, so its release finds -1 and does not act twice.
    pressedRow_ = index.row();
    pressedColumn_ = column;
    return true;
  }
  const bool same = pressedRow_ == index.row() && pressedColumn_ == column;
  pressedRow_ = pressedColumn_ = -1;
  if (!same) return true;
  const int row = index.row();
  // Queued: removing a row or opening a dialog must not happen inside the view's own event.
  if (column == Column::serial) {
    QMetaObject::invokeMethod(
        this, [this, row] { emit serialClicked(row); }, Qt::QueuedConnection);
  } else if (column == Column::actions) {
    QMetaObject::invokeMethod(
        this, [this, row] { emit deleteClicked(row); }, Qt::QueuedConnection);
  } else {
    // The text is read now and carried by value, because the index must not be kept until the
    // queued call runs.
    const QString typed = index.data(Qt::EditRole).toString().trimmed();
    QMetaObject::invokeMethod(
        this, [this, row, typed] { emit createItemRequested(row, typed); }, Qt::QueuedConnection);
  }
  return true;
}

}  // namespace zelk

#include "moc_sale_items_delegate.cpp"
