#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

namespace zelk {

class CreateSaleScreenState;
class SaleItemsDelegate;
class SaleItemsHeader;
class SaleItemsModel;

// The bill table of the desktop editor: the header with its buttons and the tax choice, one
// line per bill row in columns of fixed width that scroll sideways (at least 1000 px in all),
// and the footer with "+ ADD ROW", "Voice Billing" and the rows' sums. An edit redraws its own
// row and the footer; rows are laid out again only when rows come or go.
class SaleItemsGrid : public QWidget {
  Q_OBJECT

 public:
  // Rows shown before the table scrolls within itself.
  static constexpr int kVisibleRows = 8;

  explicit SaleItemsGrid(CreateSaleScreenState& state, QWidget* parent = nullptr);

  QTableView* table() const { return table_; }
  SaleItemsHeader* header() const { return header_; }
  SaleItemsModel* model() const { return model_; }

  // One code from the scanner: placed, counted up, or (unknown) the item scanner dialog.
  void scanBarcodeDirectlyWithCamera();
  void openBarcodeScannerDialog(const QString& search);
  void openVoiceBillingDialog();
  void openCustomizeColumnsDialog();
  // The "With Tax" / "Without Tax" menu under the price header.
  void openTaxMenu();
  void openSerialNoDialog(int row);
  // The "Add Item" chip: the item editor, whose new item goes into the first free row.
  void addItemFromChip();
  // The row's create entry or add icon: the item editor named `initialName`; the new item
  // goes into that row.
  void createItemForRow(int row, const QString& initialName);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool createShown() const;
  bool mayCreateItems();
  void applyColumns();
  void fitWidths();
  void fitHeight();
  void refreshFooter();

  CreateSaleScreenState& state_;
  SaleItemsModel* model_ = nullptr;
  SaleItemsHeader* header_ = nullptr;
  SaleItemsDelegate* delegate_ = nullptr;
  QTableView* table_ = nullptr;
  QLabel* qty_ = nullptr;
  QLabel* tax_ = nullptr;
  QLabel* amount_ = nullptr;
};

}  // namespace zelk
