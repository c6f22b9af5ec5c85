#pragma once

#include "core/utils/clock.h"
#include "providers/app_provider.h"
#include "widgets/item_roles.h"
#include "widgets/record_table_model.h"
#include "widgets/row_filter_proxy.h"

#include <functional>
#include <memory>
#include <vector>

namespace zelk {

// The table model over rows that a pure function builds from the state, following the
// state's notice: a burst of notices makes one rebuild on the next turn of the event loop.
// Rows are the same record when their ids are, and show alike when they compare equal.
template <typename Row>
class StateRowsModel : public RecordTableModel<Row> {
 public:
  static constexpr int kIdRole = roles::kIdRole;

  using Build = std::function<std::vector<Row>(const AppProvider&)>;

  StateRowsModel(AppProvider& state, TimerSource& timers, Build build, QObject* parent = nullptr)
      : RecordTableModel<Row>(parent), state_(state), timers_(timers), build_(std::move(build)) {
    this->setRows(build_(state_));
    QObject::connect(&state_, &AppProvider::changed, this, [this] { scheduleRefresh(); });
  }

  // Rebuilds now; what a folded notice runs.
  void refresh() {
    pending_.reset();
    this->setRows(build_(state_));
  }

  bool refreshPending() const { return pending_ && pending_->isActive(); }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= this->rowCount()) return {};
    const Row& row = this->at(index.row());
    if (role == kIdRole) return QVariant::fromValue<qint64>(row.id);
    return cell(row, index.column(), role);
  }

 protected:
  virtual QVariant cell(const Row& row, int column, int role) const = 0;
  bool sameRecord(const Row& a, const Row& b) const override { return a.id == b.id; }
  bool sameRow(const Row& a, const Row& b) const override { return a == b; }

 private:
  void scheduleRefresh() {
    if (refreshPending()) return;
    pending_ = timers_.singleShot(0, [this] { refresh(); });
  }

  AppProvider& state_;
  TimerSource& timers_;
  Build build_;
  std::unique_ptr<TimerHandle> pending_;
};

}  // namespace zelk
