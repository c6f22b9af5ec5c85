#pragma once

#include <concepts>
#include <optional>
#include <utility>

// Marks a copyWith argument that empties an optional field.
struct ClearField {
  explicit constexpr ClearField() = default;
};
inline constexpr ClearField clearField{};

// The copyWith argument of an optional field: left out it keeps the field, given a value it
// replaces it, given `clearField` it empties it (editors clear a party, notes, an expiry).
template <class T>
class Patch {
 public:
  Patch() = default;
  Patch(ClearField) : kind_(Kind::Clear) {}
  template <class U>
    requires std::constructible_from<T, U&&> && (!std::same_as<std::remove_cvref_t<U>, ClearField>) &&
             (!std::same_as<std::remove_cvref_t<U>, Patch>)
  Patch(U&& value) : kind_(Kind::Set), value_(T(std::forward<U>(value))) {}

  // The field becomes exactly `value`: set when it holds one, emptied when it does not (an
  // editor handing over what its optional input holds).
  static Patch to(const std::optional<T>& value) { return value ? Patch(*value) : Patch(clearField); }

  std::optional<T> applyTo(const std::optional<T>& current) const {
    switch (kind_) {
      case Kind::Keep: return current;
      case Kind::Clear: return std::nullopt;
      case Kind::Set: break;
    }
    return value_;
  }

 private:
  enum class Kind { Keep, Clear, Set };
  Kind kind_ = Kind::Keep;
  std::optional<T> value_;
};

// A plain field: a given value replaces it, a missing one keeps it.
template <class T>
T keepOr(const std::optional<T>& given, const T& current) {
  return given ? *given : current;
}
