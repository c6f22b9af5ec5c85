/*
 * Streams a JSON snapshot of company data out of a SQLite database without building the whole text
 * in memory. The body is first laid out as an ordered row of pieces, literal text and lists, by
 * appendText, appendList or appendTemplate; read() then hands out the bytes. When its buffer is
 * drained, produce() walks on through the pieces, with startList opening a list and produceRecords
 * writing its records. Every query runs on one connection inside one read transaction, which
 * finish() ends once the last piece is produced, so the pieces have to be in place before reading
 * gets that far.
 */
#include "services/cloud_snapshot_body.h"

#include "core/database/db_helper.h"
#include "models/invoice.h"
#include "models/invoice_item.h"
#include "models/item.h"
#include "models/map_reader.h"
#include "models/party.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

// The text of every map as the snapshot has always been written.
void dumpInto(std::string& out, const RowMap& map) {
  // The replace handler puts a substitute character in place of invalid UTF-8; the default one
  // would throw in the middle of the transfer.
  out += map.dump(-1, ' ', false, RowMap::error_handler_t::replace);
}

// marker() writes these letters and appendTemplate() maps them back, so each list needs its own
// and it must stay one character long.
char kindLetter(CloudSnapshotBody::List list) {
  switch (list) {
    case CloudSnapshotBody::List::parties: return 'P';
    case CloudSnapshotBody::List::items: return 'I';
    case CloudSnapshotBody::List::documents: return 'D';
    case CloudSnapshotBody::List::paymentLinks: return 'L';
    case CloudSnapshotBody::List::cashRows: return 'C';
    case CloudSnapshotBody::List::bankRows: return 'B';
    case CloudSnapshotBody::List::cashEntries: return 'K';
    case CloudSnapshotBody::List::bankEntries: return 'A';
    case CloudSnapshotBody::List::deletions: return 'X';
  }
  return 'P';
}

// Enough for the transfer's buffer to be refilled in a few steps, small beside the body.
constexpr size_t kBatchBytes = 256 * 1024;

// The query of every list but the documents, of one company (its one parameter).
const char* listQuery(CloudSnapshotBody::List list) {
  using List = CloudSnapshotBody::List;
  switch (list) {
    case List::parties:
      return "SELECT * FROM parties WHERE business_id = ? ORDER BY name ASC, id ASC";
    case List::items:
      return "SELECT * FROM items WHERE business_id = ? ORDER BY name ASC, id ASC";
    case List::paymentLinks:
      // Records refer to invoices by uid, not by local row id. The inner joins leave out a link
      // when either of its invoices is absent.
      return "SELECT p.uid AS paymentUid, s.uid AS invoiceUid, l.amount AS amount, l.date AS date FROM payment_links l "
             "JOIN invoices p ON p.id = l.paymentInvoiceId JOIN invoices s ON s.id = l.salesInvoiceId "
             "WHERE l.business_id = ? ORDER BY l.id";
    case List::cashRows:
      return "SELECT i.uid AS invoiceUid, c.type AS type, c.amount AS amount, c.partyName AS partyName, c.date AS date, "
             "c.description AS description FROM cash_transactions c JOIN invoices i ON i.id = c.linkedInvoiceId "
             "WHERE c.business_id = ? ORDER BY c.id";
    case List::bankRows:
      // The left join keeps a row whose bank account is absent; its account columns are then null.
      return "SELECT i.uid AS invoiceUid, b.type AS type, b.partyName AS partyName, b.date AS date, b.amount AS amount, "
             "b.referenceNumber AS referenceNumber, b.notes AS notes, a.accountNumber AS accountNumber, "
             "a.accountDisplayName AS accountDisplayName FROM bank_transactions b "
             "JOIN invoices i ON i.id = b.linkedInvoiceId LEFT JOIN bank_accounts a ON a.id = b.bankAccountId "
             "WHERE b.business_id = ? ORDER BY b.id";
    case List::cashEntries:
      // Takes just the rows with no linked invoice, while cashRows needs one, so no row lands in
      // both lists.
      return "SELECT c.uid AS uid, c.type AS type, c.amount AS amount, c.partyName AS partyName, c.date AS date, "
             "c.description AS description, a.accountNumber AS accountNumber, a.accountDisplayName AS accountDisplayName "
             "FROM cash_transactions c LEFT JOIN bank_accounts a ON a.id = c.linkedBankAccountId "
             "WHERE c.business_id = ? AND c.linkedInvoiceId IS NULL ORDER BY c.id";
    case List::bankEntries:
      return "SELECT b.uid AS uid, b.type AS type, b.partyName AS partyName, b.date AS date, b.amount AS amount, "
             "b.referenceNumber AS referenceNumber, b.notes AS notes, a.accountNumber AS accountNumber, "
             "a.accountDisplayName AS accountDisplayName FROM bank_transactions b "
             "LEFT JOIN bank_accounts a ON a.id = b.bankAccountId "
             "WHERE b.business_id = ? AND b.linkedInvoiceId IS NULL ORDER BY b.id";
    case List::deletions:
      return "SELECT uid, updatedAt, deletedAt FROM deleted_documents WHERE business_id = ? ORDER BY id";
    // The null tells startList to take the path that sorts documents in code.
    case List::documents: return nullptr;
  }
  return nullptr;
}

}  // namespace

