#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelk {

// Where a text goes as it is made, so that a text of hundreds of megabytes is never held whole:
// a file, an upload's body, a count. It gathers the pieces in a buffer of its own and hands them
// on a buffer at a time, and at flush.
class TextSink {
 public:
  virtual ~TextSink() = default;
  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;

  // Takes the next piece. Throws what its place throws when that refuses the text (a full disk).
  void write(std::string_view text);
  // How many bytes it has taken.
  std::uint64_t size() const { return placed_ + buffer_.size(); }
  // Forgets what it took after the first `size` bytes. False, taking nothing back, when part of
  // that has already gone where it cannot be recalled.
  bool cutBackTo(std::uint64_t size);
  // Hands on what it holds. Throws as write does.
  void flush();

 protected:
  // `bufferBytes` 0: every piece goes straight on.
  explicit TextSink(std::size_t bufferBytes);
  // Puts the next bytes in their place; throws when the place refuses them.
  virtual void place(const char* data, std::size_t size) = 0;
  // Takes back what was placed after the first `size` bytes; false when the place cannot.
  virtual bool unplace(std::uint64_t size);

 private:
  std::string buffer_;
  std::size_t bufferBytes_;
  std::uint64_t placed_ = 0;
};

// The text appended to a string the caller holds (a std::string or a QByteArray).
template <class Text>
class AppendingSink final : public TextSink {
 public:
  explicit AppendingSink(Text& out) : TextSink(0), out_(out), start_(static_cast<std::uint64_t>(out.size())) {}

 private:
  void place(const char* data, std::size_t size) override {
    out_.append(data, static_cast<decltype(out_.size())>(size));
  }
  bool unplace(std::uint64_t size) override {
    out_.resize(static_cast<decltype(out_.size())>(start_ + size));
    return true;
  }
  Text& out_;
  std::uint64_t start_;
};

// Only the length of the text: nothing of it is kept.
class CountingSink final : public TextSink {
 public:
  CountingSink() : TextSink(0) {}

 private:
  void place(const char*, std::size_t) override {}
  bool unplace(std::uint64_t) override { return true; }
};

}  // namespace zelk
