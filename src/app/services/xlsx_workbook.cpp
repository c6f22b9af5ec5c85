/*
 * Builds an .xlsx workbook through libxlsxwriter in a hidden temporary file beside the target and
 * swaps it in on commit. Each cell write passes a position check that keeps rows ascending, goes
 * to the library, and widens the column's measured width if that column is fitted. Sheets report
 * refusals to their workbook, which remembers the first one, so a commit after a caught error
 * still fails. Commit sets the widths, closes the library's workbook, syncs and renames; failing
 * before the rename discards the temporary file. A process-wide, locked set of live temporary
 * paths keeps the cleanup of leftovers away from files still being written.
 */
#include "services/xlsx_workbook.h"

#include "core/utils/durable_file.h"
#include "utils/money_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace zelk {

namespace {

// The grid of the xlsx format, whose last cell is XFD1048576. The checks against these limits come
// before the casts to the library's row and column types.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr double kMaxWidth = 255;

lxw_worksheet* sheetOf(void* p) { return static_cast<lxw_worksheet*>(p); }
lxw_workbook* bookOf(void* p) { return static_cast<lxw_workbook*>(p); }

// Base 26 without a zero digit: A is 1 and Z is 26, hence the c - 1 in both the remainder and the
// division. Column 28 gives B, then (28 - 1) / 26 = 1 gives A in front: "AB". Zero or a negative
// column gives an empty string.
QString columnLetters(int column) {
  QString letters;
  for (int c = column; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
  return letters;
}

QString cellName(int row, int column) { return columnLetters(column) + QString::number(row); }

// Takes the hex digits with or without the leading "#". Text that does not parse becomes black
// instead of failing the write; callers skip empty colours, so those keep the library's default.
lxw_color_t colorOf(const QString& hex) {
  bool ok = false;
  const uint value = QStringView(hex).mid(hex.startsWith(u'#') ? 1 : 0).toUInt(&ok, 16);
  return ok ? static_cast<lxw_color_t>(value) : static_cast<lxw_color_t>(LXW_COLOR_BLACK);
}

// How a number format shows numbers: quoted literals as they are, "%" scaling by 100, the
// places after the point and the grouping comma from the digit placeholders.
XlsxFormat::Shape shapeOf(const QString& format) {
  // For the format "Rs "#,##0.00 with Rs and its space in quotes, the prefix is 3 characters and
  // the digits are "#,##0.00". The point is at index 5 of 8, so places is 8 - 5 - 1 = 2, the comma
  // before it sets grouped, and fixedLength is 3.
  XlsxFormat::Shape shape;
  if (format.isEmpty() || format.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) return shape;
  shape.general = false;
  QString prefix, suffix, digits;
  bool inQuote = false;
  for (const QChar c : format) {
    if (c == u'"') {
      inQuote = !inQuote;
      continue;
    }
    // A quoted digit or comma is literal text, so it must not count as a placeholder. Literals go
    // to the prefix until the first placeholder is met and to the suffix after it.
    if (inQuote || !(c == u'0' || c == u'#' || c == u',' || c == u'.'))
      (digits.isEmpty() ? prefix : suffix) += c;
    else
      digits += c;
  }
  shape.percent = prefix.contains(u'%') || suffix.contains(u'%');
  const qsizetype point = digits.indexOf(u'.');
  shape.places = point < 0 ? 0 : static_cast<int>(digits.size() - point - 1);
  shape.grouped = digits.left(point < 0 ? digits.size() : point).contains(u',');
  shape.fixedLength = static_cast<int>(prefix.size() + suffix.size());
  return shape;
}

// The length of what a spreadsheet program shows for the number under the format: what a
// fitted column is measured by. Laid out in a buffer, since a sheet measures every number.
qsizetype shownLength(double value, const XlsxFormat::Shape& shape) {
  // Enough for the 309 integer digits of the largest double with a usual number of places. If a
  // format asks for more, to_chars reports an error and QString does the layout.
  char buffer[400];
  if (shape.general) {
    // The bound also keeps the cast to long long in range. 1234567 measures 7 this way; 1234.5
    // goes through the ten-digit form below and measures 6.
    if (value == std::trunc(value) && std::abs(value) < 1e11) {
      const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
      return error == std::errc() ? end - buffer : 1;
    }
    return QString::number(value, 'g', 10).size();
  }
  // The program shows a zero without its sign.
  const double shown = value == 0 ? 0.0 : (shape.percent ? value * 100 : value);
  // Under "0.0%" the value 0.256 is laid out as 25.6, four characters, and the percent sign in
  // fixedLength makes it 5.
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, shown, std::chars_format::fixed, shape.places);
  if (error != std::errc()) return QString::number(shown, 'f', shape.places).size() + shape.fixedLength;
  qsizetype length = end - buffer;
  if (shape.grouped) {
    // The sign is skipped so that it does not count as a digit. -1234567.5 under "#,##0.00" is
    // laid out as "-1234567.50", 11 characters; its 7 integer digits take (7 - 1) / 3 = 2 commas,
    // so 13. Without a point the search stops at the end of the number.
    const char* digits = buffer + (buffer[0] == '-' ? 1 : 0);
    const char* point = std::find(digits, static_cast<const char*>(end), '.');
    length += (point - digits - 1) / 3;
  }
  return length + shape.fixedLength;
}

// XML cannot carry control characters other than tab and line breaks; the library would write
// them as "_x0007_" escapes, which some readers decode and others show as written. They mean
// nothing in a cell, so they are left out.
QString withoutControlCharacters(const QString& text) {
  const auto control = [](QChar c) {
    return (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c.unicode() == 0xFFFE ||
           c.unicode() == 0xFFFF;
  };
  // Most text has nothing to drop, so it is returned without building a second string.
  if (std::none_of(text.begin(), text.end(), control)) return text;
  QString out;
  out.reserve(text.size());
  for (const QChar c : text)
    if (!control(c)) out += c;
  return out;
}

}  // namespace

// ---- Sheet ----------------------------------------------------------------------------

XlsxSheet::XlsxSheet(XlsxWorkbook& book, void* worksheet, QString name, QList<int> fittedColumns)
    : book_(book), worksheet_(worksheet), name_(std::move(name)), fitted_(std::move(fittedColumns)),
      widths_(fitted_.size(), 0.0) {
  // Turns the list of fitted columns into a direct lookup, since a search per cell would be slow
  // on large sheets. The list {3, 1, 3} gives slotOf_ = {-1, 1, -1, 0}: a repeated column keeps
  // its first slot, and the later slot stays at width 0, which applyWidths() skips.
  for (qsizetype i = 0; i < fitted_.size(); ++i) {
    const int column = fitted_[i];
    if (column >= 1 && column <= kMaxColumns) {
      if (static_cast<int>(slotOf_.size()) <= column) slotOf_.resize(static_cast<size_t>(column) + 1, -1);
      if (slotOf_[static_cast<size_t>(column)] < 0) slotOf_[static_cast<size_t>(column)] = static_cast<int>(i);
    }
  }
}

// The gate for text and number writes alike: it must run before the library call, because rows
// already streamed to disk cannot be revisited. Equal rows pass, so a row's cells may come in any
// order. fail() throws, so the range fields below are updated for accepted positions only.
void XlsxSheet::place(int row, int column) {
  if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns || row < currentRow_) {
    // A row or column below 1 has no letter-and-number name, so it is reported in the form R0C5.
    const QString cell =
        row >= 1 && column >= 1 ? cellName(row, column) : QStringLiteral("R%1C%2").arg(row).arg(column);
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
      book_.fail(QStringLiteral("Sheet \"%1\", cell %2: outside the sheet").arg(name_, cell));
    book_.fail(QStringLiteral("Sheet \"%1\", cell %2: row %3 was written after row %4; rows go in ascending order")
                   .arg(name_, cell)
                   .arg(row)
                   .arg(currentRow_));
  }
  if (book_.progress_) book_.count();
  currentRow_ = row;
  if (firstRow_ == 0) firstRow_ = row;
  lastRow_ = row;
  // Columns may arrive in any order, so both ends need comparing; rows only ascend, so the newest
  // is the last and the first is set once.
  firstColumn_ = firstColumn_ == 0 ? column : std::min(firstColumn_, column);
  lastColumn_ = std::max(lastColumn_, column);
}

