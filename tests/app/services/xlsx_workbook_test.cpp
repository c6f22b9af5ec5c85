/*
 * Checks that workbooks are written correctly and put in place whole or not at all. Most tests
 * fill sheets through XlsxWorkbook, commit, and then read the file back with the project's own
 * reader, or with openpyxl as a second opinion. The others break the write by a bad value, a stop
 * request or a killed process, and then compare the folder's listing and the older file's bytes.
 * Cells must be written with rows going forward, and the target changes only at commit, when a
 * temporary file is renamed over it.
 */
#include "services/xlsx_workbook.h"

#include "openpyxl_check.h"
#include "services/file_download_service.h"
#include "services/xlsx_reader.h"
#include "support/child_run.h"
#include "support/fake_platform.h"
#include "support/file_steps.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zelk {
namespace {

// A file that cannot be opened gives empty bytes, so a missing file shows up as a failed
// comparison with the expected content.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening for writing empties an existing file first. The assertion leaves only this helper, as
// googletest's fatal checks return from the function they stand in.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

XlsxStyle header() {
  XlsxStyle s;
  s.bold = true;
  s.fillColor = "#D9E1F2";
  return s;
}

XlsxStyle withFormat(const QString& format) {
  XlsxStyle s;
  s.numberFormat = format;
  return s;
}

// The quotes belong to the number format: they make the rupee sign and the space literal text
// before the grouped number.
const QString kRupeeFormat = QStringLiteral("\"₹ \"#,##0.00");
// XML 1.0 forbids the bell character but allows tab and newline, so the first must be dropped and
// the other two kept. The hex escape ends at the t of "tab"; a letter from a to f there would be
// read as part of it.
const QString kControl = QString::fromUtf8("bell\x07tab\tline\nend");

// Everything a return workbook writes, in two sheets.
void fillSample(XlsxWorkbook& book) {
  // The list names the columns whose width is fitted to their content. The second sheet lists only
  // column 2, so its column 3 gets no width.
  XlsxSheet& b2b = book.addSheet("b2b,sez,de", {1, 2, 3, 4});
  b2b.writeText(1, 1, "GSTIN of Recipient", header());
  b2b.writeText(1, 2, "Receiver’s Name", header());
  b2b.writeText(1, 3, "<&> \"quoted\"", header());
  b2b.writeText(1, 4, "₹ Invoice Value", header());
  b2b.writeText(2, 1, kControl);
  b2b.writeNumber(2, 2, 1234.5678);
  b2b.writeText(2, 3, "");
  b2b.writeNumber(2, 4, 1234.5, withFormat("#,##0.00"));
  // A row's cells in any order.
  b2b.writeNumber(3, 3, -1250, withFormat(kRupeeFormat));
  b2b.writeNumber(3, 2, 0.125, withFormat("0.0%"));
  XlsxStyle boxed;
  boxed.borderColor = "#808080";
  boxed.fontColor = "#C00000";
  boxed.fontSize = 14;
  boxed.horizontal = XlsxStyle::Align::center;
  b2b.writeText(3, 1, "boxed", boxed);
  XlsxSheet& four = book.addSheet("4", {2});
  four.writeText(1, 1, "1");
  four.writeText(1, 2, "Financial Year");
  four.writeText(1, 3, "2025-2026");
  // Rows may be skipped, here from 1 to 9, as long as they never go back; within row 9, column 3
  // is written before column 2.
  four.writeNumber(9, 3, 0, withFormat("#,##0.00"));
  four.writeText(9, 2, "A very long description of a supply that needs a wide column", header());
}

class XlsxWorkbookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop.shell.downloads = test::downloadsDir();
    desktop.shell.documents = test::documentsDir();
    // One folder per test: the tests run as parallel processes.
    folder = test::outputDir() + "/xlsx_workbook_" +
             QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run left behind, since the tests compare the folder's full listing.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
  }
  // Hidden files are listed too, so a temporary file with a leading dot cannot go unnoticed.
  QStringList filesIn(const QString& dir) const {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  }
  test::ScopedDesktop desktop;
  test::ScopedFakePlatform platform;
  QString folder;
};

