#pragma once

#include "screens/shared/state_rows_model.h"

#include <QHash>
#include <QString>

namespace zelk {

// One godown card: what the card paints.
struct GodownCardRow {
  qint64 id = 0;  // 0 for a godown without one
  QString name;
  QString address;  // as the card shows it
  bool isDefault = false;
  int products = 0;  // distinct items the log moved into it
  bool operator==(const GodownCardRow&) const = default;
};

// The godowns that match the page's search, in the state's order.
class GodownCardsModel : public StateRowsModel<GodownCardRow> {
 public:
  static constexpr int kDefaultRole = Qt::UserRole + 2;
  GodownCardsModel(AppProvider& state, TimerSource& timers, Build build, QObject* parent = nullptr)
      : StateRowsModel<GodownCardRow>(state, timers, std::move(build), parent) {}
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }

  // The cards of `search` over the state's godowns; `movedIn` is productsMovedIn of the log.
  static std::vector<GodownCardRow> build(const AppProvider& state, const QString& search,
                                          const QHash<qint64, int>& movedIn);

 protected:
  QVariant cell(const GodownCardRow& row, int column, int role) const override;
};

}  // namespace zelk
