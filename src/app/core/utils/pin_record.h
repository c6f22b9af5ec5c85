#pragma once

#include <QString>

#include <functional>
#include <optional>

class QObject;

// The stored form of the passcode PIN: "pbkdf2_sha256$<iterations>$<salt base64>$<hash base64>",
// PBKDF2-HMAC-SHA256 over the PIN with a random 16-byte salt. The record carries its own count,
// so records made with another count (older ones, cheap ones in tests) keep verifying.
class PinRecord {
 public:
  static constexpr int kIterations = 200000;
  static constexpr int kSaltBytes = 16;
  // Counts beyond this are refused as unreadable, so a damaged record cannot stall the check.
  static constexpr int kMaxIterations = 10000000;

  // A new record with a fresh salt. Throws when no random salt can be drawn.
  static QString make(const QString& pin, int iterations = kIterations);
  // True when `entry` hashes to the record. An empty (or blank) record matches only an empty
  // entry; a record in no known form matches nothing.
  static bool matches(const QString& record, const QString& entry);

  // The same on a worker thread, so the keypad never waits for the hash. `done` runs on the
  // thread of `context`, and not at all once `context` is gone. `make` answers none when no
  // salt could be drawn.
  static void makeAsync(const QString& pin, QObject* context, std::function<void(std::optional<QString>)> done,
                        int iterations = kIterations);
  static void matchesAsync(const QString& record, const QString& entry, QObject* context,
                           std::function<void(bool)> done);
};
