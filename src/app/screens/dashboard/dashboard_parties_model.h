#pragma once

#include "screens/dashboard/mobile_dashboard_rows.h"
#include "widgets/item_roles.h"
#include "widgets/record_table_model.h"

#include <QStyledItemDelegate>

#include <vector>

namespace zelk {

// One row of the parties tab, with its texts worked out when the list is built.
struct DashboardPartyRow {
  Party party;
  QString dateLine;
  QString amount;
  QString caption;
  mobile_dashboard::Tone tone = mobile_dashboard::Tone::plain;
  bool operator==(const DashboardPartyRow& o) const {
    return party == o.party && dateLine == o.dateLine && amount == o.amount && caption == o.caption && tone == o.tone;
  }
};
// The rows of `parties` in their order, dated by `dates`.
std::vector<DashboardPartyRow> dashboardPartyRows(const std::vector<Party>& parties,
                                                  const mobile_dashboard::ActivityDates& dates);

// The parties tab's rows, one column; a party keeps its row while its id and name do.
class DashboardPartiesModel : public RecordTableModel<DashboardPartyRow> {
  Q_OBJECT
 public:
  enum Role { IdRole = roles::kIdRole, DateRole, AmountRole, CaptionRole };
  using RecordTableModel::RecordTableModel;

  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
  QVariant data(const QModelIndex& index, int role) const override;
  const DashboardPartyRow& row(int i) const { return at(i); }

 protected:
  bool sameRecord(const DashboardPartyRow& a, const DashboardPartyRow& b) const override {
    return a.party.id == b.party.id && a.party.name == b.party.name;
  }
  bool sameRow(const DashboardPartyRow& a, const DashboardPartyRow& b) const override { return a == b; }
};

// Paints a party row: name, latest document date, amount and caption, under a thin divider.
class DashboardPartyDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  static constexpr int kHeight = 58;
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace zelk
