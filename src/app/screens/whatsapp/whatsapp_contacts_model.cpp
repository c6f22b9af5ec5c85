/*
 * Keeps a flat list of the parties that match a search and tells views of the smallest change it
 * can. New rows are built aside and compared with the held ones, which decides between silence,
 * per-row updates and a full reset. The greeting is one shared string, served for every row.
 */
#include "screens/whatsapp/whatsapp_contacts_model.h"

#include "screens/whatsapp/whatsapp_centre_texts.h"

namespace zelk {

void WhatsAppContactsModel::setParties(const std::vector<Party>& parties, const QString& query) {
  std::vector<Row> rows;
  rows.reserve(parties.size());
  for (const Party& p : parties) {
    // A party without an id is listed under 0.
    if (whatsapp_centre::contactMatches(p, query)) rows.push_back({p.id.value_or(0), p.name, p.phone});
  }
  if (rows == rows_) return;
  // Ids must match in order too: 3, 5 becoming 5, 3 is a reset, while a new name for 5 alone
  // announces just row 1.
  bool sameIds = rows.size() == rows_.size();
  for (size_t i = 0; sameIds && i < rows.size(); ++i) sameIds = rows[i].id == rows_[i].id;
  if (!sameIds) {
    // A reset makes views drop their selection and current row, hence the effort to avoid it.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    return;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i] == rows_[i]) continue;
    rows_[i] = rows[i];
    emit dataChanged(index(int(i)), index(int(i)));
  }
}

void WhatsAppContactsModel::setCompanyName(const QString& name) {
  const QString greeting = QStringLiteral("Greetings from ") + (name.isEmpty() ? QStringLiteral("ZelkBooks") : name) +
                           QStringLiteral("...");
  if (greeting == greeting_) return;
  greeting_ = greeting;
  // With no rows the last index would be row -1.
  if (!rows_.empty()) emit dataChanged(index(0), index(int(rows_.size()) - 1), {GreetingRole});
}

int WhatsAppContactsModel::rowOf(qint64 id) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].id == id) return int(i);
  return -1;
}

int WhatsAppContactsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant WhatsAppContactsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  const Row& r = rows_[size_t(index.row())];
  switch (role) {
    case Qt::DisplayRole: return r.name;
    case IdRole: return r.id;
    case PhoneRole: return r.phone;
    case LetterRole: return r.name.isEmpty() ? QStringLiteral("P") : r.name.left(1).toUpper();
    case GreetingRole: return greeting_;
    default: return {};
  }
}

}  // namespace zelk

#include "moc_whatsapp_contacts_model.cpp"
