#pragma once

#include "core/utils/clock.h"
#include "providers/app_provider.h"
#include "support/books_generator.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <memory>

namespace bench_books {

// A state whose clock stands still at `now`: the generator's documents are dated 2024, so a
// benchmark's "This Month" is a month the books fill.
class FixedClock final : public zelk::Clock {
 public:
  explicit FixedClock(const QDateTime& now) : nowMs_(now.toMSecsSinceEpoch()) {}
  std::int64_t nowMs() const override { return nowMs_; }
  std::int64_t steadyMs() const override { return 0; }

 private:
  std::int64_t nowMs_;
};

// One company of `shape` in a temporary documents folder, loaded into a state without its
// start-up work.
struct LoadedBooks {
  explicit LoadedBooks(const QDateTime& now) : clock(now) {}
  QTemporaryDir folder;
  FixedClock clock;
  std::unique_ptr<AppProvider> state;
};

// Built on the first call of a program and kept for its whole run; later calls return the
// same books whatever they ask.
LoadedBooks& loadedBooks(const Shape& shape, const QDateTime& now);

// The shared books (DBHelper's) moved to a temporary documents folder and filled with one
// company of `shape`, their log folded into the file, on the first call of a program; later
// calls change nothing.
void fillSharedBooksOnce(const Shape& shape);

}  // namespace bench_books
