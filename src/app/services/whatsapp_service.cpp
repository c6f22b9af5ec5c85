/*
 * Builds the texts and links of WhatsApp business messages and sends them, either as a chat link
 * opened on this machine or through the Cloud API. The notices for sales, purchases, estimates,
 * returns and payments each fill a WhatsAppDocumentMessage and pass through dispatchNotification,
 * which checks the stored settings, picks the route, sends to the party, then perhaps a copy to
 * the business's own number, and reports one result. Answers may arrive after the call has
 * returned, so what is needed later travels in shared pointers and copied callbacks. Plain sends,
 * passbook sharing and the message history work outside that dispatch.
 */
#include "services/whatsapp_service.h"

#include "core/database/db_rows.h"
#include "core/utils/debug_log.h"
#include "core/utils/product_info.h"
#include "core/utils/settings_access.h"
#include "core/utils/state_access.h"
#include "services/cloud_sync_service.h"
#include "services/file_download_service.h"
#include "services/whatsapp_cloud_api.h"
#include "utils/money_format.h"
#include "utils/upi_link.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QUrl>

#include <memory>
#include <stdexcept>

namespace zelk {

namespace {

const char* const kSendLink = "https://api.whatsapp.com/send";
// logSentMessage writes and getMessageHistory reads under this one key; with another name, lists
// already stored would no longer be found.
const char* const kHistoryKey = "whatsapp_msg_history";

// Money in messages: "₹1,25,000.50".
QString rupees(double amount) { return formatRupees(amount, u"₹"); }

// The closing business name, with the trimmed phone on its own line when there is one.
QString signature(const QString& businessName, const QString& businessPhone) {
  const QString phone = businessPhone.trimmed();
  return phone.isEmpty() ? businessName : businessName + "\n" + phone;
}

// Drops a country code or leading zero, so "+91 90000 00001" and "090000 00001" both give
// "9000000001". A number with fewer than ten digits comes back whole, and one without digits comes
// back empty, which the passbook link takes as "leave this part out".
QString lastTenDigits(const QString& phone) {
  const QString digits = db_rows::digitsOf(phone);
  return digits.size() >= 10 ? digits.right(10) : digits;
}

// Needed for free text placed in a link: an "&", "#" or line break left as it is would end or
// break the query parameter.
QString encoded(const QString& text) { return encodeUriComponent(text); }

// Begins with its own line break, so it is appended straight to the last line of a text, whereas
// signature() expects the caller to have ended the line already. No default name is put in for an
// empty business name.
QString regards(const QString& businessName, const QString& businessPhone) {
  QString out = QStringLiteral("\n-\nRegards,\n") + businessName;
  if (!businessPhone.trimmed().isEmpty()) out += QLatin1Char('\n') + businessPhone.trimmed();
  return out;
}

// The base of the public web site, read where the texts are built.
QString publicWebBase() {
  // The setting is read at each call, so a changed address counts from the next text on. Closing
  // slashes are cut because the caller adds "/khata.html" itself. A value that is absent, blank,
  // unreadable or made only of slashes ends up empty here and falls back to the built-in web site.
  QString base;
  try {
    base = appSettings().getSetting(QString::fromLatin1(::settings_keys::kPublicWebBaseUrl)).value_or(QString()).trimmed();
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Public web address unreadable: "), e);
  }
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base.isEmpty() ? QString::fromLatin1(product::kWebsite) : base;
}

// An absent mode, or one with another value, means the business route; only these two exact,
// case-sensitive values choose the chat link.
bool personalRoute(const std::optional<QString>& mode) {
  return mode && (*mode == QLatin1String("DizaDivaruz") || *mode == QLatin1String("Personal"));
}

// The Cloud API as the business route of the dispatch: the transaction template, else one
// plain text; a failure never opens a browser window.
class CloudApiTransport final : public WhatsAppTransport {
 public:
  explicit CloudApiTransport(WhatsAppCloudApi api) : api_(std::move(api)) {}
  // The template goes first and the plain text is tried only after it was refused, so the party
  // gets one of the two. The fallback carries no PDF, just the text and number. `done` is called
  // without a test for empty, so the caller has to pass a real function, as dispatchNotification
  // does.
  void sendBusinessMessage(const WhatsAppDocumentMessage& m, std::function<void(bool)> done) override {
    const WhatsAppTemplateValues values{m.businessName, m.businessPhone, m.documentNumber, m.partyName,
                                        m.documentType, m.balance,       m.amount,         m.pdfBytes,
                                        m.pdfFileName};
    // The callbacks hold this copy and not `this`, so the second request can still start when the
    // transport object has been destroyed in the meantime.
    const WhatsAppCloudApi api = api_;
    api.sendTransactionTemplate(values, m.phone, [api, text = m.text, phone = m.phone, done](bool sent) {
      if (sent) {
        done(true);
        return;
      }
      api.sendText(text, phone, [done](bool ok) {
        if (!ok) {
          debugLog(QStringLiteral(
              "[WhatsApp Auto-Send] Cloud API unavailable (data off or offline). Browser popup suppressed."));
        }
        done(ok);
      });
    });
  }
  bool openChatLink(const QString& text, const QString& phone) override {
    return WhatsAppService::sendDirectWhatsApp(text, phone);
  }

