// The snapshot push's body against the full JSON export of the same books: 100,000 documents
// of 5 lines in two companies. The push body is pulled the way the transfer pulls it (16 KB at a
// time into a buffer that is then dropped), so the figures are the body's making and its peak
// memory without the network.
#include "core/database/db_helper.h"
#include "models/business.h"
#include "services/cloud_snapshot_body.h"
#include "support/books_generator.h"
#include "support/process_memory.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kDocuments = 100000;

struct Books {
  std::unique_ptr<QTemporaryDir> folder;
  qint64 second = 0;
};

Books& books() {
  static Books b = [] {
    Books made;
    made.folder = std::make_unique<QTemporaryDir>();
    const QString path = made.folder->path();
    DBHelper& helper = DBHelper::instance();
    helper.closeDatabase();
    helper.setDocumentsLookup([path] { return path; });
    sql::Connection& db = helper.database();
    Business other;
    other.name = QStringLiteral("Second Company");
    other.phone = QStringLiteral("9000000002");
    made.second = helper.insertBusiness(other);
    bench_books::Shape shape;
    shape.documents = kDocuments / 2;
    shape.linesPerDocument = 5;
    shape.paymentsPerTen = 0;
    bench_books::fillCompany(db, helper.getActiveBusinessId(), shape);
    bench_books::fillCompany(db, made.second, shape);
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    return made;
  }();
  return b;
}

// Peak resident memory since the last reset, in bytes.
long long peakBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      long long kb = 0;
      status >> kb;
      return kb * 1024;
    }
  }
  return 0;
}
long long residentBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long long kb = 0;
      status >> kb;
      return kb * 1024;
    }
  }
  return 0;
}
using bench_memory::resetPeak;

// The push's arrangement: every company's lists (with the money rows of its documents) in
// "business"."allBusinesses", again in "businesses", and the primary company's once more at the
// top.
std::shared_ptr<CloudSnapshotBody> pushBody(const QString& path, qint64 first, qint64 second) {
  auto body = std::make_shared<CloudSnapshotBody>(path);
  using List = CloudSnapshotBody::List;
  auto entries = [&] {
    body->appendText("[");
    for (qint64 id : {first, second}) {
      if (id != first) body->appendText(",");
      body->appendText("{\"business\":{},\"parties\":");
      body->appendList(List::parties, id);
      body->appendText(",\"items\":");
      body->appendList(List::items, id);
      body->appendText(",\"invoices\":");
      body->appendList(List::documents, id);
      body->appendText(",\"paymentLinks\":");
      body->appendList(List::paymentLinks, id);
      body->appendText(",\"cashRows\":");
      body->appendList(List::cashRows, id);
      body->appendText(",\"bankRows\":");
      body->appendList(List::bankRows, id);
      body->appendText("}");
    }
    body->appendText("]");
  };
  body->appendText("{\"business\":{\"allBusinesses\":");
  entries();
  body->appendText("},\"businesses\":");
  entries();
  body->appendText(",\"parties\":");
  body->appendList(List::parties, first);
  body->appendText(",\"items\":");
  body->appendList(List::items, first);
  body->appendText(",\"invoices\":");
  body->appendList(List::documents, first);
  body->appendText("}");
  return body;
}

void BM_PushBody(benchmark::State& state) {
  Books& b = books();
  DBHelper& helper = DBHelper::instance();
  const QString path = QString::fromStdString(helper.database().path());
  const qint64 first = helper.getActiveBusinessId();
  long long bytes = 0, peak = 0;
  for (auto _ : state) {
    const long long before = residentBytes();
    resetPeak();
    auto body = pushBody(path, first, b.second);
    char buffer[16384];
    bytes = 0;
    while (const size_t n = body->read(buffer, sizeof buffer)) bytes += static_cast<long long>(n);
    body.reset();
    peak = peakBytes() - before;
  }
  state.counters["body_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak_above_MB"] = static_cast<double>(peak) / 1e6;
}
BENCHMARK(BM_PushBody)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExportFullDatabaseJson(benchmark::State& state) {
  books();
  long long bytes = 0, peak = 0;
  for (auto _ : state) {
    const long long before = residentBytes();
    resetPeak();
    const QString text = DBHelper::instance().exportFullDatabaseJson();
    bytes = text.size();
    peak = peakBytes() - before;
  }
  state.counters["text_Mchars"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak_above_MB"] = static_cast<double>(peak) / 1e6;
}
BENCHMARK(BM_ExportFullDatabaseJson)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