// Widens the column to its longest content so far, scaled from the 11-point default. Eight
// characters in bold 14 point give 8 * 14 / 11 * 1.1, about 11.2, plus 2 of padding: 13.2. Empty
// content is ignored, so a column without any shown text keeps width 0 and is left at the
// program's default.
void XlsxSheet::measure(int column, qsizetype shownLength, double fontSize, bool bold) {
  if (column >= static_cast<int>(slotOf_.size()) || shownLength == 0) return;
  const int at = slotOf_[static_cast<size_t>(column)];
  if (at < 0) return;
  double width = static_cast<double>(shownLength) * fontSize / 11.0;
  if (bold) width *= 1.1;
  widths_[static_cast<size_t>(at)] = std::max(widths_[static_cast<size_t>(at)], std::min(kMaxWidth, width + 2));
}

void XlsxSheet::putText(int row, int column, const QString& written, void* format, double fontSize, bool bold) {
  place(row, column);
  const QString text = withoutControlCharacters(written);
  const QByteArray utf8 = text.toUtf8();
  // The library counts rows and columns from 0. place() has already checked the range, so the
  // subtraction cannot go below zero.
  const lxw_error error =
      worksheet_write_string(sheetOf(worksheet_), static_cast<lxw_row_t>(row - 1), static_cast<lxw_col_t>(column - 1),
                             utf8.constData(), static_cast<lxw_format*>(format));
  if (error != LXW_NO_ERROR)
    book_.fail(QStringLiteral("Sheet \"%1\", cell %2: %3").arg(name_, cellName(row, column), lxw_strerror(error)));
  measure(column, text.size(), fontSize, bold);
}