 private:
  WhatsAppCloudApi api_;
};

// The lookup holds a reference to the state, not a copy: it sees later changes of a setting, and
// the state has to outlive the lookup and each request that carries it. A key that is not stored
// gives nullopt while a stored empty string gives an empty string; dispatchNotification relies on
// that difference when it chooses between two keys for one setting.
WhatsAppService::SettingLookup stateSettings(const StateAccess& state) {
  return [&state](const QString& key) -> std::optional<QString> {
    const auto& settings = state.settings();
    const auto it = settings.constFind(key);
    if (it == settings.cend()) return std::nullopt;
    return *it;
  };
}

}  // namespace

// The number passes through whatsAppNumber, so "90000 00001" becomes "phone=919000000001". When no
// digits are left the phone parameter is omitted altogether, and the link carries just the text.
QString WhatsAppService::directSendLink(const QString& text, const QString& phone) {
  const QString number = whatsAppNumber(phone);
  if (number.isEmpty()) return QString::fromLatin1(kSendLink) + "?text=" + encoded(text);
  return QString::fromLatin1(kSendLink) + "?phone=" + number + "&text=" + encoded(text);
}

// The support number goes into the link as the constant holds it, without whatsAppNumber, so the
// constant has to be in the form the link needs, country code included.
QString WhatsAppService::supportChatLink(const QString& text) {
  return QStringLiteral("https://wa.me/") + product::kSupportWhatsApp + "?text=" + encoded(text);
}

// Differs from directSendLink only when there is a number: it then uses the short wa.me form, with
// the number in the path. It serves as the browser fallback of sendWhatsAppMessage.
QString WhatsAppService::chatLink(const QString& text, const QString& phone) {
  const QString number = whatsAppNumber(phone);
  if (number.isEmpty()) return QString::fromLatin1(kSendLink) + "?text=" + encoded(text);
  return QStringLiteral("https://wa.me/") + number + "?text=" + encoded(text);
}

// True means that the link was handed over, not that a message was sent: the user still has to
// press send in WhatsApp. Exceptions are caught and logged here, so callers see a plain false for
// them.
bool WhatsAppService::sendDirectWhatsApp(const QString& text, const QString& phone) {
  try {
    if (FileDownloadService::openUrlReporting(directSendLink(text, phone))) return true;
    debugLog(QStringLiteral("Direct WhatsApp launch error: no handler took the link"));
  } catch (const std::exception& e) {
    debugLog("Direct WhatsApp launch error: ", e);
  }
  return false;
}

QJsonObject WhatsAppMessage::toJson() const {
  QJsonObject json;
  json.insert(QStringLiteral("id"), id);
  json.insert(QStringLiteral("partyName"), partyName);
  json.insert(QStringLiteral("partyPhone"), partyPhone);
  json.insert(QStringLiteral("messageText"), messageText);
  // An unset number or amount is written as JSON null, and fromJson turns null back into unset. An
  // invoice amount of 0 therefore stays distinct from no amount after a round trip.
  json.insert(QStringLiteral("invoiceNumber"), invoiceNumber ? QJsonValue(*invoiceNumber) : QJsonValue());
  json.insert(QStringLiteral("invoiceAmount"), invoiceAmount ? QJsonValue(*invoiceAmount) : QJsonValue());
  json.insert(QStringLiteral("timestamp"), timestamp);
  json.insert(QStringLiteral("isSent"), isSent);
  return json;
}

// Lenient about absence but strict about type: an absent or null field keeps its default, while a
// field of the wrong type throws. For example, an invoiceAmount stored as the string "1200" is
// refused, not converted. getMessageHistory catches the exception and gives up the whole list.
WhatsAppMessage WhatsAppMessage::fromJson(const QJsonObject& json) {
  auto text = [&json](const char* key) {
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) return QString();
    if (!v.isString()) throw std::runtime_error(std::string("wrong type of ") + key);
    return v.toString();
  };
  WhatsAppMessage m;
  m.id = text("id");
  m.partyName = text("partyName");
  m.partyPhone = text("partyPhone");
  m.messageText = text("messageText");
  m.timestamp = text("timestamp");
  const QJsonValue number = json.value(QLatin1String("invoiceNumber"));
  // Tested before the call because text() gives an empty string for null, which would turn "no
  // invoice number" into an empty one. The call itself is still wanted for its type check.
  if (!number.isUndefined() && !number.isNull()) m.invoiceNumber = text("invoiceNumber");
  const QJsonValue amount = json.value(QLatin1String("invoiceAmount"));
  if (!amount.isUndefined() && !amount.isNull()) {
    if (!amount.isDouble()) throw std::runtime_error("wrong type of invoiceAmount");
    m.invoiceAmount = amount.toDouble();
  }
  const QJsonValue sent = json.value(QLatin1String("isSent"));
  if (!sent.isUndefined() && !sent.isNull()) {
    if (!sent.isBool()) throw std::runtime_error("wrong type of isSent");
    m.isSent = sent.toBool();
  }
  return m;
}

