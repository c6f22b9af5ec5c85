#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class AppProvider;

namespace zelk {

// What became of one message of a dispatch.
enum class WhatsAppSendOutcome { sent, failed, skipped };

// One transaction message as the business route sends it: the text, and the values of its
// template with the document's PDF when there is one.
struct WhatsAppDocumentMessage {
  QString phone;  // as stored; the route normalises it
  QString text;
  QString businessName;
  QString businessPhone;
  QString documentNumber;
  QString partyName;
  QString documentType;  // "Sale Invoice", "Estimate", "Credit Note" ...
  double balance = 0;
  double amount = 0;
  QByteArray pdfBytes;  // empty: no document
  QString pdfFileName;
};

// How messages leave the PC; tests put in their own.
class WhatsAppTransport {
 public:
  virtual ~WhatsAppTransport() = default;
  // The business route: true when the message went out.
  virtual bool sendBusinessMessage(const WhatsAppDocumentMessage& message) = 0;
  // The personal route: hands a click-to-chat link with the text to the link opener.
  virtual bool openChatLink(const QString& text, const QString& phone) = 0;
};

// Until the business route has its client, nothing goes out on it, so no window opens by
// itself; the personal route opens links through the URL opener.
class DefaultWhatsAppTransport : public WhatsAppTransport {
 public:
  bool sendBusinessMessage(const WhatsAppDocumentMessage& message) override;
  bool openChatLink(const QString& text, const QString& phone) override;
};

// One entry of the sent-message history.
struct WhatsAppMessage {
  QString id;
  QString partyName;
  QString partyPhone;
  QString messageText;
  std::optional<QString> invoiceNumber;
  std::optional<double> invoiceAmount;
  QString timestamp;  // time of day, "h:mm a"
  bool isSent = true;

  QJsonObject toJson() const;
  // Throws std::runtime_error for a value of the wrong JSON type.
  static WhatsAppMessage fromJson(const QJsonObject& json);
};

// The answer of a dispatch: the text it built and what became of the party's message and of
// the copy to self.
struct WhatsAppDispatchResult {
  QString text;
  WhatsAppSendOutcome party = WhatsAppSendOutcome::skipped;
  WhatsAppSendOutcome selfCopy = WhatsAppSendOutcome::skipped;
};

// Messages to parties through WhatsApp: the transaction texts, the dispatch that applies the
// user's switches and routes, the send links and the sent-message history.
class WhatsAppService {
 public:
  struct Dependencies {
    // A setting's stored text; none when the key is not stored.
    std::function<std::optional<QString>(const QString& key)> setting;
    // False when the store refused the write.
    std::function<bool(const QString& key, const QString& value)> writeSetting;
    // Not owned; null: `DefaultWhatsAppTransport`.
    WhatsAppTransport* transport = nullptr;
  };
  explicit WhatsAppService(Dependencies deps);

  // The send link for `text` to `phone`. The phone keeps only its digits, and a ten-digit
  // number gets the country code "91"; without any digit the
  // link carries no recipient and WhatsApp asks the user whom to send it to.
  static QString directSendLink(const QString& text, const QString& phone);
  // The chat link to the maker's support number with `text` filled in.
  static QString supportChatLink(const QString& text);
  // Opens that link without waiting for it. False (and logged) when it could not be handed on.
  static bool sendDirectWhatsApp(const QString& text, const QString& phone);

  // ---- Texts ------------------------------------------------------------------------------
  struct InvoiceMessageOptions {
    QString businessPhone;
    QString partyPhone;  // a passbook line only with 10 or more digits
    bool showBalance = true;
    bool showPaymentLink = false;
    bool showWebLink = true;
  };
  static QString formatInvoiceMessage(const QString& businessName, const QString& invoiceNumber,
                                      const QString& partyName, double balance, double amount,
                                      const InvoiceMessageOptions& options);
  static QString estimateMessage(const QString& businessName, const QString& businessPhone,
                                 const QString& estimateNumber, const QString& partyName, double amount);
  static QString saleReturnMessage(const QString& businessName, const QString& businessPhone,
                                   const QString& noteNumber, const QString& partyName, double amount);
  // The party's live passbook page: the last 10 digits of each phone, the business name when
  // there is no business phone, the party name and id.
  static QString generateLivePassbookUrl(const std::optional<QString>& businessPhone, const QString& partyName,
                                         const QString& partyPhone,
                                         const std::optional<QString>& businessName = std::nullopt,
                                         std::optional<qint64> partyId = std::nullopt);

  // The reminder to clear a balance, with the passbook link of the phones and the party's name
  // alone; "My Business" for an empty business name.
  static QString formatPaymentReminderMessage(const QString& businessName,
                                              const std::optional<QString>& businessPhone,
                                              const QString& partyName, const QString& partyPhone, double balance);
  // The live passbook share: the balance sentence, the full passbook link and the signature.
  static QString livePassbookMessage(const std::optional<QString>& businessName,
                                     const std::optional<QString>& businessPhone, std::optional<qint64> partyId,
                                     const QString& partyName, const QString& partyPhone, double balance);
  // Sends that text over the click-to-chat link whatever the route and the switches.
  static bool shareLivePassbook(const std::optional<QString>& businessName, const std::optional<QString>& businessPhone,
                                std::optional<qint64> partyId, const QString& partyName, const QString& partyPhone,
                                double balance);

