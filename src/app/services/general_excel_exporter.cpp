/*
 * Lays a report out as one styled sheet, turning its formatted cell texts back into numbers on the
 * way. Each text passes through dataCellIn, which settles whether it is a number, its value and
 * its number format; kindOf reduces that to one of five display kinds. The kind and the row's
 * parity then pick a format that was registered with the workbook before the row loop started.
 * Cells are written from the top row down and from left to right, with row and column numbers
 * counted from 1.
 */
#include "services/general_excel_exporter.h"

#include "models/date_format.h"
#include "utils/money_format.h"

#include <QSet>

#include <algorithm>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace zelk {

namespace {

using Align = XlsxStyle::Align;

XlsxStyle font(double size, bool bold, const char* colour) {
  XlsxStyle s;
  s.fontSize = size;
  s.bold = bold;
  s.fontColor = QString::fromLatin1(colour);
  return s;
}

XlsxStyle filled(XlsxStyle s, const char* fill) {
  s.fillColor = QString::fromLatin1(fill);
  return s;
}

// The data cells' styles, made once: two zebra fills times the four ways a cell is shown.
enum class Shown { text, dash, rupees, percent, plain };
// Sizes the arrays indexed by int(Shown), so it must equal the number of enumerators; a new kind
// also needs its style set in DataStyles.
constexpr int kShownKinds = 5;

// The first index is the data row's parity, the second int(Shown). Built once through dataStyles()
// and only read afterwards.
struct DataStyles {
  std::array<std::array<XlsxStyle, kShownKinds>, 2> byRow;
  DataStyles() {
    const char* fills[2] = {"#FFFFFF", "#F8FAFC"};
    for (int zebra = 0; zebra < 2; ++zebra) {
      XlsxStyle base;
      base.fontSize = 9.5;
      base.fillColor = QString::fromLatin1(fills[zebra]);
      base.borderColor = QStringLiteral("#E2E8F0");
      auto& s = byRow[zebra];
      s[int(Shown::text)] = base;
      s[int(Shown::text)].horizontal = Align::left;
      s[int(Shown::dash)] = base;
      s[int(Shown::dash)].horizontal = Align::center;
      for (const Shown kind : {Shown::rupees, Shown::percent, Shown::plain}) {
        XlsxStyle number = base;
        number.horizontal = Align::right;
        // A "%" format shows the cell's value times 100, which is why dataCellIn stores "12.3%" as
        // 0.123.
        number.numberFormat = kind == Shown::rupees    ? QStringLiteral("₹ #,##0.00")
                              : kind == Shown::percent ? QStringLiteral("0.0%")
                                                       : QStringLiteral("#,##0.00");
        s[int(kind)] = number;
      }
    }
  }
};

const DataStyles& dataStyles() {
  static const DataStyles styles;
  return styles;
}

// "-?digits(.digits)?" and nothing else: no exponent, no hex, no "inf" or "nan", no sign "+".
bool plainDecimal(std::string_view n) {
  size_t i = 0;
  auto digit = [&n](size_t at) { return n[at] >= '0' && n[at] <= '9'; };
  if (i < n.size() && n[i] == '-') ++i;
  const size_t intStart = i;
  while (i < n.size() && digit(i)) ++i;
  // At least one digit must precede any point: "-", "" and ".5" all end here.
  if (i == intStart) return false;
  if (i == n.size()) return true;
  if (n[i] != '.') return false;
  const size_t fracStart = ++i;
  while (i < n.size() && digit(i)) ++i;
  // A point needs digits after it and nothing behind them: "5." fails the first test, "1.2.3"
  // stops at its second point and fails the other.
  return i > fracStart && i == n.size();
}

// Reads the kind back from what dataCellIn left in the cell: centred text is the dash, a format
// starting with "₹" is money, one ending in "%" a percentage. A changed format or alignment there
// must be matched here.
Shown kindOf(const GeneralCell& cell) {
  if (!cell.isNumber) return cell.horizontal == Align::center ? Shown::dash : Shown::text;
  if (cell.numberFormat.startsWith(u'₹')) return Shown::rupees;
  if (cell.numberFormat.endsWith(u'%')) return Shown::percent;
  return Shown::plain;
}

}  // namespace

