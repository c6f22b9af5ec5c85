#include "core/database/snapshot_import.h"

#include "core/database/deleted_documents.h"
#include "core/database/document_identity.h"
#include "core/database/money_identity.h"
#include "core/database/placeholder_company.h"
#include "core/database/posting_rules.h"
#include "core/database/party_balances.h"
#include "core/database/schema_info.h"
#include "core/database/table_writer.h"
#include "core/utils/debug_log.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

std::string textOf(const RowMap& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return {};
  return value.dump();
}

// Match keys are compared trimmed and lower-cased on both sides.
std::string keyOf(const RowMap& value) { return QString::fromStdString(textOf(value)).trimmed().toLower().toStdString(); }

std::string member(const RowMap& map, const char* name) { return map.contains(name) ? textOf(map[name]) : std::string(); }

std::string digitsOf(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

std::string snapshotStampNow() { return QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toStdString(); }

void writeSetting(sql::Connection& db, const std::string& key, const std::string& value) {
  db.execute("INSERT OR REPLACE INTO app_settings (key, value) VALUES (?, ?)", {key, value});
}

std::optional<std::string> readSetting(sql::Connection& db, const std::string& key) {
  const RowMap row = db.queryOne("SELECT value FROM app_settings WHERE key = ?", {key});
  if (row.is_null() || row["value"].is_null()) return std::nullopt;
  return textOf(row["value"]);
}

long long documentCount(sql::Connection& db, long long company) {
  return db.queryOne("SELECT COUNT(*) AS n FROM invoices WHERE business_id = ?", {company})["n"].get<long long>();
}

bool holdsMasterData(sql::Connection& db, long long company) {
  return !db.queryOne("SELECT 1 AS x FROM parties WHERE business_id = ? UNION ALL "
                      "SELECT 1 FROM items WHERE business_id = ? LIMIT 1",
                      {company, company})
              .is_null();
}

// The owner phone of an entry: the caller's, the company's, or the signed-in phone.
std::string ownerDigits(sql::Connection& db, const std::optional<std::string>& argument, const RowMap& business,
                        const RowMap& entry) {
  std::optional<std::string> given = argument;
  const std::pair<const RowMap*, const char*> candidates[] = {
      {&business, "owner_phone"}, {&business, "ownerPhone"}, {&entry, "ownerPhone"}};
  for (const auto& [map, name] : candidates) {
    if (given) break;
    if (map->contains(name) && !(*map)[name].is_null()) given = textOf((*map)[name]);
  }
  if (given) {
    std::string digits = digitsOf(*given);
    if (digits.size() > 10) digits = digits.substr(digits.size() - 10);
    if (!digits.empty()) return digits;
  }
  std::optional<std::string> signedIn = readSetting(db, "app_login_phone");
  if (!signedIn || signedIn->empty()) signedIn = readSetting(db, "user_phone");
  const std::string digits = digitsOf(signedIn.value_or(""));
  return digits.size() >= 10 ? digits.substr(digits.size() - 10) : std::string();
}

// A record of the snapshot as the columns of its row in the target company.
RowMap recordRow(const RowMap& record, long long target) {
  RowMap row = record;
  row.erase("id");
  row["business_id"] = target;
  return row;
}

using NameIndex = std::map<std::string, long long>;

// Each row of the company's table by id, as a hash of its whole content: rows whose hash moved
// were changed by the merge, whatever wrote them.
using Fingerprints = std::unordered_map<long long, size_t>;

Fingerprints fingerprints(sql::Connection& db, const char* table, long long company) {
  Fingerprints prints;
  for (const auto& row : db.query(std::string("SELECT * FROM ") + table + " WHERE business_id = ?", {company}))
    prints.emplace(row["id"].get<long long>(), std::hash<std::string>{}(row.dump()));
  return prints;
}

void noteChanged(const Fingerprints& before, const Fingerprints& after, std::set<long long>& changed) {
  for (const auto& [id, print] : after) {
    const auto was = before.find(id);
    if (was == before.end() || was->second != print) changed.insert(id);
  }
  for (const auto& [id, print] : before)
    if (!after.count(id)) changed.insert(id);
}

NameIndex indexBy(sql::Connection& db, const std::string& table, const std::string& column, long long company) {
  NameIndex index;
  for (const auto& row : db.query("SELECT id, " + sql::quoteIdentifier(column) + " AS k FROM " +
                                      sql::quoteIdentifier(table) + " WHERE business_id = ? ORDER BY id",
                                  {company})) {
    const std::string key = keyOf(row["k"]);
    if (!key.empty()) index.emplace(key, row["id"].get<long long>());
  }
  return index;
}

std::optional<long long> lookup(const NameIndex& index, const std::string& key) {
  const auto found = index.find(key);
  if (found == index.end()) return std::nullopt;
  return found->second;
}

// Updates the matching row or inserts a new one; answers whether it inserted.
bool upsert(TableWriter& writer, const NameIndex& index, const std::string& key, const RowMap& row) {
  if (const auto id = lookup(index, key)) {
    writer.update(row, *id);
    return false;
  }
  writer.insert(row);
  return true;
}

std::string bankAccountKey(const RowMap& account) {
  const std::string number = keyOf(account.contains("accountNumber") ? account["accountNumber"] : RowMap());
  if (!number.empty()) return number;
  return keyOf(account.contains("accountDisplayName") ? account["accountDisplayName"] : RowMap());
}

// The company's bank accounts by their match key, and its first account for a row that names
// none of them.
struct Accounts {
  NameIndex byKey;
  std::optional<long long> first;

  Accounts(sql::Connection& db, long long company) {
    for (const auto& row : db.query("SELECT id, accountNumber, accountDisplayName FROM bank_accounts "
                                    "WHERE business_id = ? ORDER BY id",
                                    {company})) {
      const long long id = row["id"].get<long long>();
      if (!first) first = id;
      const std::string key = bankAccountKey(row);
      if (!key.empty()) byKey.emplace(key, id);
    }
  }
  std::optional<long long> of(const RowMap& row) const {
    if (const auto found = lookup(byKey, bankAccountKey(row))) return found;
    return first;
  }
};

std::string documentType(const RowMap& document) {
  const std::string type = member(document, "type");
  return type.empty() ? "sale" : type;
}

bool isPayment(const RowMap& document) {
  const std::string type = documentType(document);
  return type == "paymentIn" || type == "paymentOut";
}

double numberIn(const RowMap& map, const char* name) {
  return map.contains(name) && map[name].is_number() ? map[name].get<double>() : 0.0;
}

// ---- Checks before anything is written ----------------------------------------------------
// A snapshot comes from outside. Copying, comparing or printing a value recurses through it,
// so a value nested without end would exhaust the stack; and a value of the wrong kind would
// be stored as it came and make every later read of its table fail.

std::string snapshotDepthProblem(const RowMap& companies) {
  // Walked with a stack of our own: the depth itself must not cost a frame per level.
  std::vector<std::pair<const RowMap*, int>> pending{{&companies, 1}};
  while (!pending.empty()) {
    const auto [value, depth] = pending.back();
    pending.pop_back();
    if (!value->is_structured()) continue;
    if (depth > SnapshotImport::kMaxDepth) {
      return "the snapshot is nested more than " + std::to_string(SnapshotImport::kMaxDepth) + " levels deep";
    }
    for (const auto& member : *value) pending.emplace_back(&member, depth + 1);
  }
  return {};
}

bool isCompanyEntry(const RowMap& entry) {
  return entry.is_object() && entry.contains("business") && entry["business"].is_object() &&
         !QString::fromStdString(member(entry["business"], "name")).trimmed().isEmpty();
}

class KindCheck {
 public:
  explicit KindCheck(sql::Connection& db) : db_(db) {}

  // Every member of the record that becomes a column must fit the column's kind.
  void record(const std::string& table, const RowMap& record, std::initializer_list<const char*> dropped = {}) {
    if (!record.is_object()) return;
    const std::vector<schema::Column>& columns = columnsOf(table);
    for (const auto& [name, value] : record.items()) {
      bool skip = name == "id" || name == "business_id";
      for (const char* d : dropped) skip = skip || name == d;
      if (skip) continue;
      if (const schema::Column* column = schema::findColumn(columns, name)) schema::checkValue(table, *column, value);
    }
  }
  void records(const std::string& table, const RowMap& entry, const char* memberName) {
    if (!entry.contains(memberName) || !entry[memberName].is_array()) return;
    for (const auto& r : entry[memberName]) record(table, r, {"items"});
  }
  void entry(const RowMap& entry) {
    if (!isCompanyEntry(entry)) return;
    record("businesses", entry["business"], {"allBusinesses", "companies"});
    records("items", entry, "items");
    records("parties", entry, "parties");
    records("invoices", entry, "invoices");
    if (entry.contains("invoices") && entry["invoices"].is_array()) {
      for (const auto& document : entry["invoices"]) {
        if (!document.is_object() || !document.contains("items") || !document["items"].is_array()) continue;
        for (const auto& line : document["items"]) record("invoice_items", line, {"invoiceId"});
      }
    }
    records("bank_accounts", entry, "bankAccounts");
    records("godowns", entry, "godowns");
  }

 private:
  const std::vector<schema::Column>& columnsOf(const std::string& table) {
    auto found = columns_.find(table);
    if (found == columns_.end()) found = columns_.emplace(table, schema::tableColumns(db_, table)).first;
    return found->second;
  }

  sql::Connection& db_;
  std::map<std::string, std::vector<schema::Column>> columns_;
};

RowMap importFailure(const std::string& reason) {
  debugLog(QString::fromStdString("Error importing multi-company snapshot: " + reason));
  RowMap result = RowMap::object();
  result["success"] = false;
  result["message"] = "Failed to restore multi-company snapshot: " + reason;
  return result;
}

struct Counts {
  long long companies = 0;
  long long items = 0;
  long long parties = 0;
  long long invoices = 0;
  long long skippedForLimit = 0;
  // The books hold records the snapshot lacks, or later changes of its documents.
  bool keptLocal = false;
};

class Merge {
 public:
  Merge(sql::Connection& db, const std::optional<std::string>& ownerPhone)
      : db_(db),
        ownerPhone_(ownerPhone),
        businesses_(db, "businesses"),
        categories_(db, "categories"),
        items_(db, "items"),
        parties_(db, "parties"),
        invoices_(db, "invoices"),
        lines_(db, "invoice_items"),
        bankAccounts_(db, "bank_accounts"),
        godowns_(db, "godowns") {}

  void entry(const RowMap& entry, size_t listSize);
  void removePlaceholders();
  void storeActive();
  // Companies the snapshot did not name are records only this PC holds.
  void noteLocalCompanies();
  const Counts& counts() const { return counts_; }
  const SnapshotImport::Writes& writes() const { return writes_; }

 private:
  std::optional<long long> targetCompany(const RowMap& row, const std::string& name);
  void mergeCategories(const RowMap& names, long long target);
  void mergeNamed(TableWriter& writer, const char* table, const RowMap& records, long long target, long long& inserted);
  // Matches documents by identity; answers the local id of every document it wrote, by
  // identity.
  std::map<std::string, long long> mergeDocuments(const RowMap& documents, long long target, const std::string& company);
  void mergeLinks(const RowMap& links, const std::map<std::string, long long>& written, long long target,
                  SnapshotImport::CompanyWrites& writes);
  void mergeMoneyRows(const RowMap& entry, const std::map<std::string, long long>& written, long long target);
  // Applies the other PC's deletions and remembers them, so that they travel on.
  void mergeDeletions(const RowMap& deletions, const std::map<std::string, long long>& written, long long target,
                      SnapshotImport::CompanyWrites& writes);
  // `untouched`: documents whose amounts the removal leaves as they are.
  void removeDeleted(long long id, const std::string& type, const std::set<long long>& untouched, long long target,
                     SnapshotImport::CompanyWrites& writes);
  // The money that moved without a document, matched by the identity of each row.
  void mergeMoneyEntries(const RowMap& entry, long long target);
  void recomputeBalances(long long target);
  void insertLines(const RowMap& lines, long long invoiceId, long long target, const NameIndex& itemsByName);
  void mergeKeyed(TableWriter& writer, const char* table, const RowMap& records, long long target, bool byAccount);
  void storeImage(const RowMap& entry, long long target, bool active, const char* member, const char* perCompany,
                  const char* activeKey, const char* printMember, const char* printKey);

  sql::Connection& db_;
  std::optional<std::string> ownerPhone_;
  TableWriter businesses_, categories_, items_, parties_, invoices_, lines_, bankAccounts_, godowns_;
  Counts counts_;
  std::optional<long long> chosen_;
  std::set<long long> targeted_;
  std::set<long long> moneyMoved_;
  std::set<std::string> writtenPayments_;
  // Documents the merge inserted: new ones, and ones that came back after this PC deleted them.
  std::set<std::string> insertedDocuments_;
  // The documents this PC deleted, of the company being merged.
  std::map<std::string, deleted_documents::Deletion> deletedHere_;
  SnapshotImport::Writes writes_;
};

std::optional<long long> Merge::targetCompany(const RowMap& row, const std::string& name) {
  const QString wanted = QString::fromStdString(name).toLower();
  for (const auto& local : db_.query("SELECT id, name FROM businesses ORDER BY rowid")) {
    if (QString::fromStdString(textOf(local["name"])).toLower() == wanted) {
      const long long id = local["id"].get<long long>();
      businesses_.update(row, id);
      return id;
    }
  }
  for (const auto& local : db_.query("SELECT id, name FROM businesses ORDER BY id")) {
    const long long id = local["id"].get<long long>();
    // A company that an earlier entry of this list already wrote is no longer free.
    if (targeted_.count(id) == 0 && placeholder::hasPlaceholderName(QString::fromStdString(textOf(local["name"]))) &&
        documentCount(db_, id) == 0) {
      businesses_.update(row, id);
      return id;
    }
  }
  // Its records must not be mixed into another company's books, and the company limit
  // leaves no room for a new one: the entry is skipped and counted.
  if (db_.queryOne("SELECT COUNT(*) AS n FROM businesses")["n"].get<long long>() >= SnapshotImport::kCompanyLimit) {
    return std::nullopt;
  }
  return businesses_.insert(row);
}

void Merge::entry(const RowMap& entry, size_t listSize) {
  if (!entry.is_object() || !entry.contains("business") || !entry["business"].is_object()) return;
  const RowMap& business = entry["business"];
  const std::string name = QString::fromStdString(member(business, "name")).trimmed().toStdString();
  if (name.empty()) return;
  if (QString::fromStdString(name).toLower() == QLatin1String(placeholder::kDemoStoreName) && listSize > 1) return;

  RowMap row = business;
  for (const char* dropped : {"id", "allBusinesses", "companies"}) row.erase(dropped);
  row["name"] = name;
  row["phone"] = member(business, "phone");
  if (!row.contains("state") || row["state"].is_null()) row["state"] = "Delhi";
  if (!row.contains("invoicePrefix") || row["invoicePrefix"].is_null()) row["invoicePrefix"] = "INV-";
  if (!row.contains("terms") || row["terms"].is_null()) row["terms"] = "1. Goods once sold will not be returned.";
  const std::string owner = ownerDigits(db_, ownerPhone_, business, entry);
  if (!owner.empty()) row["owner_phone"] = owner;

  const std::optional<long long> target = targetCompany(row, name);
  if (!target) {
    ++counts_.skippedForLimit;
    return;
  }
  targeted_.insert(*target);
  ++counts_.companies;
  const bool markedActive = entry.contains("isActive") && entry["isActive"].is_boolean() && entry["isActive"].get<bool>();
  if (markedActive || !chosen_) chosen_ = *target;

  SnapshotImport::CompanyWrites& writes = writes_[*target];
  const Fingerprints partiesBefore = fingerprints(db_, "parties", *target);
  const Fingerprints itemsBefore = fingerprints(db_, "items", *target);

  if (entry.contains("categories") && entry["categories"].is_array()) mergeCategories(entry["categories"], *target);
  if (entry.contains("items")) mergeNamed(items_, "items", entry["items"], *target, counts_.items);
  if (entry.contains("parties")) mergeNamed(parties_, "parties", entry["parties"], *target, counts_.parties);
  // The accounts first: the bank rows of the documents name them.
  if (entry.contains("bankAccounts")) mergeKeyed(bankAccounts_, "bank_accounts", entry["bankAccounts"], *target, true);
  std::map<std::string, long long> written;
  deletedHere_ = deleted_documents::of(db_, *target);
  if (entry.contains("invoices") && entry["invoices"].is_array())
    written = mergeDocuments(entry["invoices"], *target, name);
  if (entry.contains("paymentLinks") && entry["paymentLinks"].is_array())
    mergeLinks(entry["paymentLinks"], written, *target, writes);
  mergeMoneyRows(entry, written, *target);
  mergeDeletions(entry.contains("deletedDocuments") ? entry["deletedDocuments"] : RowMap(), written, *target, writes);
  mergeMoneyEntries(entry, *target);
  // A snapshot that carries the bank rows lets the accounts' balances follow from the rows.
  for (const char* rows : {"bankRows", "bankEntries"})
    if (entry.contains(rows) && entry[rows].is_array()) moneyMoved_.insert(*target);
  recomputeBalances(*target);
  for (const auto& [uid, id] : written) {
    writes.documents.insert(id);
    if (writtenPayments_.count(uid)) writes.payments.insert(id);
  }
  noteChanged(partiesBefore, fingerprints(db_, "parties", *target), writes.parties);
  noteChanged(itemsBefore, fingerprints(db_, "items", *target), writes.items);
  if (entry.contains("godowns")) mergeKeyed(godowns_, "godowns", entry["godowns"], *target, false);
  if (entry.contains("deliverySettings") && entry["deliverySettings"].is_object())
    writeSetting(db_, "store_delivery_settings_" + std::to_string(*target), entry["deliverySettings"].dump());

  const bool active = markedActive || chosen_ == *target;
  storeImage(entry, *target, active, "logoBase64", "company_logo_base64_", "company_logo_base64", "printLogo",
             "print_company_logo");
  storeImage(entry, *target, active, "signatureBase64", "signature_image_base64_", "signature_image_base64",
             "printSign", "print_signature");
  if (active && entry.contains("signatureBase64") && entry["signatureBase64"].is_string() &&
      !entry["signatureBase64"].get<std::string>().empty() && entry.contains("signatureText") &&
      !entry["signatureText"].is_null()) {
    writeSetting(db_, "print_signature_text", textOf(entry["signatureText"]));
  }
}

void Merge::mergeCategories(const RowMap& names, long long target) {
  std::set<std::string> own;
  for (const auto& row : db_.query("SELECT name FROM categories WHERE business_id = ?", {target})) {
    own.insert(keyOf(row["name"]));
  }
  for (const auto& element : names) {
    if (element.is_null()) continue;
    const std::string name = QString::fromStdString(textOf(element)).trimmed().toStdString();
    if (name.empty() || !own.insert(keyOf(RowMap(name))).second) continue;
    RowMap row = RowMap::object();
    row["name"] = name;
    row["business_id"] = target;
    row["createdAt"] = snapshotStampNow();
    categories_.insert(row, "IGNORE");
  }
}

void Merge::mergeNamed(TableWriter& writer, const char* table, const RowMap& records, long long target,
                       long long& inserted) {
  if (!records.is_array() || records.empty()) return;
  // Built once before the writes, so two records of one name are both inserted.
  const NameIndex byName = indexBy(db_, table, "name", target);
  std::set<std::string> named;
  for (const auto& record : records) {
    if (!record.is_object()) continue;
    const std::string key = keyOf(record.contains("name") ? record["name"] : RowMap());
    if (key.empty()) continue;
    named.insert(key);
    if (upsert(writer, byName, key, recordRow(record, target))) ++inserted;
  }
  for (const auto& [key, id] : byName)
    if (!named.count(key)) counts_.keptLocal = true;
}

void Merge::insertLines(const RowMap& lines, long long invoiceId, long long target, const NameIndex& itemsByName) {
  for (const auto& line : lines) {
    if (!line.is_object()) continue;
    RowMap row = recordRow(line, target);
    row["invoiceId"] = invoiceId;
    if (const auto item = lookup(itemsByName, keyOf(line.contains("itemName") ? line["itemName"] : RowMap()))) {
      row["itemId"] = *item;
    }
    lines_.insert(row);
  }
}

std::map<std::string, long long> Merge::mergeDocuments(const RowMap& documents, long long target,
                                                        const std::string& company) {
  std::map<std::string, long long> written;
  struct Local {
    long long id;
    std::string stamp;
  };
  std::map<std::string, Local> local;
  for (const auto& row : db_.query("SELECT id, uid, updatedAt FROM invoices WHERE business_id = ?", {target})) {
    const std::string uid = textOf(row["uid"]);
    if (!uid.empty()) local.emplace(uid, Local{row["id"].get<long long>(), textOf(row["updatedAt"])});
  }
  const NameIndex partiesByName = indexBy(db_, "parties", "name", target);
  const NameIndex itemsByName = indexBy(db_, "items", "name", target);
  // Documents of a snapshot written before identities were kept are given the identity the
  // books' own upgrade gives them, so that both copies of one document meet.
  std::map<std::string, int> alike;
  std::set<std::string> seen;
  std::vector<std::pair<std::string, const RowMap*>> fresh;
  auto rowOf = [&](const RowMap& document, const std::string& uid) {
    RowMap row = recordRow(document, target);
    row.erase("items");
    row["uid"] = uid;
    const auto party = lookup(partiesByName, keyOf(document.contains("partyName") ? document["partyName"] : RowMap()));
    if (party) row["partyId"] = *party;
    return row;
  };
  for (const auto& document : documents) {
    if (!document.is_object()) continue;
    std::string uid = member(document, "uid");
    const bool carried = uid.empty();
    if (carried) {
      const std::string number = member(document, "invoiceNumber");
      if (QString::fromStdString(number).trimmed().isEmpty()) continue;
      const std::string key = keyOf(RowMap(documentType(document))) + '\n' + keyOf(RowMap(number)) + '\n' +
                              member(document, "date") + '\n' + keyOf(RowMap(member(document, "partyName"))) + '\n' +
                              QString::number(numberIn(document, "grandTotal"), 'f', 2).toStdString();
      uid = document_identity::carried(company, documentType(document), number, member(document, "date"),
                                       member(document, "partyName"), numberIn(document, "grandTotal"), alike[key]++);
    }
    if (!seen.insert(uid).second) continue;
    const auto found = local.find(uid);
    if (found == local.end()) {
      if (const auto gone = deletedHere_.find(uid); gone != deletedHere_.end()) {
        if (deleted_documents::covers(gone->second.stamp, member(document, "updatedAt"))) {
          // Deleted here; the cloud learns of it from the next push.
          counts_.keptLocal = true;
          continue;
        }
        // Changed on another PC after this one deleted it: that change is nobody's to lose.
        deleted_documents::forget(db_, target, uid);
        deletedHere_.erase(gone);
      }
      fresh.emplace_back(uid, &document);
      continue;
    }
    // Of two copies of one document the later change stays; a copy that was never changed
    // since identities were kept loses to any change, and a copy from a snapshot without
    // stamps is taken over one that has none either, as such snapshots always were.
    const std::string stamp = member(document, "updatedAt");
    const bool later = stamp > found->second.stamp || (stamp.empty() && found->second.stamp.empty() && carried);
    if (!later) {
      if (found->second.stamp > stamp) counts_.keptLocal = true;
      continue;
    }
    const long long id = found->second.id;
    invoices_.update(rowOf(document, uid), id);
    // The totals just written belong to the snapshot's lines, so its lines replace ours.
    if (document.contains("items") && document["items"].is_array()) {
      db_.execute("DELETE FROM invoice_items WHERE invoiceId = ?", {id});
      insertLines(document["items"], id, target, itemsByName);
    }
    written.emplace(uid, id);
    if (isPayment(document)) writtenPayments_.insert(uid);
  }
  for (const auto& [uid, record] : local)
    if (!seen.count(uid)) counts_.keptLocal = true;

  for (const auto& [uid, document] : fresh) {
    const long long id = invoices_.insert(rowOf(*document, uid));
    insertedDocuments_.insert(uid);
    written.emplace(uid, id);
    if (isPayment(*document)) writtenPayments_.insert(uid);
    ++counts_.invoices;
    if (document->contains("items") && (*document)["items"].is_array())
      insertLines((*document)["items"], id, target, itemsByName);
  }
  return written;
}

void Merge::mergeLinks(const RowMap& links, const std::map<std::string, long long>& written, long long target,
                       SnapshotImport::CompanyWrites& writes) {
  // The links of a payment whose copy was taken are the snapshot's; the documents they settle
  // are found by identity among this company's.
  std::map<std::string, std::vector<const RowMap*>> byPayment;
  for (const auto& link : links)
    if (link.is_object() && written.count(member(link, "paymentUid"))) byPayment[member(link, "paymentUid")].push_back(&link);
  std::map<std::string, long long> documents;
  for (const auto& row : db_.query("SELECT id, uid FROM invoices WHERE business_id = ?", {target}))
    documents.emplace(textOf(row["uid"]), row["id"].get<long long>());
  auto insertLink = [&](long long payment, long long settled, const RowMap& link) {
    db_.execute("INSERT INTO payment_links (paymentInvoiceId, salesInvoiceId, amount, date, business_id) "
                "VALUES (?, ?, ?, ?, ?)",
                {payment, settled, numberIn(link, "amount"), member(link, "date"), target});
  };
  for (const auto& [uid, payment] : written) {
    if (!writtenPayments_.count(uid)) continue;
    db_.execute("DELETE FROM payment_links WHERE paymentInvoiceId = ?", {payment});
    for (const RowMap* link : byPayment[uid]) {
      const auto settled = documents.find(member(*link, "invoiceUid"));
      if (settled != documents.end()) insertLink(payment, settled->second, *link);
    }
  }
  // A document that came back after this PC deleted it lost its links here with it, while the
  // payments that settle it may be unchanged copies, not taken again: its links come back too.
  for (const auto& link : links) {
    if (!link.is_object() || writtenPayments_.count(member(link, "paymentUid"))) continue;
    const std::string settledUid = member(link, "invoiceUid");
    if (!insertedDocuments_.count(settledUid)) continue;
    const auto payment = documents.find(member(link, "paymentUid"));
    if (payment == documents.end()) continue;
    insertLink(payment->second, documents.at(settledUid), link);
    writes.payments.insert(payment->second);
  }
}

void Merge::mergeMoneyRows(const RowMap& entry, const std::map<std::string, long long>& written, long long target) {
  const bool cash = entry.contains("cashRows") && entry["cashRows"].is_array();
  const bool bank = entry.contains("bankRows") && entry["bankRows"].is_array();
  // A snapshot of an earlier version carries no money rows: the documents keep what they had.
  if ((!cash && !bank) || written.empty()) return;
  for (const auto& [uid, id] : written) {
    if (cash) db_.execute("DELETE FROM cash_transactions WHERE linkedInvoiceId = ?", {id});
    if (bank) db_.execute("DELETE FROM bank_transactions WHERE linkedInvoiceId = ?", {id});
  }
  if (cash) {
    for (const auto& row : entry["cashRows"]) {
      if (!row.is_object()) continue;
      const auto document = written.find(member(row, "invoiceUid"));
      if (document == written.end()) continue;
      db_.execute("INSERT INTO cash_transactions (type, amount, partyName, date, description, linkedInvoiceId, "
                  "business_id) VALUES (?, ?, ?, ?, ?, ?, ?)",
                  {member(row, "type"), numberIn(row, "amount"), member(row, "partyName"), member(row, "date"),
                   member(row, "description"), document->second, target});
    }
  }
  if (bank) {
    const Accounts accounts(db_, target);
    for (const auto& row : entry["bankRows"]) {
      if (!row.is_object()) continue;
      const auto document = written.find(member(row, "invoiceUid"));
      if (document == written.end()) continue;
      const std::optional<long long> account = accounts.of(row);
      if (!account) continue;
      db_.execute("INSERT INTO bank_transactions (bankAccountId, type, partyName, date, amount, balanceAfter, "
                  "referenceNumber, notes, linkedInvoiceId, business_id) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?)",
                  {*account, member(row, "type"), member(row, "partyName"), member(row, "date"),
                   numberIn(row, "amount"), member(row, "referenceNumber"), member(row, "notes"), document->second,
                   target});
    }
  }
  moneyMoved_.insert(target);
}

void Merge::mergeDeletions(const RowMap& deletions, const std::map<std::string, long long>& written, long long target,
                           SnapshotImport::CompanyWrites& writes) {
  std::set<std::string> named;
  if (deletions.is_array()) {
    // Decided before anything is removed: what a removal writes into another document is no
    // change of this PC's that could outlive that document's own deletion.
    std::map<long long, std::string> removed;
    for (const auto& record : deletions) {
      if (!record.is_object()) continue;
      const std::string uid = member(record, "uid");
      if (uid.empty() || !named.insert(uid).second) continue;
      const deleted_documents::Deletion deletion{member(record, "updatedAt"), member(record, "deletedAt")};
      const RowMap local =
          db_.queryOne("SELECT id, type, updatedAt FROM invoices WHERE business_id = ? AND uid = ?", {target, uid});
      if (!local.is_null()) {
        if (!deleted_documents::covers(deletion.stamp, textOf(local["updatedAt"]))) {
          // Changed here after the other PC last had it: the change stays, and goes up with
          // the next push to bring the document back there.
          counts_.keptLocal = true;
          continue;
        }
        removed.emplace(local["id"].get<long long>(), textOf(local["type"]));
      }
      // Remembered even when this PC never had it: a copy that some other snapshot still
      // carries is not taken.
      deleted_documents::keep(db_, target, uid, deletion);
    }
    std::set<long long> untouched;
    for (const auto& [uid, id] : written) untouched.insert(id);
    for (const auto& [id, type] : removed) untouched.insert(id);
    for (const auto& [id, type] : removed) removeDeleted(id, type, untouched, target, writes);
  }
  for (const auto& [uid, deletion] : deleted_documents::of(db_, target))
    if (!named.count(uid)) counts_.keptLocal = true;
}

void Merge::removeDeleted(long long id, const std::string& type, const std::set<long long>& untouched, long long target,
                          SnapshotImport::CompanyWrites& writes) {
  // A payment gives back what it settled. A settled document whose copy was just taken came
  // from the books that deleted the payment and has it back already; one deleted too needs
  // nothing back.
  for (const auto& link : db_.query("SELECT salesInvoiceId, amount FROM payment_links WHERE paymentInvoiceId = ?", {id})) {
    const long long settled = link["salesInvoiceId"].get<long long>();
    writes.documents.insert(settled);
    if (untouched.count(settled) || !(numberIn(link, "amount") > 0)) continue;
    db_.execute("UPDATE invoices SET paidAmount = MAX(0, COALESCE(paidAmount, 0) - ?), "
                "balanceDue = COALESCE(balanceDue, 0) + ? WHERE id = ?",
                {link["amount"], link["amount"], settled});
  }
  // Payments that settled the document count that money as unallocated again.
  for (const auto& link : db_.query("SELECT paymentInvoiceId FROM payment_links WHERE salesInvoiceId = ?", {id}))
    writes.payments.insert(link["paymentInvoiceId"].get<long long>());
  db_.execute("DELETE FROM payment_links WHERE paymentInvoiceId = ? OR salesInvoiceId = ?", {id, id});
  // The stock is the other PC's item rows, already merged; the balances are derived again.
  db_.execute("DELETE FROM cash_transactions WHERE linkedInvoiceId = ?", {id});
  db_.execute("DELETE FROM bank_transactions WHERE linkedInvoiceId = ?", {id});
  db_.execute("DELETE FROM invoice_items WHERE invoiceId = ?", {id});
  db_.execute("DELETE FROM invoices WHERE id = ?", {id});
  moneyMoved_.insert(target);
  writes.documents.insert(id);
  if (type == "paymentIn" || type == "paymentOut") writes.payments.insert(id);
}

void Merge::mergeMoneyEntries(const RowMap& entry, long long target) {
  const Accounts accounts(db_, target);
  for (const std::string table : money_identity::kTables) {
    const bool cash = table == "cash_transactions";
    const char* listName = cash ? "cashEntries" : "bankEntries";
    std::set<std::string> local;
    for (const auto& row : db_.query("SELECT uid FROM " + table + " WHERE business_id = ? AND linkedInvoiceId IS NULL",
                                     {target}))
      local.insert(textOf(row["uid"]));
    std::set<std::string> named;
    if (entry.contains(listName) && entry[listName].is_array()) {
      for (const auto& row : entry[listName]) {
        if (!row.is_object()) continue;
        const std::string uid = member(row, "uid");
        if (uid.empty() || !named.insert(uid).second || local.count(uid)) continue;
        if (cash) {
          // A deposit or withdrawal names its account; cash added or reduced by hand names none.
          const std::optional<long long> account = lookup(accounts.byKey, bankAccountKey(row));
          db_.execute("INSERT INTO cash_transactions (type, amount, partyName, date, description, linkedBankAccountId, "
                      "business_id, uid) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                      {member(row, "type"), numberIn(row, "amount"), member(row, "partyName"), member(row, "date"),
                       member(row, "description"), account ? RowMap(*account) : RowMap(nullptr), target, uid});
          continue;
        }
        const std::optional<long long> account = accounts.of(row);
        if (!account) continue;
        db_.execute("INSERT INTO bank_transactions (bankAccountId, type, partyName, date, amount, balanceAfter, "
                    "referenceNumber, notes, business_id, uid) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?)",
                    {*account, member(row, "type"), member(row, "partyName"), member(row, "date"),
                     numberIn(row, "amount"), member(row, "referenceNumber"), member(row, "notes"), target, uid});
        moneyMoved_.insert(target);
      }
    }
    for (const std::string& uid : local)
      if (!named.count(uid)) counts_.keptLocal = true;
  }
}

