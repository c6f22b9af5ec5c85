/*
 * Turns the bytes of an .xlsx file into sheets of typed, styled cells. The archive is opened in
 * memory, the workbook part gives sheet names and relationship ids, and the relationships turn
 * those ids into part paths. Shared strings and styles are loaded before the sheets, because cells
 * refer to both by index. Exceeding a limit on inflated size, rows, columns or cells throws
 * std::runtime_error, as does a damaged or missing sheet part, so the caller gets the whole
 * workbook or an exception.
 */
#include "services/xlsx_reader.h"

#include <QHash>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace xlsx_reader {

namespace {

// Discarding closes the archive without writing anything back, and frees the source the archive
// took over when it was opened.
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

// None when the part is absent, cannot be opened or fails while inflating; a part that exists but
// is empty gives an empty array instead. Callers treat none as "not there", which is fatal for a
// sheet but not for strings or styles.
std::optional<QByteArray> zipEntry(zip_t* archive, const QString& path) {
  const QByteArray name = path.toUtf8();
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(archive, name.constData(), 0, &st) != 0) return std::nullopt;
  auto tooLarge = [&name] {
    return std::runtime_error("The workbook's part " + name.toStdString() +
                              " inflates to more than 64 MiB; the file is refused and nothing was imported.");
  };
  // The size field means something only when its bit in `valid` is set.
  if ((st.valid & ZIP_STAT_SIZE) && st.size > kMaxEntryBytes) throw tooLarge();
  zip_file_t* file = zip_fopen(archive, name.constData(), 0);
  if (!file) return std::nullopt;
  QByteArray data;
  char buffer[65536];
  zip_int64_t n;
  // The stated size may lie; what actually inflates is counted too.
  while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) {
    // Tested before the append, so `data` never grows past the limit. The handle has no guard
    // object, hence the explicit close before throwing.
    if (static_cast<zip_uint64_t>(data.size()) + static_cast<zip_uint64_t>(n) > kMaxEntryBytes) {
      zip_fclose(file);
      throw tooLarge();
    }
    data.append(buffer, static_cast<qsizetype>(n));
  }
  zip_fclose(file);
  // The loop ends with 0 at the end of the part and a negative value on a read error; a partial
  // read is dropped, not returned as if complete.
  if (n < 0) return std::nullopt;
  return data;
}

// The 1-based column of a cell reference ("B7" -> 2); refused beyond column XFD, before the
// letters could overflow.
int columnOf(QStringView ref) {
  // Base 26 with A as 1 and no zero digit: "AB7" gives 1 * 26 + 2 = 28, and "XFD" gives exactly
  // 16384. Without a leading letter the result is 0, which readSheet takes as "drop this cell".
  int col = 0;
  for (QChar c : ref) {
    if (!c.isLetter()) break;
    const int letter = c.toUpper().unicode() - 'A' + 1;
    // isLetter also accepts letters outside A to Z, which have no column value.
    if (letter < 1 || letter > 26) break;
    col = col * 26 + letter;
    if (col > kMaxColumns) {
      throw std::runtime_error("The workbook has a cell beyond column XFD (" + ref.toString().left(20).toStdString() +
                               "); the file is refused and nothing was imported.");
    }
  }
  return col;
}

// Empty text, stray characters and numbers too big for 64 bits all fail the conversion, so they
// end in the same exception as a row out of range.
int rowNumber(QStringView ref) {
  bool ok = false;
  const qint64 row = ref.toLongLong(&ok);
  if (!ok || row < 1 || row > kMaxRows) {
    throw std::runtime_error("The workbook has a row number beyond 1,048,576 (" + ref.toString().left(20).toStdString() +
                             "); the file is refused and nothing was imported.");
  }
  return static_cast<int>(row);
}

int rowOfReference(QStringView ref) {
  // "B7" skips one letter and parses "7". A reference of letters alone leaves empty text, which
  // rowNumber refuses.
  qsizetype i = 0;
  while (i < ref.size() && ref[i].isLetter()) ++i;
  return rowNumber(ref.mid(i));
}