void XlsxSheet::putNumber(int row, int column, double value, void* format, double fontSize, bool bold,
                          const XlsxFormat::Shape& shape) {
  // Checked before place(), so a refused number neither moves the current row nor enters the used
  // range.
  if (!std::isfinite(value))
    book_.fail(QStringLiteral("Sheet \"%1\", cell %2: the number %3 is not finite")
                   .arg(name_, cellName(row, column), QString::number(value)));
  place(row, column);
  const lxw_error error = worksheet_write_number(sheetOf(worksheet_), static_cast<lxw_row_t>(row - 1),
                                                 static_cast<lxw_col_t>(column - 1), value,
                                                 static_cast<lxw_format*>(format));
  if (error != LXW_NO_ERROR)
    book_.fail(QStringLiteral("Sheet \"%1\", cell %2: %3").arg(name_, cellName(row, column), lxw_strerror(error)));
  // measure() makes the same test, but its argument would be computed first; testing here spares
  // laying out numbers in columns that are not fitted.
  if (column < static_cast<int>(slotOf_.size()) && slotOf_[static_cast<size_t>(column)] >= 0)
    measure(column, shownLength(value, shape), fontSize, bold);
}

void XlsxSheet::writeText(int row, int column, const QString& text, const XlsxStyle& style) {
  putText(row, column, text, book_.formatFor(style), style.fontSize, style.bold);
}

void XlsxSheet::writeNumber(int row, int column, double value, const XlsxStyle& style) {
  // A number that putNumber() is about to refuse should not add a format to the workbook.
  void* format = std::isfinite(value) ? book_.formatFor(style) : nullptr;
  putNumber(row, column, value, format, style.fontSize, style.bold, shapeOf(style.numberFormat));
}

void XlsxSheet::writeText(int row, int column, const QString& text, const XlsxFormat& format) {
  putText(row, column, text, format.format_, format.fontSize_, format.bold_);
}