TEST_F(XlsxWorkbookTest, OurReaderReadsWhatWasWritten) {
  const QString path = folder + "/sample.xlsx";
  XlsxWorkbook book(path);
  fillSample(book);
  XlsxSheet& extra = book.addSheet("extra", {1, 2, 3});
  // Rows count from one, so 0 means that nothing has been written yet.
  EXPECT_EQ(extra.lastRow(), 0);
  // Numbers are measured as shown: "₹ -1,250.00", "12.5%", "1234.5678".
  extra.writeNumber(2, 1, -1250, withFormat(kRupeeFormat));
  extra.writeNumber(2, 2, 0.125, withFormat("0.0%"));
  extra.writeNumber(2, 3, 1234.5678);
  // The fitted width is the number of shown characters plus 2. The rupee sign, the space, the
  // minus and the comma count as well, which makes 11 for the first column.
  EXPECT_DOUBLE_EQ(extra.fittedWidth(1), 11 + 2);
  EXPECT_DOUBLE_EQ(extra.fittedWidth(2), 5 + 2);
  EXPECT_DOUBLE_EQ(extra.fittedWidth(3), 9 + 2);
  EXPECT_EQ(extra.firstRow(), 2);
  EXPECT_EQ(extra.lastColumn(), 3);
  book.commit();
  // Checked while the workbook object still exists: commit itself must have turned the temporary
  // file into the target.
  EXPECT_EQ(filesIn(folder), QStringList({"sample.xlsx"}));

  const std::vector<xlsx_reader::Sheet> sheets = xlsx_reader::readWorkbook(readAll(path));
  ASSERT_EQ(sheets.size(), 3u);
  EXPECT_EQ(sheets[0].name, "b2b,sez,de");
  EXPECT_EQ(sheets[1].name, "4");
  const xlsx_reader::Sheet& s = sheets[0];
  ASSERT_TRUE(s.at(1, 2));
  EXPECT_EQ(s.at(1, 2)->text, "Receiver’s Name");
  EXPECT_EQ(s.at(1, 3)->text, "<&> \"quoted\"");
  EXPECT_TRUE(s.at(1, 1)->style.bold);
  EXPECT_EQ(s.at(1, 1)->style.fillColor, "#D9E1F2");
  EXPECT_EQ(s.at(2, 1)->text, QString::fromUtf8("belltab\tline\nend"));
  EXPECT_EQ(s.at(2, 2)->type, xlsx_reader::CellType::number);
  EXPECT_DOUBLE_EQ(s.at(2, 2)->number, 1234.5678);
  EXPECT_EQ(s.at(2, 3), nullptr);  // an empty text is no value
  EXPECT_EQ(s.at(2, 4)->style.numberFormat, "#,##0.00");
  EXPECT_EQ(s.at(3, 2)->style.numberFormat, "0.0%");
  EXPECT_EQ(s.at(3, 3)->style.numberFormat, kRupeeFormat);
  EXPECT_DOUBLE_EQ(s.at(3, 3)->number, -1250);
  const XlsxStyle& boxed = s.at(3, 1)->style;
  EXPECT_EQ(boxed.borderColor, "#808080");
  EXPECT_EQ(boxed.fontColor, "#C00000");
  EXPECT_EQ(boxed.fontSize, 14);
  EXPECT_EQ(boxed.horizontal, XlsxStyle::Align::center);
  // Fitted: the widest shown text of each column, bold a tenth wider.
  EXPECT_NEAR(s.columnWidths.value(3), 12 * 1.1 + 2, 1);
  EXPECT_NEAR(s.columnWidths.value(1), 18 * 1.1 + 2, 1);  // the bold header beats "boxed" at 14 pt
  // The description has 60 characters and is bold, so the column must be at least 66 wide.
  EXPECT_GE(sheets[1].columnWidths.value(2), 60 * 1.1);
  EXPECT_FALSE(sheets[1].columnWidths.contains(3));
}