bool GeneralExcelExporter::isCountColumn(const QString& header) {
  static const QSet<QString> counts = {
      QStringLiteral("Items Count"),   QStringLiteral("Bills Count"),     QStringLiteral("Total Accounts"),
      QStringLiteral("Item Count"),    QStringLiteral("Total Stock Qty"), QStringLiteral("Total Qty"),
      QStringLiteral("Qty Sold"),      QStringLiteral("Current Stock"),   QStringLiteral("Quantity"),
  };
  // The match is exact and case-sensitive once the header is trimmed.
  return counts.contains(header.trimmed());
}

GeneralCell GeneralExcelExporter::dataCell(const QString& raw, const QString& header) {
  return dataCellIn(raw, isCountColumn(header));
}

// The text is stored before any parsing, so each early return below leaves a complete text cell.
// Only a text that passes all the checks gets isNumber, a value and a format.
GeneralCell GeneralExcelExporter::dataCellIn(const QString& raw, bool countColumn) {
  GeneralCell cell;
  const QString s = raw.trimmed();
  if (s.isEmpty() || s == u'-') {
    cell.text = QStringLiteral("-");
    cell.horizontal = Align::center;
    return cell;
  }
  cell.text = s;
  const bool rupees = s.startsWith(u'₹');
  const bool percent = s.endsWith(u'%');
  if (!rupees && !percent && !countColumn) return cell;
  // The digits without "₹", "," and "%", in a buffer: a table has hundreds of thousands.
  char digits[64];
  int length = 0;
  for (const QChar c : s) {
    // Separators are dropped wherever they stand, so Indian grouping needs no special care: "₹
    // 1,23,456.50" leaves " 123456.50", whose space is trimmed below.
    if (c == u'₹' || c == u',' || c == u'%') continue;
    // Anything outside ASCII, or more than 64 characters, keeps the cell as text; the check also
    // makes the narrowing to char lossless.
    if (c.unicode() > 127 || length == int(sizeof digits)) return cell;
    digits[length++] = char(c.unicode());
  }
  int first = 0, last = length;
  while (first < last && digits[first] == ' ') ++first;
  while (last > first && digits[last - 1] == ' ') --last;
  if (!plainDecimal(std::string_view(digits + first, size_t(last - first)))) return cell;
  // A percentage is read a hundredth of its text at once ("12.3e-2"): 12.3 / 100 would carry
  // the division's binary noise (0.12300000000000001) into the cell.
  if (percent) {
    // The exponent needs three free places behind the digits; without them the cell stays text.
    if (last + 3 > int(sizeof digits)) return cell;
    std::memcpy(digits + last, "e-2", 3);
    last += 3;
  }
  double value = 0;
  // from_chars ignores the locale, so the point is the decimal separator on any PC.
  const auto [end, error] = std::from_chars(digits + first, digits + last, value);
  if (error != std::errc() || end != digits + last || !std::isfinite(value)) return cell;
  cell.isNumber = true;
  cell.horizontal = Align::right;
  if (rupees) {
    // Money is written to the paisa, by the one rounding rule of money.
    cell.number = roundTo2(value);
    cell.numberFormat = QStringLiteral("₹ #,##0.00");
  } else if (percent) {
    // Not rounded: "12.34%" is kept as 0.1234, although its format shows one decimal.
    cell.number = value;
    cell.numberFormat = QStringLiteral("0.0%");
  } else {
    // Counts and quantities, to the three decimals a quantity keeps.
    cell.number = roundTo3(value);
    cell.numberFormat = QStringLiteral("#,##0.00");
  }
  return cell;
}

QString GeneralExcelExporter::sheetName(const QString& reportName) {
  QString name = reportName;
  for (const QChar bad : {u':', u'\\', u'/', u'?', u'*', u'[', u']'}) name.replace(bad, u'_');
  name = name.trimmed();
  if (name.size() > 31) name = name.left(31);
  return name.isEmpty() ? QStringLiteral("Report") : name;
}

