/*
 * Copies the program's arguments into strings that are valid UTF-8, testing each by a trial decode
 * whose result is dropped.
 */
#include "host/entry_arguments.h"

#include <QStringDecoder>

namespace zelk::host {

bool isValidUtf8(const std::string& text) {
  // Stateless makes a character cut off at the end count as an error instead of waiting for more
  // input.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  Q_UNUSED(decoded);
  return !decoder.hasError();
}

std::vector<std::string> collectEntryArguments(int argc, const char* const* argv) {
  std::vector<std::string> out;
  if (!argv) return out;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i] ? argv[i] : "";
    out.push_back(isValidUtf8(arg) ? arg : std::string());
  }
  return out;
}

}  // namespace zelk::host
