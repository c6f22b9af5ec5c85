#pragma once

#include <QSharedData>
#include <QString>

#include <optional>
#include <type_traits>
#include <utility>

// A text that may be absent, held in one pointer; it reads as std::optional<QString> does.
// A document carries fifteen such texts (addresses, terms, references, its identity) and most
// documents lack most of them: std::optional<QString> spends 32 bytes on each even when empty,
// which at 100,000 documents is the larger part of the documents' memory.
// Copies share one text (reads hand the same one to every row that repeats it); a text is
// never changed in place, only replaced. An empty text is a value, not none: a field emptied
// by the user stays apart from one never filled.
class OptionalText {
 public:
  OptionalText() = default;
  OptionalText(std::nullopt_t) {}
  OptionalText(const QString& text) : d_(new Node(text)) {}
  OptionalText(QString&& text) : d_(new Node(std::move(text))) {}
  OptionalText(const std::optional<QString>& text) : d_(text ? new Node(*text) : nullptr) {}
  OptionalText(std::optional<QString>&& text) : d_(text ? new Node(std::move(*text)) : nullptr) {}

  OptionalText& operator=(std::nullopt_t) {
    d_.reset();
    return *this;
  }

  bool has_value() const { return bool(d_); }
  explicit operator bool() const { return bool(d_); }
  // Undefined when none, as for std::optional.
  const QString& operator*() const { return d_->text; }
  const QString* operator->() const { return &d_->text; }
  // Throws std::bad_optional_access when none.
  const QString& value() const {
    if (!d_) throw std::bad_optional_access();
    return d_->text;
  }
  template <class U>
  QString value_or(U&& fallback) const {
    return d_ ? d_->text : QString(std::forward<U>(fallback));
  }
  void reset() { d_.reset(); }

  operator std::optional<QString>() const { return d_ ? std::optional<QString>(d_->text) : std::nullopt; }

  // Whether both hold one text object (a read shares equal texts), not merely equal ones.
  bool sharesTextWith(const OptionalText& other) const { return d_ && d_ == other.d_; }

  friend bool operator==(const OptionalText& a, const OptionalText& b) {
    if (a.d_ == b.d_) return true;
    return a.d_ && b.d_ && a.d_->text == b.d_->text;
  }
  friend bool operator==(const OptionalText& a, std::nullopt_t) { return !a.d_; }
  // Any text QString compares with: a QString, a literal, a QLatin1String.
  template <class U>
    requires std::is_convertible_v<const U&, QString>
  friend bool operator==(const OptionalText& a, const U& b) {
    return a.d_ && a.d_->text == b;
  }
  friend bool operator==(const OptionalText& a, const std::optional<QString>& b) { return b ? a == *b : !a.d_; }

 private:
  struct Node : QSharedData {
    explicit Node(const QString& t) : text(t) {}
    explicit Node(QString&& t) : text(std::move(t)) {}
    QString text;
  };
  QExplicitlySharedDataPointer<const Node> d_;
};
