#pragma once

#include <QStyledItemDelegate>

#include <functional>

namespace zelk {

namespace purchase {
class PurchaseEditor;
}

// The desktop grid's editors: the item name with its suggestions and "Add New Item" button,
// the unit and GST selectors, plain fields for the rest.
class PurchaseGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  struct Hooks {
    // Opens the item editor for the row with an initial name; the row is filled on save.
    std::function<void(int row, const QString& initialName)> addNewItem;
    // A catalogue item was chosen from the suggestions for the row.
    std::function<void(int row, int catalogueIndex)> chooseItem;
  };
  PurchaseGridDelegate(purchase::PurchaseEditor& editor, Hooks hooks, QObject* parent = nullptr);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  purchase::PurchaseEditor& editor_;
  Hooks hooks_;
};

}  // namespace zelk
