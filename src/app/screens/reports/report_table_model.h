#pragma once

#include "screens/reports/report_view.h"

#include <QAbstractTableModel>

namespace zelk {

// A card table's rows for a QTableView: read-only, unsorted, each row made when a cell of it
// is first asked for, so only the rows on screen cost anything.
class ReportTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ReportTableModel(ReportTableSpec spec, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  const ReportTableSpec& spec() const { return spec_; }

 private:
  const QStringList& rowTexts(int row) const;

  ReportTableSpec spec_;
  mutable int cachedRow_ = -1;
  mutable QStringList cached_;
};

}  // namespace zelk
