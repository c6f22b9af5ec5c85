// libFuzzer target for the import of parties and items from the file the user picks: text lines
// in any of the encodings read, or a workbook's first sheet when the bytes are an .xlsx archive.
// Build and run: scripts/fuzz.sh csv_import [seconds]
#include "services/csv_transfer_service.h"

#include "fuzz/fuzz_quiet.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace {

// Every line is counted once: kept as a record or named as skipped.
template <typename Record>
void check(const csv_transfer::ParsedImport<Record>& parsed, size_t lines) {
  if (parsed.records.size() + parsed.skipped.size() > lines + 1) __builtin_trap();
  for (const csv_transfer::SkippedLine& s : parsed.skipped)
    if (s.line < 1 || s.reason.isEmpty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool silenced = (zelk::fuzz::silenceLog(), true);
  (void)silenced;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  // A workbook that cannot be read is refused with a message; nothing else may be thrown.
  try {
    const std::vector<csv_transfer::SourceRow> rows = csv_transfer::readRows(bytes);
    check(csv_transfer::parseParties(bytes), rows.size());
    check(csv_transfer::parseItems(bytes), rows.size());
  } catch (const std::runtime_error&) {
  }
  return 0;
}
