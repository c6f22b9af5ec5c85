#include "services/csv_transfer_service.h"

#include "core/database/db_helper.h"
#include "core/database/sqlite.h"
#include "core/utils/debug_log.h"
#include "services/xlsx_reader.h"
#include "utils/gst_states.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <memory>
#include <stdexcept>

namespace csv_transfer {
namespace {

const QString kPartiesPreamble = QStringLiteral("ZelkBooks Parties Directory");
const QString kItemsPreamble = QStringLiteral("Item Inventory Report");
const QString kPartiesExportHeader = QStringLiteral("Party Name,Phone Number,Type,GSTIN,Current Balance,Address");
const QString kItemsExportHeader = QStringLiteral(
    "Item Name,Item Code / Barcode,HSN Code,Unit,Sale Price,Purchase Price,GST Rate (%),Stock Quantity,Stock Value");
const QString kPartiesTemplateHeader = QStringLiteral("Party Name,Phone Number,Type,Opening Balance,GSTIN,Address");
const QString kItemsTemplateHeader =
    QStringLiteral("Item Name,Sale Price,Purchase Price,Opening Stock,Unit,HSN Code,Tax Rate (%)");

QString stamp(const QDateTime& now) { return now.toString(QStringLiteral("yyyyMMdd_HHmmss")); }

QString preamble(const QString& title, const QString& countLabel, size_t count, const QDateTime& now) {
  return title + '\n' + QStringLiteral("Generated: ") + now.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + '\n' +
         countLabel + QString::number(count) + QStringLiteral("\n\n");
}

QString orDash(const std::optional<QString>& value) {
  return value && !value->isEmpty() ? quoteField(*value) : QStringLiteral("\"-\"");
}

// ---- Reading ---------------------------------------------------------------------------

constexpr const char* kNotTextMessage =
    "The file is not a text (CSV) file or a workbook; nothing was imported.";

// UTF-16 by its byte-order mark, otherwise UTF-8 with malformed sequences replaced. Bytes that
// are no text at all (NUL bytes, or mostly invalid sequences) would import as junk records:
// they are refused.
QString decodeText(const QByteArray& bytes) {
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    const bool little = bytes.startsWith("\xFF\xFE");
    QStringDecoder decoder(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                           QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes.mid(2));
    if (text.contains(QChar(0))) throw std::runtime_error(kNotTextMessage);
    return text;
  }
  if (bytes.contains('\0')) throw std::runtime_error(kNotTextMessage);
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(bytes);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  // A file in an older single-byte encoding has a few malformed sequences; random bytes have
  // them everywhere.
  if (text.count(QChar(0xFFFD)) * 4 > text.size()) throw std::runtime_error(kNotTextMessage);
  return text;
}

std::vector<SourceRow> textRows(const QByteArray& bytes) {
  const QString text = decodeText(bytes);
  std::vector<SourceRow> rows;
  if (text.isEmpty()) return rows;
  int lineNo = 0;
  qsizetype start = 0;
  auto take = [&](qsizetype end) {
    SourceRow row;
    row.line = ++lineNo;
    row.text = text.mid(start, end - start);
    const QString trimmed = row.text.trimmed();
    if (!trimmed.isEmpty()) row.fields = parseCsvRow(trimmed);
    rows.push_back(std::move(row));
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == '\n' || c == '\r') {
      take(i);
      if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) take(text.size());
  return rows;
}

// ---- Workbooks -------------------------------------------------------------------------

// The first sheet's values as rows of fields; rows the sheet leaves out are blank lines.
std::vector<SourceRow> workbookRows(const QByteArray& bytes) {
  const std::vector<xlsx_reader::Sheet> sheets = xlsx_reader::readWorkbook(bytes);
  const xlsx_reader::Sheet& sheet = sheets.front();
  std::vector<SourceRow> rows;
  rows.reserve(static_cast<size_t>(sheet.lastRow));
  for (int line = 1; line <= sheet.lastRow; ++line) rows.push_back(SourceRow{line, {}, {}});
  for (const xlsx_reader::Cell& cell : sheet.cells) {
    QStringList& fields = rows[static_cast<size_t>(cell.row - 1)].fields;
    while (fields.size() < cell.column) fields << QString();
    fields[cell.column - 1] = cell.text;
  }
  for (SourceRow& row : rows) {
    bool blank = true;
    for (const QString& f : row.fields) blank = blank && f.trimmed().isEmpty();
    if (blank) row.fields.clear();
    row.text = row.fields.join(',');
  }
  return rows;
}

// ---- Field rules -----------------------------------------------------------------------

// The guard quoteField adds comes off again, so an exported file imports to the same text.
QString fieldAt(const QStringList& fields, int index, bool* present = nullptr) {
  if (present) *present = index < fields.size();
  if (index >= fields.size()) return QString();
  QString value = fields.at(index).trimmed();
  if (value.size() >= 2 && value.at(0) == '\'' && startsAsFormula(value.mid(1))) value.remove(0, 1);
  return value;
}

double numberAt(const QStringList& fields, int index) {
  bool ok = false;
  const double value = fieldAt(fields, index).toDouble(&ok);
  return ok ? value : 0;
}

std::optional<QString> noneIfBlank(const QString& value) {
  if (value.isEmpty()) return std::nullopt;
  return value;
}

// The export writes "-" for a value it does not have.
std::optional<QString> noneIfDash(const QString& value) {
  if (value.isEmpty() || value == u"-") return std::nullopt;
  return value;
}

enum class Layout { sample, exported };

// Where the records start and which column order they use: after the preamble and header
// of an exported file, after a header line, or at the first line.
size_t firstRecordRow(const std::vector<SourceRow>& rows, const QString& preambleTitle, const QString& exportHeader,
                      const QStringList& headerWords, Layout* layout) {
  *layout = Layout::sample;
  if (rows.empty()) return 0;
  if (rows.front().text.trimmed() == preambleTitle) {
    const QStringList wanted = parseCsvRow(exportHeader);
    for (size_t i = 1; i < rows.size() && i < 8; ++i) {
      if (rows[i].fields == wanted) {
        *layout = Layout::exported;
        return i + 1;
      }
    }
  }
  if (rows.front().fields == parseCsvRow(exportHeader)) {
    *layout = Layout::exported;
    return 1;
  }
  const QString lower = rows.front().text.toLower();
  for (const QString& word : headerWords)
    if (lower.contains(word)) return 1;
  return 0;
}

// `build` turns the fields of line `line` into a record, or says why the line is skipped.
template <typename Record, typename Build>
ParsedImport<Record> parseWith(const QByteArray& bytes, const QString& preambleTitle, const QString& exportHeader,
                               const QStringList& headerWords, Build build) {
  ParsedImport<Record> parsed;
  const std::vector<SourceRow> rows = readRows(bytes);
  Layout layout;
  for (size_t i = firstRecordRow(rows, preambleTitle, exportHeader, headerWords, &layout); i < rows.size(); ++i) {
    if (rows[i].fields.isEmpty()) continue;
    QString reason;
    if (auto record = build(rows[i].fields, layout, rows[i].line, parsed, &reason)) {
      parsed.records.push_back(std::move(*record));
    } else {
      parsed.skipped.push_back({rows[i].line, reason});
    }
  }
  return parsed;
}

template <typename Record, typename Insert>
ImportOutcome store(const ParsedImport<Record>& parsed, Insert insert, const char* logPrefix) {
  ImportOutcome outcome;
  outcome.skipped = parsed.skipped;
  outcome.gstinsToCheck = parsed.gstinsToCheck;
  try {
    DBHelper& helper = DBHelper::instance();
    sql::Transaction transaction(helper.database());
    std::vector<qint64> ids;
    ids.reserve(parsed.records.size());
    for (const Record& record : parsed.records) ids.push_back(insert(helper, record));
    transaction.commit();
    outcome.ids = std::move(ids);
    outcome.added = static_cast<int>(parsed.records.size());
  } catch (const std::exception& error) {
    debugLog(QString::fromLatin1(logPrefix), error);
    throw;
  }
  return outcome;
}

}  // namespace