CloudSnapshotBody::CloudSnapshotBody(const QString& databasePath) {
  reader_.open(databasePath.toStdString());
  // This connection only ever reads.
  reader_.exec("PRAGMA query_only = 1");
  // Holding one transaction over the whole transfer keeps later lists consistent with earlier
  // ones, even if another connection writes between two batches.
  reader_.exec("BEGIN");
  // A deferred transaction takes its snapshot at the first read.
  reader_.queryOne("SELECT COUNT(*) FROM sqlite_master");
}

CloudSnapshotBody::~CloudSnapshotBody() { finish(); }

// Runs at the end of production and again from the destructor; the isOpen check makes the second
// call harmless. The statement goes first because it belongs to the connection being closed. A
// failed COMMIT is swallowed, since nothing was written and a destructor must not throw.
void CloudSnapshotBody::finish() {
  rows_.reset();
  if (!reader_.isOpen()) return;
  try {
    if (reader_.inTransaction()) reader_.exec("COMMIT");
  } catch (const std::exception&) {
  }
  reader_.close();
}

// Joins text onto a preceding text piece, so two text pieces never stand side by side.
void CloudSnapshotBody::appendText(std::string text) {
  if (!pieces_.empty() && !pieces_.back().isList) {
    pieces_.back().text += text;
    return;
  }
  Piece piece;
  piece.text = std::move(text);
  pieces_.push_back(std::move(piece));
}

void CloudSnapshotBody::appendList(List list, qint64 companyId) {
  Piece piece;
  piece.isList = true;
  piece.list = list;
  piece.companyId = companyId;
  pieces_.push_back(std::move(piece));
}

std::string CloudSnapshotBody::marker(const std::string& nonce, List list, qint64 companyId) {
  return "\x01zb:" + nonce + ":" + kindLetter(list) + ":" + std::to_string(companyId);
}

void CloudSnapshotBody::appendTemplate(const std::string& dumped, const std::string& nonce) {
  const std::string lead = "\"\\u0001zb:" + nonce + ":";
  size_t from = 0;
  while (true) {
    const size_t at = dumped.find(lead, from);
    if (at == std::string::npos) break;
    size_t p = at + lead.size();
    const char kind = dumped[p];
    // Steps over the letter and the colon after it, to the first digit of the company id.
    p += 2;
    const size_t end = dumped.find('"', p);
    appendText(dumped.substr(from, at - from));
    // Parties is missing from the loop below because it is the starting value.
    List list = List::parties;
    for (const List candidate : {List::items, List::documents, List::paymentLinks, List::cashRows, List::bankRows,
                                 List::cashEntries, List::bankEntries, List::deletions})
      if (kindLetter(candidate) == kind) list = candidate;
    appendList(list, std::stoll(dumped.substr(p, end - p)));
    from = end + 1;
  }
  appendText(dumped.substr(from));
}

// May return less than capacity, as one call never spans two batches. Given a nonzero capacity, 0
// means the end.
size_t CloudSnapshotBody::read(char* buffer, size_t capacity) {
  while (sent_ == pending_.size()) {
    pending_.clear();
    sent_ = 0;
    if (!produce()) return 0;
  }
  const size_t n = std::min(capacity, pending_.size() - sent_);
  std::memcpy(buffer, pending_.data() + sent_, n);
  sent_ += n;
  return n;
}

