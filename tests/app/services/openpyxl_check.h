/*
 * Checks a written workbook by reading it twice, once with xlsx_reader and once with openpyxl in a
 * child Python process, and comparing the two. A caller first looks for an interpreter that can
 * import openpyxl, then hands it over with a file path; the openpyxl side comes back as JSON from
 * the dump script. Sheets and cells are paired by position, so both readers must list them in the
 * same order. Mismatches are reported as GoogleTest failures, so the comparison belongs inside a
 * running test.
 */
#pragma once

// A second reader for the workbooks the application writes: openpyxl, the library tax
// practitioners' tools commonly read .xlsx files with, must see what our own reader sees.

#include "services/xlsx_reader.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace openpyxl_check {

// Debian's python with its openpyxl package (the setup script installs it); none when absent.
inline std::optional<QString> pythonWithOpenpyxl() {
  QStringList candidates = {QStringLiteral("/usr/bin/python3")};
  const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (!onPath.isEmpty()) candidates << onPath;
  for (const QString& python : candidates) {
    if (!QFileInfo(python).isExecutable()) continue;
    QProcess probe;
    probe.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    // A probe that cannot start, runs past 30 seconds, crashes or exits non-zero because the
    // import failed just passes the turn to the next candidate.
    if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
      return python;
  }
  return std::nullopt;
}

// What openpyxl reads, through tools/xlsx_dump.py.
inline QJsonArray openpyxlView(const QString& python, const QString& path) {
  QProcess dump;
  dump.start(python, {QStringLiteral(ZELK_TEST_SOURCE_DIR "/tools/xlsx_dump.py"), path});
  EXPECT_TRUE(dump.waitForFinished(60000));
  EXPECT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
  // Output that does not parse as a JSON array becomes an empty array, which then fails the
  // caller's sheet count for a workbook that has sheets.
  return QJsonDocument::fromJson(dump.readAllStandardOutput()).array();
}

// Every sheet, cell (value, type, font, fill, number format, border) and column width of
// the file alike in both readers.
inline void expectSameAsOurReader(const QString& python, const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  const std::vector<xlsx_reader::Sheet> ours = xlsx_reader::readWorkbook(file.readAll());
  const QJsonArray theirs = openpyxlView(python, path);
  // The counts must match before the loops index one list by the other's positions. A failed
  // ASSERT leaves this function only; the calling test runs on.
  ASSERT_EQ(theirs.size(), static_cast<qsizetype>(ours.size()));
  for (size_t i = 0; i < ours.size(); ++i) {
    const xlsx_reader::Sheet& sheet = ours[i];
    const QJsonObject other = theirs[static_cast<qsizetype>(i)].toObject();
    SCOPED_TRACE(sheet.name.toStdString());
    EXPECT_EQ(other["name"].toString(), sheet.name);
    const QJsonArray cells = other["cells"].toArray();
    ASSERT_EQ(cells.size(), static_cast<qsizetype>(sheet.cells.size()));
    for (qsizetype c = 0; c < cells.size(); ++c) {
      const QJsonObject o = cells[c].toObject();
      const xlsx_reader::Cell& cell = sheet.cells[static_cast<size_t>(c)];
      SCOPED_TRACE(cell.text.toStdString());
      EXPECT_EQ(o["row"].toInt(), cell.row);
      EXPECT_EQ(o["column"].toInt(), cell.column);
      if (cell.type == xlsx_reader::CellType::number) {
        EXPECT_EQ(o["type"].toString(), "number");
        EXPECT_DOUBLE_EQ(o["value"].toDouble(), cell.number);
      } else {
        EXPECT_EQ(o["type"].toString(), "text");
        EXPECT_EQ(o["value"].toString(), cell.text);
      }
      EXPECT_EQ(o["bold"].toBool(), cell.style.bold);
      EXPECT_EQ(o["size"].toDouble(), cell.style.fontSize);
      EXPECT_EQ(o["fontColor"].toString(), cell.style.fontColor);
      EXPECT_EQ(o["fill"].toString(), cell.style.fillColor);
      EXPECT_EQ(o["numberFormat"].toString(), cell.style.numberFormat);
      EXPECT_EQ(o["border"].toString(), cell.style.borderColor);
    }
    const QJsonObject widths = other["widths"].toObject();
    // The loop below walks our widths alone, so this count is what catches a column that only
    // openpyxl reports. JSON keys are text, hence the column number is turned into a string for
    // the lookup.
    EXPECT_EQ(widths.size(), sheet.columnWidths.size());
    for (auto it = sheet.columnWidths.cbegin(); it != sheet.columnWidths.cend(); ++it)
      EXPECT_DOUBLE_EQ(widths[QString::number(it.key())].toDouble(), it.value()) << "column " << it.key();
  }
}

}  // namespace openpyxl_check
