#pragma once

#include "core/utils/clock.h"
#include "providers/app_provider.h"

#include "screens/cash_bank/row_filter_proxy.h"

#include <QAbstractTableModel>

#include <functional>
#include <memory>
#include <vector>

namespace zelk {

// A table over rows that a pure function builds from the state. It follows the state's
// notice: a burst of notices makes one rebuild on the next turn of the event loop; rows that
// did not change stay, same ids in the same order become dataChanged for the rows that
// differ, and anything else resets the model. data() reads only the rows kept here, never
// the state, whose lists have already moved on when a notice arrives.
template <typename Row>
class StateRowsModel : public QAbstractTableModel {
 public:
  static constexpr int kIdRole = Qt::UserRole + 1;

  using Build = std::function<std::vector<Row>(const AppProvider&)>;

  StateRowsModel(AppProvider& state, TimerSource& timers, Build build, QObject* parent = nullptr)
      : QAbstractTableModel(parent), state_(state), timers_(timers), build_(std::move(build)) {
    rows_ = build_(state_);
    QObject::connect(&state_, &AppProvider::changed, this, [this] { scheduleRefresh(); });
  }

  const std::vector<Row>& rows() const { return rows_; }
  const Row& rowAt(int row) const { return rows_[static_cast<size_t>(row)]; }

  // Rebuilds now; what a folded notice runs.
  void refresh() {
    pending_.reset();
    std::vector<Row> next = build_(state_);
    if (next == rows_) return;
    if (sameIds(next)) {
      std::vector<int> changedRows;
      for (size_t i = 0; i < next.size(); ++i)
        if (!(next[i] == rows_[i])) changedRows.push_back(static_cast<int>(i));
      rows_.swap(next);
      for (int r : changedRows) emit dataChanged(index(r, 0), index(r, columnCount() - 1));
      return;
    }
    beginResetModel();
    rows_.swap(next);
    endResetModel();
  }

  bool refreshPending() const { return pending_ && pending_->isActive(); }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& row = rowAt(index.row());
    if (role == kIdRole) return QVariant::fromValue<qint64>(row.id);
    return cell(row, index.column(), role);
  }

 protected:
  virtual QVariant cell(const Row& row, int column, int role) const = 0;

 private:
  void scheduleRefresh() {
    if (refreshPending()) return;
    pending_ = timers_.singleShot(0, [this] { refresh(); });
  }

  bool sameIds(const std::vector<Row>& next) const {
    if (next.size() != rows_.size()) return false;
    for (size_t i = 0; i < next.size(); ++i)
      if (next[i].id != rows_[i].id) return false;
    return true;
  }

  AppProvider& state_;
  TimerSource& timers_;
  Build build_;
  std::vector<Row> rows_;
  std::unique_ptr<TimerHandle> pending_;
};

}  // namespace zelk
