#pragma once

#include "services/whatsapp_service.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class AppProvider;
class QCheckBox;
class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace zelk {

class HttpClient;
class QrCodeView;
class TimerHandle;
class TimerSource;
class WhatsAppHistoryModel;
class WhatsAppMessageSettingsView;
class WhatsAppWorkspace;

// Page 10 of the shell, "WhatsApp Marketing": the pairing view and then the chat workspace,
// the message settings (two tabs) and the sent history. Nothing is paired with a phone: the
// workspace sends through the WhatsApp service (the Cloud API, else a click-to-chat link).
// Made anew each time the page is shown; nothing of its state is kept.
class WhatsAppConnectScreen : public QWidget {
  Q_OBJECT
 public:
  struct Services {
    TimerSource* timers = nullptr;  // the system timers when null
    std::function<void()> onBack;
    // Shows the refusal of `action` (the shell's access-denied message).
    std::function<void(const QString& action)> deny;
    // Android or iOS: the phone layouts; the desktop otherwise.
    bool phonePlatform = false;
    HttpClient* http = nullptr;  // null: the process's client
  };
  WhatsAppConnectScreen(AppProvider& state, Services services, QWidget* parent = nullptr);
  ~WhatsAppConnectScreen() override;

  void selectTab(const QString& tab);
  const QString& currentTab() const { return currentTab_; }
  bool isConnected() const { return connected_; }
  bool isSyncing() const { return syncing_; }
  int qrSecondsLeft() const { return qrSecondsLeft_; }
  int qrVersion() const { return qrVersion_; }
  // The QR code's content: the WhatsApp Web scan address with the counter.
  QString qrText() const;
  void setTermsAccepted(bool accepted);
  // The smart panel's connect step: two seconds of syncing, then the workspace.
  void triggerSyncAndConnect();
  void disconnectPanel();
  // Reads the sent history again into the history tab and the workspace.
  void loadHistory();
  WhatsAppWorkspace* workspace() const { return workspace_; }
  // The narrow form: a phone, the narrow window frame, or a page too narrow for the wide form.
  bool isCompact() const { return compact_; }
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Builds the top bar and the views anew in the form `compact_` and `framed_` name.
  void buildContent();
  void followWidth();
  QWidget* buildTopBar();
  QWidget* buildPairingView();
  QWidget* buildSyncingView();
  QWidget* buildHistoryView();
  void paintTopBar();
  void paintPairing();
  void chooseView();
  void startQrTimer();
  void tick();
  void refresh();
  bool cloudApiConfigured() const;

  AppProvider& state_;
  Services services_;
  TimerSource& timers_;
  WhatsAppService service_;
  QString currentTab_;
  bool connected_ = false;
  bool syncing_ = false;
  bool termsAccepted_ = false;
  int qrSecondsLeft_ = 60;
  int qrVersion_ = 1;
  std::unique_ptr<TimerHandle> qrTimer_;
  std::unique_ptr<TimerHandle> syncStep_;
  std::unique_ptr<TimerHandle> refreshFold_;
  bool compact_ = false;
  bool framed_ = false;  // inside the narrow window frame, whose bar holds the back arrow and title
  int wideWidth_ = 0;
  QWidget* content_ = nullptr;
  QToolButton* tutorial_ = nullptr;
  std::vector<QPushButton*> tabs_;
  QLabel* numberBadge_ = nullptr;
  QWidget* panelBadge_ = nullptr;
  QStackedWidget* views_ = nullptr;
  QWidget* pairing_ = nullptr;
  QWidget* syncingView_ = nullptr;
  WhatsAppMessageSettingsView* settings_ = nullptr;
  QWidget* historyView_ = nullptr;
  QStackedWidget* historyPages_ = nullptr;
  WhatsAppHistoryModel* history_ = nullptr;
  WhatsAppWorkspace* workspace_ = nullptr;
  QrCodeView* qr_ = nullptr;
  QGraphicsOpacityEffect* qrOpacity_ = nullptr;
  QWidget* veil_ = nullptr;
  QWidget* qrCentre_ = nullptr;
  QLabel* countdown_ = nullptr;
  QCheckBox* terms_ = nullptr;
  QPushButton* connect_ = nullptr;
  QPushButton* scanned_ = nullptr;
};

}  // namespace zelk
