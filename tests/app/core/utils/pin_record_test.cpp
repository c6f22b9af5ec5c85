/*
 * PIN records are made, damaged and compared here to pin down which text may verify a PIN. A
 * record is four parts joined by '$': scheme, round count, salt and hash, and matching reads the
 * count from the record itself. The last test runs the same work through the asynchronous calls,
 * which need a running event loop to deliver their answer and a living context object to receive
 * it.
 */
#include "core/utils/pin_record.h"

#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Cheap records: the count is part of the record, so the check works the same at any count.
constexpr int kCheap = 10;

// Replaces one part of a record and leaves the rest alone; index must be 0 to 3 for a full record.
QString withPart(const QString& record, int index, const std::function<QString(QString)>& change) {
  QStringList parts = record.split('$');
  parts[index] = change(parts[index]);
  return parts.join('$');
}

// Swaps in another valid base64 letter, so the text still decodes, but to different bytes. The
// text must not be empty.
QString flipFirstChar(QString text) {
  text[0] = text[0] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
  return text;
}

TEST(PinRecord, TwoRecordsOfOnePinDifferAndBothVerifyWithoutHoldingThePin) {
  const QString first = PinRecord::make("1234", kCheap);
  const QString second = PinRecord::make("1234", kCheap);
  EXPECT_NE(first, second) << "each record has its own salt";
  EXPECT_FALSE(first.contains("1234"));
  EXPECT_TRUE(first.startsWith("pbkdf2_sha256$10$"));
  for (const QString& record : {first, second}) {
    EXPECT_TRUE(PinRecord::matches(record, "1234"));
    EXPECT_TRUE(PinRecord::matches("  " + record + "\n", "1234")) << "stored text may carry blanks";
    EXPECT_FALSE(PinRecord::matches(record, "1235"));
    EXPECT_FALSE(PinRecord::matches(record, ""));
  }
}

TEST(PinRecord, TheDefaultCountIsTheStrongOne) {
  EXPECT_TRUE(PinRecord::make("0000").startsWith("pbkdf2_sha256$200000$"));
}

TEST(PinRecord, AnyChangedPartOrUnknownFormNeverMatches) {
  // Each case departs from this valid record or its form. "+10" has the same value as the true
  // count, so its spelling alone must be refused, and a hash cut to 20 characters must not pass as
  // a matching prefix.
  const QString record = PinRecord::make("1234", kCheap);
  const struct {
    const char* what;
    QString record;
  } cases[] = {
      {"salt changed", withPart(record, 2, flipFirstChar)},
      {"hash changed", withPart(record, 3, flipFirstChar)},
      {"count changed", withPart(record, 1, [](QString) { return QStringLiteral("11"); })},
      {"count zero", withPart(record, 1, [](QString) { return QStringLiteral("0"); })},
      {"count huge", withPart(record, 1, [](QString) { return QStringLiteral("2000000000"); })},
      {"count with sign", withPart(record, 1, [](QString) { return QStringLiteral("+10"); })},
      {"other scheme", withPart(record, 0, [](QString) { return QStringLiteral("pbkdf2_sha1"); })},
      {"salt not base64", withPart(record, 2, [](QString) { return QStringLiteral("***"); })},
      {"hash cut short", withPart(record, 3, [](QString h) { return h.left(20); })},
      {"missing part", record.section('$', 0, 2)},
      {"the PIN in the clear", QStringLiteral("1234")},
      {"an old salt:hash pair", QStringLiteral("salt:hash")},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(PinRecord::matches(c.record, "1234")) << c.what;
  }
}

// Blanks around the record are ignored but those in the entry count, so a single space does not
// match an empty record.
TEST(PinRecord, AnEmptyRecordMatchesOnlyAnEmptyEntry) {
  EXPECT_TRUE(PinRecord::matches("", ""));
  EXPECT_TRUE(PinRecord::matches("   ", ""));
  EXPECT_FALSE(PinRecord::matches("", "0000"));
  EXPECT_FALSE(PinRecord::matches("", " "));
}

TEST(PinRecord, WorkerAnswersOnTheCallersThreadAndNotAfterTheCallerHasGone) {
  QObject context;
  std::optional<QString> made;
  // A separate flag tells an answer that carries no record from no answer at all.
  bool madeCalled = false;
  PinRecord::makeAsync("4321", &context, [&](std::optional<QString> r) { madeCalled = true; made = r; }, kCheap);
  // Waiting this way keeps the event loop running, without which the answer could not arrive on
  // this thread.
  ASSERT_TRUE(QTest::qWaitFor([&] { return madeCalled; }, 5000));
  ASSERT_TRUE(made.has_value());
  std::optional<bool> matched;
  PinRecord::matchesAsync(*made, "4321", &context, [&](bool ok) { matched = ok; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return matched.has_value(); }, 5000));
  EXPECT_TRUE(*matched);

  bool late = false;
  auto gone = std::make_unique<QObject>();
  PinRecord::matchesAsync(*made, "4321", gone.get(), [&](bool) { late = true; });
  // The context goes before the event loop runs again, so an answer already finished by the worker
  // is still undelivered and must be dropped.
  gone.reset();
  // With only 10 rounds to compute, 200 ms leaves the worker ample time to finish, so a late
  // answer would show.
  QTest::qWait(200);
  EXPECT_FALSE(late);
}

}  // namespace
