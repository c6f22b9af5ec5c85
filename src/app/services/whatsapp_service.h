#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>


namespace zelk {
class HttpClient;
class StateAccess;
}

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
  // The business route: the transaction template, else one plain text, never a browser
  // window. `done` gets whether the message went out, possibly before this returns.
  virtual void sendBusinessMessage(const WhatsAppDocumentMessage& message, std::function<void(bool)> done) = 0;
  // The personal route: hands a click-to-chat link with the text to the link opener.
  virtual bool openChatLink(const QString& text, const QString& phone) = 0;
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
  bool personalRoute = false;
  // False on the business route without Cloud API credentials: its sends failed untried.
  bool cloudApiConfigured = true;
  // Why the party got nothing when `party` is skipped: the kind's automatic sending is off,
  // "Send Message to Party" is off, or the number has fewer than 10 digits.
  enum class Skip { none, autoSendOff, partyMessagesOff, shortNumber };
  Skip partySkip = Skip::none;
};

// What an automatic notice of the editors came to once every send has answered.
struct WhatsAppNoticeAnswer {
  int sent = 0;    // messages that went out (the party's and the copy to self)
  int failed = 0;  // messages the Cloud API refused, or whose send link no handler took
  // The business route has no Cloud API set up: nothing was tried, which is no failure
  // (automatic notices then stay unsent by design).
  bool cloudApiMissing = false;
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
    // Not owned; null: the Cloud API and the link opener.
    WhatsAppTransport* transport = nullptr;
    // Not owned; null: the process's client.
    HttpClient* http = nullptr;
  };
  explicit WhatsAppService(Dependencies deps);
  // Reading the state's settings and writing through `updateSetting`, so both keys of an
  // alias pair change together. The state outlives every send.
  static WhatsAppService forState(StateAccess& state);
  const Dependencies& dependencies() const { return deps_; }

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
  // The party's live passbook page at `public_web_base_url` (the maker's site when unset): the
  // last 10 digits of each phone, the business name when there is no business phone, the
  // party name and id.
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
  // Every notice goes through one dispatch: nothing when either auto-send key of the kind is
  // "false"; the party's message when its phone has at least 10 digits and `msg_send_to_party`
  // is not "false"; then the copy to self when `msg_send_copy_to_self` (else `wa_copy_to_self`)
  // is "true" and `msg_self_phone` (else `wa_self_phone`) is another number of 10 digits or
  // more. The personal route ("DizaDivaruz" or "Personal" in `wa_send_via_mode`) opens send
  // links; every other value sends through the Cloud API, which never opens a window. `done`
  // gets the outcome once the last request has answered: at once on the personal route and
  // without a configured Cloud API.
  using DispatchDone = std::function<void(const WhatsAppDispatchResult&)>;
  void dispatchNotification(const WhatsAppDocumentMessage& message, const QString& autoSendKey,
                            DispatchDone done = {}) const;
  void sendInvoiceNotification(const QString& businessName, const QString& invoiceNumber, const QString& partyName,
                               const QString& partyPhone, double balance, double amount, const QString& businessPhone,
                               const QByteArray& pdfBytes = {}, const QString& pdfFileName = {},
                               DispatchDone done = {}) const;
  void sendEstimateNotification(const QString& businessName, const QString& businessPhone,
                                const QString& estimateNumber, const QString& partyName, const QString& partyPhone,
                                double amount, DispatchDone done = {}) const;
  void sendSaleReturnNotification(const QString& businessName, const QString& businessPhone,
                                  const QString& noteNumber, const QString& partyName, const QString& partyPhone,
                                  double amount, DispatchDone done = {}) const;

  // ---- Messages the user sends ------------------------------------------------------------
  // The Cloud API text first; when it fails, with `allowBrowserFallback` the click-to-chat link,
  // else nothing. `done` gets whether the message went out or a handler took the link.
  void sendWhatsAppMessage(const QString& text, const QString& phone, bool allowBrowserFallback = true,
                           std::function<void(bool)> done = {}) const;
  // The click-to-chat link: "https://wa.me/<number>?text=…", the send link without digits.
  static QString chatLink(const QString& text, const QString& phone);

  // ---- History ----------------------------------------------------------------------------
  static constexpr int kHistoryLimit = 100;
  // Puts the message at the front of the history, keeping the newest 100. Never throws.
  void logSentMessage(const WhatsAppMessage& message) const;
  // Newest first; empty when the stored history cannot be read.
  std::vector<WhatsAppMessage> getMessageHistory() const;

  // ---- Notices of the editors that hold only the state or its settings ----------------------
  // A stored setting, none when the key is not stored.
  using SettingLookup = std::function<std::optional<QString>(const QString& key)>;
  static QString formatPaymentInMessage(const QString& businessName, const QString& businessPhone,
                                        const QString& partyName, const QString& paymentLabel, double amount,
                                        const QString& receiptNumber);
  static QString formatPaymentOutMessage(const QString& businessName, const QString& businessPhone,
                                         const QString& partyName, const QString& paymentLabel, double amount,
                                         const QString& voucherNumber);
  static QString purchaseNotificationText(const QString& billNumber, const QString& businessName,
                                          const QString& businessPhone, const QString& partyName, double balance,
                                          double amount);
  static QString purchaseReturnNotificationText(const QString& businessName, const QString& businessPhone,
                                                const QString& noteNumber, const QString& partyName, double amount);
  // These go through the one dispatch. `done` gets the answer once the last send has
  // answered: at once on the personal route and without a configured Cloud API, else when
  // the Cloud API has replied (possibly after the caller is gone; it holds nothing of it).
  using NoticeDone = std::function<void(const WhatsAppNoticeAnswer&)>;
  static void sendPaymentInNotification(const StateAccess& state, const QString& businessName,
                                        const QString& businessPhone, const QString& partyName,
                                        const QString& partyPhone, const QString& paymentLabel, double amount,
                                        const QString& receiptNumber, NoticeDone done = {});
  static void sendPaymentOutNotification(const StateAccess& state, const QString& businessName,
                                         const QString& businessPhone, const QString& partyName,
                                         const QString& partyPhone, const QString& paymentLabel, double amount,
                                         const QString& voucherNumber, NoticeDone done = {});
  static void sendPurchaseNotification(const SettingLookup& setting, const QString& billNumber,
                                       const QString& businessName, const QString& businessPhone,
                                       const QString& partyName, const QString& partyPhone, double balance,
                                       double amount, NoticeDone done = {});
  static void sendPurchaseReturnNotification(const SettingLookup& setting, const QString& businessName,
                                             const QString& businessPhone, const QString& noteNumber,
                                             const QString& partyName, const QString& partyPhone, double amount,
                                             NoticeDone done = {});

 private:
  std::optional<QString> setting(const char* key) const;

  Dependencies deps_;
};

}  // namespace zelk
