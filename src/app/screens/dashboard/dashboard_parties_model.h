#pragma once

#include "screens/dashboard/mobile_dashboard_rows.h"
#include "widgets/item_roles.h"

#include <QAbstractListModel>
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

class DashboardPartiesModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role { IdRole = roles::kIdRole, DateRole, AmountRole, CaptionRole };
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  void setRows(std::vector<DashboardPartyRow> rows);
  const DashboardPartyRow& row(int i) const { return rows_[static_cast<size_t>(i)]; }

 private:
  std::vector<DashboardPartyRow> rows_;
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
