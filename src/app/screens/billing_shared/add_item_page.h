#pragma once

#include "core/billing/bill_row.h"
#include "models/item.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AppProvider;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QStringListModel;
class QTextEdit;

namespace zelk {

class AddItemPageFrame;

// What one editor's add-item page does its own way.
struct AddItemPageSide {
  QString objectName;          // "addItemToSale"
  QString title;               // "Add Items to Sale"
  bool salePrices = true;      // an item fills in its sale price, else its purchase price
  bool discounts = false;      // the two discount fields (also subject to the item-wise setting)
  bool scanFindsItem = false;  // a scanned code that names an item selects it, else it becomes the name
  bool keepsOwnRate = false;   // a rate outside the choices gets an entry of its own, else none is selected
  // The item editor behind "Add New Item". The page stands below the items area, so the
  // editor that opens the page hands it in; empty opens nothing.
  std::function<void(QWidget* context, AppProvider& state)> openItemEditor;
};

// What the page opens with; all empty for a new line.
struct AddItemStart {
  std::optional<Item> item{};
  std::optional<QString> name{};
  std::optional<double> quantity{};
  std::optional<QString> unit{};
  std::optional<double> rate{};
  std::optional<bool> priceIncludesTax{};
  std::optional<double> taxRate{};
  std::optional<QString> description{};
  std::optional<QString> serialText{};
  std::optional<double> discountPercent{};
  std::optional<double> discountAmount{};
};

// One bill line entered or changed on a page of its own, with a search over the saved items:
// the page both editors open. It never writes to the books; it hands the line to its opener
// (through the editor's own page class) and closes.
class AddItemPage : public QWidget {
  Q_OBJECT
 public:
  static const QStringList& units();
  static const QList<double>& gstRates();
  static constexpr int kMaxSuggestions = 8;

  // The quantity read, 1 when it is not a number; the rate read, 0 when it is not a number.
  double quantity() const;
  double rate() const;
  // The line as computed now: discount, taxable value, GST and total.
  const billing::BillRowData& line() const { return line_; }
  const std::optional<Item>& selectedItem() const { return selected_; }
  const QString& unit() const { return unit_; }
  double taxRate() const { return taxRate_; }
  // Takes a saved item: name, description, price, unit and GST rate; quantity, discounts, tax
  // mode and serials stay.
  void selectProduct(const Item& item);
  // "Save & New" (true) or "Save": refuses a blank name or an unreadable number, else hands
  // over the line and closes.
  void saveAndReturn(bool isNew);
  // The name's scanner button.
  void scanItemCode();
  // The catalogue positions of the listed saved items (at most eight).
  const std::vector<int>& suggestionRows() const { return suggestions_; }
  bool suggestionsShown() const;

 protected:
  AddItemPage(AppProvider& state, AddItemPageSide side, const AddItemStart& start, QWidget* parent);

  // Once, after the checks: the line is handed over (`isNew`: "Save & New"), or the user went
  // back. The page is done either way.
  virtual void handOver(bool isNew) = 0;
  virtual void wentBack() = 0;

  bool eventFilter(QObject* watched, QEvent* event) override;

  // The checked fields, for the hand-over.
  QString itemName() const;
  QString descriptionText() const;
  QString serialText() const;
  bool priceIncludesTax() const { return priceIncludesTax_; }
  double discountPercent() const;
  double discountAmount() const;

  AppProvider& state_;

 private:
  double priceOf(const Item& item) const;
  void recalculate();
  void refreshSuggestions();
  void setSuggestionsShown(bool on);
  void showUnit();
  void showTaxRate();
  void percentTyped(const QString& text);
  void amountTyped(const QString& text);

  AddItemPageSide side_;
  AddItemPageFrame* frame_;
  std::optional<Item> selected_;
  QLineEdit* name_;
  QLineEdit* quantity_;
  QLineEdit* rate_;
  QLineEdit* percent_ = nullptr;
  QLineEdit* amount_ = nullptr;
  QLineEdit* serial_;
  QTextEdit* description_;
  QComboBox* unitBox_;
  QComboBox* taxMode_;
  QComboBox* taxRateBox_;
  QLabel* subtotalLabel_;
  QLabel* taxLabel_;
  QLabel* totalLabel_;
  QWidget* suggestionPanel_;
  QListView* suggestionList_;
  QStringListModel* suggestionModel_;
  QLabel* noMatch_;
  QString unit_ = QStringLiteral("Pcs");
  bool priceIncludesTax_ = true;
  double taxRate_ = 18;
  bool showSuggestions_ = false;
  bool done_ = false;
  std::vector<int> suggestions_;
  billing::BillRowData line_;
};

}  // namespace zelk
