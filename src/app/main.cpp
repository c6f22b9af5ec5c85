/*
 * Starts the application inside a window the host supplies. It installs the application-wide
 * helpers, makes sure the books can be used, connects the settings store, and then builds the
 * provider, the backup scheduler and the root widget. The root gets three factories, for the
 * shell, the sign-in and the passcode lock, which create those screens on request. The order
 * matters: the books are checked before anything is built that could write to them, and the store
 * is installed before anything reads a setting through it.
 */
#include "app_entry.h"

#include "core/database/db_helper.h"
#include "core/utils/clock.h"
#include "core/utils/instance_lock.h"
#include "core/utils/debug_log.h"
#include "core/utils/settings_access.h"
#include "platform/guarded_application.h"
#include "platform/platform_plugin.h"
#include "platform/printing_plugin.h"
#include "services/http_client.h"
#include "providers/app_provider.h"
#include "providers/app_provider_root_state.h"
#include "providers/app_provider_shell_operations.h"
#include "providers/verified_owner.h"
#include "screens/auth/login_onboarding_screen.h"
#include "screens/auth/reset_passcode_dialog.h"
#include "screens/auth/verify_number_dialog.h"
#include "services/firebase_auth_service.h"
#include "screens/auth/passcode_lock_screen.h"
#include "screens/shell/shell_screen.h"
#include "screens/sync_backup/auto_backup_scheduler.h"
#include "services/device_identity_service.h"
#include "services/file_download_service.h"
#include "widgets/dialog_size_lock.h"
#include "widgets/message_bar.h"
#include "widgets/saved_file_bar.h"
#include "widgets/start_notice_view.h"
#include "widgets/update_dialog.h"
#include "widgets/wheel_guard.h"
#include "zelk_books_app.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>

namespace zelk {
namespace {

bool readRegisteredAtLaunch(SettingsAccess& settings) {
  try {
    // An absent key is passed on as an empty text, so a new set of books needs no special case.
    const QString phone = settings.getSetting(settings_keys::kUserPhone).value_or("");
    const QString registered = settings.getSetting(settings_keys::kIsRegistered).value_or("");
    return isRegisteredUser(phone, registered);
  } catch (const std::exception& e) {
    // Only the length of the very first splash depends on it.
    return false;
  }
}

// Shows `content` as what fills the window. A main window takes it as its central widget; another
// widget gets it through its existing layout, or a new one, with the margins removed. Either way
// the content becomes part of the window's widget tree, which then owns it.
void putInWindow(QWidget* window, QWidget* content) {
  if (auto* main = qobject_cast<QMainWindow*>(window)) {
    main->setCentralWidget(content);
  } else {
    auto* layout = window->layout() ? window->layout() : new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
  }
}

// Before anything reads or writes the books: a folder that cannot hold them, another instance
// that has them open, or earlier books that could not be adopted, is said in the window
// instead, and nothing is built that could write. False when the books cannot be used.
bool booksCanBeOpened(QWidget* window) {
  const QString booksFile = DBHelper::instance().getDbFile();
  // The folder comes first, the lock second and the database last, so an instance that fails to
  // get the lock returns before it opens the database.
  if (const auto problem = DBHelper::booksFolderProblem(QFileInfo(booksFile).absolutePath())) {
    debugLog(QStringLiteral("ZelkBooks: ") + *problem);
    putInWindow(window, new StartNoticeView(QStringLiteral("The books cannot be opened"), *problem));
    return false;
  }
  auto* lock = new InstanceLock(booksFile, window);
  if (!lock->acquired()) {
    // Only a lock that was not acquired is deleted. One that was must live on after this function
    // returns, as the claim on the books has to last while they are in use.
    delete lock;
    const QString text = QStringLiteral(
        "ZelkBooks is already running with these books. Switch to its window; this one closes without "
        "touching them.");
    debugLog(QStringLiteral("ZelkBooks: ") + QLatin1String(kAlreadyOpenTitle));
    putInWindow(window, new StartNoticeView(QLatin1String(kAlreadyOpenTitle), text));
    return false;
  }
  try {
    // The result is not needed; the call is made so that a failed adoption shows up now, before
    // other code opens the database. That failure has its own handler ahead of the general one
    // because it must stop the start, while other failures let it go on.
    DBHelper::instance().database();
  } catch (const DBHelper::EarlierBooksNotAdopted& notAdopted) {
    const QString text = QString::fromUtf8(notAdopted.what());
    debugLog(QStringLiteral("ZelkBooks: ") + text);
    putInWindow(window, new StartNoticeView(QStringLiteral("The books cannot be opened"), text));
    return false;
  } catch (const std::exception&) {
    // Any other failure of the opening meets the first read, which tries again.
  }
  return true;
}

// The PIN reset's code service: the shared one, confirming without signing anybody in.
ResetPasscodeServices resetPasscodeServices() {
  ResetPasscodeServices services;
  services.sendOtp = [](const QString& phone, ResetPasscodeServices::Done done) {
    // `done` is captured by value because the answer may come after this call has returned.
    FirebaseAuthService::instance().sendOtp(phone,
                                            [done](FirebaseAuthResult result) { done({result.success, result.message}); });
  };
  services.confirmOtp = [](const QString& code, ResetPasscodeServices::Done done) {
    // The final false asks for a check without a sign-in. Only the success flag and the message
    // are passed on; the session settings in the result are dropped here.
    FirebaseAuthService::instance().verifyOtp(
        code, [done](FirebaseAuthResult result) { done({result.success, result.message}); }, false);
  };
  return services;
}

// With "On App Close / Exit" chosen, the close waits for one backup (and any run still busy),
// with a note in a small window while it lasts.
void backUpBeforeClosing(AutoBackupScheduler& scheduler) {
  QDialog note;
  note.setWindowTitle(QStringLiteral("ZelkBooks"));
  auto* layout = new QVBoxLayout(&note);
  layout->addWidget(new QLabel(QStringLiteral("Backing up your books before ZelkBooks closes…")));
  auto* busy = new QProgressBar;
  // A range of 0 to 0 makes Qt show a moving bar with no percentage, as the length of the backup
  // is not known.
  busy->setRange(0, 0);
  busy->setTextVisible(false);
  layout->addWidget(busy);
  // The note is the connection's context object, so the connection ends with it and the lambda
  // cannot be called on a dialog that has left the stack.
  QObject::connect(&scheduler, &AutoBackupScheduler::runStarted, &note, [&note] { note.show(); });
  // A run that began earlier has already sent its signal, so the note is shown directly for it.
  if (scheduler.isRunning()) note.show();
  scheduler.runBeforeExit();
}

}  // namespace
}  // namespace zelk

