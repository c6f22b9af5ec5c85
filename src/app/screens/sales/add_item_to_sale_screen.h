#pragma once

#include "screens/sales/sale_line_entry.h"

#include <QStringList>
#include <QWidget>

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

// "Add Items to Sale": one bill line entered or changed on a page of its own, with a search
// over the saved items and barcode lookup. It never writes to the books; it hands the line to
// the opener and closes.
class AddItemToSaleScreen : public QWidget {
  Q_OBJECT
 public:
  static const QStringList& units();
  static const QList<double>& gstRates();
  static constexpr int kMaxSuggestions = 8;

  AddItemToSaleScreen(AppProvider& app, const AddItemToSaleInputs& inputs, QWidget* parent = nullptr);

  // The quantity read, 1 when it is not a number; the rate read, 0 when it is not a number.
  double quantity() const;
  double rate() const;
  // The line as computed now: discount, taxable value, GST and total.
  const billing::BillRowData& line() const { return line_; }
  double subtotal() const { return line_.taxableValue(); }
  const std::optional<Item>& selectedItem() const { return selected_; }
  const QString& unit() const { return unit_; }
  double taxRate() const { return taxRate_; }
  // Takes a saved item: name, description, sale price, unit and GST rate; quantity, discounts,
  // tax mode and serials stay.
  void selectProduct(const Item& item);
  // "Save & New" (true) or "Save": refuses a blank name, else hands over the line and closes.
  void saveAndReturn(bool isNew);
  // The scanner button: a code that names an item selects it, any other becomes the search.
  void scanItemCode();
  // The catalogue positions of the listed saved items (at most eight).
  const std::vector<int>& suggestionRows() const { return suggestions_; }
  bool suggestionsShown() const;

 signals:
  // Once: the line, or none when the user went back.
  void finished(const std::optional<AddItemToSaleResult>& result);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void recalculate();
  void refreshSuggestions();
  void setSuggestionsShown(bool on);
  void showUnit();
  void showTaxRate();
  void percentTyped(const QString& text);
  void amountTyped(const QString& text);

  AppProvider& app_;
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
