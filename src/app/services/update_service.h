#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QFile;

namespace zelk {

class HttpClient;
class SettingsAccess;
class TimerSource;
class TimerHandle;

// The version this build carries; the window title, the update check and every version text
// read it.
struct AppVersion {
  QString version;
  int buildNumber = 1;
  static AppVersion current();
};

// The published release as the update document describes it.
struct UpdateInfo {
  QString version;
  int buildNumber = 1;
  QString downloadUrl;
  QString releaseNotes = QStringLiteral("Bug fixes and performance improvements.");
  bool mandatory = false;
};

struct UpdateOffer {
  QString runningVersion;
  UpdateInfo published;
};

// Hands a verified installer to the user: Windows starts it silently, the Linux desktop shows
// it in the file manager. `file` is the open file that was verified.
class InstallerLauncher {
 public:
  virtual ~InstallerLauncher() = default;
  virtual bool launch(QFile& file) = 0;
  // Whether what was launched needs the program to end (an installer that replaces it) rather
  // than waiting for the user.
  virtual bool needsTheProgramToEnd() const { return true; }
};
InstallerLauncher& systemInstallerLauncher();

// How the screen that asked shows the check's outcome (`checkForUpdatesOver` in the update
// dialog's header shows it over a widget). An empty member shows nothing of its kind.
struct UpdatePresenter {
  // Whether the screen that asked is still there and shown: nothing is shown once it answers
  // false, and a check is not started then. Empty: there is nowhere to show anything.
  std::function<bool()> shown;
  std::function<void(const UpdateOffer&)> offer;
  std::function<void(const QString&)> upToDate;
  // Why a check the user asked for found nothing out (no address, no answer, a bad answer).
  std::function<void(const QString&)> failed;
};

class UpdateService {
 public:
  struct Dependencies {
    HttpClient* http = nullptr;
    SettingsAccess* settings = nullptr;
    TimerSource* timers = nullptr;
    InstallerLauncher* launcher = nullptr;
    AppVersion version = AppVersion::current();
    // PEM of the publisher's public key; an installer that it does not verify is never used.
    QByteArray publisherKeyPem;
    // Where downloads go (a private folder is made inside); the system temporary folder when empty.
    QString tempRoot;
    // Ends the program for an installer that replaces it. The shared service closes the
    // program's windows as the user would (`closeTheProgramsWindows`), so open editors ask
    // about unsaved work first and a refusal keeps the program running.
    std::function<void(int)> exitApplication;
  };
  explicit UpdateService(Dependencies deps);

  static UpdateService& instance();

  bool isChecking() const { return isChecking_; }
  // Checks the update document; a check asked for while one runs is dropped. Nothing is shown
  // once `presenter.shown` answers false. A silent check shows only an offer; one the user
  // asked for also says that the program is up to date, or why the check failed.
  void checkForUpdates(bool silent, UpdatePresenter presenter);

  // Downloads, verifies and hands over the installer, then tells `handedOver` whether the
  // program ends for it; if so it ends one second later (through `exitApplication`), else it
  // keeps running and the user installs by hand. `failed` gets the error text.
  void downloadAndInstall(const QString& url, QObject* context, std::function<void(double)> progress,
                          std::function<void(const QString&)> failed,
                          std::function<void(bool programEnds)> handedOver = {});

  static bool isVersionHigher(const QString& published, const QString& running);
  // Throws on a body that is not a JSON object or a key of the wrong type.
  static UpdateInfo parseUpdateDocument(const QByteArray& body);
  static bool isOffered(const UpdateInfo& published, const AppVersion& running);
  // True when `signature` is the publisher's signature (SHA-256) of the whole content of `file`.
  static bool verifySignature(QFile& file, const QByteArray& signature, const QByteArray& publicKeyPem,
                              QString* error = nullptr);

  static constexpr int kCheckTimeoutMs = 8000;

 private:
  struct Download;
  void finishDownload(const std::shared_ptr<Download>& d);
  Dependencies deps_;
  bool isChecking_ = false;
  std::unique_ptr<TimerHandle> exitTimer_;
  // Answers that arrive after the service is gone are dropped.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace zelk
