#include "services/csv_transfer_service.h"

#include "core/database/db_helper.h"
#include "core/database/sqlite.h"
#include "core/utils/debug_log.h"
#include "providers/app_provider.h"

#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <zip.h>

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

struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

// A part that inflates beyond this is refused before it is read: a small file could otherwise
// fill the memory.
constexpr zip_uint64_t kMaxEntryBytes = 64u * 1024u * 1024u;
// The sheet limits of the workbook format itself.
constexpr qint64 kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;  // column XFD
// Cells kept for a whole sheet, counting the blanks before a cell further right; far more than
// the 10,000 parties or items a file holds, far less than the memory a crafted sheet could ask for.
constexpr qint64 kMaxCells = 2000000;

std::optional<QByteArray> zipEntry(zip_t* archive, const char* name) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(archive, name, 0, &st) != 0) return std::nullopt;
  auto tooLarge = [name] {
    return std::runtime_error(std::string("The workbook's part ") + name +
                              " inflates to more than 64 MiB; the file is refused and nothing was imported.");
  };
  if ((st.valid & ZIP_STAT_SIZE) && st.size > kMaxEntryBytes) throw tooLarge();
  zip_file_t* file = zip_fopen(archive, name, 0);
  if (!file) return std::nullopt;
  QByteArray data;
  char buffer[65536];
  zip_int64_t n;
  // The stated size may lie; what actually inflates is counted too.
  while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) {
    if (static_cast<zip_uint64_t>(data.size()) + static_cast<zip_uint64_t>(n) > kMaxEntryBytes) {
      zip_fclose(file);
      throw tooLarge();
    }
    data.append(buffer, static_cast<qsizetype>(n));
  }
  zip_fclose(file);
  if (n < 0) return std::nullopt;
  return data;
}

// The path of the first sheet listed in the workbook, through its relationship id.
QString firstSheetPath(zip_t* archive) {
  const QString fallback = QStringLiteral("xl/worksheets/sheet1.xml");
  const auto workbook = zipEntry(archive, "xl/workbook.xml");
  const auto rels = zipEntry(archive, "xl/_rels/workbook.xml.rels");
  if (!workbook || !rels) return fallback;
  QString relId;
  QXmlStreamReader wb(*workbook);
  while (!wb.atEnd() && relId.isEmpty()) {
    if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == u"sheet") {
      for (const auto& attr : wb.attributes())
        if (attr.name() == u"id") relId = attr.value().toString();
    }
  }
  QXmlStreamReader rr(*rels);
  while (!rr.atEnd()) {
    if (rr.readNext() == QXmlStreamReader::StartElement && rr.name() == u"Relationship" &&
        rr.attributes().value(QStringLiteral("Id")) == relId) {
      QString target = rr.attributes().value(QStringLiteral("Target")).toString();
      if (target.startsWith('/')) return target.mid(1);
      return QStringLiteral("xl/") + target;
    }
  }
  return fallback;
}

// The 0-based column of a cell reference ("B7" -> 1); refused beyond column XFD, before the
// letters could overflow.
int columnIndex(QStringView ref) {
  int col = 0;
  for (QChar c : ref) {
    if (!c.isLetter()) break;
    const int letter = c.toUpper().unicode() - 'A' + 1;
    if (letter < 1 || letter > 26) break;
    col = col * 26 + letter;
    if (col > kMaxColumns) {
      throw std::runtime_error("The workbook has a cell beyond column XFD (" + ref.toString().left(20).toStdString() +
                               "); the file is refused and nothing was imported.");
    }
  }
  return col - 1;
}

int rowNumber(QStringView ref) {
  bool ok = false;
  const qint64 row = ref.toLongLong(&ok);
  if (!ok || row < 1 || row > kMaxRows) {
    throw std::runtime_error("The workbook has a row number beyond 1,048,576 (" + ref.toString().left(20).toStdString() +
                             "); the file is refused and nothing was imported.");
  }
  return static_cast<int>(row);
}

