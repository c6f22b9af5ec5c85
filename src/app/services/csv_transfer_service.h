#pragma once

#include "models/item.h"
#include "models/party.h"
#include "utils/csv_writer.h"
#include "utils/money_format.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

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

template <typename Record>
struct ParsedImport {
  std::vector<Record> records;
  std::vector<SkippedLine> skipped;
  std::vector<GstinToCheck> gstinsToCheck;  // parties only
};

// Rows of the picked file: a workbook's first sheet when the bytes are an .xlsx archive,
// otherwise the text's lines. Throws when a workbook cannot be read.
struct SourceRow {
  int line = 0;
  QString text;        // the line as written (a workbook row: its cells joined by commas)
  QStringList fields;  // empty for a blank line
};
std::vector<SourceRow> readRows(const QByteArray& bytes);

ParsedImport<Party> parseParties(const QByteArray& bytes);
ParsedImport<Item> parseItems(const QByteArray& bytes);

struct ImportOutcome {
  int added = 0;
  // The ids the stored records got, in the file's order.
  std::vector<qint64> ids;
  std::vector<SkippedLine> skipped;
  std::vector<GstinToCheck> gstinsToCheck;
};
// Stores every good row in one transaction (all or nothing). Throws, after logging, when the
// store refuses a row; nothing is then stored.
ImportOutcome storeParties(const ParsedImport<Party>& parsed);
ImportOutcome storeItems(const ParsedImport<Item>& parsed);

// "✓ Successfully imported N parties from "x"!" (or, when none was added, "No parties were
// imported from "x"") followed by the parties whose GSTIN is to be checked ("12 added, 2 with a
// GSTIN to check ...") and the skipped lines and why, if any.
QString importMessage(const ImportOutcome& outcome, const QString& noun, const QString& fileName);

}  // namespace csv_transfer