void XlsxSheet::writeNumber(int row, int column, double value, const XlsxFormat& format) {
  // The shape was read from the format code when the format was made, whereas the style overload
  // parses the code again for each number.
  putNumber(row, column, value, format.format_, format.fontSize_, format.bold_, format.shape_);
}

void XlsxSheet::writeMoney(int row, int column, double value, const XlsxStyle& style) {
  // Rounding comes before the write, so the stored value itself is rounded, not just its display,
  // and the width is measured from the same number.
  writeNumber(row, column, roundTo2(value), style);
}

void XlsxSheet::writeMoney(int row, int column, double value, const XlsxFormat& format) {
  writeNumber(row, column, roundTo2(value), format);
}

void XlsxSheet::writeQuantity(int row, int column, double value, const XlsxStyle& style) {
  writeNumber(row, column, roundTo3(value), style);
}

void XlsxSheet::writeQuantity(int row, int column, double value, const XlsxFormat& format) {
  writeNumber(row, column, roundTo3(value), format);
}

double XlsxSheet::fittedWidth(int column) const {
  const qsizetype at = fitted_.indexOf(column);
  return at < 0 ? 0 : widths_[static_cast<size_t>(at)];
}

// Runs from commit(), once the last cell has been measured and before the workbook is closed,
// since closing writes the column widths out.
void XlsxSheet::applyWidths() {
  for (qsizetype i = 0; i < fitted_.size(); ++i) {
    if (widths_[i] <= 0) continue;
    const auto col = static_cast<lxw_col_t>(fitted_[i] - 1);
    worksheet_set_column(sheetOf(worksheet_), col, col, widths_[i], nullptr);
  }
}

// ---- Workbook -------------------------------------------------------------------------

namespace {

// The temporaries of the workbooks this program is writing now; any other of their names is
// one an interrupted run left behind.
std::mutex liveTemporariesLock;
// Callers hold liveTemporariesLock for as long as they use the returned set.
QSet<QString>& liveTemporaries() {
  static QSet<QString> live;
  return live;
}

// Takes the lock itself, so it must not be called by code that already holds it: std::mutex is not
// recursive.
void forgetTemporary(const QString& path) {
  std::lock_guard lock(liveTemporariesLock);
  liveTemporaries().remove(path);
}

}  // namespace

void XlsxWorkbook::removeStaleTemporaries(const QString& folder, const QString& targetName) {
  const QString pattern = QStringLiteral(".") + (targetName.isEmpty() ? QStringLiteral("*") : targetName) +
                          QStringLiteral(".??????.tmp");
  std::lock_guard lock(liveTemporariesLock);
  for (const QFileInfo& entry : QDir(folder).entryInfoList({pattern}, QDir::Files | QDir::Hidden)) {
    if (liveTemporaries().contains(entry.absoluteFilePath())) continue;
    QFile::remove(entry.absoluteFilePath());
  }
}

XlsxWorkbook::XlsxWorkbook(const QString& targetPath) : target_(QFileInfo(targetPath).absoluteFilePath()) {
  const QFileInfo target(target_);
  // What an export of the same file left when its run ended before the rename.
  removeStaleTemporaries(target.absolutePath(), target.fileName());
  // In the target's own folder, so that the final rename stays within one file system.
  QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                           QStringLiteral(".XXXXXX.tmp"));
  // QTemporaryFile serves only to reserve a unique name. The file has to outlive this object, and
  // it is closed so that the library can open it by path.
  temporary.setAutoRemove(false);
  if (!temporary.open())
    throw XlsxError(("Cannot write in " + target.absolutePath() + ": " + temporary.errorString()).toStdString());
  temporary_ = temporary.fileName();
  temporary.close();
  {
    std::lock_guard lock(liveTemporariesLock);
    liveTemporaries().insert(QFileInfo(temporary_).absoluteFilePath());
  }
  lxw_workbook_options options{};
  // Rows go to disk as they are written, so a sheet's size never sits in memory.
  options.constant_memory = LXW_TRUE;
  workbook_ = workbook_new_opt(QFile::encodeName(temporary_).constData(), &options);
  if (!workbook_) {
    QFile::remove(temporary_);
    throw XlsxError(("Cannot start a workbook in " + target.absolutePath()).toStdString());
  }
}