WhatsAppService::WhatsAppService(Dependencies deps) : deps_(std::move(deps)) {}

// Both callbacks refer to the given state, so it has to outlive the returned service and the
// requests started from it. Writing goes through updateSetting, whose result tells logSentMessage
// whether the history was stored.
WhatsAppService WhatsAppService::forState(StateAccess& state) {
  Dependencies deps;
  deps.setting = stateSettings(state);
  deps.writeSetting = [&state](const QString& key, const QString& value) { return state.updateSetting(key, value); };
  return WhatsAppService(std::move(deps));
}

// Without a lookup each key counts as not stored, so callers then work with their defaults instead
// of failing.
std::optional<QString> WhatsAppService::setting(const char* key) const {
  if (!deps_.setting) return std::nullopt;
  return deps_.setting(QString::fromLatin1(key));
}

QString WhatsAppService::formatInvoiceMessage(const QString& businessName, const QString& invoiceNumber,
                                              const QString& partyName, double balance, double amount,
                                              const InvoiceMessageOptions& options) {
  // The business default replaces only an empty name, while the party name is trimmed first, so a
  // name of spaces also becomes "Valued Customer". The defaulted party name is used again in the
  // passbook link below.
  const QString business = businessName.isEmpty() ? QStringLiteral("My Business") : businessName;
  const QString party = partyName.trimmed().isEmpty() ? QStringLiteral("Valued Customer") : partyName.trimmed();
  QStringList lines{QStringLiteral("Hi ") + party + ",",
                    QStringLiteral("Your Sale Invoice from ") + business + " has been updated",
                    QStringLiteral("Sale Invoice: ") + invoiceNumber,
                    QStringLiteral("Invoice Amount: ") + rupees(amount)};
  if (options.showBalance) lines << QStringLiteral("Updated Balance: ") + rupees(balance);
  // The link identifies the party by phone, so a number with fewer than ten digits gets no link
  // whatever the options say. Either option is enough to add it, and the address is the same for
  // both; they change only the heading, where showPaymentLink wins if both are set. The empty
  // string in the list becomes a blank line when the lines are joined.
  if (db_rows::digitsOf(options.partyPhone).size() >= 10 && (options.showPaymentLink || options.showWebLink)) {
    lines << QString() << (options.showPaymentLink ? QStringLiteral("🔗 1-Click UPI Payment & Live Khata:")
                                                   : QStringLiteral("🔗 Live Passbook & UPI Pay:"));
    lines << generateLivePassbookUrl(options.businessPhone, party, options.partyPhone);
  }
  lines << QStringLiteral("-") << QStringLiteral("Thank you for doing business with us,")
        << signature(business, options.businessPhone);
  return lines.join('\n');
}

// Names and number are inserted as given, without the defaults that formatInvoiceMessage puts in
// for empty ones.
QString WhatsAppService::estimateMessage(const QString& businessName, const QString& businessPhone,
                                         const QString& estimateNumber, const QString& partyName, double amount) {
  return QStringLiteral("Hi ") + partyName + ",\nPlease find your Estimate from " + businessName +
         ".\nEstimate No: " + estimateNumber + "\nTotal Amount: " + rupees(amount) +
         "\n-\nThis is an estimate only. Prices may vary.\n" + signature(businessName, businessPhone);
}

QString WhatsAppService::saleReturnMessage(const QString& businessName, const QString& businessPhone,
                                           const QString& noteNumber, const QString& partyName, double amount) {
  return QStringLiteral("Hi ") + partyName + ",\nYour Credit Note from " + businessName +
         " has been processed.\nCredit Note No: " + noteNumber + "\nCredit Amount: " + rupees(amount) +
         "\n-\nThank you,\n" + signature(businessName, businessPhone);
}