// Sums of amounts carry binary noise (976.1900000000002, 0.30000000000000004): money is
// written as the paisa's own value, a quantity as its thousandth's, other numbers as they are.
TEST_F(XlsxWorkbookTest, MoneyAndQuantitiesAreWrittenToTheirPlacesAndOtherNumbersAsTheyAre) {
  enum class Kind { money, quantity, number };
  const struct {
    Kind kind;
    double value;
    double written;
  } cases[] = {
      {Kind::money, 976.1900000000002, 976.19},
      {Kind::money, 84.73999999999998, 84.74},
      {Kind::money, 9542.799999999997, 9542.8},
      {Kind::money, 0.125, 0.13},
      {Kind::money, -100.875, -100.88},
      {Kind::quantity, 0.1 + 0.2, 0.3},
      {Kind::quantity, 2.0006, 2.001},
      {Kind::quantity, 12.5, 12.5},
      {Kind::number, 0.25, 0.25},
      {Kind::number, 18, 18},
  };
  const QString path = folder + "/places.xlsx";
  {
    XlsxWorkbook book(path);
    XlsxSheet& sheet = book.addSheet("places");
    int row = 0;
    for (const auto& c : cases) {
      ++row;
      switch (c.kind) {
        case Kind::money: sheet.writeMoney(row, 1, c.value); break;
        case Kind::quantity: sheet.writeQuantity(row, 1, c.value); break;
        case Kind::number: sheet.writeNumber(row, 1, c.value); break;
      }
    }
    book.commit();
  }
  const xlsx_reader::Sheet s = xlsx_reader::readWorkbook(readAll(path)).at(0);
  int row = 0;
  for (const auto& c : cases) {
    ASSERT_NE(s.at(++row, 1), nullptr);
    // Compared exactly on purpose: a tolerance would accept the very noise that the rounding has
    // to remove.
    EXPECT_EQ(s.at(row, 1)->number, c.written) << row;
  }
}

TEST_F(XlsxWorkbookTest, OpenpyxlReadsTheSameAsOurReader) {
  const std::optional<QString> python = openpyxl_check::pythonWithOpenpyxl();
  if (!python) {
    // Under CI a missing openpyxl is a failure, so the cross-check cannot drop out unnoticed
    // there; elsewhere the test is merely skipped.
    if (qEnvironmentVariable("CI") == QLatin1String("true")) FAIL() << "python3-openpyxl is missing under CI";
    GTEST_SKIP() << "python3-openpyxl is not installed (scripts/setup.sh installs it); workbooks not cross-read";
  }
  const QString path = folder + "/cross.xlsx";
  XlsxWorkbook book(path);
  fillSample(book);
  book.commit();

  openpyxl_check::expectSameAsOurReader(*python, path);
}

TEST_F(XlsxWorkbookTest, AnEarlierRowIsRefused) {
  XlsxWorkbook book(folder + "/rows.xlsx");
  XlsxSheet& sheet = book.addSheet("Sheet1");
  sheet.writeText(5, 2, "five");
  // Going back to an earlier column of the current row is allowed; only going back to an earlier
  // row throws.
  sheet.writeText(5, 1, "same row, earlier column");
  EXPECT_THROW(sheet.writeText(3, 1, "three"), XlsxError);
  // The refused cell spoils the whole workbook. A caller that swallowed the first error still
  // cannot put an incomplete file in place.
  EXPECT_THROW(book.commit(), XlsxError);
  EXPECT_FALSE(QFileInfo::exists(folder + "/rows.xlsx"));
}

// A value spreadsheet programs reject fails the export; the older file stays, nothing is left.
TEST_F(XlsxWorkbookTest, ANonFiniteNumberFailsTheWriteAndKeepsTheOlderFile) {
  const QString exportFolder = FileDownloadService::exportFolder();
  ASSERT_TRUE(QDir().mkpath(exportFolder));
  writeFile(exportFolder + "/GSTR1_Report_This_Month.xlsx", "older");
  for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    try {
      FileDownloadService::downloadWorkbook("GSTR1_Report_This_Month.xlsx", [&](XlsxWorkbook& book) {
        XlsxSheet& sheet = book.addSheet("b2b");
        sheet.writeText(1, 1, "Taxable Value");
        // Row 2, column 3 is cell C2, the place the error message must name so that the user can
        // find the value.
        sheet.writeNumber(2, 3, bad);
      });
      ADD_FAILURE() << "the write was taken";
    } catch (const XlsxError& e) {
      EXPECT_NE(QString::fromUtf8(e.what()).indexOf("Sheet \"b2b\", cell C2"), -1) << e.what();
    }
    EXPECT_EQ(readAll(exportFolder + "/GSTR1_Report_This_Month.xlsx"), "older");
    EXPECT_EQ(filesIn(exportFolder), QStringList({"GSTR1_Report_This_Month.xlsx"}));
  }
  // The folder is shown to the user only after a successful export.
  EXPECT_TRUE(desktop.shell.revealed.isEmpty());
}

