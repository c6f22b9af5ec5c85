#pragma once

#include "models/invoice.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

// Documents in a fixed order without copies: the state owns each document once and hands out
// views of it (all documents, those of one kind). A view is valid until the state changes;
// the state keeps its views in step with its documents.
class DocumentView {
 public:
  using value_type = Invoice;
  using size_type = std::size_t;

  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Invoice;
    using difference_type = std::ptrdiff_t;
    using pointer = const Invoice*;
    using reference = const Invoice&;

    const_iterator() = default;
    explicit const_iterator(const Invoice* const* at) : at_(at) {}
    reference operator*() const { return **at_; }
    pointer operator->() const { return *at_; }
    reference operator[](difference_type n) const { return *at_[n]; }
    const_iterator& operator++() { ++at_; return *this; }
    const_iterator operator++(int) { const_iterator before = *this; ++at_; return before; }
    const_iterator& operator--() { --at_; return *this; }
    const_iterator operator--(int) { const_iterator before = *this; --at_; return before; }
    const_iterator& operator+=(difference_type n) { at_ += n; return *this; }
    const_iterator& operator-=(difference_type n) { at_ -= n; return *this; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.at_ - b.at_; }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.at_ == b.at_; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.at_ <=> b.at_; }

   private:
    const Invoice* const* at_ = nullptr;
  };
  using iterator = const_iterator;

  DocumentView() = default;

  size_type size() const { return at_.size(); }
  bool empty() const { return at_.empty(); }
  const Invoice& operator[](size_type n) const { return *at_[n]; }
  const Invoice& front() const { return *at_.front(); }
  const Invoice& back() const { return *at_.back(); }
  const_iterator begin() const { return const_iterator(at_.begin()); }
  const_iterator end() const { return const_iterator(at_.end()); }
  // A copy, for the few callers that must own or hand on a plain list.
  std::vector<Invoice> toVector() const { return std::vector<Invoice>(begin(), end()); }

  // The documents in order, with room kept before the first one: a new document is mostly
  // the newest and is shown first, and taking it in must not move the 100,000 behind it.
  class Entries {
   public:
    using iterator = const Invoice**;
    using const_iterator = const Invoice* const*;

    iterator begin() { return at_.data() + head_; }
    iterator end() { return at_.data() + at_.size(); }
    const_iterator begin() const { return at_.data() + head_; }
    const_iterator end() const { return at_.data() + at_.size(); }
    const Invoice* const* data() const { return begin(); }
    size_type size() const { return at_.size() - head_; }
    bool empty() const { return size() == 0; }
    const Invoice* operator[](size_type n) const { return at_[head_ + n]; }
    const Invoice* front() const { return at_[head_]; }
    const Invoice* back() const { return at_.back(); }

    void clear() {
      at_.clear();
      head_ = 0;
    }
    void reserve(size_type n) { at_.reserve(head_ + n); }
    void push_back(const Invoice* document) { at_.push_back(document); }
    // The nearer end of the list moves to make the place.
    iterator insert(iterator place, const Invoice* document) {
      const size_type index = static_cast<size_type>(place - begin());
      if (index >= size() / 2) {
        at_.insert(at_.begin() + static_cast<std::ptrdiff_t>(head_ + index), document);
        return begin() + index;
      }
      if (head_ == 0) makeRoomBefore();
      --head_;
      std::move(begin() + 1, begin() + 1 + index, begin());
      at_[head_ + index] = document;
      return begin() + index;
    }
    iterator erase(iterator place) {
      const size_type index = static_cast<size_type>(place - begin());
      if (index >= size() / 2) {
        at_.erase(at_.begin() + static_cast<std::ptrdiff_t>(head_ + index));
        return begin() + index;
      }
      std::move_backward(begin(), begin() + index, begin() + index + 1);
      at_[head_++] = nullptr;
      return begin() + index;
    }

   private:
    void makeRoomBefore() {
      const size_type room = std::max<size_type>(64, size() / 8);
      at_.insert(at_.begin(), room, nullptr);
      head_ = room;
    }

    std::vector<const Invoice*> at_;
    size_type head_ = 0;
  };

  // The state's own bookkeeping.
  Entries& entries() { return at_; }

 private:
  Entries at_;
};
