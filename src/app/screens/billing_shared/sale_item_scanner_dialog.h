#pragma once

#include "models/item.h"

#include <QDialog>

#include <vector>

class QAbstractItemModel;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;

namespace zelk {

// "Barcode / Item Scanner": a search over the catalogue (code, name, "ITM" code or HSN) with an
// "Add to Bill" button on each match. The dialog only lists; `addToBill` tells the editor, which
// places the item and closes it.
class SaleItemScannerDialog : public QDialog {
  Q_OBJECT

 public:
  // The line under each match: the sale editor's "Price: ₹120.00 | Stock: 5.0 Pcs | Code: SUG-01"
  // or the purchase editor's "Purchase: ₹1,100.00 | Stock: 5.0 Pcs | GST: 18.0%".
  enum class InfoLine { sale, purchase };
  static QString infoLine(const Item& item, InfoLine kind);

  SaleItemScannerDialog(const std::vector<Item>& catalogue, const QString& search, int windowWidth,
                        QWidget* parent = nullptr, InfoLine info = InfoLine::sale);

  QLineEdit* searchField() const { return search_; }
  QAbstractItemModel* matches() const;
  // "Add to Bill" of the match at `row`.
  void addMatchToBill(int row);
  // The camera button: a scanned code becomes the search text.
  void scanIntoSearch();

 signals:
  void addToBill(const Item& item);

 private:
  void refilter();

  std::vector<Item> catalogue_;
  QLineEdit* search_ = nullptr;
  QListView* list_ = nullptr;
  QStackedWidget* listOrEmpty_ = nullptr;
};

}  // namespace zelk