// A stop asked for while the cells are written, or after them while nothing is in place yet,
// ends the workbook with the older file as it was and nothing beside it.
TEST_F(XlsxWorkbookTest, AStopAskedForKeepsTheOlderFileAndLeavesNothingBeside) {
  const QString target = folder + "/GSTR1_Report_Mar_2026.xlsx";
  // The first pass asks for the stop at row 1500, with half the rows still to come. The second
  // writes all 3000 rows and asks just before commit.
  for (const bool whileWriting : {true, false}) {
    SCOPED_TRACE(whileWriting ? "while writing" : "before the rename");
    writeFile(target, "older");
    // Shared between the test and the workbook: the test sets the stop flag, and the workbook
    // counts the cells it has written.
    auto progress = std::make_shared<XlsxProgress>();
    try {
      XlsxWorkbook book(target);
      book.watchWith(progress);
      XlsxSheet& sheet = book.addSheet("b2b");
      for (int row = 1; row <= 3000; ++row) {
        if (whileWriting && row == 1500) progress->stop = true;
        sheet.writeNumber(row, 1, row);
      }
      // The second pass always gets here. The first may have been stopped inside the loop already;
      // the test accepts the exception from either place.
      EXPECT_GT(progress->cells.load(), 0);
      progress->stop = true;
      book.commit();
      ADD_FAILURE() << "the workbook was put in place";
    } catch (const XlsxStopped&) {
    }
    // The exception has left the try block, so the workbook is already destroyed and its temporary
    // file must be gone with it.
    EXPECT_EQ(readAll(target), "older");
    EXPECT_EQ(filesIn(folder), QStringList({"GSTR1_Report_Mar_2026.xlsx"}));
  }
}

TEST_F(XlsxWorkbookTest, DownloadWorkbookReplacesTheFileAndShowsIt) {
  const QString exportFolder = FileDownloadService::exportFolder();
  ASSERT_TRUE(QDir().mkpath(exportFolder));
  writeFile(exportFolder + "/Sale_Report_This_Month.xlsx", "older");
  const QString path = FileDownloadService::downloadWorkbook("Sale_Report_This_Month.xlsx", fillSample);
  EXPECT_EQ(path, exportFolder + "/Sale_Report_This_Month.xlsx");
  // Two readable sheets prove that the plain bytes "older" were replaced, not kept.
  EXPECT_EQ(xlsx_reader::readWorkbook(readAll(path)).size(), 2u);
  EXPECT_EQ(filesIn(exportFolder), QStringList({"Sale_Report_This_Month.xlsx"}));
  EXPECT_EQ(desktop.shell.revealed, QStringList({path}));
  // A name with path separators is refused as a bad argument, not as a workbook error, so it
  // cannot lead out of the export folder.
  EXPECT_THROW(FileDownloadService::downloadWorkbook("../escape.xlsx/", fillSample), std::invalid_argument);
}

TEST_F(XlsxWorkbookTest, LibraryErrorsCarryItsTextAndLeaveNothing) {
  {
    XlsxWorkbook book(folder + "/names.xlsx");
    try {
      // Excel limits sheet names to 31 characters, and the message has to mention that number.
      book.addSheet("a name far longer than thirty-one characters");
      ADD_FAILURE() << "the name was taken";
    } catch (const XlsxError& e) {
      EXPECT_NE(QString::fromUtf8(e.what()).indexOf("31"), -1) << e.what();
    }
  }
  {
    XlsxWorkbook book(folder + "/long.xlsx");
    XlsxSheet& sheet = book.addSheet("s");
    // Excel holds at most 32,767 characters in a cell, so 40,000 must be refused rather than cut
    // short.
    EXPECT_THROW(sheet.writeText(1, 1, QString(40000, u'x')), XlsxError);
  }
  // Both workbooks went out of scope without a commit, so their temporary files must have been
  // removed.
  EXPECT_TRUE(filesIn(folder).isEmpty());
  // A missing folder is reported on construction, before any cell has been written.
  EXPECT_THROW(XlsxWorkbook(folder + "/no/such/folder/x.xlsx"), XlsxError);
}

