#pragma once

#include "models/party.h"
#include "screens/parties/live_passbook_dialog.h"
#include "screens/parties/party_detail_model.h"
#include "screens/parties/party_detail_rows.h"
#include "screens/parties/party_document_actions.h"
#include "screens/parties/payment_reminders.h"

#include <QWidget>

#include <functional>
#include <memory>

class AppProvider;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QToolButton;

namespace zelk {

class Clock;
class ElidedLabel;
class PartyDocumentCardDelegate;
class TimerHandle;
class TimerSource;

// The full page of one party: its balance and figures, its loyalty points (customers), the
// live passbook entry and every document of the party as a card with the running balance
// after it, newest first. It writes nothing itself; the editors and dialogs it opens do.
class PartyDetailScreen : public QWidget {
  Q_OBJECT
 public:
  struct Services {
    TimerSource* timers = nullptr;  // the system timers when null
    Clock* clock = nullptr;         // the system clock when null
    PartyDocumentHooks documents;
    LivePassbookHooks passbook;
    payment_reminders::Hooks reminders;
    // Says that a control's dialog comes later; a message bar when empty.
    std::function<void(const QString& what)> notAvailable;
  };

  PartyDetailScreen(AppProvider& state, const Party& party, Services services, QWidget* parent = nullptr);
  ~PartyDetailScreen() override;

  const Party& party() const { return party_; }
  const party_ledger::Ledger& ledger() const { return ledger_; }
  const party_detail::Counts& counts() const { return counts_; }
  PartyDetailModel& model() { return model_; }
  QListView* list() const { return list_; }
  PartyDocumentActions& actions() { return *actions_; }
  bool isDesktopLayout() const { return desktop_; }
  party_detail::KindFilter kindFilter() const { return filter_; }
  bool newestFirst() const { return newestFirst_; }

  void setSearchText(const QString& text);
  void setKindFilter(party_detail::KindFilter filter);
  void toggleOrder();
  // Applies the state's change now instead of at the next turn of the event loop.
  void refreshNow();
  // The document of a card as the state holds it now; none when it is gone.
  std::optional<Invoice> document(qint64 id) const;

  void exportCsv();
  void downloadPdf();
  void printPdf();

 signals:
  // The back arrow, or the party was deleted from here.
  void closeRequested();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void scheduleRefresh();
  void relist();
  void updateHeader();
  void applyLayout();
  void notAvailable(const QString& what);
  void openPassbook();
  void remind();
  bool allowed(const QString& module, const QString& action, const QString& refused);
  bool mayShareStatement();
  QDateTime now() const;
  QWidget* buildAppBar();
  QWidget* buildHeader();
  QWidget* buildBottomBar();

  AppProvider& state_;
  Services services_;
  TimerSource& timers_;
  std::unique_ptr<TimerHandle> pendingRefresh_;
  PartyDocumentActions* actions_ = nullptr;
  Party party_;
  party_ledger::Ledger ledger_;
  party_detail::Counts counts_;
  QString search_;
  party_detail::KindFilter filter_ = party_detail::KindFilter::all;
  bool newestFirst_ = true;
  bool desktop_ = true;
  PartyDetailModel model_;
  PartyDocumentCardDelegate* delegate_ = nullptr;

  ElidedLabel* name_ = nullptr;
  QLabel* typeBadge_ = nullptr;
  QLabel* phone_ = nullptr;
  QToolButton* reminderButton_ = nullptr;
  QToolButton* downloadButton_ = nullptr;
  QToolButton* printButton_ = nullptr;
  QLabel* balanceLabel_ = nullptr;
  QLabel* balance_ = nullptr;
  QLabel* totalTxns_ = nullptr;
  QLabel* limit_ = nullptr;
  QLabel* gst_ = nullptr;
  QWidget* limitRule_ = nullptr;
  QWidget* gstRule_ = nullptr;
  QWidget* loyalty_ = nullptr;
  QLabel* points_ = nullptr;
  QLabel* pointsValue_ = nullptr;
  QLineEdit* searchField_ = nullptr;
  QToolButton* sort_ = nullptr;
  QList<QPushButton*> chips_;
  QListView* list_ = nullptr;
  QWidget* empty_ = nullptr;
  QLabel* emptyTitle_ = nullptr;
};

}  // namespace zelk