QString WhatsAppService::generateLivePassbookUrl(const std::optional<QString>& businessPhone,
                                                 const QString& partyName, const QString& partyPhone,
                                                 const std::optional<QString>& businessName,
                                                 std::optional<qint64> partyId) {
  // Parts keep the order p, b, n, id, and empty ones are left out. With party phone "+91 90000
  // 00001", business phone "90000 00002", name "A & B" and id 7 the query is
  // "p=9000000001&b=9000000002&n=A%20%26%20B&id=7". With no parts at all the "?" is left out too.
  QStringList parts;
  const QString party = lastTenDigits(partyPhone);
  if (!party.isEmpty()) parts << QStringLiteral("p=") + party;
  const QString business = lastTenDigits(businessPhone.value_or(QString()));
  // The business is named by its phone where that has digits; the encoded name takes the same "b"
  // parameter only as a substitute. The page that reads the link thus finds either a number or a
  // name there.
  if (!business.isEmpty()) {
    parts << QStringLiteral("b=") + business;
  } else if (businessName && !businessName->trimmed().isEmpty()) {
    parts << QStringLiteral("b=") + encoded(businessName->trimmed());
  }
  if (!partyName.trimmed().isEmpty()) parts << QStringLiteral("n=") + encoded(partyName.trimmed());
  // Zero and negative ids are treated like no id.
  if (partyId && *partyId > 0) parts << QStringLiteral("id=") + QString::number(*partyId);
  QString link = publicWebBase() + QStringLiteral("/khata.html");
  if (!parts.isEmpty()) link += "?" + parts.join('&');
  return link;
}

QString WhatsAppService::formatPaymentReminderMessage(const QString& businessName,
                                                      const std::optional<QString>& businessPhone,
                                                      const QString& partyName, const QString& partyPhone,
                                                      double balance) {
  // The balance is printed as given, with wording that assumes money is owed; livePassbookMessage
  // is the text that tells debt from advance. The link here gets no business name, so without a
  // business phone it has no "b" part.
  const QString business = businessName.isEmpty() ? QStringLiteral("My Business") : businessName;
  QStringList lines{QStringLiteral("Dear ") + partyName + ",",
                    QStringLiteral("Your outstanding balance with ") + business + " is " + rupees(balance) +
                        QStringLiteral(". Kindly clear the pending dues."),
                    QString(),
                    QStringLiteral("🔗 View Live Khata & 1-Click Pay:"),
                    generateLivePassbookUrl(businessPhone, partyName, partyPhone),
                    QString(),
                    QStringLiteral("Thank you!"),
                    signature(business, businessPhone.value_or(QString()))};
  return lines.join('\n');
}

QString WhatsAppService::livePassbookMessage(const std::optional<QString>& businessName,
                                             const std::optional<QString>& businessPhone,
                                             std::optional<qint64> partyId,
                                             const QString& partyName, const QString& partyPhone, double balance) {
  // The default name is for the text only. The link below receives the caller's businessName, so a
  // blank name never appears in it as "Our Business".
  const QString trimmedName = businessName.value_or(QString()).trimmed();
  const QString business = trimmedName.isEmpty() ? QStringLiteral("Our Business") : trimmedName;
  QString sentence;
  // A positive balance is money the party owes and a negative one an advance. The minus sign is
  // removed for the advance because the wording already says it: -250 is shown as an advance of
  // 250.
  if (balance > 0) {
    sentence = QStringLiteral("Your outstanding balance is ") + rupees(balance) + QStringLiteral(". Kindly clear the dues.");
  } else if (balance < 0) {
    sentence = QStringLiteral("Your advance balance is ") + rupees(-balance) + QStringLiteral(".");
  } else {
    // Zero, and also a value that is not a number.
    sentence = QStringLiteral("Your account balance is ₹0.00 (All Clear).");
  }
  QStringList lines{QStringLiteral("Dear ") + partyName + ",",
                    sentence,
                    QString(),
                    QStringLiteral("🔗 View your Live Khata Passbook & 1-Click UPI Payment statement here:"),
                    generateLivePassbookUrl(businessPhone, partyName, partyPhone, businessName, partyId),
                    QString(),
                    QStringLiteral("Thank you!"),
                    business};
  QString out = lines.join('\n');
  // Appended as given, under the same test as every other phone line.
  if (businessPhone && !businessPhone->trimmed().isEmpty()) out += QLatin1Char('\n') + *businessPhone;
  return out;
}

// Opens the chat link directly, whatever route is set, and leaves the auto-send settings unread,
// since the user asks for this message himself.
bool WhatsAppService::shareLivePassbook(const std::optional<QString>& businessName,
                                        const std::optional<QString>& businessPhone, std::optional<qint64> partyId,
                                        const QString& partyName, const QString& partyPhone, double balance) {
  return sendDirectWhatsApp(livePassbookMessage(businessName, businessPhone, partyId, partyName, partyPhone, balance),
                            partyPhone);
}

// ---- The one dispatch ---------------------------------------------------------------------

