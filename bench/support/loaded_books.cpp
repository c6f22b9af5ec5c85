/*
 * Two ways to set up generated books through the one DBHelper: loadedBooks also loads them into an
 * AppProvider, while fillSharedBooksOnce leaves only the database filled. Each does its work in a
 * static's initializer, so it runs once per program.
 */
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

void fillSharedBooksOnce(const Shape& shape) {
  static const bool made = [&] {
    static QTemporaryDir folder;
    const QString path = folder.path();
    DBHelper& helper = DBHelper::instance();
    // Closed before the folder changes, so that the next database() call opens the books in the
    // new place.
    helper.closeDatabase();
    helper.setDocumentsLookup([path] { return path; });
    sql::Connection& db = helper.database();
    fillCompany(db, helper.getActiveBusinessId(), shape);
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    return true;
  }();
  (void)made;
}

}  // namespace bench_books