XlsxWorkbook::~XlsxWorkbook() {
  // After a failed commit() this may be a second discard(), which finds no workbook and no path
  // and does nothing.
  if (!committed_) discard();
}

void XlsxWorkbook::discard() {
  // Closing is how the library releases its memory, but it also writes the file out. It therefore
  // comes before the removal; the other way round would leave a file behind.
  if (workbook_) workbook_close(bookOf(workbook_));
  workbook_ = nullptr;
  if (!temporary_.isEmpty()) {
    QFile::remove(temporary_);
    forgetTemporary(QFileInfo(temporary_).absoluteFilePath());
  }
  temporary_.clear();
}

// Cells are counted only while a watcher is set, so those written earlier are not in the total.
void XlsxWorkbook::watchWith(std::shared_ptr<XlsxProgress> progress) { progress_ = std::move(progress); }

void XlsxWorkbook::count() {
  // Told in steps, so the watcher's reads cost the writer nothing.
  constexpr qint64 kStep = 1024;
  // With 2500 cells the watcher sees 1024, then 2048, and the exact 2500 when commit() stores the
  // total. A stop during writing is likewise noticed at these steps. progress_ must be set;
  // place() checks it.
  if (++cells_ % kStep != 0) return;
  progress_->cells.store(cells_, std::memory_order_relaxed);
  throwIfStopped();
}

void XlsxWorkbook::throwIfStopped() {
  if (!progress_ || !progress_->stop.load(std::memory_order_relaxed)) return;
  // Recorded as a failure too, so a caller that catches the exception and then calls commit()
  // cannot publish a partial workbook.
  if (failure_.isEmpty()) failure_ = QStringLiteral("stopped");
  throw XlsxStopped("The workbook was stopped before it was written");
}

// Never returns, and callers rely on that to skip the rest of their work. The first reason is
// kept, as later ones may merely follow from it.
void XlsxWorkbook::fail(const QString& why) {
  if (failure_.isEmpty()) failure_ = why;
  throw XlsxError(why.toStdString());
}

XlsxSheet& XlsxWorkbook::addSheet(const QString& name, const QList<int>& fittedColumns) {
  if (!workbook_) fail(QStringLiteral("The workbook was already written"));
  const QByteArray utf8 = name.toUtf8();
  const lxw_error invalid = workbook_validate_sheet_name(bookOf(workbook_), utf8.constData());
  if (invalid != LXW_NO_ERROR) fail(QStringLiteral("Sheet \"%1\": %2").arg(name, lxw_strerror(invalid)));
  lxw_worksheet* sheet = workbook_add_worksheet(bookOf(workbook_), utf8.constData());
  if (!sheet) fail(QStringLiteral("Sheet \"%1\" could not be added").arg(name));
  for (const int column : fittedColumns)
    if (column < 1 || column > kMaxColumns) fail(QStringLiteral("Sheet \"%1\": no column %2").arg(name).arg(column));
  // Sheets are held by pointer, so the references handed out stay valid as the list grows. The
  // constructor is private to this class and its friends, which rules out std::make_unique.
  sheets_.push_back(std::unique_ptr<XlsxSheet>(new XlsxSheet(*this, sheet, name, fittedColumns)));
  return *sheets_.back();
}

XlsxFormat XlsxWorkbook::format(const XlsxStyle& style) {
  if (!workbook_) fail(QStringLiteral("The workbook was already written"));
  XlsxFormat f;
  f.format_ = formatFor(style);
  f.fontSize_ = style.fontSize;
  f.bold_ = style.bold;
  f.shape_ = shapeOf(style.numberFormat);
  return f;
}