void Merge::recomputeBalances(long long target) {
  // The parties' and accounts' stored balances came from the other PC's books, which may
  // lack this PC's documents: they are derived again from the books as they now stand.
  for (const auto& row : db_.query("SELECT id FROM parties WHERE business_id = ?", {target}))
    posting::recalculatePartyBalance(db_, row["id"].get<long long>());
  if (!moneyMoved_.count(target)) return;
  for (const auto& account : db_.query("SELECT id, openingBalance FROM bank_accounts WHERE business_id = ?", {target})) {
    const long long id = account["id"].get<long long>();
    double running = numberIn(account, "openingBalance");
    for (const auto& row : db_.query("SELECT type, amount FROM bank_transactions WHERE bankAccountId = ? ORDER BY date, id", {id})) {
      const double amount = numberIn(row, "amount");
      running += posting::bankRowAddsMoney(textOf(row["type"])) ? amount : -amount;
    }
    db_.execute("UPDATE bank_accounts SET currentBalance = ? WHERE id = ?", {running, id});
  }
}

void Merge::mergeKeyed(TableWriter& writer, const char* table, const RowMap& records, long long target,
                       bool byAccount) {
  if (!records.is_array()) return;
  NameIndex local;
  if (byAccount) {
    for (const auto& row : db_.query("SELECT id, accountNumber, accountDisplayName FROM bank_accounts "
                                     "WHERE business_id = ? ORDER BY id",
                                     {target})) {
      const std::string key = bankAccountKey(row);
      if (!key.empty()) local.emplace(key, row["id"].get<long long>());
    }
  } else {
    local = indexBy(db_, table, "name", target);
  }
  for (const auto& record : records) {
    if (!record.is_object()) continue;
    const std::string key = byAccount ? bankAccountKey(record) : keyOf(record.contains("name") ? record["name"] : RowMap());
    if (key.empty()) continue;
    upsert(writer, local, key, recordRow(record, target));
  }
}

