#pragma once

#include "models/business.h"
#include "models/party.h"
#include "services/party_ledger.h"

#include <QColor>
#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class AppProvider;
class QLabel;
class QPushButton;

namespace zelk {

class QrCodeView;

// What the passbook shows of a party, worked out once when it opens.
struct PassbookSummary {
  QString link;
  // The party's documents, newest first.
  std::vector<party_ledger::LedgerDocument> documents;
  // Every rupee once, by the party's type: the grand totals of the live sales (purchases for a
  // supplier), and those bills' paid amounts plus the unallocated part of the live payments.
  double billed = 0;
  double received = 0;
  double balance = 0;
  QString upiId;    // the company's stored UPI id, empty without one
  QString upiLink;  // empty: no QR
  bool supplier = false;
};

enum class PassbookVariant { partiesPage, detailPage };

// The live passbook's page reads the cloud copy of the books, so its link is handed out only
// once an upload of this opening has gone through.
inline constexpr const char* kPassbookUploading = "Uploading the books for the live passbook…";
// Starts that upload. `done` gets, on the UI thread and only while `context` lives, an empty
// text once the books went up, else why the link is not offered (cloud sync off and why, or the
// upload not gone through). While cloud sync is off it answers at once and uploads nothing.
void uploadForLivePassbook(AppProvider& state, QObject* context, std::function<void(const QString& refusal)> done);

// A supplier's passbook shows the supplier texts and offers no UPI payment link on both pages.
PassbookSummary passbookSummary(const Party& party, const std::optional<Business>& company,
                                const party_ledger::Ledger& ledger);

// The balance panel's chip ("PAYMENT DUE", "ALL CLEAR", "ADVANCE", "YOU'LL GIVE") and colour.
struct PassbookStanding {
  QString chip;
  QColor colour;
  QString amount;
};
PassbookStanding passbookStanding(double balance, bool supplier);

// What the passbook reaches outside; tests put in their own. Empty: the platform's.
struct LivePassbookHooks {
  std::function<void(const QString& text)> copy;
  std::function<bool(const QString& url)> canOpen;
  std::function<void(const QString& url)> open;
  std::function<void(const QString& text)> shareText;
  std::function<bool(const PassbookSummary& summary, const Party& party)> shareWhatsApp;
};

// The party's live passbook link with its standing, documents and, for a customer who owes
// money to a company with a UPI id, the UPI payment QR. The link and the buttons that hand it
// out come once the opening's upload went up; until then, and when it did not, a note says why.
// Modal; it deletes itself when closed.
class LivePassbookDialog : public QDialog {
  Q_OBJECT
 public:
  LivePassbookDialog(AppProvider& state, const Party& party, PassbookVariant variant, LivePassbookHooks hooks,
                     QWidget* parent);

  const PassbookSummary& summary() const { return summary_; }
  bool isQrShown() const { return qrShown_; }
  // The link (and the buttons that hand it out) is offered: the opening's upload went up.
  bool isLinkOffered() const { return linkOffered_; }
  void toggleQr();
  QrCodeView* qrView() const { return qr_; }

 private:
  void copyLink();
  void shareLink();
  void openLink();
  void shareWhatsApp();
  // The upload's answer: the link's buttons, or the note saying why there are none.
  void uploadAnswered(const QString& refusal);
  // As tall as the content, up to 90 % of the window.
  void fitHeight();

  AppProvider& state_;
  Party party_;
  PassbookVariant variant_;
  LivePassbookHooks hooks_;
  PassbookSummary summary_;
  bool qrShown_ = false;
  bool linkOffered_ = false;
  QLabel* linkNote_ = nullptr;
  QWidget* body_ = nullptr;
  std::vector<QWidget*> linkWidgets_;
  QWidget* qrPanel_ = nullptr;
  QrCodeView* qr_ = nullptr;
  QPushButton* qrToggle_ = nullptr;
};

// Opens the passbook of the party over `page`; the documents come from the party's ledger.
void showLivePassbook(QWidget* page, AppProvider& state, const Party& party, PassbookVariant variant,
                      const LivePassbookHooks& hooks);

}  // namespace zelk
