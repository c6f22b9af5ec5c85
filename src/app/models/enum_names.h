#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

// Enumerations are stored by value name and read back by exact comparison, in declared order;
// a name that matches none reads as the enumeration's fixed default.
namespace enum_names {

template <class E, std::size_t N>
QString nameOf(const std::array<const char*, N>& names, E value) {
  const auto index = static_cast<std::size_t>(value);
  return index < N ? QString::fromLatin1(names[index]) : QString();
}

template <class E, std::size_t N>
E fromName(const std::array<const char*, N>& names, const std::optional<QString>& name, E fallback) {
  if (!name) return fallback;
  for (std::size_t i = 0; i < N; ++i)
    if (*name == QLatin1String(names[i])) return static_cast<E>(i);
  return fallback;
}

}  // namespace enum_names