// Characters XML cannot carry are written "_x0001_"; a literal "_x" sequence is itself
// escaped as "_x005F_".
QString unescaped(const QString& text) {
  if (!text.contains(QLatin1String("_x"))) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // An escape is seven characters long, so the closing underscore at i + 6 must still lie inside
    // the text.
    if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
      bool ok = false;
      const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
      if (ok) {
        out += QChar(static_cast<char16_t>(code));
        // Together with the loop's own step this passes the whole escape, and the decoded
        // character is not scanned again: "_x005F_x0001_" becomes the literal "_x0001_", not a
        // control character.
        i += 6;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Eight digits carry alpha first, which is dropped: "ff1a2b3c" gives "#1A2B3C". A colour given by
// theme or index has no rgb attribute and comes out empty.
QString colorText(const QXmlStreamAttributes& attributes) {
  const QString rgb = attributes.value(QStringLiteral("rgb")).toString();
  if (rgb.size() == 8) return u'#' + rgb.mid(2).toUpper();
  if (rgb.size() == 6) return u'#' + rgb.toUpper();
  return {};
}

// An element without `val` switches the property on, so a bare b element means bold.
bool flagOn(const QXmlStreamAttributes& attributes) {
  const auto v = attributes.value(QStringLiteral("val"));
  return v.isEmpty() || !(v == u"0" || v == u"false");
}

zelk::XlsxStyle::Align alignOf(QStringView text) {
  using A = zelk::XlsxStyle::Align;
  if (text == u"left") return A::left;
  if (text == u"center") return A::center;
  if (text == u"right") return A::right;
  if (text == u"top") return A::top;
  if (text == u"bottom") return A::bottom;
  return A::none;
}

QString builtInFormat(int id) {
  static const QHash<int, QString> codes = {
      {1, "0"},        {2, "0.00"},     {3, "#,##0"},     {4, "#,##0.00"}, {9, "0%"},
      {10, "0.00%"},   {11, "0.00E+00"}, {12, "# ?/?"},   {13, "# ?\?/?\?"}, {14, "mm-dd-yy"},
      {15, "d-mmm-yy"}, {16, "d-mmm"},   {17, "mmm-yy"},  {18, "h:mm AM/PM"}, {19, "h:mm:ss AM/PM"},
      {20, "h:mm"},    {21, "h:mm:ss"},  {22, "m/d/yy h:mm"}, {37, "#,##0 ;(#,##0)"}, {38, "#,##0 ;[Red](#,##0)"},
      {39, "#,##0.00;(#,##0.00)"}, {40, "#,##0.00;[Red](#,##0.00)"}, {45, "mm:ss"}, {46, "[h]:mm:ss"},
      {47, "mmss.0"},  {48, "##0.0E+0"}, {49, "@"}};
  return codes.value(id);
}

// The cell formats of styles.xml, each resolved to a style.
std::vector<zelk::XlsxStyle> readStyles(const QByteArray& xml) {
  QHash<int, QString> numFmts;
  struct Font {
    bool bold = false;
    double size = 11;
    QString color;
  };
  std::vector<Font> fonts;
  std::vector<QString> fills;
  std::vector<QString> borders;
  std::vector<zelk::XlsxStyle> styles;
  // Tracks the enclosing section, because the same element names occur elsewhere: xf in
  // cellStyleXfs, and font, fill and border in dxfs. Those must not be appended, or the indexes
  // would shift. Fonts, fills and borders have to precede cellXfs, since an xf is resolved as soon
  // as it is met.
  enum class In { none, fonts, fills, borders, cellXfs } in = In::none;
  QXmlStreamReader r(xml);
  bool inBorderSide = false;
  while (!r.atEnd()) {
    const auto token = r.readNext();
    const QStringView name = r.name();
    if (token == QXmlStreamReader::EndElement) {
      if (name == u"fonts" || name == u"fills" || name == u"borders" || name == u"cellXfs") in = In::none;
      if (name == u"left" || name == u"right" || name == u"top" || name == u"bottom") inBorderSide = false;
      continue;
    }
    if (token != QXmlStreamReader::StartElement) continue;
    const QXmlStreamAttributes a = r.attributes();
    if (name == u"numFmt") {
      numFmts.insert(a.value(QStringLiteral("numFmtId")).toInt(), a.value(QStringLiteral("formatCode")).toString());
    } else if (name == u"fonts") {
      in = In::fonts;
    } else if (name == u"fills") {
      in = In::fills;
    } else if (name == u"borders") {
      in = In::borders;
    } else if (name == u"cellXfs") {
      in = In::cellXfs;
    } else if (in == In::fonts) {
      // An entry is added even for an empty font, because `fontId` is a position in this list;
      // fills and borders follow the same rule.
      if (name == u"font") fonts.emplace_back();
      else if (fonts.empty()) continue;
      else if (name == u"b") fonts.back().bold = flagOn(a);
      else if (name == u"sz") fonts.back().size = a.value(QStringLiteral("val")).toDouble();
      else if (name == u"color") fonts.back().color = colorText(a);
    } else if (in == In::fills) {
      if (name == u"fill") fills.emplace_back();
      else if (!fills.empty() && name == u"fgColor") fills.back() = colorText(a);
    } else if (in == In::borders) {
      // A border keeps one colour, the first rgb colour found on a side that has a style. A side
      // whose colour yields no rgb leaves the slot open for the next one.
      if (name == u"border") borders.emplace_back();
      else if (borders.empty()) continue;
      else if (name == u"left" || name == u"right" || name == u"top" || name == u"bottom")
        inBorderSide = !a.value(QStringLiteral("style")).isEmpty();
      else if (name == u"color" && inBorderSide && borders.back().isEmpty())
        borders.back() = colorText(a);
    } else if (in == In::cellXfs) {
      if (name == u"xf") {
        zelk::XlsxStyle s;
        const int font = a.value(QStringLiteral("fontId")).toInt();
        const int fill = a.value(QStringLiteral("fillId")).toInt();
        const int border = a.value(QStringLiteral("borderId")).toInt();
        const int format = a.value(QStringLiteral("numFmtId")).toInt();
        // A missing id reads as 0 and picks the first entry; an id out of range leaves the style's
        // defaults.
        if (font >= 0 && font < static_cast<int>(fonts.size())) {
          s.bold = fonts[font].bold;
          s.fontSize = fonts[font].size;
          // Black is the default text colour.
          s.fontColor = fonts[font].color == QLatin1String("#000000") ? QString() : fonts[font].color;
        }
        if (fill >= 0 && fill < static_cast<int>(fills.size())) s.fillColor = fills[fill];
        if (border >= 0 && border < static_cast<int>(borders.size())) s.borderColor = borders[border];
        // A code defined in the workbook wins over the built-in one with the same id.
        s.numberFormat = numFmts.contains(format) ? numFmts.value(format) : builtInFormat(format);
        styles.push_back(s);
      } else if (name == u"alignment" && !styles.empty()) {
        // The alignment element is a child of xf, so it belongs to the style pushed last.
        styles.back().horizontal = alignOf(a.value(QStringLiteral("horizontal")));
        styles.back().vertical = alignOf(a.value(QStringLiteral("vertical")));
      }
    }
  }
  return styles;
}

// The position in the result is the index that cells of type "s" store, so empty entries are kept
// too. Text split into formatted runs is joined: "Total " and "due" become one string.
QStringList readSharedStrings(const QByteArray& xml) {
  QStringList shared;
  QXmlStreamReader r(xml);
  QString current;
  bool inSi = false;
  while (!r.atEnd()) {
    const auto token = r.readNext();
    if (token == QXmlStreamReader::StartElement) {
      if (r.name() == u"si") {
        inSi = true;
        current.clear();
      } else if (inSi && r.name() == u"t") {
        current += r.readElementText();
      }
    } else if (token == QXmlStreamReader::EndElement && r.name() == u"si") {
      shared << unescaped(current);
      inSi = false;
    }
  }
  return shared;
}

Sheet readSheet(const QString& name, const QByteArray& xml, const QStringList& shared,
                const std::vector<zelk::XlsxStyle>& styles) {
  Sheet sheet;
  sheet.name = name;
  QXmlStreamReader r(xml);
  Cell cell;
  QString type;
  QString value;
  bool inCell = false;
  // `nextRow` numbers a row that has no reference: after row 5 it becomes 6. `rowWidth` is the
  // rightmost column reached in the current row, used both to place cells without a reference and
  // to count blanks.
  int nextRow = 1;
  int row = 0;
  int rowWidth = 0;
  qint64 cells = 0;
  while (!r.atEnd()) {
    const auto token = r.readNext();
    if (token == QXmlStreamReader::StartElement) {
      const QXmlStreamAttributes a = r.attributes();
      if (r.name() == u"col") {
        const int first = a.value(QStringLiteral("min")).toInt(), last = a.value(QStringLiteral("max")).toInt();
        const double width = a.value(QStringLiteral("width")).toDouble();
        // A range spanning more than 256 columns is ignored, so one entry covering the whole sheet
        // does not fill the map with thousands of widths.
        if (first >= 1 && last >= first && last <= kMaxColumns && last - first < 256)
          for (int c = first; c <= last; ++c) sheet.columnWidths.insert(c, width);
      } else if (r.name() == u"row") {
        const auto ref = a.value(QStringLiteral("r"));
        row = ref.isEmpty() ? nextRow : rowNumber(ref);
        nextRow = row + 1;
        rowWidth = 0;
        sheet.lastRow = std::max(sheet.lastRow, row);
      } else if (r.name() == u"c") {
        const auto ref = a.value(QStringLiteral("r"));
        cell = Cell{};
        // Without a reference the cell goes right after the rightmost one so far: with B filled,
        // `rowWidth` is 2 and the cell lands in column 3.
        cell.column = ref.isEmpty() ? std::min(rowWidth + 1, kMaxColumns) : columnOf(ref);
        cell.row = ref.isEmpty() ? std::max(row, 1) : rowOfReference(ref);
        // Still 0 when a cell comes before any row element; the cell's own row then stands in.
        if (row == 0) {
          row = cell.row;
          sheet.lastRow = std::max(sheet.lastRow, row);
        }
        const int style = a.value(QStringLiteral("s")).toInt();
        if (style >= 0 && style < static_cast<int>(styles.size())) cell.style = styles[style];
        type = a.value(QStringLiteral("t")).toString();
        value.clear();
        inCell = true;
      } else if (inCell && r.name() == u"v") {
        value = r.readElementText();
      } else if (inCell && r.name() == u"t") {
        // Appended, unlike the value above, because inline text may be split into several runs.
        value += r.readElementText();
      }
    } else if (token == QXmlStreamReader::EndElement && r.name() == u"c" && inCell) {
      inCell = false;
      if (cell.column < 1) continue;
      sheet.lastRow = std::max(sheet.lastRow, cell.row);
      // Counted with the blanks to its left, as a row of fields would hold them.
      cells += std::max(cell.column - 1 - rowWidth, 0) + 1;
      // A1 followed by D1 counts 1, then 2 blanks plus the cell itself, 4 in all. This runs before
      // blank cells are skipped below, so a blank one still holds its column for a following cell
      // without a reference.
      rowWidth = std::max(rowWidth, cell.column);
      if (cells > kMaxCells) {
        throw std::runtime_error("The workbook holds more than 2,000,000 cells; the file is refused and nothing "
                                 "was imported. Split it into smaller files.");
      }
      if (type == u"s") {
        bool ok = false;
        const int index = value.toInt(&ok);
        // A bad index yields empty text, but the cell is kept.
        cell.text = ok && index >= 0 && index < shared.size() ? shared.at(index) : QString();
      } else if (type == u"inlineStr" || type == u"str") {
        cell.text = unescaped(value);
      } else if (type == u"b") {
        cell.type = CellType::boolean;
        cell.text = value;
        cell.number = value.toDouble();
      } else if (type == u"e") {
        cell.type = CellType::error;
        cell.text = value;
      } else {
        // A cell with a style and no value is blank: nothing to keep.
        if (value.isEmpty()) continue;
        // Reached for type "n", no type, or one not handled above. `text` keeps the characters as
        // stored; `number` is 0 when they do not parse.
        cell.type = CellType::number;
        cell.text = value;
        cell.number = value.toDouble();
      }
      sheet.cells.push_back(cell);
    }
  }
  // A parse error also ends the loop, so without this test a truncated sheet would pass as a
  // shorter one.
  if (r.hasError()) throw std::runtime_error("The workbook's sheet is damaged");
  return sheet;
}

}  // namespace

// Scans the cells one by one, so looking up a whole sheet this way gets slow. The first match
// wins, null means nothing was kept there, and the pointer holds only while `cells` is unchanged.
const Cell* Sheet::at(int row, int column) const {
  for (const Cell& c : cells)
    if (c.row == row && c.column == column) return &c;
  return nullptr;
}

// Tests the signature of a zip entry header, so other zip files with that start pass too;
// readWorkbook does the real check.
bool looksLikeWorkbook(const QByteArray& bytes) { return bytes.startsWith("PK\x03\x04"); }

std::vector<Sheet> readWorkbook(const QByteArray& bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 means the source neither copies nor frees the buffer, so `bytes` must outlive the
  // archive, which is closed before this function returns.
  zip_source_t* source = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
  if (!source) throw std::runtime_error("The workbook cannot be read");
  std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
  if (!archive) {
    // The archive takes over the source only when opening succeeds; after a failure it is still
    // ours to free.
    zip_source_free(source);
    zip_error_fini(&error);
    throw std::runtime_error("The workbook cannot be opened");
  }
  zip_error_fini(&error);

  // The sheets in workbook order, each found through its relationship.
  std::vector<std::pair<QString, QString>> sheetIds;  // name, relationship id
  if (const auto workbook = zipEntry(archive.get(), QStringLiteral("xl/workbook.xml"))) {
    QXmlStreamReader r(*workbook);
    while (!r.atEnd()) {
      if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"sheet") {
        QString id;
        // Matched by local name, because the attribute carries a namespace prefix, usually "r:id".
        for (const auto& attr : r.attributes())
          if (attr.name() == u"id") id = attr.value().toString();
        sheetIds.emplace_back(r.attributes().value(QStringLiteral("name")).toString(), id);
      }
    }
  }
  QHash<QString, QString> targets;
  if (const auto rels = zipEntry(archive.get(), QStringLiteral("xl/_rels/workbook.xml.rels"))) {
    QXmlStreamReader r(*rels);
    while (!r.atEnd()) {
      if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"Relationship") {
        // A target with a leading slash counts from the package root, others from xl/:
        // "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" lead to the same part.
        const QString target = r.attributes().value(QStringLiteral("Target")).toString();
        targets.insert(r.attributes().value(QStringLiteral("Id")).toString(),
                       target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target);
      }
    }
  }
  // With no sheet listed, one is still tried under the conventional path built below.
  if (sheetIds.empty()) sheetIds.emplace_back(QStringLiteral("Sheet1"), QString());

  QStringList shared;
  if (const auto strings = zipEntry(archive.get(), QStringLiteral("xl/sharedStrings.xml")))
    shared = readSharedStrings(*strings);
  std::vector<zelk::XlsxStyle> styles;
  if (const auto xml = zipEntry(archive.get(), QStringLiteral("xl/styles.xml"))) styles = readStyles(*xml);

  std::vector<Sheet> sheets;
  for (qsizetype i = 0; i < static_cast<qsizetype>(sheetIds.size()); ++i) {
    const auto& [name, id] = sheetIds[i];
    // An id without a relationship falls back to the sheet's position: the second sheet is looked
    // up as xl/worksheets/sheet2.xml.
    const QString path = targets.value(id, QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1));
    const auto xml = zipEntry(archive.get(), path);
    if (!xml) throw std::runtime_error("The workbook has no sheet");
    sheets.push_back(readSheet(name, *xml, shared, styles));
  }
  return sheets;
}

}  // namespace xlsx_reader
