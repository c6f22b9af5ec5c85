#include "support/loaded_books.h"

#include "core/database/db_helper.h"

namespace bench_books {

LoadedBooks& loadedBooks(const Shape& shape, const QDateTime& now) {
  static LoadedBooks* books = [&] {
    auto* b = new LoadedBooks(now);
    DBHelper& helper = DBHelper::instance();
    const QString path = b->folder.path();
    helper.setDocumentsLookup([path] { return path; });
    fillCompany(helper.database(), helper.getActiveBusinessId(), shape);
    AppProvider::Services services;
    services.autoStart = false;
    services.clock = &b->clock;
    b->state = std::make_unique<AppProvider>(services);
    b->state->loadAllData(true);
    return b;
  }();
  return *books;
}

}  // namespace bench_books