void Merge::storeImage(const RowMap& entry, long long target, bool active, const char* member, const char* perCompany,
                       const char* activeKey, const char* printMember, const char* printKey) {
  if (!entry.contains(member) || !entry[member].is_string()) return;
  const std::string image = entry[member].get<std::string>();
  if (image.empty()) return;
  writeSetting(db_, perCompany + std::to_string(target), image);
  if (!active) return;
  writeSetting(db_, activeKey, image);
  const bool hasPrint = entry.contains(printMember) && !entry[printMember].is_null();
  writeSetting(db_, printKey, hasPrint ? textOf(entry[printMember]) : "true");
}

void Merge::removePlaceholders() {
  const RowList companies = db_.query("SELECT id, name, email, gstin FROM businesses ORDER BY id");
  if (companies.size() <= 1) return;
  long long remaining = static_cast<long long>(companies.size());
  for (const auto& company : companies) {
    const long long id = company["id"].get<long long>();
    const bool marked = placeholder::hasPlaceholderName(QString::fromStdString(textOf(company["name"]))) ||
                        placeholder::hasPlaceholderEmail(QString::fromStdString(textOf(company["email"]))) ||
                        placeholder::hasDummyGstin(QString::fromStdString(textOf(company["gstin"])));
    if (!marked || documentCount(db_, id) > 0) continue;
    // Parties or items under the default name are someone's books; deleting the row would
    // orphan them, so such a company stays. The last company always stays.
    if (holdsMasterData(db_, id) || remaining <= 1) continue;
    db_.execute("DELETE FROM businesses WHERE id = ?", {id});
    --remaining;
    if (chosen_ == id) chosen_.reset();
  }
  if (!chosen_) {
    const RowMap first = db_.queryOne("SELECT id FROM businesses ORDER BY id LIMIT 1");
    if (!first.is_null() && counts_.companies > 0) chosen_ = first["id"].get<long long>();
  }
}

