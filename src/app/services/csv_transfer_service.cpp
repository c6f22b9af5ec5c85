#include "services/csv_transfer_service.h"

#include "core/database/db_helper.h"
#include "core/database/sqlite.h"
#include "core/utils/debug_log.h"
#include "models/date_format.h"
#include "services/xlsx_reader.h"
#include "utils/gst_states.h"

#include "core/billing/standard_choices.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QStringDecoder>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <type_traits>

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
  return title + '\n' + QStringLiteral("Generated: ") + formatGeneratedAt(now) + '\n' + countLabel +
         QString::number(count) + QStringLiteral("\n\n");
}

QString orDash(const std::optional<QString>& value) {
  return value && !value->isEmpty() ? quoteField(*value) : QStringLiteral("\"-\"");
}

// ---- Reading ---------------------------------------------------------------------------

constexpr const char* kNotTextMessage =
    "The file is not a text (CSV) file or a workbook; nothing was imported.";
constexpr const char* kWorkbookTooLargeMessage =
    "The workbook is larger than 64 MiB; save it as a CSV file to import it. Nothing was imported.";
constexpr qint64 kMaxWorkbookBytes = 64LL * 1024 * 1024;
constexpr qint64 kChunkBytes = 1 << 20;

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

}  // namespace

// UTF-16 by its byte-order mark, otherwise UTF-8 with malformed sequences replaced, decoded a
// piece at a time. Bytes that are no text at all (NUL bytes, or mostly invalid sequences)
// would import as junk records: they are refused.
struct RowReader::Text {
  bool started = false;
  bool utf16 = false;
  bool littleEndian = false;
  bool atEnd = false;
  QByteArray carried;  // the start of a character the last piece cut off
  QString pending;     // decoded text not yet split into lines
  qsizetype at = 0;    // where the next line starts in `pending`
  int lineNo = 0;
  qint64 decoded = 0;
  qint64 replaced = 0;

