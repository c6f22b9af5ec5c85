// The loyalty page over 10,000 customers: a keystroke in the customers search.
#include "core/database/db_helper.h"
#include "providers/app_provider.h"
#include "screens/loyalty/loyalty_points_screen.h"
#include "support/books_generator.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Page {
  QTemporaryDir folder;
  std::unique_ptr<AppProvider> state;
  std::unique_ptr<zelk::LoyaltyPointsScreen> screen;
};

// Built on the first call and kept for the whole process: the Page is never deleted, so its
// widgets are not torn down after main()'s QApplication has gone.
Page& page() {
  static Page* page = [] {
    auto* p = new Page;
    DBHelper& helper = DBHelper::instance();
    const QString path = p->folder.path();
    helper.setDocumentsLookup([path] { return path; });
    sql::Connection& db = helper.database();
    bench_books::Shape shape;
    shape.documents = 1000;
    shape.parties = 10000;
    bench_books::fillCompany(db, helper.getActiveBusinessId(), shape);
    // Points run from 0 to 96: id 100 gets 3 and id 97 gets 0. This has to come before
    // loadAllData(), which reads the books into the state.
    db.execute("UPDATE parties SET type = 'customer', loyaltyPoints = id % 97");
    AppProvider::Services services;
    services.autoStart = false;
    p->state = std::make_unique<AppProvider>(services);
    p->state->loadAllData(true);
    p->screen = std::make_unique<zelk::LoyaltyPointsScreen>(*p->state, zelk::LoyaltyPointsScreen::Services{});
    p->screen->resize(1280, 800);
    p->screen->show();
    QApplication::processEvents();
    return p;
  }();
  return *page;
}

void BM_CustomerSearchKeystroke(benchmark::State& state) {
  Page& p = page();
  const QString texts[] = {"party 12", "party 1"};
  int i = 0;
  for (auto _ : state) {
    // The two texts alternate, so each pass changes the search instead of setting the text it
    // already has.
    p.screen->setSearchText(texts[i++ % 2]);
    QApplication::processEvents();
    benchmark::DoNotOptimize(p.screen->customers().size());
  }
  state.counters["customers"] = double(p.state->parties().size());
}

}  // namespace

BENCHMARK(BM_CustomerSearchKeystroke)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // The 0 keeps a platform already set in the environment. Qt reads the variable when QApplication
  // is constructed, so it has to be set first.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
