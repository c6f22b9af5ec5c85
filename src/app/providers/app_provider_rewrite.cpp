#include "providers/app_provider.h"

#include "core/utils/run_on_worker.h"

#include <QPointer>

void AppProvider::rewriteBooksBeside(std::function<RowMap()> rewrite, std::function<void(const RowMap&)> done) {
  const bool wasReading = readingBooks();
  ++rewritingBooks_;
  if (!wasReading) emit readingBooksChanged();
  QPointer<AppProvider> self(this);
  auto finish = [self, done](const RowMap& result) {
    if (!self) return;
    --self->rewritingBooks_;
    if (!self->readingBooks()) emit self->readingBooksChanged();
    if (done) done(result);
  };
  zelk::runOnWorker<RowMap>(this, std::move(rewrite), [self, finish](RowMap result) {
    if (!self) return;
    if (!result.is_object() || result.value("success", false) != true) {
      finish(result);
      return;
    }
    // The window's lists are those of the books before: writes wait until the new ones are in.
    self->loadAllData(true, [finish, result] { finish(result); });
  });
}
