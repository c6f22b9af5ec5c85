#pragma once

#include "models/party.h"
#include "services/whatsapp_service.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AppProvider;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;

namespace zelk {

class WhatsAppContactsModel;
class WhatsAppHistoryModel;

// The centre's chat workspace: the parties as contacts beside the chat panel of the active
// contact (header, canvas with the latest document and the sent history, templates, quick
// replies and the message input). A typed message goes out through the WhatsApp service and
// is logged with its real outcome.
class WhatsAppWorkspace : public QWidget {
  Q_OBJECT
 public:
  struct Hooks {
    const WhatsAppService* service = nullptr;  // not owned; lives as long as the workspace
    bool phonePlatform = false;
    // Whether the user may send to parties; false shows the refusal.
    std::function<bool()> maySend;
    // After a send was logged and on the header's refresh: the screen reloads the history.
    std::function<void()> reloadHistory;
  };
  WhatsAppWorkspace(AppProvider& state, Hooks hooks, QWidget* parent = nullptr);

  // The state changed: contacts, the active contact and the preview follow it.
  void refresh();
  void setHistory(const std::vector<WhatsAppMessage>& history);
  const std::optional<Party>& activeContact() const { return active_; }

  const QString& searchQuery() const { return query_; }
  void setSearchQuery(const QString& query);
  QString typedMessage() const;
  void setTypedMessage(const QString& text);
  void selectContact(qint64 partyId);
  // Fills the input with a template: "statement", "reminder" or "transaction".
  void applyQuickTemplate(const QString& kind);
  void sendCurrentMessage();

 private:
  QWidget* buildContactList();
  QWidget* buildChatPanel();
  QWidget* buildHeader();
  QWidget* buildTemplateBar();
  QWidget* buildQuickChips();
  QWidget* buildInputArea();
  void showActive();
  void attach();

  AppProvider& state_;
  Hooks hooks_;
  std::optional<Party> active_;
  bool showChatOnPhone_ = false;
  QString query_;
  WhatsAppContactsModel* contacts_ = nullptr;
  WhatsAppHistoryModel* canvas_ = nullptr;
  QListView* contactView_ = nullptr;
  QLabel* noContacts_ = nullptr;
  QLabel* badge_ = nullptr;
  QLabel* contactName_ = nullptr;
  QLabel* contactLine_ = nullptr;
  QLineEdit* search_ = nullptr;
  QLineEdit* input_ = nullptr;
  QStackedWidget* phonePanes_ = nullptr;
};

}  // namespace zelk
