#pragma once

#include "models/party.h"
#include "screens/billing_shared/party_search_delegate.h"

#include <QAbstractListModel>
#include <QString>

#include <optional>
#include <vector>

namespace zelk {

// The balance chip of a party in the supplier search, by the sign of the one balance rule (above
// 0 the party owes the company): "✓ Receivable: ₹250.00" above 0, "✓ No Due" at 0, "⚠ Payable:
// ₹1,500.00" below 0.
struct SupplierBalanceChip {
  enum class Tone { advance, settled, payable };
  QString text;
  Tone tone = Tone::settled;
};
SupplierBalanceChip supplierBalanceChip(double balance);

// The supplier search's rows: the parties (customers too) whose lower-cased name, phone or
// GSTIN contains the lower-cased query, which is not trimmed; every party for an empty query.
// The list's order is kept. The folded texts are made once, so a keystroke over 10,000
// parties is one pass of plain substring tests.
class SupplierSearchModel : public QAbstractListModel {
  Q_OBJECT
 public:
  // The party search's roles; the avatar is the first letter of the name, upper-cased ("S" for
  // none), rose for a party the company owes, else blue.
  enum Role {
    PhoneRole = party_search::PhoneRole,
    ChipRole = party_search::ChipRole,
    ChipInkRole = party_search::ChipInkRole,
    AvatarRole = party_search::AvatarRole,
    AvatarInkRole = party_search::AvatarInkRole,
    SelectedRole = party_search::SelectedRole,
  };

  SupplierSearchModel(std::vector<Party> parties, std::optional<qint64> selectedId, QObject* parent = nullptr);

  void setQuery(const QString& query);
  const QString& query() const { return query_; }
  const Party& partyAt(int row) const { return parties_[shown_[static_cast<std::size_t>(row)]]; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  struct Keys {
    QString name, phone, gstin;
  };
  std::vector<Party> parties_;
  std::vector<Keys> keys_;
  std::vector<std::size_t> shown_;
  std::optional<qint64> selectedId_;
  QString query_;
};

}  // namespace zelk