// Returns the library's format for a style, making it on first use. A default style gives null,
// which the library takes as no format. The scan compares whole styles one after another, which
// suits a handful of them; bulk writes avoid it through XlsxFormat. The pointers belong to the
// library's workbook and end with it.
void* XlsxWorkbook::formatFor(const XlsxStyle& style) {
  if (style == XlsxStyle{}) return nullptr;
  for (const auto& [known, format] : formats_)
    if (known == style) return format;
  lxw_format* f = workbook_add_format(bookOf(workbook_));
  if (style.bold) format_set_bold(f);
  if (style.fontSize != 11) format_set_font_size(f, style.fontSize);
  if (!style.fontColor.isEmpty()) format_set_font_color(f, colorOf(style.fontColor));
  if (!style.fillColor.isEmpty()) {
    // A solid pattern is painted in the foreground colour, so the fill colour goes there and not
    // in the background.
    format_set_pattern(f, LXW_PATTERN_SOLID);
    format_set_fg_color(f, colorOf(style.fillColor));
  }
  if (!style.numberFormat.isEmpty()) format_set_num_format(f, style.numberFormat.toUtf8().constData());
  // Both switches read the same enum. A value of the other axis, such as top here or left below,
  // falls to the default and sets nothing; center is valid in both and maps to a different
  // constant in each.
  switch (style.horizontal) {
    case XlsxStyle::Align::left: format_set_align(f, LXW_ALIGN_LEFT); break;
    case XlsxStyle::Align::center: format_set_align(f, LXW_ALIGN_CENTER); break;
    case XlsxStyle::Align::right: format_set_align(f, LXW_ALIGN_RIGHT); break;
    default: break;
  }
  switch (style.vertical) {
    case XlsxStyle::Align::top: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
    case XlsxStyle::Align::center: format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
    case XlsxStyle::Align::bottom: format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM); break;
    default: break;
  }
  if (!style.borderColor.isEmpty()) {
    format_set_border(f, LXW_BORDER_THIN);
    format_set_border_color(f, colorOf(style.borderColor));
  }
  formats_.emplace_back(style, f);
  return f;
}

void XlsxWorkbook::commit() {
  if (!failure_.isEmpty()) {
    discard();
    throw XlsxError(("The workbook was not written: " + failure_).toStdString());
  }
  if (!workbook_) throw XlsxError("The workbook was already written");
  // Asked before closing, to spare the packing. discard() goes first because throwIfStopped()
  // leaves by exception.
  if (progress_ && progress_->stop) {
    discard();
    throwIfStopped();
  }
  if (progress_) progress_->cells.store(cells_, std::memory_order_relaxed);
  for (const auto& sheet : sheets_) sheet->applyWidths();
  const lxw_error error = workbook_close(bookOf(workbook_));
  // The library frees the workbook even when closing fails, so the pointer is cleared before the
  // error check; otherwise discard() would close it twice.
  workbook_ = nullptr;
  if (error != LXW_NO_ERROR) {
    discard();
    throw XlsxError(("Cannot write " + target_ + ": " + QString::fromUtf8(lxw_strerror(error))).toStdString());
  }
  // The bytes are on the disk before rename() puts the new file in place of the old one in one
  // step, and the new name is on the disk before the export is said to be saved.
  if (!syncFileAt(temporary_)) {
    discard();
    throw XlsxError(("Cannot write " + target_ + " to the disk").toStdString());
  }
  // Packing is the longest step; a stop asked for meanwhile still keeps the old file.
  if (progress_ && progress_->stop) {
    discard();
    throwIfStopped();
  }
  if (std::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(target_).constData()) != 0) {
    // Read before discard(), whose file operations can overwrite errno.
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    discard();
    throw XlsxError(("Cannot write " + target_ + ": " + why).toStdString());
  }
  forgetTemporary(QFileInfo(temporary_).absoluteFilePath());
  temporary_.clear();
  // Set before the folder sync: the new file already stands in place of the target, so an error
  // from the sync leaves the destructor nothing to undo.
  committed_ = true;
  if (!syncFolderOf(target_)) throw XlsxError(("Cannot write " + target_ + " to the disk").toStdString());
}

}  // namespace zelk
