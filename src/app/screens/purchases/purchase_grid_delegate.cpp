/*
 * Builds, fills and reads back the cell editors of the purchase grid. For an item name, each typed
 * change is written to the model at once, the stored name is read back, and a suggestion popup is
 * queried again; picking a suggestion or asking for a new item goes out through the hooks. Unit
 * and tax cells use combo boxes whose choices come from PurchaseRowsModel, and other columns fall
 * back to the base delegate. The delegate holds the PurchaseEditor by reference, so the editor
 * must outlive it.
 */
#include "screens/purchases/purchase_grid_delegate.h"

#include "screens/purchases/item_suggestions_model.h"
#include "screens/purchases/purchase_rows_model.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPointer>

namespace zelk {

PurchaseGridDelegate::PurchaseGridDelegate(purchase::PurchaseEditor& editor, Hooks hooks, QObject* parent)
    : QStyledItemDelegate(parent), editor_(editor), hooks_(std::move(hooks)) {}

QWidget* PurchaseGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
  const int row = index.row();
  switch (index.column()) {
    case PurchaseRowsModel::ItemName: {
      auto* field = new QLineEdit(parent);
      field->setObjectName(QStringLiteral("purchase:itemName"));
      field->setPlaceholderText(QStringLiteral("Enter or select item..."));
      // The suggestions and the completer are children of the field, so they go away with it when
      // the view closes the cell.
      auto* suggestions = new ItemSuggestionsModel(editor_.catalogue(), field);
      auto* completer = new QCompleter(suggestions, field);
      // The popup shows all rows of the suggestions model; setQuery decides what those rows are,
      // not the completer's own prefix matching.
      completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
      completer->setCompletionRole(Qt::EditRole);
      // Attached with setWidget rather than the field's setCompleter, so the popup opens only
      // through complete() below and a pick reaches the field only through the handler below.
      completer->setWidget(field);
      completer->popup()->setMaximumHeight(260);
      auto* add = field->addAction(symbolIcon(Symbol::plus, theme::kPrimary, 16), QLineEdit::TrailingPosition);
      add->setToolTip(QStringLiteral("Add New Item"));
      add->setObjectName(QStringLiteral("purchase:addNewItem"));
      // The persistent index follows the row when others are inserted or removed, and turns
      // invalid when its own row goes or the model is reset.
      const QPersistentModelIndex at(index);
      auto* model = const_cast<QAbstractItemModel*>(index.model());
      // textEdited fires for the user's typing but not for setText, so putting the stored name
      // back does not run this handler again.
      connect(field, &QLineEdit::textEdited, field, [this, field, suggestions, completer, model, at](const QString& text) {
        if (!at.isValid()) return;
        model->setData(at, text, Qt::EditRole);
        const QString stored = editor_.rows()[at.row()].name;
        if (stored != text) field->setText(stored);  // linked: the item's stored name
        suggestions->setQuery(text);
        completer->complete();
        // A search highlights its first match (the row after the new-item option), so that Enter
        // takes it; the option is taken only by hand.
        const bool matches = !text.trimmed().isEmpty() && suggestions->rowCount() > 1;
        completer->popup()->setCurrentIndex(matches ? suggestions->index(1, 0) : QModelIndex());
      });
      connect(completer, qOverload<const QModelIndex&>(&QCompleter::activated), field,
              [this, field, row](const QModelIndex& chosen) {
                const int at = chosen.data(ItemSuggestionsModel::CatalogueIndexRole).toInt();
                if (at < 0) {
                  const QString label = chosen.data(Qt::DisplayRole).toString().mid(2);
                  // Clearing the focus makes the base delegate commit the field's text, so the
                  // row's own name is put back first; setData then finds no change.
                  field->setText(editor_.rows()[row].name);
                  field->clearFocus();
                  if (hooks_.addNewItem) hooks_.addNewItem(row, purchase::newItemOptionName(label));
                  return;
                }
                if (hooks_.chooseItem) hooks_.chooseItem(row, at);
                field->setText(editor_.rows()[row].name);
              });
      connect(add, &QAction::triggered, field, [this, field, row] {
        // The name is read before the focus is cleared, because the commit that follows may change
        // the text.
        const QString name = field->text().trimmed();
        field->clearFocus();
        if (hooks_.addNewItem) hooks_.addNewItem(row, name);
      });
      return field;
    }
    case PurchaseRowsModel::Unit: {
      auto* box = new QComboBox(parent);
      box->setObjectName(QStringLiteral("purchase:unit"));
      box->addItems(PurchaseRowsModel::unitChoices(editor_.rows()[row].unit));
      return box;
    }
    case PurchaseRowsModel::Tax: {
      auto* box = new QComboBox(parent);
      box->setObjectName(QStringLiteral("purchase:gst"));
      for (double rate : PurchaseRowsModel::taxChoices(editor_.rows()[row].taxRate))
        box->addItem(PurchaseRowsModel::taxLabel(rate), rate);
      return box;
    }
    default: return QStyledItemDelegate::createEditor(parent, option, index);
  }
}

// The unit box can select entry 0 because unitChoices puts the row's unit first. The tax box looks
// the rate up among the item data, where taxChoices has made sure it is present.
void PurchaseGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* box = qobject_cast<QComboBox*>(editor)) {
    if (index.column() == PurchaseRowsModel::Tax)
      box->setCurrentIndex(box->findData(index.data(Qt::EditRole).toDouble()));
    else
      box->setCurrentIndex(0);
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void PurchaseGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* box = qobject_cast<QComboBox*>(editor)) {
    // Tax is stored as the numeric rate kept with the entry, not as its label; a unit is its own
    // text.
    model->setData(index, index.column() == PurchaseRowsModel::Tax ? box->currentData() : QVariant(box->currentText()),
                   Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

}  // namespace zelk

#include "moc_purchase_grid_delegate.cpp"
