#pragma once

#include "models/item.h"
#include "services/barcode_label_service.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class AppProvider;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The preview of one item's price-tag label with a choice of item and the print button.
// The shell's generator and the items page's dialog are this one dialog in two variants.
// It only chooses; printing runs after it has closed (see printRequested).
class BarcodeLabelDialog : public QDialog {
  Q_OBJECT

 public:
  using Variant = barcode_label::Variant;

  // Starts at `start` when given, else at the company's first item, else at the demo item.
  BarcodeLabelDialog(Variant variant, AppProvider& state, const std::optional<Item>& start, QWidget* parent = nullptr);

  const Item& currentItem() const { return current_; }
  // Makes the item with `id` current; an id no item has keeps the current one.
  void selectItem(qint64 id);
  // The drop-down of the company's items; null when the company has none.
  QComboBox* itemPicker() const { return picker_; }
  QPushButton* printButton() const { return print_; }
  QPushButton* closeButton() const { return close_; }
  // The preview card's texts from top to bottom, the barcode's code among them.
  QStringList previewTexts() const;
  QLabel* barcodeLabel() const { return barcode_; }
  // Set when the dialog was closed by its print button.
  bool printRequested() const { return printRequested_; }

 private:
  void rebuildPreview();
  QString companyName() const;

  Variant variant_;
  AppProvider& state_;
  std::vector<Item> items_;
  Item current_;
  bool printRequested_ = false;
  int heightLimit_ = 0;
  QScrollArea* scroll_ = nullptr;
  QWidget* content_ = nullptr;
  QComboBox* picker_ = nullptr;
  QVBoxLayout* card_ = nullptr;
  QLabel* barcode_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* close_ = nullptr;
};

namespace barcode_label {
// Prints one label after its dialog has closed. An item without a stored code first gets
// the label code stored, when the team user may edit items. Failures end the print quietly
// (false); an update that succeeded stays even when printing fails.
bool printLabel(Variant variant, AppProvider& state, const Item& item);
}  // namespace barcode_label

namespace zelk {
// Opens the shell's barcode generator over `parent`.
void showBarcodeGeneratorUtility(QWidget* parent, AppProvider& state);
// The items page's label dialog, starting at `item` when given.
void showBarcodeLabelModal(QWidget* parent, AppProvider& state, const std::optional<Item>& item);
}  // namespace zelk
