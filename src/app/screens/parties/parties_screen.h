#pragma once

#include "models/party.h"
#include "screens/parties/party_document_actions.h"
#include "screens/parties/live_passbook_dialog.h"
#include "screens/parties/party_list_model.h"
#include "screens/parties/payment_reminders.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppProvider;
class QLabel;
class QListView;
class QToolButton;
class QVBoxLayout;

namespace zelk {

class ChipRow;
class Clock;
class PartyLedgerView;
class PartyRowDelegate;
class SearchField;
class TimerHandle;
class TimerSource;

// The parties of the active company with their balances, and the selected party's panel with
// its details, actions and ledger. Wide windows show both side by side; narrow ones one pane.
class PartiesScreen : public QWidget {
  Q_OBJECT
 public:
  struct Services {
    TimerSource* timers = nullptr;  // the system timers when null
    Clock* clock = nullptr;         // the system clock when null
    // Says that a control's dialog or editor comes later; a message bar when empty.
    std::function<void(const QString& what)> notAvailable;
    // Opens the payment-in editor for the party; "not available" when empty.
    std::function<void(const Party& party)> receivePayment;
    // Opens the payment-out editor with the party as the supplier; "not available" when empty.
    std::function<void(const Party& party)> makePayment;
    // What the ledger rows' document actions reach.
    PartyDocumentHooks documents;
    LivePassbookHooks passbook;
    payment_reminders::Hooks reminders;
  };

  PartiesScreen(AppProvider& state, Services services, QWidget* parent = nullptr);
  ~PartiesScreen() override;

  std::optional<qint64> selectedPartyId() const { return selectedId_; }
  const std::optional<Party>& selectedParty() const { return selectedParty_; }
  bool isPanelOpen() const { return panelOpen_; }
  bool isDesktopLayout() const { return desktop_; }
  PartyListModel& partyModel() { return model_; }
  PartyProxyModel& listedParties() { return proxy_; }
  PartyLedgerView* ledgerView() const { return ledger_; }
  QListView* partyList() const { return list_; }
  PartyDocumentActions& documentActions() { return *actions_; }

  void setSearchText(const QString& text);
  void setKindFilter(PartyKindFilter kind);
  void setSortKey(PartySort sort);
  // A tap on a listed party: selects it and, on narrow windows, opens its panel.
  void openParty(qint64 id);
  // A back request: closes an open narrow panel; false when the page does not take it.
  bool handleBack();
  // Applies the state's change now instead of at the next turn of the event loop.
  void refreshNow();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void scheduleRefresh();
  void applySelection();
  void select(std::optional<qint64> id);
  void rebuildLedger();
  void rebuildPanel();
  void applyLayout();
  void notAvailable(const QString& what);
  void openPassbook(qint64 partyId);
  void remind(qint64 partyId, bool sms);
  std::optional<Party> partyById(qint64 id) const;
  // The selected party's document as the state holds it now.
  std::optional<Invoice> document(qint64 id) const;
  QWidget* buildTopBar(bool desktop);
  QWidget* buildListPane();
  QWidget* buildPanel();

  AppProvider& state_;
  Services services_;
  TimerSource& timers_;
  std::unique_ptr<TimerHandle> pendingRefresh_;

  PartyListModel model_;
  PartyProxyModel proxy_;
  QHash<qint64, std::vector<int>> documentsByParty_;
  std::optional<qint64> selectedId_;
  std::optional<Party> selectedParty_;
  bool panelOpen_ = false;
  bool desktop_ = true;

  QWidget* desktopBar_ = nullptr;
  QWidget* mobileBar_ = nullptr;
  QList<ChipRow*> kindChips_;
  QWidget* listPane_ = nullptr;
  QWidget* summary_ = nullptr;
  QLabel* receivables_ = nullptr;
  QLabel* payables_ = nullptr;
  SearchField* search_ = nullptr;
  QListView* list_ = nullptr;
  QLabel* noParties_ = nullptr;
  PartyRowDelegate* delegate_ = nullptr;
  QWidget* panel_ = nullptr;
  QWidget* panelBody_ = nullptr;
  QLabel* noSelection_ = nullptr;
  QWidget* header_ = nullptr;
  QVBoxLayout* headerHost_ = nullptr;
  PartyLedgerView* ledger_ = nullptr;
  PartyDocumentActions* actions_ = nullptr;
  QWidget* paymentBar_ = nullptr;
};

}  // namespace zelk
