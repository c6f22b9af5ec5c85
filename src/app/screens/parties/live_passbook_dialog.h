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

PassbookSummary passbookSummary(const Party& party, const std::optional<Business>& company,
                                const party_ledger::Ledger& ledger, PassbookVariant variant);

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
// money to a company with a UPI id, the UPI payment QR. Modal; it deletes itself when closed.
class LivePassbookDialog : public QDialog {
  Q_OBJECT
 public:
  LivePassbookDialog(AppProvider& state, const Party& party, PassbookVariant variant, LivePassbookHooks hooks,
                     QWidget* parent);

  const PassbookSummary& summary() const { return summary_; }
  bool isQrShown() const { return qrShown_; }
  void toggleQr();
  QrCodeView* qrView() const { return qr_; }

 private:
  void copyLink();
  void shareLink();
  void openLink();
  void shareWhatsApp();

  AppProvider& state_;
  Party party_;
  PassbookVariant variant_;
  LivePassbookHooks hooks_;
  PassbookSummary summary_;
  bool qrShown_ = false;
  QWidget* qrPanel_ = nullptr;
  QrCodeView* qr_ = nullptr;
  QPushButton* qrToggle_ = nullptr;
};

// Opens the passbook of the party over `page`; the documents come from the party's ledger.
void showLivePassbook(QWidget* page, AppProvider& state, const Party& party, PassbookVariant variant,
                      const LivePassbookHooks& hooks);

}  // namespace zelk