std::vector<SourceRow> workbookRows(const QByteArray& bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
  if (!source) throw std::runtime_error("The workbook cannot be read");
  std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
  if (!archive) {
    zip_source_free(source);
    zip_error_fini(&error);
    throw std::runtime_error("The workbook cannot be opened");
  }
  zip_error_fini(&error);

  QStringList shared;
  if (const auto strings = zipEntry(archive.get(), "xl/sharedStrings.xml")) {
    QXmlStreamReader xml(*strings);
    QString current;
    bool inSi = false;
    while (!xml.atEnd()) {
      const auto token = xml.readNext();
      if (token == QXmlStreamReader::StartElement) {
        if (xml.name() == u"si") {
          inSi = true;
          current.clear();
        } else if (inSi && xml.name() == u"t") {
          current += xml.readElementText();
        }
      } else if (token == QXmlStreamReader::EndElement && xml.name() == u"si") {
        shared << current;
        inSi = false;
      }
    }
  }

  const auto sheet = zipEntry(archive.get(), firstSheetPath(archive.get()).toUtf8().constData());
  if (!sheet) throw std::runtime_error("The workbook has no sheet");

  std::vector<SourceRow> rows;
  QXmlStreamReader xml(*sheet);
  SourceRow row;
  int cellCol = 0;
  QString cellType;
  QString cellValue;
  int nextRow = 1;
  qint64 cells = 0;
  while (!xml.atEnd()) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      if (xml.name() == u"row") {
        row = SourceRow{};
        const auto r = xml.attributes().value(QStringLiteral("r"));
        row.line = r.isEmpty() ? nextRow : rowNumber(r);
        if (row.line > kMaxRows) rowNumber(QString::number(row.line));
        // Rows a sheet leaves out are blank lines of the file.
        while (nextRow < row.line) rows.push_back(SourceRow{nextRow++, {}, {}});
        nextRow = row.line + 1;
      } else if (xml.name() == u"c") {
        const auto ref = xml.attributes().value(QStringLiteral("r"));
        cellCol = ref.isEmpty() ? static_cast<int>(std::min<qsizetype>(row.fields.size(), kMaxColumns)) : columnIndex(ref);
        cellType = xml.attributes().value(QStringLiteral("t")).toString();
        cellValue.clear();
      } else if (xml.name() == u"v") {
        cellValue = xml.readElementText();
      } else if (xml.name() == u"t") {
        cellValue += xml.readElementText();
      }
    } else if (token == QXmlStreamReader::EndElement) {
      if (xml.name() == u"c") {
        QString value = cellValue;
        if (cellType == u"s") {
          bool ok = false;
          const int index = cellValue.toInt(&ok);
          value = ok && index >= 0 && index < shared.size() ? shared.at(index) : QString();
        }
        if (cellCol >= 0) {
          // Counted before the blanks to its left are made.
          cells += std::max<qsizetype>(cellCol - row.fields.size(), 0) + 1;
          if (cells > kMaxCells) {
            throw std::runtime_error("The workbook holds more than 2,000,000 cells; the file is refused and nothing "
                                     "was imported. Split it into smaller files.");
          }
          while (row.fields.size() < cellCol) row.fields << QString();
          row.fields << value;
        }
      } else if (xml.name() == u"row") {
        bool blank = true;
        for (const QString& f : row.fields) blank = blank && f.trimmed().isEmpty();
        if (blank) row.fields.clear();
        row.text = row.fields.join(',');
        rows.push_back(row);
      }
    }
  }
  if (xml.hasError()) throw std::runtime_error("The workbook's sheet is damaged");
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

template <typename Record, typename Build>
ParsedImport<Record> parseWith(const QByteArray& bytes, const QString& preambleTitle, const QString& exportHeader,
                               const QStringList& headerWords, Build build) {
  ParsedImport<Record> parsed;
  const std::vector<SourceRow> rows = readRows(bytes);
  Layout layout;
  for (size_t i = firstRecordRow(rows, preambleTitle, exportHeader, headerWords, &layout); i < rows.size(); ++i) {
    if (rows[i].fields.isEmpty()) continue;
    QString reason;
    if (auto record = build(rows[i].fields, layout, &reason)) {
      parsed.records.push_back(std::move(*record));
    } else {
      parsed.skipped.push_back({rows[i].line, reason});
    }
  }
  return parsed;
}