void GeneralExcelExporter::generateExcel(const std::optional<QString>& gstin, const QStringList& headers,
                                         const QList<ReportKpi>& kpis, const QString& period,
                                         const QString& reportName, const QList<QStringList>& rows,
                                         const QString& businessName, const QDateTime& now, XlsxWorkbook& workbook) {
  QList<int> fitted;
  for (int j = 1; j <= headers.size(); ++j) fitted << j;
  XlsxSheet& sheet = workbook.addSheet(sheetName(reportName), fitted);

  sheet.writeText(1, 1, businessName.isEmpty() ? QStringLiteral("My Business") : businessName,
                  font(15, true, "#1E3A8A"));
  const QString g = gstin ? gstin->trimmed() : QString();
  const bool withGstin = !g.isEmpty() && g != u'-';
  if (withGstin) sheet.writeText(2, 1, QStringLiteral("GSTIN: ") + *gstin, font(10, false, "#475569"));
  // The title's row, on which the rows below depend. With a GSTIN and key figures: title 3, stamp
  // 4, labels 6, values 7, header 9. With neither: title 2, stamp 3, header 5.
  const int d = withGstin ? 3 : 2;
  sheet.writeText(d, 1, reportName + QStringLiteral(" Report | Period: ") + period, font(11, true, "#0F172A"));
  sheet.writeText(d + 1, 1, QStringLiteral("Generated on: ") + formatGeneratedAt(now), font(9, false, "#64748B"));

  int headerRow = d + 3;
  if (!kpis.isEmpty()) {
    const XlsxStyle label = filled(font(9, true, "#64748B"), "#F1F5F9");
    const XlsxStyle value = filled(font(12, true, "#1E3A8A"), "#F1F5F9");
    constexpr int kMostFigures = 10;
    // Figures beyond the tenth are left out. Each takes every second column, so ten of them fill
    // columns 1, 3, 5 up to 19.
    const qsizetype shown = std::min<qsizetype>(kpis.size(), kMostFigures);
    for (qsizetype i = 0; i < shown; ++i) sheet.writeText(d + 3, int(2 * i + 1), kpis[i].label, label);
    for (qsizetype i = 0; i < shown; ++i) sheet.writeText(d + 4, int(2 * i + 1), kpis[i].value, value);
    headerRow = d + 6;
  }

  XlsxStyle header = font(10, true, "#FFFFFF");
  header.fillColor = QStringLiteral("#1E3A8A");
  header.horizontal = Align::center;
  header.vertical = Align::center;
  header.borderColor = QStringLiteral("#0F172A");
  for (qsizetype j = 0; j < headers.size(); ++j) sheet.writeText(headerRow, int(j + 1), headers[j], header);

  std::vector<bool> counts;
  // Worked out once per column and indexed like headers, which spares a set lookup for each cell.
  counts.reserve(size_t(headers.size()));
  for (const QString& h : headers) counts.push_back(isCountColumn(h));
  // The data formats are made once; a table of 100,000 rows then looks none up.
  const DataStyles& styles = dataStyles();
  std::array<std::array<XlsxFormat, kShownKinds>, 2> formats;
  for (int zebra = 0; zebra < 2; ++zebra)
    for (int kind = 0; kind < kShownKinds; ++kind)
      formats[size_t(zebra)][size_t(kind)] = workbook.format(styles.byRow[size_t(zebra)][size_t(kind)]);
  // Stands in for the cells a short row lacks, which then show as "-". Cells beyond the last
  // header are not written.
  const QString noCell;
  for (qsizetype r = 0; r < rows.size(); ++r) {
    const QStringList& cells = rows[r];
    const int sheetRow = headerRow + 1 + int(r);
    const auto& zebra = formats[size_t(r % 2)];
    for (qsizetype j = 0; j < headers.size(); ++j) {
      const GeneralCell cell = dataCellIn(j < cells.size() ? cells[j] : noCell, counts[size_t(j)]);
      const Shown kind = kindOf(cell);
      const XlsxFormat& format = zebra[size_t(kind)];
      switch (kind) {
        case Shown::rupees: sheet.writeMoney(sheetRow, int(j + 1), cell.number, format); break;
        case Shown::plain: sheet.writeQuantity(sheetRow, int(j + 1), cell.number, format); break;
        case Shown::percent: sheet.writeNumber(sheetRow, int(j + 1), cell.number, format); break;
        case Shown::text:
        case Shown::dash: sheet.writeText(sheetRow, int(j + 1), cell.text, format); break;
      }
    }
  }
}

}  // namespace zelk