void WhatsAppService::dispatchNotification(const WhatsAppDocumentMessage& message, const QString& autoSendKey,
                                           DispatchDone done) const {
  // Shared because the outcomes are filled in by callbacks that may run after this function has
  // returned. `done` gets a copy at the end of each path, and it may also run before the return:
  // when auto-send is off, on the personal route, or when the Cloud API lacks its credentials.
  // Callers must not count on it being late.
  auto result = std::make_shared<WhatsAppDispatchResult>();
  result->text = message.text;
  auto finish = [result, done] {
    if (done) done(*result);
  };
  // Each notice has two keys that differ in the prefix: "wa_auto_sales" is paired with
  // "msg_trigger_sales".
  QString partner = autoSendKey;
  partner.replace(QLatin1String("wa_auto_"), QLatin1String("msg_trigger_"));
  const auto read = [this](const QString& key) { return deps_.setting ? deps_.setting(key) : std::optional<QString>(); };
  const std::optional<QString> primary = read(autoSendKey);
  const std::optional<QString> partnerValue = read(partner);
  // "false" in either key switches the notice off, even if the other says "true"; with neither
  // stored it is on. Primary "true" with partner "false" passes the first test and is stopped by
  // the second. The self copy is dropped along with the party's message here, unlike the skips
  // further down.
  const QString first = primary ? *primary : partnerValue.value_or(QStringLiteral("true"));
  if (first == QLatin1String("false") || partnerValue.value_or(QString()) == QLatin1String("false")) {
    result->partySkip = WhatsAppDispatchResult::Skip::autoSendOff;
    finish();
    return;
  }

  const bool personal = personalRoute(setting("wa_send_via_mode"));
  result->personalRoute = personal;
  const QString partyDigits = db_rows::digitsOf(message.phone);
  // These two conditions hold back only the party's message; a self copy can still go out. When
  // both apply, the short number is the reason reported.
  const bool toParty = partyDigits.size() >= 10 &&
                       setting("msg_send_to_party").value_or(QStringLiteral("true")) != QLatin1String("false");
  if (!toParty)
    result->partySkip = partyDigits.size() < 10 ? WhatsAppDispatchResult::Skip::shortNumber
                                                : WhatsAppDispatchResult::Skip::partyMessagesOff;

  // For the copy switch and for the own number, the "msg_" key wins whenever it is stored, even
  // with an empty value; the "wa_" key is read only when the first is not stored.
  const std::optional<QString> copyKey = setting("msg_send_copy_to_self");
  const QString copy = copyKey ? *copyKey : setting("wa_copy_to_self").value_or(QString());
  const std::optional<QString> selfKey = setting("msg_self_phone");
  const QString self = selfKey ? *selfKey : setting("wa_self_phone").value_or(QString());
  const QString selfDigits = db_rows::digitsOf(self);
  std::optional<WhatsAppDocumentMessage> own;
  // The copy is opt-in: just the exact value "true" turns it on. It also needs ten digits or more,
  // and digits that differ from the party's, so that a business writing to its own number does not
  // get the message twice.
  if (copy == QLatin1String("true") && selfDigits.size() >= 10 && selfDigits != partyDigits) {
    own = message;
    own->phone = self;
    own->text = QStringLiteral("[Self Copy]\n") + message.text;
    // The business templates are filled from the separate values and not from the text, so the
    // "[Self Copy]" mark would not show there; the changed party name marks the copy instead. The
    // chat link uses just text and number and has no need of it.
    if (!personal) own->partyName = QStringLiteral("Self (") + message.businessName + ")";
  }

  std::shared_ptr<WhatsAppTransport> owned;
  // A transport given from outside is used but not owned, so it has to live until the last message
  // has started. Otherwise one is made here, and `owned`, captured by the callbacks, keeps it
  // alive while a further message may still follow.
  WhatsAppTransport* transport = deps_.transport;
  if (!transport) {
    WhatsAppCloudApi::Sources sources;
    sources.setting = deps_.setting;
    sources.http = deps_.http;
    const WhatsAppCloudApi api(sources);
    // The personal route does not need the Cloud API and so counts as configured. Otherwise
    // dispatchWith would report a chat link that failed to open as missing credentials.
    result->cloudApiConfigured = personal || api.configured();
    owned = std::make_shared<CloudApiTransport>(api);
    transport = owned.get();
  }
  // Each message answers before the next starts, so one dispatch keeps its requests in order.
  auto sendOne = [transport, owned, personal](const WhatsAppDocumentMessage& m,
                                              std::function<void(WhatsAppSendOutcome)> then) {
    if (personal) {
      bool ok = false;
      try {
        ok = transport->openChatLink(m.text, m.phone);
      } catch (const std::exception& e) {
        debugLog(QStringLiteral("WhatsApp send error: "), e);
      }
      then(ok ? WhatsAppSendOutcome::sent : WhatsAppSendOutcome::failed);
      return;
    }
    // An exception thrown while the request is being started becomes a failed outcome. Without
    // this the chain would stop, the self copy would not be tried and `done` would not be called.
    try {
      transport->sendBusinessMessage(m, [then](bool ok) { then(ok ? WhatsAppSendOutcome::sent : WhatsAppSendOutcome::failed); });
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("WhatsApp send error: "), e);
      then(WhatsAppSendOutcome::failed);
    }
  };
  // Captures what it needs by value and not `this`: the service may be a temporary that is gone
  // before the party's answer arrives, as it is in dispatchWith. New code in these callbacks has
  // to keep to that.
  auto sendCopy = [own, sendOne, result, finish]() {
    if (!own) {
      finish();
      return;
    }
    sendOne(*own, [result, finish](WhatsAppSendOutcome outcome) {
      result->selfCopy = outcome;
      finish();
    });
  };
  if (!toParty) {
    sendCopy();
    return;
  }
  // The copy starts whatever the party's outcome was, so a refused party message does not hold it
  // back.
  sendOne(message, [result, sendCopy](WhatsAppSendOutcome outcome) {
    result->party = outcome;
    sendCopy();
  });
}