QStringList parseCsvRow(const QString& line) {
  QStringList fields;
  QString buffer;
  bool inQuotes = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line.at(i);
    if (c == '"') {
      if (inQuotes && i + 1 < line.size() && line.at(i + 1) == '"') {
        buffer += '"';
        ++i;
      } else {
        inQuotes = !inQuotes;
      }
    } else if (c == ',' && !inQuotes) {
      fields << buffer;
      buffer.clear();
    } else {
      buffer += c;
    }
  }
  fields << buffer;
  return fields;
}

QString partiesExportCsv(const std::vector<Party>& parties, const QDateTime& now) {
  QString out = preamble(kPartiesPreamble, QStringLiteral("Total Parties: "), parties.size(), now);
  out += kPartiesExportHeader + '\n';
  for (const Party& party : parties) {
    const QString type = party.type == PartyType::supplier ? QStringLiteral("Supplier") : QStringLiteral("Customer");
    out += quoteField(party.name) + ',' + quoteField(party.phone) + ',' + quoteField(type) + ',' + orDash(party.gstin) +
           ',' + shortestDecimal(party.currentBalance) + ',' + orDash(party.address) + '\n';
  }
  return out;
}

QString itemsExportCsv(const std::vector<Item>& items, const QDateTime& now) {
  QString out = preamble(kItemsPreamble, QStringLiteral("Total Items: "), items.size(), now);
  out += kItemsExportHeader + '\n';
  for (const Item& item : items) {
    const QString hsn = !item.hsnCode ? QStringLiteral("\"-\"") : quoteField(*item.hsnCode);
    out += quoteField(item.name) + ',' + orDash(item.itemCode) + ',' + hsn + ',' + quoteField(item.unit) + ',' +
           shortestDecimal(item.salePrice) + ',' + shortestDecimal(item.purchasePrice) + ',' +
           shortestDecimal(item.taxRate) + ',' + shortestDecimal(item.stockQuantity) + ',' +
           QString::number(item.stockQuantity * item.purchasePrice, 'f', 2) + '\n';
  }
  return out;
}