void Merge::storeActive() {
  // The company the user works in stays the active one; only when it no longer exists (a
  // placeholder the merge removed) or none was chosen does the snapshot's active one follow.
  const std::optional<std::string> current = readSetting(db_, "active_business_id");
  if (current) {
    bool numeric = !current->empty();
    for (char c : *current) numeric = numeric && c >= '0' && c <= '9';
    if (numeric && !db_.queryOne("SELECT id FROM businesses WHERE id = ?", {std::stoll(*current)}).is_null()) return;
  }
  if (chosen_) writeSetting(db_, "active_business_id", std::to_string(*chosen_));
}

void Merge::noteLocalCompanies() {
  for (const auto& company : db_.query("SELECT id, name FROM businesses")) {
    const long long id = company["id"].get<long long>();
    if (targeted_.count(id)) continue;
    // An untouched default company holds nothing to send.
    if (placeholder::hasPlaceholderName(QString::fromStdString(textOf(company["name"]))) &&
        documentCount(db_, id) == 0 && !holdsMasterData(db_, id))
      continue;
    counts_.keptLocal = true;
  }
}

}  // namespace

RowMap SnapshotImport::importMultiCompanySnapshot(const RowMap& companies, const std::optional<std::string>& ownerPhone) {
  if (!companies.is_array()) return importFailure("the snapshot holds no company list (it is " + schema::describe(companies) + ")");
  if (const std::string problem = snapshotDepthProblem(companies); !problem.empty()) return importFailure(problem);
  bool anyCompany = false;
  for (const auto& entry : companies) anyCompany = anyCompany || isCompanyEntry(entry);
  if (!anyCompany) return importFailure("the snapshot holds no company");
  try {
    KindCheck check(db_);
    for (const auto& entry : companies) check.entry(entry);
  } catch (const std::exception& error) {
    return importFailure(error.what());
  }

  try {
    sql::Transaction transaction(db_);
    // Documents are matched by identity; books from before identities get them now.
    document_identity::ensureSchema(db_);
    if (document_identity::anyWithout(db_)) document_identity::backfill(db_);
    money_identity::ensureSchema(db_);
    if (money_identity::anyWithout(db_)) money_identity::backfill(db_);
    deleted_documents::ensureSchema(db_);
    Merge merge(db_, ownerPhone);
    for (const auto& entry : companies) merge.entry(entry, companies.size());
    merge.removePlaceholders();
    merge.storeActive();
    merge.noteLocalCompanies();
    transaction.commit();
    writes_ = merge.writes();

    const Counts& counts = merge.counts();
    RowMap result = RowMap::object();
    result["success"] = true;
    result["companiesCount"] = counts.companies;
    result["itemsImported"] = counts.items;
    result["partiesImported"] = counts.parties;
    result["invoicesImported"] = counts.invoices;
    result["keptLocal"] = counts.keptLocal;
    std::string message = "Restored " + std::to_string(counts.companies) + " companies and " +
                          std::to_string(counts.invoices) + " transactions successfully from Cloud!";
    if (counts.skippedForLimit > 0) {
      result["companiesSkipped"] = counts.skippedForLimit;
      message += " " + std::to_string(counts.skippedForLimit) + " companies were not restored: at most " +
                 std::to_string(kCompanyLimit) + " companies fit on this PC.";
    }
    result["message"] = message;
    return result;
  } catch (const std::exception& error) {
    debugLog("Error importing multi-company snapshot: ", error);
    RowMap result = RowMap::object();
    result["success"] = false;
    result["message"] = std::string("Failed to restore multi-company snapshot: ") + error.what();
    return result;
  }
}
