#pragma once

#include "models/party.h"
#include "screens/payments/payment_side.h"

#include <QAbstractListModel>
#include <QDialog>

#include <optional>
#include <vector>

class QLineEdit;
class QListView;

namespace zelk {

// The parties matching a query, by name, phone or GSTIN; filtering walks the list once.
class PartyPickerModel : public QAbstractListModel {
  Q_OBJECT
 public:
  PartyPickerModel(const PaymentSide& side, const std::vector<Party>& parties, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  void setQuery(const QString& query);
  const Party& partyAt(int row) const { return parties_[shown_[static_cast<std::size_t>(row)]]; }

 private:
  const PaymentSide& side_;
  const std::vector<Party>& parties_;
  std::vector<std::size_t> shown_;
};

// "Select Customer" or "Select Supplier": a party, the walk-in party or nothing. Every party is
// offered on both sides. A typed search highlights its first match and the arrow keys move the
// highlight; Enter picks the highlighted party, and nothing while none is (it never presses the
// walk-in or the add buttons).
class PaymentPartyPicker : public QDialog {
  Q_OBJECT
 public:
  PaymentPartyPicker(const PaymentSide& side, const std::vector<Party>& parties, QWidget* parent);
  bool walkIn() const { return walkIn_; }
  const std::optional<Party>& chosen() const { return chosen_; }
  bool addPartyAsked() const { return addParty_; }
  PartyPickerModel* model() const { return model_; }
  QLineEdit* search() const { return search_; }
  QListView* list() const { return list_; }
  void choose(int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void highlight(int row);

  PartyPickerModel* model_;
  QLineEdit* search_;
  QListView* list_;
  std::optional<Party> chosen_;
  bool walkIn_ = false;
  bool addParty_ = false;
};

}  // namespace zelk
