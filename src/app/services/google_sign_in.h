#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTimer;

namespace zelk {
class HttpClient;
class SettingsAccess;
}  // namespace zelk

namespace settings_keys {
inline constexpr const char* kGoogleOauthClientId = "google_oauth_client_id";
inline constexpr const char* kGoogleOauthClientSecret = "google_oauth_client_secret";
inline constexpr const char* kGoogleOauthAuthUrl = "google_oauth_auth_url";
inline constexpr const char* kGoogleOauthTokenUrl = "google_oauth_token_url";
inline constexpr const char* kGoogleDriveApiBaseUrl = "google_drive_api_base_url";
inline constexpr const char* kGoogleDriveUploadBaseUrl = "google_drive_upload_base_url";
// Device-only: the long-lived grant; access tokens are kept in memory only.
inline constexpr const char* kGdriveRefreshToken = "gdrive_refresh_token";
}  // namespace settings_keys

namespace zelk {

// Without the program's own Google client nothing can sign in to Drive on this PC.
inline constexpr const char* kDriveNotSetUpText =
    "Google Drive is not set up on this PC: enter the Google client id (google_oauth_client_id) of your "
    "Google Cloud project in the settings store, then sign in from Sync & Backup.";


// A Google account signed in for this run.
struct GoogleAccount {
  QString email;
  QString displayName;
  QString accessToken;
};

// Google sign-in for a desktop program: the authorisation code flow with PKCE (S256), the
// consent page opened in the user's browser, its redirect taken by a one-shot server on
// 127.0.0.1 at a free port. Silent sign-in is a refresh of the stored grant. Without a client id
// every sign-in answers none, as a cancelled one does. Callbacks come on the UI thread.
class GoogleSignIn : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kScope = "https://www.googleapis.com/auth/drive.file";
  static constexpr const char* kDefaultAuthUrl = "https://accounts.google.com/o/oauth2/v2/auth";
  static constexpr const char* kDefaultTokenUrl = "https://oauth2.googleapis.com/token";
  static constexpr const char* kDefaultDriveApiBaseUrl = "https://www.googleapis.com/drive/v3";

  struct Hooks {
    // Opens the consent page; the process's URL opener when empty.
    std::function<void(const QString& url)> openUrl;
    // How long the browser may take before the sign-in counts as cancelled.
    int consentTimeoutMs = 5 * 60 * 1000;
    int requestTimeoutMs = 20000;
  };
  GoogleSignIn(SettingsAccess& settings, HttpClient& http, Hooks hooks);
  ~GoogleSignIn() override;

  using AccountCallback = std::function<void(std::optional<GoogleAccount>)>;

  // The account of this run whose access token is still good; none otherwise.
  std::optional<GoogleAccount> currentAccount() const;
  // From the stored grant, without a window; none when there is none or it is refused.
  void signInSilently(AccountCallback done);
  // The consent page in the browser; none when cancelled, refused or timed out.
  void signIn(AccountCallback done);
  // Forgets the tokens of this run and the stored grant.
  void signOut();

  // base64url without padding, as PKCE writes it.
  static QByteArray codeChallengeFor(const QByteArray& verifier);
  // "?code=...&state=..." of a request line "GET /?… HTTP/1.1".
  static std::optional<QString> requestTarget(const QByteArray& head);

 private:
  struct Pending;
  QString setting(const char* key, const char* fallback = "") const;
  void finishConsent(const QString& target);
  void endConsent(std::optional<GoogleAccount> account);
  void exchange(const QByteArray& form, bool refreshing, AccountCallback done);
  void describe(GoogleAccount account, AccountCallback done);

  SettingsAccess& settings_;
  HttpClient& http_;
  Hooks hooks_;
  std::optional<GoogleAccount> account_;
  qint64 tokenExpiresAtMs_ = 0;
  std::unique_ptr<Pending> pending_;
};

}  // namespace zelk
