#pragma once

#include "core/billing/bill_attachments.h"
#include "models/bank_account.h"
#include "models/invoice.h"
#include "models/party.h"
#include "screens/payments/payment_allocation.h"
#include "screens/payments/payment_side.h"
#include "screens/payments/payment_slip.h"
#include "widgets/message_bar.h"
#include "widgets/unsaved_changes_prompt.h"

#include <QHash>
#include <QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QBoxLayout;
class QResizeEvent;

class AppProvider;

namespace zelk {

class Clock;

// The page on which a payment is entered, edited (`existingPayment`) or copied
// (`existingPayment` with `saveAsNew`): received from a customer and linked to its sale
// invoices, or made to a supplier and linked to its purchase bills, as `side` says. It emits
// `closed` after a save and when it is left; the opener removes it then.
class PaymentEditor : public QWidget, public LeaveGuard {
  Q_OBJECT
 public:
  PaymentEditor(AppProvider& state, const PaymentSide& side, std::optional<Party> initialParty,
                std::optional<Invoice> existingPayment, bool saveAsNew, const Clock* clock, QWidget* parent);

  const PaymentSide& side() const { return side_; }
  bool isEdit() const { return existing_.has_value() && !saveAsNew_; }
  const std::optional<Party>& party() const { return party_; }
  // Another party (or none, the walk-in party) drops the links made for the last one.
  void setParty(const std::optional<Party>& party);
  const std::vector<PaymentLinkEntry>& linkedInvoices() const { return links_; }
  const std::optional<BankAccount>& bankAccount() const { return bank_; }
  void setBankAccount(const BankAccount& account);
  void setPaymentMode(PaymentMode mode);
  void addAmount(double amount);
  // The candidates of the link dialog, with what the edited payment settled on each before.
  std::vector<PaymentLinkCandidate> linkCandidates() const;
  // Applies the link dialog's outcome, as "Done" does.
  void applyLinks(const std::vector<PaymentLinkEntry>& entries);
  // Stores the payment, then prints the slip when `print`, then sends the notice of a new
  // payment, and closes the page. False, with the red message shown, when nothing was stored.
  bool save(bool print = false);
  // The slip of the fields as they stand, in the print preview; nothing is stored.
  void printPreview();
  // What the preview prints (no party: "Customer" or "Supplier"; the mode without its account).
  PaymentSlipValues previewValues() const;
  QString lastMessage() const { return lastMessage_; }
  // Something differs from what the page opened with.
  bool isModified() const;
  // Back: with unsaved changes it asks first (Save, Discard or Cancel), then emits `closed`
  // unless the user stays.
  void leave();
  bool mayLeave() override;
  // The payment mode's capitals, with the account after a non-cash mode.
  QString paymentLabel() const;
  // The receipt kept with the payment (an image or a document of the payment made): stored with
  // it, read back on edit and on a copy. A file above 10 MB is refused: the message, no change.
  const DocumentAttachment* receiptFile() const { return files_.of(DocumentAttachment::kReceipt); }
  std::optional<QString> attachReceipt(const QString& name, const QByteArray& bytes);
  void removeReceipt();
  // The attach button: picks a receipt, or shows the one attached (remove or change it).
  void openReceipt();

 signals:
  void closed();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // What a save would take from the fields; compared with the one taken as the page opened.
  QString fingerprint() const;
  void build();
  QWidget* buildLeftColumn();
  QWidget* buildRightColumn();
  void layoutActions(bool narrow);
  void load(const Invoice& payment);
  void restoreAccount(const Invoice& payment, const QString& bankPart);
  void refresh();
  void recountOpenInvoices();
  std::vector<Invoice> openDocuments(const QSet<qint64>& keep) const;
  void followState();
  void pickParty();
  void openLinkDialog();
  void addBank();
  void pickReceipt();
  void message(const QString& text, MessageKind kind);
  // What is wrong with the amount as typed (none: empty): not a number above 0, or less than
  // the documents linked to it.
  QString amountProblem() const;
  void setSaving(bool saving);
  double receivedAmount() const;
  std::optional<qint64> bankAccountIdForSave() const;
  QString rightNeeded() const;
  QString refusal(const char* action) const;
  bool owed(double balance) const;
  // What the "Full Due" chip offers; none hides it.
  std::optional<double> fullDue() const;

  AppProvider& state_;
  const PaymentSide& side_;
  const Clock* clock_;
  std::optional<Invoice> existing_;
  bool saveAsNew_ = false;
  std::optional<Party> party_;
  std::optional<BankAccount> bank_;
  PaymentMode mode_ = PaymentMode::cash;
  std::vector<PaymentLinkEntry> links_;
  QHash<qint64, double> earlier_;  // what the edited payment settled per document when opened
  int openInvoices_ = 0;
  bool saving_ = false;
  bool closedSent_ = false;
  QString openedFingerprint_;
  bool narrow_ = false;
  QString lastMessage_;
  bool amountProblemShown_ = false;  // the status line tells what `amountProblem` found

  QLineEdit* receipt_ = nullptr;
  QLabel* receiptBadge_ = nullptr;
  QPushButton* partyButton_ = nullptr;
  QPushButton* clearParty_ = nullptr;
  QLabel* balance_ = nullptr;
  QComboBox* modeBox_ = nullptr;
  QWidget* bankRow_ = nullptr;
  QComboBox* bankBox_ = nullptr;
  QLabel* noBank_ = nullptr;
  QPushButton* addBankButton_ = nullptr;
  QLabel* referenceLabel_ = nullptr;
  QLineEdit* reference_ = nullptr;
  QPushButton* descriptionToggle_ = nullptr;
  QLabel* descriptionLabel_ = nullptr;
  QLineEdit* description_ = nullptr;
  QDateEdit* date_ = nullptr;
  QTimeEdit* time_ = nullptr;
  QLineEdit* amount_ = nullptr;
  QPushButton* fullDue_ = nullptr;
  QPushButton* linkButton_ = nullptr;
  QLabel* linkBadge_ = nullptr;
  QWidget* linkHolder_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QPushButton* savePrintButton_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* attach_ = nullptr;
  billing::BillAttachments files_;
  QBoxLayout* columns_ = nullptr;
  QGridLayout* actions_ = nullptr;
};

}  // namespace zelk
