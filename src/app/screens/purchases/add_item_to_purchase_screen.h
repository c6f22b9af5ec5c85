#pragma once

#include "screens/purchases/purchase_editor.h"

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
class QToolButton;

namespace zelk {

class AddItemPageFrame;

// What the page starts from; all empty for a new row.
struct AddItemInputs {
  std::optional<Item> item{};
  std::optional<QString> name{};
  std::optional<double> quantity{};
  std::optional<QString> unit{};
  std::optional<double> rate{};
  std::optional<bool> priceIncludesTax{};
  std::optional<double> taxRate{};
  std::optional<QString> description{};
  std::optional<QString> serialText{};

  // A row's fields as the page takes them (unreadable numbers left empty).
  static AddItemInputs fromRow(const billing::BillRowData& row);
};

// "Add Items to Purchase": one bill row entered on a page of its own. It never writes to the
// books: it hands its result to the opener and closes.
class AddItemToPurchaseScreen : public QWidget {
  Q_OBJECT
 public:
  static const QStringList& unitChoices();
  static const QList<double>& taxRateChoices();

  AddItemToPurchaseScreen(AppProvider& state, const AddItemInputs& inputs, QWidget* parent = nullptr);

  // The quantity read, 1 when not a number; the rate read, 0 when not a number.
  double quantity() const;
  double rate() const;
  const purchase::AddItemFigures& figures() const { return figures_; }
  // Takes a saved item: name, description, purchase rate, unit and GST rate.
  void selectProduct(const Item& item);
  // "Save & New" (true) or "Save": refuses a blank name, else hands over the row and closes.
  void saveAndReturn(bool isNew);
  // The positions in the catalogue of the listed suggestions (at most 8).
  const std::vector<int>& suggestionRows() const { return suggestions_; }

 signals:
  // Once: the row, or none when the user went back.
  void finished(const std::optional<purchase::AddItemResult>& result);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void recalculate();
  void refreshSuggestions();
  void showSuggestions(bool on);

  AppProvider& state_;
  AddItemPageFrame* frame_;
  std::optional<Item> selected_;
  QLineEdit* name_;
  QLineEdit* quantity_;
  QLineEdit* rate_;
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
  purchase::AddItemFigures figures_;
};

}  // namespace zelk
