#pragma once

#include "screens/settings/settings_page.h"

#include <QHash>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zelk {

// "TRANSACTION MESSAGE": the route of the automatic WhatsApp messages, who gets them, what
// they carry and the kinds they go out for, beside the outline and a sample of the message
// of a chosen kind. Wide windows (`desktop`) show settings and preview side by side, narrow
// ones one below the other with the triggers as chips.
class MessageSettingsPage : public SettingsPage {
  Q_OBJECT
 public:
  MessageSettingsPage(SettingsSession& session, bool desktop, QWidget* parent = nullptr);

  bool isDesktop() const { return desktop_; }
  // The kind whose message the preview shows; not stored.
  const QString& previewKind() const { return previewKind_; }
  void setPreviewKind(const QString& kind);
  // The route cards: "ZelkBooks" (the product's Cloud API number) or "WhatsApp" (the user's own).
  void chooseRoute(const QString& messageType);
  // Stores the number the field shows under both number keys, then the copy-to-self switch.
  void saveSelfPhone();

 protected:
  void valueShown(const QString& key) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* buildSettings();
  QWidget* buildPreview();
  QWidget* routeCard(const QString& messageType, const QString& title, const QString& subtitle);
  QWidget* gatewayNotice();
  void showPreview();
  void showRoutes();

  bool desktop_;
  QString previewKind_;
  QHash<QString, QPushButton*> routes_;  // by message type
  QHash<QString, QPushButton*> chips_;   // by trigger key, narrow layout only
  QLineEdit* selfPhone_ = nullptr;
  QComboBox* kindBox_ = nullptr;
  QHash<QString, QLabel*> lines_;  // the preview's lines by name
  QWidget* routeCards_ = nullptr;
  QGridLayout* routeGrid_ = nullptr;
  bool routesSideBySide_ = true;
  bool built_ = false;
};

}  // namespace zelk