void WhatsAppService::sendInvoiceNotification(const QString& businessName, const QString& invoiceNumber,
                                              const QString& partyName, const QString& partyPhone, double balance,
                                              double amount, const QString& businessPhone, const QByteArray& pdfBytes,
                                              const QString& pdfFileName, DispatchDone done) const {
  InvoiceMessageOptions options;
  options.businessPhone = businessPhone;
  options.partyPhone = partyPhone;
  // Balance and web link are on unless stored as "false", while the payment link is off unless
  // stored as "true". With nothing stored, the invoice text has the balance and the "Live
  // Passbook" heading.
  options.showBalance = setting("msg_party_balance").value_or(QString()) != QLatin1String("false");
  options.showWebLink = setting("msg_web_invoice_link").value_or(QString()) != QLatin1String("false");
  options.showPaymentLink = setting("msg_payment_link").value_or(QString()) == QLatin1String("true");
  // The values are matched to the fields by position, and several neighbours share a type, so a
  // swapped pair would compile and send wrong data.
  WhatsAppDocumentMessage m{partyPhone,   formatInvoiceMessage(businessName, invoiceNumber, partyName, balance, amount, options),
                            businessName, businessPhone, invoiceNumber, partyName, QStringLiteral("Sale Invoice"),
                            balance,      amount,        pdfBytes,      pdfFileName};
  dispatchNotification(m, QStringLiteral("wa_auto_sales"), std::move(done));
}

void WhatsAppService::sendEstimateNotification(const QString& businessName, const QString& businessPhone,
                                               const QString& estimateNumber, const QString& partyName,
                                               const QString& partyPhone, double amount, DispatchDone done) const {
  // The text names no balance, so 0 is passed for it, and the empty PDF bytes mean a template
  // without a document header.
  WhatsAppDocumentMessage m{partyPhone,   estimateMessage(businessName, businessPhone, estimateNumber, partyName, amount),
                            businessName, businessPhone, estimateNumber, partyName, QStringLiteral("Estimate"), 0, amount,
                            {},           {}};
  dispatchNotification(m, QStringLiteral("wa_auto_estimate"), std::move(done));
}

void WhatsAppService::sendSaleReturnNotification(const QString& businessName, const QString& businessPhone,
                                                 const QString& noteNumber, const QString& partyName,
                                                 const QString& partyPhone, double amount, DispatchDone done) const {
  WhatsAppDocumentMessage m{partyPhone,   saleReturnMessage(businessName, businessPhone, noteNumber, partyName, amount),
                            businessName, businessPhone, noteNumber, partyName, QStringLiteral("Credit Note"), 0, amount,
                            {},           {}};
  dispatchNotification(m, QStringLiteral("wa_auto_sales_return"), std::move(done));
}

// Sends one text outside the dispatch: the auto-send keys, the route setting and the self copy
// play no part. The Cloud API is tried first, and a browser link is opened only if the caller
// allows it, so automatic sends can pass false and never raise a window.
void WhatsAppService::sendWhatsAppMessage(const QString& text, const QString& phone, bool allowBrowserFallback,
                                          std::function<void(bool)> done) const {
  WhatsAppCloudApi::Sources sources;
  sources.setting = deps_.setting;
  sources.http = deps_.http;
  WhatsAppCloudApi(sources).sendText(text, phone, [text, phone, allowBrowserFallback, done](bool sent) {
    bool ok = sent;
    if (!sent && allowBrowserFallback) {
      try {
        // From here on `ok` tells whether the link was opened, not whether a message was
        // delivered. An exception leaves it at false, and `done` is still called.
        ok = FileDownloadService::openUrlReporting(chatLink(text, phone));
        if (!ok) debugLog(QStringLiteral("WhatsApp launch error: no handler took the link"));
      } catch (const std::exception& e) {
        debugLog(QStringLiteral("WhatsApp launch error: "), e);
      }
    } else if (!sent) {
      debugLog(QStringLiteral("[WhatsApp Auto-Send] Cloud API unavailable (data off or offline). Browser popup suppressed."));
    }
    if (done) done(ok);
  });
}