// The size is checked before each piece or record, so a batch can exceed kBatchBytes by the last
// one added. False means nothing is left to send.
bool CloudSnapshotBody::produce() {
  while (pending_.size() < kBatchBytes) {
    if (piece_ >= pieces_.size()) {
      if (!done_) {
        done_ = true;
        finish();
      }
      return !pending_.empty();
    }
    const Piece& piece = pieces_[piece_];
    if (!piece.isList) {
      pending_ += piece.text;
      ++piece_;
      continue;
    }
    // A list can span several batches; listOpen_ lets the next call resume it instead of starting
    // over.
    if (!listOpen_) startList(piece);
    produceRecords(piece);
  }
  return true;
}

void CloudSnapshotBody::startList(const Piece& piece) {
  listOpen_ = true;
  firstRecord_ = true;
  pending_ += '[';
  if (const char* query = listQuery(piece.list)) {
    rows_ = std::make_unique<sql::Statement>(reader_, query);
    rows_->bind(1, piece.companyId);
    return;
  }
  // The store's order of documents, from the few columns that decide it; the documents
  // themselves are then read one by one in that order.
  documents_.clear();
  document_ = 0;
  // Caches the moment of each date text, so invoices sharing a date convert it once.
  std::unordered_map<QString, qint64> moments;
  sql::Statement keys(reader_, "SELECT id, date, invoiceNumber FROM invoices WHERE business_id = ?");
  keys.bind(1, piece.companyId);
  while (keys.step()) {
    const QString date = keys.isNull(1) ? QString() : QString::fromStdString(keys.columnText(1));
    auto found = moments.find(date);
    if (found == moments.end()) found = moments.emplace(date, DBHelper::listingMoment(date)).first;
    documents_.push_back(
        {keys.columnInt(0), found->second,
         keys.isNull(2) ? QString() : QString::fromStdString(keys.columnText(2))});
  }
  // Scratch invoices reused by every comparison; they carry the id and number, while the date goes
  // in as the precomputed moment.
  Invoice a, b;
  std::stable_sort(documents_.begin(), documents_.end(), [&](const DocumentKey& x, const DocumentKey& y) {
    a.id = x.id;
    a.invoiceNumber = x.number;
    b.id = y.id;
    b.invoiceNumber = y.number;
    return DBHelper::listsBefore(a, x.moment, b, y.moment);
  });
  // Prepared once and rebound for each document by produceRecords.
  rows_ = std::make_unique<sql::Statement>(reader_, "SELECT * FROM invoices WHERE id = ?");
}

// Writes records until the batch is full or the list ends. The open statement or document_ keeps
// the position between calls.
void CloudSnapshotBody::produceRecords(const Piece& piece) {
  auto separate = [this] {
    if (!firstRecord_) pending_ += ',';
    firstRecord_ = false;
  };
  auto close = [this] {
    pending_ += ']';
    listOpen_ = false;
    rows_.reset();
    documents_.clear();
    documents_.shrink_to_fit();
    ++piece_;
  };
  if (piece.list != List::documents) {
    while (pending_.size() < kBatchBytes) {
      if (!rows_->step()) return close();
      separate();
      const RowMap row = rows_->row();
      switch (piece.list) {
        case List::parties: dumpInto(pending_, Party::fromMap(row).toMap()); break;
        case List::items: dumpInto(pending_, Item::fromMap(row).toMap()); break;
        default: dumpInto(pending_, row); break;
      }
    }
    return;
  }
  sql::Statement lines(reader_,
                       "SELECT * FROM invoice_items WHERE invoiceId = ? AND (business_id = ? OR business_id IS NULL "
                       "OR business_id = 0) ORDER BY rowid");
  while (pending_.size() < kBatchBytes) {
    if (document_ >= documents_.size()) return close();
    const qint64 id = documents_[document_++].id;
    // SQLite refuses new bindings on a statement that has been stepped and not reset.
    rows_->reset();
    rows_->bind(1, id);
    map_read::StatementRow head(*rows_);
    // Skipping before separate() leaves no stray comma for an id without a row.
    if (!head.next()) continue;
    RowMap map = Invoice::fromRow(head).toMap();
    RowMap lineMaps = RowMap::array();
    lines.reset();
    lines.bind(1, id);
    lines.bind(2, piece.companyId);
    map_read::StatementRow line(lines);
    while (line.next()) lineMaps.push_back(InvoiceItem::fromRow(line).toMap());
    map["items"] = std::move(lineMaps);
    separate();
    dumpInto(pending_, map);
  }
}
