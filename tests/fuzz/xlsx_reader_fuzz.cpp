// libFuzzer target for the workbook reader: an .xlsx archive from outside (an import, a file a
// user picked). Build and run: scripts/fuzz.sh xlsx_reader [seconds]
#include "services/xlsx_reader.h"

#include "fuzz/fuzz_quiet.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool silenced = (zelk::fuzz::silenceLog(), true);
  (void)silenced;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    for (const xlsx_reader::Sheet& sheet : xlsx_reader::readWorkbook(bytes)) {
      // Every cell is found again where it says it is, inside the rows the sheet lists.
      for (const xlsx_reader::Cell& cell : sheet.cells) {
        if (cell.row < 1 || cell.column < 1 || cell.row > sheet.lastRow) __builtin_trap();
        if (!sheet.at(cell.row, cell.column)) __builtin_trap();
      }
      if (sheet.at(0, 0) || sheet.at(-1, 1)) __builtin_trap();
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
