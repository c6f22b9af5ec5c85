#pragma once

#include "widgets/item_roles.h"

#include <QAbstractTableModel>
#include <QString>

#include <functional>
#include <vector>

namespace zelk {

// A register's listed rows as positions into a list its page owns (the state's documents of
// one kind): the model keeps no copies of the records, only which positions are listed and
// their ids. The table and the cards of a register are two views over one of these. The page
// lists again after every change of its list or its filter, before anything is painted.
class RegisterTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Role { IdRole = roles::kIdRole, SourceRole };

  struct Column {
    QString header;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
  };
  // A cell of the record at `source`: DisplayRole text, ForegroundRole colour and whatever
  // other role the page's delegates read. Called only for listed positions.
  using Cell = std::function<QVariant(int source, int column, int role)>;
  using IdOf = std::function<qint64(int source)>;

  explicit RegisterTableModel(QObject* parent = nullptr);

  // New columns and cells reset the model (another kind of record is listed).
  void setColumns(std::vector<Column> columns, Cell cell, IdOf idOf);
  // Lists the records at `listed`. The same ids in the same order keep the view (selection,
  // scroll) and repaint only the rows whose source is in `editedSources`; any other list, or
  // `whole` (every record was read again), resets the model.
  void setListed(std::vector<int> listed, const std::vector<int>& editedSources = {}, bool whole = false);

  const std::vector<int>& listed() const { return listed_; }
  int sourceAt(int row) const { return listed_[static_cast<size_t>(row)]; }
  qint64 idAt(int row) const { return ids_[static_cast<size_t>(row)]; }
  // The row that lists the record with `id`; -1 when none.
  int rowOfId(qint64 id) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::vector<Column> columns_;
  Cell cell_;
  IdOf idOf_;
  std::vector<int> listed_;
  std::vector<qint64> ids_;
};

}  // namespace zelk