QString partiesTemplateCsv() {
  return kPartiesTemplateHeader + QStringLiteral(
                                      "\n"
                                      "Agarwal Enterprises,9876543210,Customer,1500.00,07AABCA1234F1ZB,Delhi\n"
                                      "Rathore Wholesale Suppliers,9812345678,Supplier,5000.00,08AACFR5678K1ZM,Jaipur\n"
                                      "Sunil Kumar,9934567812,Customer,0.00,,Patna\n");
}

QString itemsTemplateCsv() {
  return kItemsTemplateHeader + QStringLiteral(
                                    "\n"
                                    "Samsung Galaxy M14,12999.00,10500.00,10,PCS,851712,18\n"
                                    "Logitech Wireless Mouse,899.00,650.00,25,PCS,847160,18\n"
                                    "Basmati Rice 5kg,450.00,380.00,50,BAG,100630,5\n");
}

QString partiesExportFileName(const QDateTime& now) {
  return QStringLiteral("ZelkBooks_Parties_") + stamp(now) + QStringLiteral(".csv");
}
QString itemsExportFileName(const QDateTime& now) {
  return QStringLiteral("ZelkBooks_Items_") + stamp(now) + QStringLiteral(".csv");
}
QString itemsPageExportFileName(const QDateTime& now) {
  return QStringLiteral("Item_Inventory_") + stamp(now) + QStringLiteral(".csv");
}

std::vector<SourceRow> readRows(const QByteArray& bytes) {
  if (xlsx_reader::looksLikeWorkbook(bytes)) return workbookRows(bytes);
  return textRows(bytes);
}

ParsedImport<Party> parseParties(const QByteArray& bytes) {
  return parseWith<Party>(
      bytes, kPartiesPreamble, kPartiesExportHeader,
      {QStringLiteral("party"), QStringLiteral("name"), QStringLiteral("phone")},
      [](const QStringList& f, Layout layout, int line, ParsedImport<Party>& parsed,
         QString* reason) -> std::optional<Party> {
        Party party;
        party.name = fieldAt(f, 0);
        party.phone = fieldAt(f, 1);
        if (party.name.isEmpty()) {
          *reason = QStringLiteral("no party name");
          return std::nullopt;
        }
        if (party.phone.isEmpty()) {
          *reason = QStringLiteral("no phone number");
          return std::nullopt;
        }
        party.type = fieldAt(f, 2).toLower().contains(u"supp") ? PartyType::supplier : PartyType::customer;
        if (layout == Layout::exported) {
          party.openingBalance = numberAt(f, 4);
          party.gstin = noneIfDash(fieldAt(f, 3));
          party.address = noneIfDash(fieldAt(f, 5));
        } else {
          party.openingBalance = numberAt(f, 3);
          party.gstin = noneIfBlank(fieldAt(f, 4));
          party.address = noneIfBlank(fieldAt(f, 5));
        }
        // A GSTIN is kept as the file gives it, in the form every GSTIN is kept in; one that
        // fails the check is reported, and the party marked, rather than the line refused.
        if (party.gstin) {
          party.gstin = gst::normalisedGstin(*party.gstin);
          if (const std::optional<QString> problem = gst::gstinProblem(*party.gstin))
            parsed.gstinsToCheck.push_back({line, party.name, *party.gstin, *problem});
        }
        party.currentBalance = party.openingBalance;
        return party;
      });
}

