#pragma once

#include "models/invoice.h"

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
  const_iterator begin() const { return const_iterator(at_.data()); }
  const_iterator end() const { return const_iterator(at_.data() + at_.size()); }
  // A copy, for the few callers that must own or hand on a plain list.
  std::vector<Invoice> toVector() const { return std::vector<Invoice>(begin(), end()); }

  // The documents in order. The state's own bookkeeping.
  std::vector<const Invoice*>& entries() { return at_; }

 private:
  std::vector<const Invoice*> at_;
};