// Reads the stored list, puts the new message in front and writes the whole list back, so the
// newest comes first and the oldest fall off the end once kHistoryLimit is passed. A failure is
// only logged, since the message itself has already been dealt with.
void WhatsAppService::logSentMessage(const WhatsAppMessage& message) const {
  try {
    QJsonArray list;
    const QString stored = setting(kHistoryKey).value_or(QString());
    if (!stored.isEmpty()) {
      const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8());
      // Stored text that is not a JSON list is treated as an empty history and is replaced by the
      // write below.
      if (doc.isArray()) list = doc.array();
    }
    list.prepend(message.toJson());
    while (list.size() > kHistoryLimit) list.removeLast();
    // A service without a writer and a write that reports false both end in the catch below, so a
    // history that was not kept leaves a trace in the log.
    if (!deps_.writeSetting ||
        !deps_.writeSetting(QString::fromLatin1(kHistoryKey),
                            QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)))) {
      throw std::runtime_error("the history could not be stored");
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Error logging WhatsApp message: "), e);
  }
}

// Gives all entries or none: one entry of the wrong shape empties the result, so callers never
// show a partial list. An empty result can therefore mean no history or an unreadable one; only
// the log tells them apart.
std::vector<WhatsAppMessage> WhatsAppService::getMessageHistory() const {
  std::vector<WhatsAppMessage> history;
  const QString stored = setting(kHistoryKey).value_or(QString());
  if (stored.isEmpty()) return history;
  try {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8(), &error);
    if (!doc.isArray()) throw std::runtime_error("the history is not a list");
    for (const QJsonValue& entry : doc.array()) {
      if (!entry.isObject()) throw std::runtime_error("an entry is not a map");
      history.push_back(WhatsAppMessage::fromJson(entry.toObject()));
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Error loading WhatsApp message history: "), e);
    history.clear();
  }
  return history;
}

// ---- Transaction texts of the other editors ------------------------------------------------

QString WhatsAppService::purchaseNotificationText(const QString& billNumber, const QString& businessName,
                                                  const QString& businessPhone, const QString& partyName,
                                                  double balance, double amount) {
  return QStringLiteral("Hi ") + partyName + ",\nYour Purchase Bill from " + businessName +
         " has been recorded.\nBill No: " + billNumber + QStringLiteral("\nBill Amount: ") + rupees(amount) +
         QStringLiteral("\nBalance: ") + rupees(balance) + regards(businessName, businessPhone);
}

QString WhatsAppService::purchaseReturnNotificationText(const QString& businessName, const QString& businessPhone,
                                                        const QString& noteNumber, const QString& partyName,
                                                        double amount) {
  return QStringLiteral("Hi ") + partyName + ",\nA Debit Note from " + businessName +
         " has been issued.\nDebit Note No: " + noteNumber + QStringLiteral("\nDebit Amount: ") + rupees(amount) +
         regards(businessName, businessPhone);
}

// Only a blank party name is replaced; another one goes in as given, surrounding spaces included,
// whereas formatPaymentOutMessage trims it.
QString WhatsAppService::formatPaymentInMessage(const QString& businessName, const QString& businessPhone,
                                                const QString& partyName, const QString& paymentLabel, double amount,
                                                const QString& receiptNumber) {
  const QString name = partyName.trimmed().isEmpty() ? QStringLiteral("Valued Customer") : partyName;
  QString out =
      QStringLiteral("Hi ") + name + ",\nWe have received your payment. Thank you!\nReceipt No: " + receiptNumber +
      QStringLiteral("\nAmount Received: ") + rupees(amount) + "\nPayment Mode: " + paymentLabel +
      "\n-\nThank you for your payment,\n" + (businessName.isEmpty() ? QStringLiteral("My Business") : businessName);
  if (!businessPhone.trimmed().isEmpty()) out += "\n" + businessPhone.trimmed();
  return out;
}

QString WhatsAppService::formatPaymentOutMessage(const QString& businessName, const QString& businessPhone,
                                                 const QString& partyName, const QString& paymentLabel, double amount,
                                                 const QString& voucherNumber) {
  const QString name = partyName.trimmed().isEmpty() ? QStringLiteral("Valued Supplier") : partyName.trimmed();
  const QString business = businessName.isEmpty() ? QStringLiteral("My Business") : businessName;
  QString out = QStringLiteral("Hi ") + name + ",\nA payment has been processed from " + business +
                ".\nVoucher No: " + voucherNumber + QStringLiteral("\nAmount Paid: ") + rupees(amount) +
                "\nPayment Mode: " + paymentLabel + "\n-\nRegards,\n" + business;
  if (!businessPhone.trimmed().isEmpty()) out += "\n" + businessPhone.trimmed();
  return out;
}

