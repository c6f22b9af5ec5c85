#pragma once

#include "screens/whatsapp/whatsapp_centre_texts.h"

#include <QWidget>

#include <functional>
#include <vector>

class AppProvider;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace zelk {

// The centre's "Message Templates" and "Auto-Send Rules" view: the route, the recipients, the
// message content and the auto-send kinds, beside a fixed preview of an invoice message. It
// shows the switches as the sender reads them and writes through the state, so both keys of
// an alias pair change together.
class WhatsAppMessageSettingsView : public QWidget {
  Q_OBJECT
 public:
  struct Hooks {
    // Whether the user may change the settings; false shows the refusal.
    std::function<bool()> mayEdit;
    bool phonePlatform = false;
  };
  WhatsAppMessageSettingsView(AppProvider& state, Hooks hooks, QWidget* parent = nullptr);

  // Shows the stored values again (after a refused or failed write, or another page's change).
  void reload();

 private:
  QWidget* buildSettingsPane();
  QWidget* buildPreviewPane();
  QCheckBox* addCheck(const QString& label, const QString& objectName);
  void paintRoutes();
  void chooseRoute(const QString& route);
  // Writes the pairs in one call; false (with the message bar) when refused or not stored.
  bool write(const std::vector<std::pair<QString, QString>>& values);

  AppProvider& state_;
  Hooks hooks_;
  whatsapp_centre::MessageSettings shown_;
  QFrame* cloudCard_ = nullptr;
  QFrame* personalCard_ = nullptr;
  QLabel* cloudMark_ = nullptr;
  QLabel* personalMark_ = nullptr;
  QCheckBox* sendToParty_ = nullptr;
  QCheckBox* sendUpdate_ = nullptr;
  QCheckBox* copyToSelf_ = nullptr;
  QLineEdit* selfPhone_ = nullptr;
  QCheckBox* showBalance_ = nullptr;
  QCheckBox* showWebLink_ = nullptr;
  QCheckBox* showPaymentLink_ = nullptr;
  std::vector<QCheckBox*> autoSend_;
  QLabel* previewRouteLine_ = nullptr;
  bool loading_ = false;
};

}  // namespace zelk
