/*
 * Gathers small pieces in a buffer and passes them to place when the buffer is full or flushed.
 * placed_ grows only after place returns, so bytes it refused by throwing are not counted as
 * placed.
 */
#include "core/utils/text_sink.h"

namespace zelk {

TextSink::TextSink(std::size_t bufferBytes) : bufferBytes_(bufferBytes) { buffer_.reserve(bufferBytes); }

bool TextSink::unplace(std::uint64_t) { return false; }

void TextSink::write(std::string_view text) {
  if (buffer_.size() + text.size() <= bufferBytes_) {
    buffer_.append(text);
    return;
  }
  flush();
  if (text.size() < bufferBytes_) {
    buffer_.append(text);
    return;
  }
  // A piece larger than the buffer goes on as it is, not copied first.
  place(text.data(), text.size());
  placed_ += text.size();
}

void TextSink::flush() {
  if (buffer_.empty()) return;
  place(buffer_.data(), buffer_.size());
  placed_ += buffer_.size();
  buffer_.clear();
}

bool TextSink::cutBackTo(std::uint64_t size) {
  if (size >= this->size()) return size == this->size();
  // With 100 bytes placed and 20 buffered, a cut to 110 just shortens the buffer to 10; a cut to
  // 90 needs unplace.
  if (size >= placed_) {
    buffer_.resize(static_cast<std::size_t>(size - placed_));
    return true;
  }
  if (!unplace(size)) return false;
  buffer_.clear();
  placed_ = size;
  return true;
}

}  // namespace zelk
