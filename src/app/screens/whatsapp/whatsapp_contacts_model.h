#pragma once

#include "models/party.h"
#include "widgets/item_roles.h"

#include <QAbstractListModel>

#include <vector>

namespace zelk {

// The workspace's contacts: the parties that match the search, in the state's order.
class WhatsAppContactsModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role { IdRole = roles::kIdRole, PhoneRole, LetterRole, GreetingRole };
  struct Row {
    qint64 id = 0;
    QString name;
    QString phone;
    bool operator==(const Row&) const = default;
  };

  using QAbstractListModel::QAbstractListModel;

  // Rebuilds the rows from the parties; the same rows change nothing, rows that differ only
  // in their texts are announced as changed, any other change replaces them.
  void setParties(const std::vector<Party>& parties, const QString& query);
  // "Greetings from <company>..." under every name.
  void setCompanyName(const QString& name);
  const std::vector<Row>& rows() const { return rows_; }
  // The row of a party id, -1 when it is not listed.
  int rowOf(qint64 id) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  std::vector<Row> rows_;
  QString greeting_ = QStringLiteral("Greetings from ZelkBooks...");
};

}  // namespace zelk