// ---- Notices of the editors that hold only the state or its settings ----------------------

namespace {

// Runs the dispatch on a temporary service that has just the settings lookup, then reduces the
// detailed result to counts for the editor. The lookup is copied into the pending request, so
// whatever it refers to has to live until the answer.
void dispatchWith(const WhatsAppService::SettingLookup& setting, const WhatsAppDocumentMessage& message,
                  const QString& autoSendKey, WhatsAppService::NoticeDone done) {
  WhatsAppService::Dependencies deps;
  deps.setting = setting;
  WhatsAppService(deps).dispatchNotification(message, autoSendKey, [done](const WhatsAppDispatchResult& r) {
    WhatsAppNoticeAnswer answer;
    // An outcome that is neither sent nor failed is not counted. With the API configured, a failed
    // party message and a sent copy give sent 1 and failed 1. Without credentials two failures
    // give failed 0 and cloudApiMissing true, so the editor can point to the setup instead of
    // reporting two errors.
    for (const WhatsAppSendOutcome o : {r.party, r.selfCopy}) {
      if (o == WhatsAppSendOutcome::sent) ++answer.sent;
      if (o != WhatsAppSendOutcome::failed) continue;
      if (r.cloudApiConfigured) {
        ++answer.failed;
      } else {
        answer.cloudApiMissing = true;
      }
    }
    if (done) done(answer);
  });
}

}  // namespace

void WhatsAppService::sendPurchaseNotification(const SettingLookup& setting, const QString& billNumber,
                                               const QString& businessName, const QString& businessPhone,
                                               const QString& partyName, const QString& partyPhone, double balance,
                                               double amount, NoticeDone done) {
  const WhatsAppDocumentMessage m{partyPhone,
                                  purchaseNotificationText(billNumber, businessName, businessPhone, partyName, balance, amount),
                                  businessName, businessPhone, billNumber, partyName, QStringLiteral("Purchase Bill"),
                                  balance, amount, {}, {}};
  dispatchWith(setting, m, QStringLiteral("wa_auto_purchase"), std::move(done));
}

void WhatsAppService::sendPurchaseReturnNotification(const SettingLookup& setting, const QString& businessName,
                                                     const QString& businessPhone, const QString& noteNumber,
                                                     const QString& partyName, const QString& partyPhone,
                                                     double amount, NoticeDone done) {
  const WhatsAppDocumentMessage m{partyPhone,
                                  purchaseReturnNotificationText(businessName, businessPhone, noteNumber, partyName, amount),
                                  businessName, businessPhone, noteNumber, partyName, QStringLiteral("Debit Note"),
                                  0, amount, {}, {}};
  // Both "wa_auto_purchase_return" and its partner "msg_trigger_purchase_return" differ from the
  // purchase keys, so bills and debit notes are switched separately.
  dispatchWith(setting, m, QStringLiteral("wa_auto_purchase_return"), std::move(done));
}

void WhatsAppService::sendPaymentInNotification(const StateAccess& state, const QString& businessName,
                                                const QString& businessPhone, const QString& partyName,
                                                const QString& partyPhone, const QString& paymentLabel, double amount,
                                                const QString& receiptNumber, NoticeDone done) {
  const WhatsAppDocumentMessage m{partyPhone,
                                  formatPaymentInMessage(businessName, businessPhone, partyName, paymentLabel, amount, receiptNumber),
                                  businessName, businessPhone, receiptNumber, partyName, QStringLiteral("Payment Receipt"),
                                  0, amount, {}, {}};
  // The lookup made here refers to the caller's state, which therefore has to stay alive until
  // `done` has been called, not just until this function returns.
  dispatchWith(stateSettings(state), m, QStringLiteral("wa_auto_payment_in"), std::move(done));
}

void WhatsAppService::sendPaymentOutNotification(const StateAccess& state, const QString& businessName,
                                                 const QString& businessPhone, const QString& partyName,
                                                 const QString& partyPhone, const QString& paymentLabel, double amount,
                                                 const QString& voucherNumber, NoticeDone done) {
  const WhatsAppDocumentMessage m{partyPhone,
                                  formatPaymentOutMessage(businessName, businessPhone, partyName, paymentLabel, amount, voucherNumber),
                                  businessName, businessPhone, voucherNumber, partyName, QStringLiteral("Payment Voucher"),
                                  0, amount, {}, {}};
  dispatchWith(stateSettings(state), m, QStringLiteral("wa_auto_payment_out"), std::move(done));
}

}  // namespace zelk