template <typename Record, typename Insert>
ImportOutcome store(const ParsedImport<Record>& parsed, AppProvider& provider, Insert insert, const char* logPrefix) {
  ImportOutcome outcome;
  outcome.skipped = parsed.skipped;
  try {
    DBHelper& helper = DBHelper::instance();
    sql::Transaction transaction(helper.database());
    for (const Record& record : parsed.records) insert(helper, record);
    transaction.commit();
    outcome.added = static_cast<int>(parsed.records.size());
  } catch (const std::exception& error) {
    debugLog(QString::fromLatin1(logPrefix), error);
    provider.loadAllData(true);
    throw;
  }
  provider.loadAllData(true);
  provider.scheduleAutoCloudSync();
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

QString quoteField(const QString& value) {
  QString text = value;
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text.replace('\n', ' ');
  text.replace('\r', ' ');
  text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  if (startsAsFormula(text)) text.prepend('\'');
  return '"' + text + '"';
}

bool startsAsFormula(const QString& value) {
  return !value.isEmpty() && QStringLiteral("=+-@\t\r").contains(value.at(0));
}

QString escapeCsv(const QString& value) {
  QString text = value;
  if (startsAsFormula(text)) text.prepend('\'');
  if (!text.contains(',') && !text.contains('"') && !text.contains('\n') && !text.contains('\r')) return text;
  text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return '"' + text + '"';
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
                                      "Agarwal Enterprises,9876543210,Customer,1500.00,07AABCA1234F1Z5,Delhi\n"
                                      "Rathore Wholesale Suppliers,9812345678,Supplier,5000.00,08AACFR5678K1Z2,Jaipur\n"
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
  if (bytes.startsWith("PK\x03\x04")) return workbookRows(bytes);
  return textRows(bytes);
}

ParsedImport<Party> parseParties(const QByteArray& bytes) {
  return parseWith<Party>(
      bytes, kPartiesPreamble, kPartiesExportHeader,
      {QStringLiteral("party"), QStringLiteral("name"), QStringLiteral("phone")},
      [](const QStringList& f, Layout layout, QString* reason) -> std::optional<Party> {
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
        party.currentBalance = party.openingBalance;
        return party;
      });
}

ParsedImport<Item> parseItems(const QByteArray& bytes) {
  return parseWith<Item>(
      bytes, kItemsPreamble, kItemsExportHeader,
      {QStringLiteral("item"), QStringLiteral("name"), QStringLiteral("price")},
      [](const QStringList& f, Layout layout, QString* reason) -> std::optional<Item> {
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

ImportOutcome importParties(const QByteArray& bytes, AppProvider& provider) {
  return store(parseParties(bytes), provider, [](DBHelper& db, const Party& p) { db.insertParty(p); },
               "Error importing parties: ");
}

ImportOutcome importItems(const QByteArray& bytes, AppProvider& provider) {
  return store(parseItems(bytes), provider, [](DBHelper& db, const Item& i) { db.insertItem(i); },
               "Error importing items: ");
}

QString importMessage(const ImportOutcome& outcome, const QString& noun, const QString& fileName) {
  QString text = QStringLiteral("✓ Successfully imported ") + QString::number(outcome.added) + ' ' + noun +
                 QStringLiteral(" from \"") + fileName + QStringLiteral("\"!");
  if (!outcome.skipped.empty()) {
    QStringList lines;
    for (const SkippedLine& s : outcome.skipped)
      lines << QStringLiteral("line %1: %2").arg(s.line).arg(s.reason);
    text += QStringLiteral("\nSkipped %1 line(s): ").arg(outcome.skipped.size()) + lines.join(QStringLiteral("; "));
  }
  return text;
}

}  // namespace csv_transfer