// Entry point for the host. It answers 1 when there is no window or the start threw, and 0 when
// the start went through or a notice explains in the window why the books stay closed.
extern "C" int zelkbooks_app_main(int argc, const char* const* args, QWidget* window, zelk::PlatformRegistry* platform) {
  using namespace zelk;
  // The application does not read its arguments; they are accepted for the host's contract.
  Q_UNUSED(argc);
  Q_UNUSED(args);
  if (!window) return 1;
  try {
    // Set before platformRegistry() is asked for the printing plugin below.
    setPlatformRegistry(platform);
    installFailureReport();
    installSavedFileNotice();
    // A registry without a printing plugin is accepted; the export folder is then simply not
    // passed on.
    if (auto* printing = platformRegistry().get<PrintingPlugin>(channels::kPrinting))
      printing->setFileFolder(FileDownloadService::exportFolder());
    applyApplicationTheme();
    installWheelGuard();
    installDialogSizeLock();
    if (!booksCanBeOpened(window)) return 0;
    // Every service that reads an address or a token of its own reads it from the books.
    setAppSettings(&DBHelper::instance());
    // Must follow setAppSettings: until a store is installed each key reads as absent, and the
    // policy would be made from no settings at all.
    HttpClient::shared().setPolicy(ConnectionPolicy::fromSettings(appSettings()));
    const bool registeredAtLaunch = readRegisteredAtLaunch(appSettings());

    // The factories below keep this raw pointer, so the provider has to live as long as the root
    // can still call them.
    auto* provider = new AppProvider(window);
    auto* autoBackup = new AutoBackupScheduler(*provider, window);
    autoBackup->start();
    // The backup hangs on aboutToQuit, which Qt sends as the main event loop is about to end,
    // while widgets can still be shown. The scheduler is also the context object, so the
    // connection ends if it is destroyed first.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, autoBackup,
                     [autoBackup] { backUpBeforeClosing(*autoBackup); });
    auto* state = new AppProviderRootState(*provider, window);
    auto* root = new ZelkBooksApp(registeredAtLaunch, *state, systemClock(), systemTimers());
    auto* operations = new AppProviderShellOperations(*provider, window);
    // Runs whenever the root asks for a shell and builds a new one each time. The pointers are
    // captured by value because the local variables are gone once this function returns.
    root->setShellFactory([provider, operations, root] {
      ShellScreen::Services services;
      services.operations = operations;
      services.checkForUpdates = [](QWidget* context, bool silent) { checkForUpdatesOver(context, silent); };
      services.openUrl = [](const QString& url) { FileDownloadService::openUrl(url); };
      services.settings.databaseOpen = [] { return DBHelper::instance().isOpen(); };
      // Both conditions are tested when the reset is asked for, not when the shell is built, so an
      // address or a number confirmed in the meantime counts. Each refusal says which of the two
      // is missing.
      services.settings.passcode.resetPasscode = [provider](QWidget* page, std::function<void()> afterReset) {
        // Codes need the cloud address and a number confirmed by a code at sign-in.
        if (!hasCloudAddress(*provider)) {
          showMessageBar(page,
                         QStringLiteral("Resetting the passcode needs a code on WhatsApp, and no cloud address is set "
                                        "on this PC."),
                         MessageKind::Error);
          return;
        }
        if (ResetPasscodeDialog::registeredNumber(*provider).isEmpty()) {
          showMessageBar(page,
                         QStringLiteral("Resetting the passcode needs a code on WhatsApp to a number already confirmed "
                                        "by a code, and the number on this PC has not been confirmed yet."),
                         MessageKind::Error);
          return;
        }
        showResetPasscodeOtpDialog(page, *provider, resetPasscodeServices(), std::move(afterReset));
      };
      services.verifyNumber = [provider](QWidget* context) {
        showVerifyNumberDialog(context, *provider, resetPasscodeServices());
      };
      auto* shell = new ShellScreen(*provider, services);
      // The root is the receiver, so signing out in the shell brings back the sign-in without the
      // shell knowing the root.
      QObject::connect(shell, &ShellScreen::signedOut, root, &ZelkBooksApp::showSignIn);
      return shell;
    });
    root->setSignInFactory([provider] {
      LoginOnboardingScreen::Services services;
      services.pickImage = []() -> std::optional<QByteArray> {
        const std::optional<PickedFile> picked = FileDownloadService::pickImage();
        // No picked file is passed on as none, which keeps it distinct from a file with empty
        // content.
        if (!picked) return std::nullopt;
        return picked->bytes;
      };
      services.sendOtp = [](const QString& phone, std::function<void(LoginOnboardingScreen::CodeResult)> done) {
        FirebaseAuthService::instance().sendOtp(
            phone, [done](FirebaseAuthResult result) { done({result.success, result.message}); });
      };
      services.verifyOtp = [](const QString& code, std::function<void(LoginOnboardingScreen::CodeResult)> done) {
        // Unlike the reset's service, this one leaves out the final argument and hands on the
        // session settings, which the sign-in needs.
        FirebaseAuthService::instance().verifyOtp(code, [done](FirebaseAuthResult result) {
          done({result.success, result.message, std::move(result.sessionSettings)});
        });
      };
      services.rememberedPhone = []() -> QString {
        try {
          const std::optional<OwnerIdentity> identity = DeviceIdentityService::instance().getPersistentOwnerIdentity();
          // A number is offered only when it is ten characters long and normalizing leaves it
          // unchanged. Otherwise, or when the identity cannot be read, the answer is an empty
          // text.
          if (identity && AppProvider::normalizePhone(identity->phone) == identity->phone && identity->phone.size() == 10)
            return identity->phone;
        } catch (const std::exception& e) {
          debugLog("Owner identity read error: ", e);
        }
        return {};
      };
      return new LoginOnboardingScreen(*provider, services);
    });
    root->setPasscodeLockFactory([provider] {
      PasscodeLockScreen::Services services;
      // Codes need the cloud address and a number confirmed by a code at sign-in.
      if (!provider->getSetting(QStringLiteral("api_base_url")).trimmed().isEmpty() &&
          !ResetPasscodeDialog::registeredNumber(*provider).isEmpty()) {
        services.resetPasscode = [provider](QWidget* page, std::function<void()> afterReset) {
          showResetPasscodeOtpDialog(page, *provider, resetPasscodeServices(), std::move(afterReset));
        };
      }
      return new PasscodeLockScreen(*provider, services);
    });
    putInWindow(window, root);
    root->askBeforeClosing(window);
    return 0;
  } catch (const std::exception& e) {
    // The function has C linkage and is called by the host, so standard exceptions are turned into
    // a return code here and do not travel into the caller.
    debugLog("ZelkBooks: the application could not start: ", e);
    return 1;
  }
}
