#pragma once

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QObject;

namespace zelk {

class Clock;
class HttpClient;
class SettingsAccess;

struct FirebaseAuthResult {
  bool success = false;
  // Words for the user; empty on success.
  QString message;
  // After a confirmed sign-in code: the settings that mark the number verified, in the order
  // they are written. The caller writes them once its sign-in has succeeded, so a sign-in that
  // stops half-way leaves the PC as it was. Empty otherwise.
  std::vector<std::pair<QString, QString>> sessionSettings;
};

// One-time passwords for an Indian mobile number: a six-digit code made here, delivered to the
// number's WhatsApp (the maker's relay, else the Cloud API template) and checked here. The code
// lives in memory only, is compared in constant time and is never logged or stored. Confirming
// it answers the sign-in settings that mark the number verified; this service writes none.
//
// The test sign-in (`otp_test_phone`) keeps no digits either: `otp_test_code` holds a PIN record
// of the test code, and the typed code is matched against that record.
class FirebaseAuthService {
 public:
  static constexpr int kCodeLifetimeS = 300;
  static constexpr int kTestCodeLifetimeS = 3600;
  static constexpr int kCooldownS = 60;
  static constexpr int kMaxAttempts = 5;
  static constexpr int kWindowS = 600;
  static constexpr int kMaxCodesPerWindow = 5;

  // Left empty, a source is the process's own (the app settings, the shared client, the system
  // clock, the system's secure generator).
  struct Sources {
    SettingsAccess* settings = nullptr;
    HttpClient* http = nullptr;
    const Clock* clock = nullptr;
    // 32 uniformly random bits from a cryptographically secure source.
    std::function<std::uint32_t()> random;
    int relayTimeoutMs = 8000;
    int graphTimeoutMs = 12000;
  };
  using Done = std::function<void(FirebaseAuthResult)>;

  FirebaseAuthService() : FirebaseAuthService(Sources{}) {}
  explicit FirebaseAuthService(Sources sources);
  ~FirebaseAuthService();
  FirebaseAuthService(const FirebaseAuthService&) = delete;
  FirebaseAuthService& operator=(const FirebaseAuthService&) = delete;

  // The one instance that the sign-in and the PIN reset share, so their limits count together.
  static FirebaseAuthService& instance();

  // Issues and delivers a code for the typed number; `done` runs on the UI thread, possibly
  // before the call returns when the request is refused.
  void sendOtp(const QString& phone, Done done);
  // Checks the typed code; on success the answer carries the sign-in settings, unless
  // `forSignIn` is false (a PIN reset proves the number and signs nobody in).
  void verifyOtp(const QString& code, Done done, bool forSignIn = true);
  int resendCooldownRemainingSeconds() const;

  // A code in 100000–999999 from the random source, uniformly.
  QString generate6DigitOtp();

 private:
  void deliver(const QString& digits, const QString& code, std::function<void(std::optional<QString>)> done);
  void sendViaGraph(const QString& digits, const QString& code, std::function<void(std::optional<QString>)> done);
  std::optional<QString> setting(const char* key);
  SettingsAccess& settings();
  HttpClient& http();
  std::int64_t nowMs() const;

  Sources sources_;
  std::unique_ptr<QObject> context_;
  QString pendingPhone_;
  // The code itself, or (test sign-in) the PIN record it must match.
  std::optional<QString> pendingCode_;
  bool pendingIsRecord_ = false;
  std::optional<std::int64_t> issuedMs_;
  std::optional<std::int64_t> expiresMs_;
  int wrongAttempts_ = 0;
  std::deque<std::int64_t> history_;
};

}  // namespace zelk