  // How many bytes at the end of `bytes` begin a character that the next piece completes.
  qsizetype cutOff(const QByteArray& bytes) const {
    if (utf16) {
      qsizetype cut = bytes.size() % 2;
      const qsizetype last = bytes.size() - cut - 2;
      if (last >= 0) {
        const auto hi = static_cast<unsigned char>(bytes.at(littleEndian ? last + 1 : last));
        if (hi >= 0xD8 && hi <= 0xDB) cut += 2;  // a high surrogate waits for its low half
      }
      return cut;
    }
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
      const auto c = static_cast<unsigned char>(bytes.at(bytes.size() - back));
      if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
      const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      return length > back ? back : 0;
    }
    return 0;
  }

  // Decodes the next piece of the file into `pending`; false once the file is read.
  bool fill(QIODevice& device) {
    if (atEnd) return false;
    QByteArray bytes = carried + device.read(kChunkBytes);
    carried.clear();
    if (!started) {
      started = true;
      utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
      littleEndian = bytes.startsWith("\xFF\xFE");
      if (utf16) bytes.remove(0, 2);
    }
    atEnd = device.atEnd();
    if (!atEnd) {
      const qsizetype cut = cutOff(bytes);
      carried = bytes.right(cut);
      bytes.chop(cut);
    }
    if (!utf16 && bytes.contains('\0')) throw std::runtime_error(kNotTextMessage);
    QStringDecoder decoder(utf16 ? (littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE)
                                 : QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (utf16 && text.contains(QChar(0))) throw std::runtime_error(kNotTextMessage);
    if (decoded == 0 && text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    decoded += text.size();
    replaced += text.count(QChar(QChar::ReplacementCharacter));
    // A file in an older single-byte encoding has a few malformed sequences; random bytes have
    // them everywhere.
    if ((atEnd || decoded >= kChunkBytes) && replaced * 4 > decoded) throw std::runtime_error(kNotTextMessage);
    pending.remove(0, at);
    at = 0;
    pending += text;
    return true;
  }

  // The next line (its end at a line feed, a carriage return and line feed, or a lone carriage
  // return); false at the end of the file.
  bool nextLine(QIODevice& device, QString& line) {
    for (;;) {
      for (qsizetype i = at; i < pending.size(); ++i) {
        const QChar c = pending.at(i);
        if (c != '\n' && c != '\r') continue;
        // A carriage return at the end of a piece may be followed by a line feed in the next.
        if (c == '\r' && i + 1 == pending.size() && !atEnd) break;
        line = pending.mid(at, i - at);
        at = i + 1;
        if (c == '\r' && at < pending.size() && pending.at(at) == '\n') ++at;
        ++lineNo;
        return true;
      }
      if (!fill(device)) {
        if (at >= pending.size()) return false;
        line = pending.mid(at);
        at = pending.size();
        ++lineNo;
        return true;
      }
    }
  }
};

RowReader::RowReader(QIODevice& device) : device_(device) {
  const QByteArray start = device.peek(4);
  workbook_ = xlsx_reader::looksLikeWorkbook(start);
  if (!workbook_) {
    text_ = std::make_unique<Text>();
    return;
  }
  if (device.size() > kMaxWorkbookBytes) throw std::runtime_error(kWorkbookTooLargeMessage);
  sheetRows_ = workbookRows(device.read(kMaxWorkbookBytes + 1));
}

RowReader::~RowReader() = default;

bool RowReader::next(SourceRow& row) {
  if (workbook_) {
    if (sheetAt_ >= sheetRows_.size()) return false;
    row = std::move(sheetRows_[sheetAt_]);
    sheetRows_[sheetAt_++] = SourceRow{};
    return true;
  }
  QString line;
  if (!text_->nextLine(device_, line)) return false;
  row.line = text_->lineNo;
  const QString trimmed = line.trimmed();
  row.fields = trimmed.isEmpty() ? QStringList() : parseCsvRow(trimmed);
  row.text = std::move(line);
  return true;
}

qint64 RowReader::bytesRead() const { return device_.pos(); }
qint64 RowReader::bytesTotal() const { return device_.size(); }

namespace {

// ---- Field rules -----------------------------------------------------------------------

struct Field {
  QString value;     // trimmed; the export's formula guard taken off
  bool present = false;
  bool guarded = false;  // written behind the guard: a value, whatever it starts with
};

Field fieldAt(const QStringList& fields, int index) {
  Field field;
  field.present = index < fields.size();
  if (!field.present) return field;
  field.value = fields.at(index).trimmed();
  if (field.value.size() >= 2 && field.value.at(0) == '\'' && startsAsFormula(field.value.mid(1))) {
    field.value.remove(0, 1);
    field.guarded = true;
  }
  return field;
}

// Why a line is left out: the line's own reason, naming the column it is about.
struct LineRefused {
  QString reason;
};

QString shown(const QString& value) {
  constexpr int kShown = 40;
  return QLatin1Char('"') + (value.size() > kShown ? value.left(kShown) + QStringLiteral("…") : value) +
         QLatin1Char('"');
}

// A spreadsheet's link cell saved as text: `=HYPERLINK("target","shown text")` stands for its
// shown text (the target when it has none). Any other formula is no value that can be read
// without the spreadsheet, so its line is refused.
QString textValue(const Field& field, const char* column) {
  if (field.guarded || !field.value.startsWith('=')) return field.value;
  static const QRegularExpression link(
      QStringLiteral(R"re(^=\s*HYPERLINK\s*\(\s*"((?:[^"]|"")*)"\s*(?:[,;]\s*"((?:[^"]|"")*)"\s*)?\)$)re"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = link.match(field.value);
  if (match.hasMatch()) {
    QString text = (match.hasCaptured(2) ? match.captured(2) : match.captured(1)).replace(QStringLiteral("\"\""),
                                                                                       QStringLiteral("\""));
    text = text.trimmed();
    if (!text.isEmpty()) return text;
  }
  throw LineRefused{QString::fromLatin1(column) + QStringLiteral(" holds a spreadsheet formula (") + shown(field.value) +
                    QStringLiteral("), not its value")};
}

QString textAt(const QStringList& fields, int index, const char* column) { return textValue(fieldAt(fields, index), column); }

enum class Sign { any, notNegative };

// An amount of the column: empty is 0, anything that does not read as an amount refuses the
// line.
double amountAt(const QStringList& fields, int index, const char* column, Sign sign = Sign::notNegative) {
  const QString text = fieldAt(fields, index).value;
  if (text.isEmpty()) return 0;
  const std::optional<double> value = readWrittenAmount(text);
  if (!value)
    throw LineRefused{QString::fromLatin1(column) + ' ' + shown(text) + QStringLiteral(" is not a number")};
  if (sign == Sign::notNegative && *value < 0)
    throw LineRefused{QString::fromLatin1(column) + ' ' + shown(text) + QStringLiteral(" is negative")};
  return *value == 0 ? 0.0 : *value;  // no "-0"
}

// A tax rate must be one of the GST rates the program offers ("18" or "18%").
double taxRateAt(const QStringList& fields, int index, const char* column) {
  QString text = fieldAt(fields, index).value;
  if (text.endsWith('%')) text.chop(1);
  if (text.trimmed().isEmpty()) return 0;
  const std::optional<double> rate = readWrittenAmount(text);
  const QList<double>& offered = billing::gstRates();
  if (rate && std::any_of(offered.begin(), offered.end(), [&](double r) { return std::abs(r - *rate) < 1e-9; }))
    return *rate == 0 ? 0.0 : *rate;
  QStringList rates;
  for (const double r : offered) rates << QString::number(r);
  throw LineRefused{QString::fromLatin1(column) + ' ' + shown(fieldAt(fields, index).value) +
                    QStringLiteral(" is not one of the GST rates offered (") + rates.join(QStringLiteral(", ")) +
                    QStringLiteral(")")};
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
// of an exported file, after a header line, or at the first line. `rows` are the file's first
// rows.
size_t firstRecordRow(const std::vector<SourceRow>& rows, const QString& preambleTitle, const QString& exportHeader,
                      const QStringList& headerWords, Layout* layout) {
  *layout = Layout::sample;
  if (rows.empty()) return 0;
  if (rows.front().text.trimmed() == preambleTitle) {
    const QStringList wanted = parseCsvRow(exportHeader);
    for (size_t i = 1; i < rows.size(); ++i) {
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

// Rows looked at for the export's preamble and header.
constexpr size_t kHeadRows = 8;

template <typename Record>
struct Notes {
  std::vector<SkippedLine> skipped;
  size_t skippedCount = 0;
  std::vector<GstinToCheck> gstinsToCheck;
  size_t gstinCount = 0;
  int lastGstinLine = 0;

  void skip(int line, QString reason) {
    if (skipped.size() < kKeptSkippedLines) skipped.push_back({line, std::move(reason)});
    ++skippedCount;
  }
  void checkGstin(GstinToCheck gstin) {
    lastGstinLine = gstin.line;
    ++gstinCount;
    if (gstinsToCheck.size() < kKeptSkippedLines) gstinsToCheck.push_back(std::move(gstin));
  }
  // The line noted was not stored after all.
  void forgetGstin(int line) {
    if (lastGstinLine != line) return;
    --gstinCount;
    lastGstinLine = 0;
    if (!gstinsToCheck.empty() && gstinsToCheck.back().line == line) gstinsToCheck.pop_back();
  }
};

// `build` turns the fields of line `line` into a record, or throws LineRefused; `take` gets
// each record with its line.
template <typename Record, typename Build, typename Take>
void readRecords(RowReader& reader, const QString& preambleTitle, const QString& exportHeader,
                 const QStringList& headerWords, Build build, Notes<Record>& notes, Take take) {
  std::vector<SourceRow> head;
  SourceRow row;
  while (head.size() < kHeadRows && reader.next(row)) head.push_back(std::move(row));
  Layout layout;
  const size_t first = firstRecordRow(head, preambleTitle, exportHeader, headerWords, &layout);
  auto handle = [&](const SourceRow& r) {
    if (r.fields.isEmpty()) return;
    try {
      take(build(r.fields, layout, r.line, notes), r.line);
    } catch (const LineRefused& refused) {
      notes.skip(r.line, refused.reason);
    }
  };
  for (size_t i = first; i < head.size(); ++i) handle(head[i]);
  head.clear();
  while (reader.next(row)) handle(row);
}

Party buildParty(const QStringList& f, Layout layout, int line, Notes<Party>& notes) {
  Party party;
  party.name = textAt(f, 0, "Party Name");
  party.phone = textAt(f, 1, "Phone Number");
  if (party.name.isEmpty()) throw LineRefused{QStringLiteral("no party name")};
  if (party.phone.isEmpty()) throw LineRefused{QStringLiteral("no phone number")};
  party.type = textAt(f, 2, "Type").toLower().contains(u"supp") ? PartyType::supplier : PartyType::customer;
  // A balance may be owed either way.
  if (layout == Layout::exported) {
    party.openingBalance = amountAt(f, 4, "Current Balance", Sign::any);
    party.gstin = noneIfDash(textAt(f, 3, "GSTIN"));
    party.address = noneIfDash(textAt(f, 5, "Address"));
  } else {
    party.openingBalance = amountAt(f, 3, "Opening Balance", Sign::any);
    party.gstin = noneIfBlank(textAt(f, 4, "GSTIN"));
    party.address = noneIfBlank(textAt(f, 5, "Address"));
  }
  // A GSTIN is kept as the file gives it, in the form every GSTIN is kept in; one that
  // fails the check is reported, and the party marked, rather than the line refused.
  if (party.gstin) {
    party.gstin = gst::normalisedGstin(*party.gstin);
    if (const std::optional<QString> problem = gst::gstinProblem(*party.gstin))
      notes.checkGstin({line, party.name, *party.gstin, *problem});
  }
  party.currentBalance = party.openingBalance;
  return party;
}

Item buildItem(const QStringList& f, Layout layout, int, Notes<Item>&) {
  Item item;
  item.name = textAt(f, 0, "Item Name");
  if (item.name.isEmpty()) throw LineRefused{QStringLiteral("no item name")};
  int unitAt = 4;
  if (layout == Layout::exported) {
    item.itemCode = noneIfDash(textAt(f, 1, "Item Code / Barcode"));
    const QString hsn = textAt(f, 2, "HSN Code");
    if (hsn != u"-") item.hsnCode = hsn;
    unitAt = 3;
    item.salePrice = amountAt(f, 4, "Sale Price");
    item.purchasePrice = amountAt(f, 5, "Purchase Price");
    item.taxRate = taxRateAt(f, 6, "GST Rate (%)");
    item.stockQuantity = amountAt(f, 7, "Stock Quantity");
  } else {
    item.salePrice = amountAt(f, 1, "Sale Price");
    item.purchasePrice = amountAt(f, 2, "Purchase Price");
    item.stockQuantity = amountAt(f, 3, "Opening Stock");
    const Field hsn = fieldAt(f, 5);
    if (hsn.present) item.hsnCode = textValue(hsn, "HSN Code");
    item.taxRate = taxRateAt(f, 6, "Tax Rate (%)");
  }
  const QString unit = textAt(f, unitAt, "Unit");
  item.unit = unit.isEmpty() ? QStringLiteral("PCS") : unit;
  item.conversionRate = 1;
  item.lowStockThreshold = 5;
  item.category = QStringLiteral("General");
  return item;
}

template <typename Record, typename Take>
void readKind(RowReader& reader, Notes<Record>& notes, Take take) {
  if constexpr (std::is_same_v<Record, Party>) {
    readRecords<Party>(reader, kPartiesPreamble, kPartiesExportHeader,
                       {QStringLiteral("party"), QStringLiteral("name"), QStringLiteral("phone")}, buildParty, notes,
                       take);
  } else {
    readRecords<Item>(reader, kItemsPreamble, kItemsExportHeader,
                      {QStringLiteral("item"), QStringLiteral("name"), QStringLiteral("price")}, buildItem, notes, take);
  }
}

template <typename Record>
ParsedImport<Record> parseAll(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  RowReader reader(buffer);
  Notes<Record> notes;
  ParsedImport<Record> parsed;
  readKind<Record>(reader, notes, [&](Record&& record, int) { parsed.records.push_back(std::move(record)); });
  parsed.skipped = std::move(notes.skipped);
  parsed.gstinsToCheck = std::move(notes.gstinsToCheck);
  return parsed;
}

bool refusedByTheRow(const sql::Error& error) { return (error.code() & 0xff) == SQLITE_CONSTRAINT; }

template <typename Record, typename Insert>
ImportOutcome storeRows(RowReader& reader, DBHelper& db, const ImportProgress& progress, Insert insert,
                        const char* logPrefix) {
  Notes<Record> notes;
  ImportOutcome outcome;
  try {
    sql::Transaction transaction(db.database());
    // Often enough for a bar that moves, rarely enough to cost nothing beside the rows.
    constexpr int kTellEvery = 512;
    int sinceTold = 0;
    auto tell = [&] {
      if (progress && !progress(reader.bytesRead(), reader.bytesTotal())) throw ImportCancelled();
    };
    tell();
    readKind<Record>(reader, notes, [&](Record&& record, int line) {
      if (++sinceTold >= kTellEvery) {
        sinceTold = 0;
        tell();
      }
      try {
        outcome.ids.push_back(insert(db, record));
      } catch (const sql::Error& error) {
        // The statement's own changes are undone by the engine; the rest of the file goes on.
        if (!refusedByTheRow(error)) throw;
        notes.skip(line, QStringLiteral("the books refused it (") + QString::fromUtf8(error.what()) + ')');
        notes.forgetGstin(line);
      }
    });
    tell();
    transaction.commit();
  } catch (const ImportCancelled&) {
    throw;
  } catch (const std::exception& error) {
    debugLog(QString::fromLatin1(logPrefix), error);
    throw;
  }
  outcome.added = static_cast<int>(outcome.ids.size());
  outcome.skipped = std::move(notes.skipped);
  outcome.skippedCount = notes.skippedCount;
  outcome.gstinsToCheck = std::move(notes.gstinsToCheck);
  outcome.gstinsToCheckCount = notes.gstinCount;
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
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  RowReader reader(buffer);
  std::vector<SourceRow> rows;
  SourceRow row;
  while (reader.next(row)) rows.push_back(std::move(row));
  return rows;
}

ParsedImport<Party> parseParties(const QByteArray& bytes) { return parseAll<Party>(bytes); }
ParsedImport<Item> parseItems(const QByteArray& bytes) { return parseAll<Item>(bytes); }

ImportOutcome importRows(ImportKind kind, QIODevice& device, DBHelper& db, const ImportProgress& progress) {
  RowReader reader(device);
  if (kind == ImportKind::parties)
    return storeRows<Party>(reader, db, progress, [](DBHelper& d, const Party& p) { return d.insertParty(p); },
                            "Error importing parties: ");
  return storeRows<Item>(reader, db, progress, [](DBHelper& d, const Item& i) { return d.insertItem(i); },
                         "Error importing items: ");
}

QString importMessage(const ImportOutcome& outcome, const QString& noun, const QString& fileName) {
  // Nothing added is said as such, never as a success of 0.
  QString text = outcome.added > 0
                     ? QStringLiteral("✓ Successfully imported ") + QString::number(outcome.added) + ' ' + noun +
                           QStringLiteral(" from \"") + fileName + QStringLiteral("\"!")
                     : QStringLiteral("No ") + noun + QStringLiteral(" were imported from \"") + fileName +
                           (outcome.skipped.empty() && outcome.skippedCount == 0 ? QStringLiteral("\": it holds no rows to add.") : QStringLiteral("\"."));
  const size_t toCheck = std::max(outcome.gstinsToCheckCount, outcome.gstinsToCheck.size());
  if (toCheck > 0) {
    constexpr size_t kNamed = 5;
    QStringList named;
    for (size_t i = 0; i < outcome.gstinsToCheck.size() && i < kNamed; ++i) {
      const GstinToCheck& g = outcome.gstinsToCheck[i];
      named << QStringLiteral("line %1: %2 (%3: %4)").arg(g.line).arg(g.partyName, g.gstin, g.problem);
    }
    if (toCheck > kNamed) named << QStringLiteral("and %1 more").arg(toCheck - kNamed);
    text += QStringLiteral("\n%1 added, %2 with a GSTIN to check (marked on the parties page): ")
                .arg(outcome.added)
                .arg(toCheck) +
            named.join(QStringLiteral("; "));
  }
  const size_t skipped = std::max(outcome.skippedCount, outcome.skipped.size());
  if (skipped > 0) {
    // A message names a screenful; a file of thousands of bad lines is told by their number.
    constexpr size_t kNamed = 20;
    QStringList lines;
    for (size_t i = 0; i < outcome.skipped.size() && i < kNamed; ++i)
      lines << QStringLiteral("line %1: %2").arg(outcome.skipped[i].line).arg(outcome.skipped[i].reason);
    const size_t named = static_cast<size_t>(lines.size());
    if (skipped > named) lines << QStringLiteral("and %1 more").arg(skipped - named);
    text += QStringLiteral("\nSkipped %1 line(s): ").arg(skipped) + lines.join(QStringLiteral("; "));
  }
  return text;
}

}  // namespace csv_transfer
