#pragma once

#include <QStyledItemDelegate>

#include <functional>

class AppProvider;

namespace zelk {

class SaleItemCellEditor;

// Draws the cells of the items grid and edits them: text fields for the item, description,
// expiry, MRP, quantity and rate, drop-downs for the unit and the GST rate. Every keystroke of
// a text field reaches the model at once. The serial chip, the delete icon and the item cell's
// add icon are clicks that come out as signals.
class SaleItemsDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // `createShown` answers whether the item cell offers the add icon and the create entry.
  SaleItemsDelegate(AppProvider& app, std::function<bool()> createShown, QObject* parent = nullptr);

  // The add icon's place in an item cell.
  static QRect addIconRect(const QRect& cell);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 protected:
  // Escape is not the cell's: it reaches the editor's page, which asks before it is left.
  bool eventFilter(QObject* editor, QEvent* event) override;

 signals:
  void itemChosen(int row, qint64 itemId);
  // The create entry or the add icon of a row's item cell, with the cell's trimmed text.
  void createItemRequested(int row, const QString& typed);
  void serialClicked(int row);
  void deleteClicked(int row);

 private:
  AppProvider& app_;
  std::function<bool()> createShown_;
  int pressedRow_ = -1;
  int pressedColumn_ = -1;
};

}  // namespace zelk
