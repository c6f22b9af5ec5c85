#pragma once

#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

namespace zelk {

// How a cell looks; one workbook format is made per distinct style. Colours are "#RRGGBB",
// empty for the default; an empty number format is the general one.
struct XlsxStyle {
  enum class Align { none, left, center, right, top, bottom };

  bool bold = false;
  double fontSize = 11;
  QString fontColor;
  QString fillColor;
  QString numberFormat;
  Align horizontal = Align::none;
  Align vertical = Align::none;
  // A thin border of this colour on all four sides; none when empty.
  QString borderColor;

  bool operator==(const XlsxStyle&) const = default;
};

// A write the workbook refused: the text names the sheet and cell, or carries the writer
// library's own message.
class XlsxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The write stopped because it was asked to (XlsxProgress::stop); the workbook is discarded.
class XlsxStopped : public XlsxError {
 public:
  using XlsxError::XlsxError;
};

// Shared between a workbook written on a worker and the thread that watches it: the cells
// written so far, and a request to stop, seen at the next cells or before the file is put in
// place.
struct XlsxProgress {
  std::atomic<qint64> cells{0};
  std::atomic<bool> stop{false};
};

class XlsxWorkbook;

// A style already made into a format of one workbook, for sheets written cell by cell in bulk:
// writing with it looks nothing up. Valid only for the workbook that made it.
class XlsxFormat {
 public:
  XlsxFormat() = default;

  // How numbers under the format are shown, read once from its code.
  struct Shape {
    bool general = true;
    bool percent = false;
    bool grouped = false;
    int places = 0;
    int fixedLength = 0;  // prefix and suffix characters
  };

 private:
  friend class XlsxWorkbook;
  friend class XlsxSheet;
  void* format_ = nullptr;
  double fontSize_ = 11;
  bool bold_ = false;
  Shape shape_;
};

// One worksheet. Rows are written in ascending order (a row's cells in any order), so a sheet
// of any size is streamed to disk instead of held in memory; a write to an earlier row throws.
// Rows and columns are 1-based.
class XlsxSheet {
 public:
  // Control characters other than tab and line breaks are left out: XML cannot hold them.
  void writeText(int row, int column, const QString& text, const XlsxStyle& style = {});
  // A number that is not finite is refused: spreadsheet programs reject such a file as damaged.
  void writeNumber(int row, int column, double value, const XlsxStyle& style = {});
  // The same with a format the workbook made beforehand.
  void writeText(int row, int column, const QString& text, const XlsxFormat& format);
  void writeNumber(int row, int column, double value, const XlsxFormat& format);
  // An amount of money, written rounded to the paisa by the one rounding rule of money.
  void writeMoney(int row, int column, double value, const XlsxStyle& style = {});
  void writeMoney(int row, int column, double value, const XlsxFormat& format);
  // A quantity, written rounded to three decimals by the same rule.
  void writeQuantity(int row, int column, double value, const XlsxStyle& style = {});
  void writeQuantity(int row, int column, double value, const XlsxFormat& format);

  const QString& name() const { return name_; }
  // The used range: 0 while the sheet is empty.
  int firstRow() const { return firstRow_; }
  int lastRow() const { return lastRow_; }
  int firstColumn() const { return firstColumn_; }
  int lastColumn() const { return lastColumn_; }
  // The width a fitted column gets, in character units; 0 for a column not fitted or empty.
  double fittedWidth(int column) const;

 private:
  friend class XlsxWorkbook;
  XlsxSheet(XlsxWorkbook& book, void* worksheet, QString name, QList<int> fittedColumns);
  void place(int row, int column);
  void measure(int column, qsizetype shownLength, double fontSize, bool bold);
  void applyWidths();
  void putText(int row, int column, const QString& text, void* format, double fontSize, bool bold);
  void putNumber(int row, int column, double value, void* format, double fontSize, bool bold,
                 const XlsxFormat::Shape& shape);

  XlsxWorkbook& book_;
  void* worksheet_;
  QString name_;
  QList<int> fitted_;
  std::vector<double> widths_;  // by fitted column index
  std::vector<int> slotOf_;     // by column: its index in fitted_, or -1
  int currentRow_ = 0;
  int firstRow_ = 0, lastRow_ = 0, firstColumn_ = 0, lastColumn_ = 0;
};

// A workbook written for one target file: it is built in a temporary file in the target's
// folder, and commit() puts it in place of the target. Dropped or failed before that, the
// temporary file is removed and the target stays as it was.
class XlsxWorkbook {
 public:
  // Throws XlsxError when the folder cannot take the temporary file.
  explicit XlsxWorkbook(const QString& targetPath);
  ~XlsxWorkbook();
  XlsxWorkbook(const XlsxWorkbook&) = delete;
  XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

  // Appends a sheet; the columns named (1-based) get widths that fit the texts written in them.
  XlsxSheet& addSheet(const QString& name, const QList<int>& fittedColumns = {});
  // The format of `style` in this workbook, for the XlsxFormat writes.
  XlsxFormat format(const XlsxStyle& style);
  // Writes the file and renames it over the target. Throws XlsxError, and leaves the target
  // untouched, when writing failed or an earlier write was refused; XlsxStopped when the
  // watcher asked to stop before the rename.
  void commit();
  // Counts the cells written into `progress` and stops when it asks to.
  void watchWith(std::shared_ptr<XlsxProgress> progress);

  const QString& targetPath() const { return target_; }

  // Removes the temporary files that workbooks of `targetName` (any workbook when empty) in
  // `folder` left when their run ended before the rename; those this program is writing stay.
  static void removeStaleTemporaries(const QString& folder, const QString& targetName = {});

 private:
  friend class XlsxSheet;
  void* formatFor(const XlsxStyle& style);
  void fail(const QString& why);
  void discard();
  void count();
  void throwIfStopped();

  QString target_;
  QString temporary_;
  void* workbook_ = nullptr;
  std::vector<std::unique_ptr<XlsxSheet>> sheets_;
  std::vector<std::pair<XlsxStyle, void*>> formats_;
  QString failure_;
  bool committed_ = false;
  std::shared_ptr<XlsxProgress> progress_;
  qint64 cells_ = 0;
};

}  // namespace zelk
