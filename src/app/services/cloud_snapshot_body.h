#pragma once

#include "core/database/sqlite.h"
#include "services/http_client.h"

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

// The body of a snapshot push, written from the books' rows while it is sent: the whole account
// is several hundred MB of JSON, so neither the text nor a company's documents are ever held.
//
// It reads through a query-only connection of its own on the books' file, inside one read
// transaction, so that every list it writes is of the same moment even while the UI thread
// goes on writing. The connection is made on the calling thread (which may use `reader()`
// for counts of that same moment) and from then on is only touched by whoever pulls `read`
// (the transfer's worker thread); it is closed when the body ends or the source is dropped.
class CloudSnapshotBody final : public zelk::BodySource {
 public:
  // The money lists of documents name their documents by identity (`paymentUid`,
  // `invoiceUid`), so that another PC can attach them to its own copies; the money that moved
  // without a document travels as entries of their own, each row with its identity and its
  // account named by number and name. The deleted documents are identities with stamps.
  enum class List { parties, items, documents, paymentLinks, cashRows, bankRows, cashEntries, bankEntries, deletions };

  explicit CloudSnapshotBody(const QString& databasePath);
  ~CloudSnapshotBody() override;

  sql::Connection& reader() { return reader_; }

  // Ready JSON text, sent as it is.
  void appendText(std::string text);
  // The JSON array of a company's records, read when its turn comes; each record map is the
  // one the store's own reads give (`getAllParties`, `getAllItems`, `getAllInvoices` with
  // their lines, in their orders).
  void appendList(List list, qint64 companyId);

  // A text in which `marker(list, id)` strings (as dumped JSON strings) stand for lists; the
  // pieces between them go out as text. The nonce keeps a marker from meeting a user's text.
  void appendTemplate(const std::string& dumped, const std::string& nonce);
  static std::string marker(const std::string& nonce, List list, qint64 companyId);

  size_t read(char* buffer, size_t capacity) override;

 private:
  struct Piece {
    std::string text;
    bool isList = false;
    List list = List::parties;
    qint64 companyId = 0;
  };
  struct DocumentKey {
    qint64 id;
    qint64 moment;
    QString number;
  };

  // Appends the next records of the current piece to `pending_`; false once every piece is out.
  bool produce();
  void startList(const Piece& piece);
  void produceRecords(const Piece& piece);
  void finish();

  sql::Connection reader_;
  std::vector<Piece> pieces_;
  size_t piece_ = 0;
  bool listOpen_ = false;
  bool firstRecord_ = true;
  std::unique_ptr<sql::Statement> rows_;
  std::vector<DocumentKey> documents_;
  size_t document_ = 0;
  std::string pending_;
  size_t sent_ = 0;
  bool done_ = false;
};
