#pragma once

#include <QString>

#include <utility>
#include <vector>

// A map that keeps its keys in insertion order: module rows are matched by walking the keys
// in stored order, so the first matching key decides.
template <class V>
class OrderedMap {
 public:
  using Entry = std::pair<QString, V>;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) (*this)[e.first] = e.second;
  }

  const V* find(const QString& key) const {
    for (const auto& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  V* find(const QString& key) {
    for (auto& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  bool contains(const QString& key) const { return find(key) != nullptr; }
  // Appends the key when it is new.
  V& operator[](const QString& key) {
    if (V* v = find(key)) return *v;
    entries_.emplace_back(key, V{});
    return entries_.back().second;
  }
  void remove(const QString& key) {
    std::erase_if(entries_, [&](const Entry& e) { return e.first == key; });
  }

  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  bool operator==(const OrderedMap&) const = default;

 private:
  std::vector<Entry> entries_;
};

// action ("view", "create", "edit", "share", "delete") -> allowed
using ActionPermissions = OrderedMap<bool>;
// module name -> its actions
using PermissionMap = OrderedMap<ActionPermissions>;
