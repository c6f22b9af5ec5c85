#pragma once

#include "models/item.h"
#include "models/party.h"
#include "utils/csv_writer.h"
#include "utils/money_format.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class DBHelper;
class QIODevice;

// Moves a company's parties and items in and out as comma-separated files. Whatever the
// application exports imports back to the same records, and the items page and the shell
// share this one implementation.
namespace csv_transfer {

// One line of text split into fields; a doubled quote inside quotes is one quote.
QStringList parseCsvRow(const QString& line);

// The cells are written by the program's one CSV writer.
using ::shortestDecimal;
using csv::escapeCsv;
using csv::quoteField;
using csv::startsAsFormula;

QString partiesExportCsv(const std::vector<Party>& parties, const QDateTime& now);
QString itemsExportCsv(const std::vector<Item>& items, const QDateTime& now);
QString partiesTemplateCsv();
QString itemsTemplateCsv();

QString partiesExportFileName(const QDateTime& now);
QString itemsExportFileName(const QDateTime& now);
QString itemsPageExportFileName(const QDateTime& now);
inline constexpr const char* kPartiesTemplateFileName = "ZelkBooks_Sample_Parties_Template.csv";
inline constexpr const char* kItemsTemplateFileName = "ZelkBooks_Sample_Items_Template.csv";

struct SkippedLine {
  int line = 0;  // counted from 1 in the file (the row number in a workbook)
  QString reason;
};

// A party whose GSTIN fails the check: it is kept as written (trimmed, in capitals) and the
// party is marked on the parties page until it is mended.
struct GstinToCheck {
  int line = 0;
  QString partyName;
  QString gstin;
  QString problem;
};

// Of a large file's bad lines only so many are kept (and named); the rest are counted.
inline constexpr size_t kKeptSkippedLines = 1000;

template <typename Record>
struct ParsedImport {
  std::vector<Record> records;
  std::vector<SkippedLine> skipped;
  std::vector<GstinToCheck> gstinsToCheck;  // parties only
};

// Rows of the picked file: a workbook's first sheet when the bytes are an .xlsx archive,
// otherwise the text's lines.
struct SourceRow {
  int line = 0;
  QString text;        // the line as written (a workbook row: its cells joined by commas)
  QStringList fields;  // empty for a blank line
};

// The rows of a file read a piece at a time, so a large text file is never held whole. A
// workbook is read whole (its parts are bounded by the reader). Throws, while reading, when
// the bytes are no text or the workbook cannot be read.
class RowReader {
 public:
  explicit RowReader(QIODevice& device);
  ~RowReader();
  RowReader(const RowReader&) = delete;
  RowReader& operator=(const RowReader&) = delete;

  // The next row; false at the end.
  bool next(SourceRow& row);
  // How far the reading has come, in bytes of the file.
  qint64 bytesRead() const;
  qint64 bytesTotal() const;

 private:
  struct Text;
  QIODevice& device_;
  std::vector<SourceRow> sheetRows_;
  size_t sheetAt_ = 0;
  bool workbook_ = false;
  std::unique_ptr<Text> text_;
};

std::vector<SourceRow> readRows(const QByteArray& bytes);

ParsedImport<Party> parseParties(const QByteArray& bytes);
ParsedImport<Item> parseItems(const QByteArray& bytes);

struct ImportOutcome {
  int added = 0;
  // The ids the stored records got, in the file's order.
  std::vector<qint64> ids;
  // The first kKeptSkippedLines of the lines left out, and how many there were in all.
  std::vector<SkippedLine> skipped;
  size_t skippedCount = 0;
  // The same of the parties stored with a GSTIN to check.
  std::vector<GstinToCheck> gstinsToCheck;
  size_t gstinsToCheckCount = 0;
};

enum class ImportKind { parties, items };

// Told how many bytes of how many have been read; answering false stops the import, which
// then throws ImportCancelled with nothing stored.
using ImportProgress = std::function<bool(qint64 done, qint64 total)>;
struct ImportCancelled : std::runtime_error {
  ImportCancelled() : std::runtime_error("The import was cancelled; nothing was imported.") {}
};

// Reads `device` a row at a time and stores every good row into the active company of `db`
// in one transaction: all of them, or, when the reading fails, a store fails for another
// reason than the row itself, or the import is cancelled, none (it throws). A row the store
// refuses is left out and named like any other bad line. Runs on whatever thread owns `db`.
ImportOutcome importRows(ImportKind kind, QIODevice& device, DBHelper& db, const ImportProgress& progress = {});

// "✓ Successfully imported N parties from "x"!" (or, when none was added, "No parties were
// imported from "x"") followed by the parties whose GSTIN is to be checked ("12 added, 2 with a
// GSTIN to check ...") and the skipped lines and why, if any.
QString importMessage(const ImportOutcome& outcome, const QString& noun, const QString& fileName);

}  // namespace csv_transfer