ParsedImport<Item> parseItems(const QByteArray& bytes) {
  return parseWith<Item>(
      bytes, kItemsPreamble, kItemsExportHeader,
      {QStringLiteral("item"), QStringLiteral("name"), QStringLiteral("price")},
      [](const QStringList& f, Layout layout, int, ParsedImport<Item>&, QString* reason) -> std::optional<Item> {
        Item item;
        item.name = fieldAt(f, 0);
        if (item.name.isEmpty()) {
          *reason = QStringLiteral("no item name");
          return std::nullopt;
        }
        int unitAt = 4;
        if (layout == Layout::exported) {
          item.itemCode = noneIfDash(fieldAt(f, 1));
          const QString hsn = fieldAt(f, 2);
          if (hsn != u"-") item.hsnCode = hsn;
          unitAt = 3;
          item.salePrice = numberAt(f, 4);
          item.purchasePrice = numberAt(f, 5);
          item.taxRate = numberAt(f, 6);
          item.stockQuantity = numberAt(f, 7);
        } else {
          item.salePrice = numberAt(f, 1);
          item.purchasePrice = numberAt(f, 2);
          item.stockQuantity = numberAt(f, 3);
          bool hsnPresent = false;
          const QString hsn = fieldAt(f, 5, &hsnPresent);
          if (hsnPresent) item.hsnCode = hsn;
          item.taxRate = numberAt(f, 6);
        }
        const QString unit = fieldAt(f, unitAt);
        item.unit = unit.isEmpty() ? QStringLiteral("PCS") : unit;
        item.conversionRate = 1;
        item.lowStockThreshold = 5;
        item.category = QStringLiteral("General");
        return item;
      });
}

ImportOutcome storeParties(const ParsedImport<Party>& parsed) {
  return store(parsed, [](DBHelper& db, const Party& p) { return db.insertParty(p); }, "Error importing parties: ");
}

ImportOutcome storeItems(const ParsedImport<Item>& parsed) {
  return store(parsed, [](DBHelper& db, const Item& i) { return db.insertItem(i); }, "Error importing items: ");
}

QString importMessage(const ImportOutcome& outcome, const QString& noun, const QString& fileName) {
  // Nothing added is said as such, never as a success of 0.
  QString text = outcome.added > 0
                     ? QStringLiteral("✓ Successfully imported ") + QString::number(outcome.added) + ' ' + noun +
                           QStringLiteral(" from \"") + fileName + QStringLiteral("\"!")
                     : QStringLiteral("No ") + noun + QStringLiteral(" were imported from \"") + fileName +
                           (outcome.skipped.empty() ? QStringLiteral("\": it holds no rows to add.") : QStringLiteral("\"."));
  if (!outcome.gstinsToCheck.empty()) {
    constexpr size_t kNamed = 5;
    QStringList named;
    for (size_t i = 0; i < outcome.gstinsToCheck.size() && i < kNamed; ++i) {
      const GstinToCheck& g = outcome.gstinsToCheck[i];
      named << QStringLiteral("line %1: %2 (%3: %4)").arg(g.line).arg(g.partyName, g.gstin, g.problem);
    }
    if (outcome.gstinsToCheck.size() > kNamed)
      named << QStringLiteral("and %1 more").arg(outcome.gstinsToCheck.size() - kNamed);
    text += QStringLiteral("\n%1 added, %2 with a GSTIN to check (marked on the parties page): ")
                .arg(outcome.added)
                .arg(outcome.gstinsToCheck.size()) +
            named.join(QStringLiteral("; "));
  }
  if (!outcome.skipped.empty()) {
    QStringList lines;
    for (const SkippedLine& s : outcome.skipped)
      lines << QStringLiteral("line %1: %2").arg(s.line).arg(s.reason);
    text += QStringLiteral("\nSkipped %1 line(s): ").arg(outcome.skipped.size()) + lines.join(QStringLiteral("; "));
  }
  return text;
}

}  // namespace csv_transfer