// The workbook's bytes are on the disk before its name replaces the older file, and the new
// name is on the disk before the export says it is saved.
TEST_F(XlsxWorkbookTest, TheFileIsSyncedBeforeItsRenameAndTheFolderAfter) {
  const QString target = folder + "/synced.xlsx";
  XlsxWorkbook book(target);
  fillSample(book);
  // Recording starts after the cells are filled, so the list holds only the steps taken by commit.
  test::file_steps::startRecording();
  book.commit();
  const auto steps = test::file_steps::stopRecording();
  const int renamed = test::file_steps::find(steps, "rename", "/synced.xlsx");
  ASSERT_GE(renamed, 0);
  // The rename step records the name being moved, which is how the test learns what the temporary
  // file is called.
  const std::string temporary = steps[static_cast<size_t>(renamed)].path;
  bool fileSynced = false;
  for (int i = 0; i < renamed; ++i) {
    const auto& step = steps[static_cast<size_t>(i)];
    // Only a sync of that very file counts, not one of a folder, and the loop ends at the rename
    // because a later sync would not protect the content.
    fileSynced = fileSynced || (step.call == "sync" && !step.folder && step.path == temporary);
  }
  EXPECT_TRUE(fileSynced) << "the temporary file is synced before the rename";
  // The canonical path resolves symbolic links, so that the folder's name can match the one
  // recorded.
  EXPECT_TRUE(test::file_steps::folderSyncedBetween(steps, QFileInfo(folder).canonicalFilePath().toStdString(), renamed));
}

// Carries the target path from the crash test to its child process, which has no other access to
// the fixture's folder.
constexpr const char* kChildTargetVariable = "ZELK_XLSX_TARGET";

// Run only inside the child that the crash test starts: writes a workbook until the crash
// point ends it.
TEST(XlsxWorkbookChild, DISABLED_WritesAWorkbook) {
  // Must come before the commit, because it sets the crash point from the environment and the
  // rename happens in there.
  test::file_steps::killAtFromEnvironment();
  XlsxWorkbook book(QString::fromLocal8Bit(std::getenv(kChildTargetVariable)));
  fillSample(book);
  book.commit();
}

// An export that died before its rename leaves its temporary file: the next export of the
// same file removes it, and one another workbook is still writing stays.
TEST_F(XlsxWorkbookTest, AnExportKilledBeforeItsRenameLeavesNothingAfterTheNext) {
  const QString target = folder + "/GSTR1.xlsx";
  writeFile(target, "older");
  // The child gets its target and its crash point through the environment. It is killed at the
  // rename, after the temporary file has been written.
  const int status = test::runChildTests("XlsxWorkbookChild.*", {{kChildTargetVariable, target.toStdString()},
                                                                 {test::file_steps::kKillAtVariable, "rename:/GSTR1.xlsx"}});
  ASSERT_TRUE(test::killedAtItsCrashPoint(status)) << "the export never came to its rename";
  EXPECT_EQ(readAll(target), "older");
  // The untouched target and the dead child's temporary file.
  ASSERT_EQ(filesIn(folder).size(), 2) << filesIn(folder).join(", ").toStdString();

  // Aims at the same target but is never committed. Its temporary file belongs to a live writer,
  // so the cleanup has to tell it from the dead one.
  XlsxWorkbook other(folder + "/GSTR1.xlsx");  // still writing while the next one starts
  {
    XlsxWorkbook next(target);
    fillSample(next);
    next.commit();
  }
  EXPECT_EQ(xlsx_reader::readWorkbook(readAll(target)).size(), 2u);
  // Three files here would mean that the dead child's temporary was left behind; one would mean
  // that the open workbook had lost its own.
  EXPECT_EQ(filesIn(folder).size(), 2) << "the file and the temporary of the workbook still open";
  EXPECT_TRUE(filesIn(folder).contains("GSTR1.xlsx"));
}

}  // namespace
}  // namespace zelk