  // ---- Automatic notices after a document is saved ----------------------------------------
  WhatsAppDispatchResult sendInvoiceNotification(const QString& businessName, const QString& invoiceNumber,
                                                 const QString& partyName, const QString& partyPhone, double balance,
                                                 double amount, const QString& businessPhone,
                                                 const QByteArray& pdfBytes = {}, const QString& pdfFileName = {});
  WhatsAppDispatchResult sendEstimateNotification(const QString& businessName, const QString& businessPhone,
                                                  const QString& estimateNumber, const QString& partyName,
                                                  const QString& partyPhone, double amount);
  WhatsAppDispatchResult sendSaleReturnNotification(const QString& businessName, const QString& businessPhone,
                                                    const QString& noteNumber, const QString& partyName,
                                                    const QString& partyPhone, double amount);

  // ---- History ----------------------------------------------------------------------------
  static constexpr int kHistoryLimit = 100;
  // Puts the message at the front of the history, keeping the newest 100. Never throws.
  void logSentMessage(const WhatsAppMessage& message);
  // Newest first; empty when the stored history cannot be read.
  std::vector<WhatsAppMessage> getMessageHistory() const;

  // ---- Automatic notices after a save -------------------------------------------------
  // A stored setting, none when the key is not stored.
  using SettingLookup = std::function<std::optional<QString>(const QString& key)>;
  struct Notice {
    QString text;
    QString partyPhone;
    QString autoSendKey;  // the kind's primary switch, "wa_auto_purchase"; its partner is "msg_trigger_…"
    QString documentType;  // "Purchase Bill", "Debit Note"
  };
  // The one dispatch of automatic notices: nothing when either switch of the kind is "false";
  // the party's copy when its phone has at least 10 digits and `msg_send_to_party` is not
  // "false"; then the self copy when `msg_send_copy_to_self` (else `wa_copy_to_self`) is
  // "true" and `msg_self_phone` (else `wa_self_phone`) is another number of 10 digits or more.
  // Only the personal route ("DizaDivaruz" in `wa_send_via_mode`) sends without the Cloud API,
  // over the send link; the Cloud API route is not configured in this build, so it sends
  // nothing. Answers how many messages went out.
  // `failures`, when given, counts the messages of the personal route that could not be
  // handed on (the unbuilt Cloud API route sends nothing by design and fails nothing).
  static int dispatchNotification(const Notice& notice, const SettingLookup& setting, int* failures = nullptr);
  // The payment receipt's notice text and its send through the dispatch; false only when a
  // message was due and could not be handed on.
  static QString formatPaymentInMessage(const QString& businessName, const QString& businessPhone,
                                        const QString& partyName, const QString& paymentLabel, double amount,
                                        const QString& receiptNumber);
  static bool sendPaymentInNotification(const AppProvider& state, const QString& businessName,
                                        const QString& businessPhone, const QString& partyName,
                                        const QString& partyPhone, const QString& paymentLabel, double amount,
                                        const QString& receiptNumber);
  // The same for a payment made to a supplier: its voucher's notice, switch `wa_auto_payment_out`.
  static QString formatPaymentOutMessage(const QString& businessName, const QString& businessPhone,
                                         const QString& partyName, const QString& paymentLabel, double amount,
                                         const QString& voucherNumber);
  static bool sendPaymentOutNotification(const AppProvider& state, const QString& businessName,
                                         const QString& businessPhone, const QString& partyName,
                                         const QString& partyPhone, const QString& paymentLabel, double amount,
                                         const QString& voucherNumber);
  static QString purchaseNotificationText(const QString& billNumber, const QString& businessName,
                                          const QString& businessPhone, const QString& partyName, double balance,
                                          double amount);
  static QString purchaseReturnNotificationText(const QString& businessName, const QString& businessPhone,
                                                const QString& noteNumber, const QString& partyName, double amount);
  static int sendPurchaseNotification(const SettingLookup& setting, const QString& billNumber,
                                      const QString& businessName, const QString& businessPhone,
                                      const QString& partyName, const QString& partyPhone, double balance,
                                      double amount);
  static int sendPurchaseReturnNotification(const SettingLookup& setting, const QString& businessName,
                                            const QString& businessPhone, const QString& noteNumber,
                                            const QString& partyName, const QString& partyPhone, double amount);
  // A message the user asked to send: the Cloud API when it is configured (not in this build),
  // else, with `allowBrowserFallback`, the click-to-chat link. Answers whether it went out.
  static bool sendWhatsAppMessage(const QString& text, const QString& phone, bool allowBrowserFallback = true);
  // The click-to-chat link: "https://wa.me/<number>?text=…", the send link without digits.
  static QString chatLink(const QString& text, const QString& phone);

 private:
  WhatsAppDispatchResult dispatch(const WhatsAppDocumentMessage& message, const QString& autoSendKey);
  WhatsAppSendOutcome sendOne(const WhatsAppDocumentMessage& message, bool personalRoute);
  std::optional<QString> setting(const char* key) const;

  Dependencies deps_;
  DefaultWhatsAppTransport defaultTransport_;
};

}  // namespace zelk
