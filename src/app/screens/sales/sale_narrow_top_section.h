#pragma once

#include "models/party.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStringListModel;

namespace zelk {

class CreateSaleScreenState;

// The top of the narrow body: the strip with the number, date and time chips; the godown row
// (the company's godowns; hidden when it keeps none); and the party details (terms and due
// date, customer with its suggestions, loyalty points, billing name, phone, PO date and number).
// Everything it shows is in the editor's state, but the text typed into the customer field.
class SaleNarrowTopSection : public QWidget {
  Q_OBJECT
 public:
  // The terms as the narrow drop-down words them, in the order of the editor's terms.
  static const QStringList& termLabels();
  // The suggestions for the customer field: the first six customers for a blank text, else
  // every customer whose lower-cased name or phone contains the trimmed, lower-cased text.
  // Positions in `customers`.
  static std::vector<int> customerSuggestions(const std::vector<Party>& customers, const QString& text);

  explicit SaleNarrowTopSection(CreateSaleScreenState& state, QWidget* parent = nullptr);

  QListView* suggestions() const { return suggestionList_; }
  // Opens the "Edit Invoice Number" dialog; "OK" takes the trimmed text.
  void editNumber();
  void openGodownSheet();
  // A suggestion, or a party just created from "Add": the bill's customer from now on.
  void chooseCustomer(const Party& party);
  void clearCustomer();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh();
  void refreshSuggestions();
  void addCustomer();

  CreateSaleScreenState& state_;
  QPushButton* numberChip_;
  QPushButton* dateChip_;
  QPushButton* timeChip_;
  QPushButton* godownRow_;
  QLabel* godownName_;
  QComboBox* terms_;
  QPushButton* dueChip_;
  QLineEdit* customer_;
  QAction* clear_;
  QListView* suggestionList_;
  QStringListModel* suggestionModel_;
  std::vector<int> suggested_;
  QWidget* loyalty_;
  QLabel* loyaltyPoints_;
  QLabel* loyaltyWorth_;
  QLineEdit* billingName_;
  QLineEdit* phone_;
  QPushButton* poDate_;
  QLineEdit* poNumber_;
};

}  // namespace zelk
