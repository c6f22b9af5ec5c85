#include "services/whatsapp_service.h"

#include "core/database/db_rows.h"
#include "core/utils/debug_log.h"
#include "core/utils/product_info.h"
#include "providers/app_provider.h"
#include "services/file_download_service.h"
#include "utils/money_format.h"
#include "utils/upi_link.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QUrl>

#include <stdexcept>

namespace zelk {

namespace {

const char* const kSendLink = "https://api.whatsapp.com/send";
const char* const kHistoryKey = "whatsapp_msg_history";

// Money in messages: "₹" and two decimals, no grouping.
QString rupees(double amount) { return QStringLiteral("₹") + QString::number(amount, 'f', 2); }

// The closing business name, with the trimmed phone on its own line when there is one.
QString signature(const QString& businessName, const QString& businessPhone) {
  const QString phone = businessPhone.trimmed();
  return phone.isEmpty() ? businessName : businessName + "\n" + phone;
}

QString lastTenDigits(const QString& phone) {
  const QString digits = db_rows::digitsOf(phone);
  return digits.size() >= 10 ? digits.right(10) : digits;
}

QString encoded(const QString& text) { return encodeUriComponent(text); }

}  // namespace

QString WhatsAppService::directSendLink(const QString& text, const QString& phone) {
  QString number = db_rows::digitsOf(phone);
  // Ten digits are always a national number, even one whose first digits are 9 and 1 (mobile
  // numbers do start so); a number with its country code already has twelve.
  if (number.size() == 10) number.prepend(QLatin1String("91"));
  const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(text));
  if (number.isEmpty()) return QString::fromLatin1(kSendLink) + "?text=" + encoded;
  return QString::fromLatin1(kSendLink) + "?phone=" + number + "&text=" + encoded;
}

QString WhatsAppService::supportChatLink(const QString& text) {
  return QStringLiteral("https://wa.me/") + product::kSupportWhatsApp + "?text=" +
         QString::fromLatin1(QUrl::toPercentEncoding(text));
}

bool WhatsAppService::sendDirectWhatsApp(const QString& text, const QString& phone) {
  try {
    FileDownloadService::openUrl(directSendLink(text, phone));
    return true;
  } catch (const std::exception& e) {
    debugLog("Direct WhatsApp launch error: ", e);
    return false;
  }
}

bool DefaultWhatsAppTransport::sendBusinessMessage(const WhatsAppDocumentMessage&) {
  debugLog(QStringLiteral("[WhatsApp Auto-Send] Cloud API unavailable (data off or offline). Browser popup suppressed."));
  return false;
}

bool DefaultWhatsAppTransport::openChatLink(const QString& text, const QString& phone) {
  return WhatsAppService::sendDirectWhatsApp(text, phone);
}

QJsonObject WhatsAppMessage::toJson() const {
  QJsonObject json;
  json.insert(QStringLiteral("id"), id);
  json.insert(QStringLiteral("partyName"), partyName);
  json.insert(QStringLiteral("partyPhone"), partyPhone);
  json.insert(QStringLiteral("messageText"), messageText);
  json.insert(QStringLiteral("invoiceNumber"), invoiceNumber ? QJsonValue(*invoiceNumber) : QJsonValue());
  json.insert(QStringLiteral("invoiceAmount"), invoiceAmount ? QJsonValue(*invoiceAmount) : QJsonValue());
  json.insert(QStringLiteral("timestamp"), timestamp);
  json.insert(QStringLiteral("isSent"), isSent);
  return json;
}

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

std::optional<QString> WhatsAppService::setting(const char* key) const {
  if (!deps_.setting) return std::nullopt;
  return deps_.setting(QString::fromLatin1(key));
}

QString WhatsAppService::formatInvoiceMessage(const QString& businessName, const QString& invoiceNumber,
                                              const QString& partyName, double balance, double amount,
                                              const InvoiceMessageOptions& options) {
  const QString business = businessName.isEmpty() ? QStringLiteral("My Business") : businessName;
  const QString party = partyName.trimmed().isEmpty() ? QStringLiteral("Valued Customer") : partyName.trimmed();
  QStringList lines{QStringLiteral("Hi ") + party + ",",
                    QStringLiteral("Your Sale Invoice from ") + business + " has been updated",
                    QStringLiteral("Sale Invoice: ") + invoiceNumber,
                    QStringLiteral("Invoice Amount: ") + rupees(amount)};
  if (options.showBalance) lines << QStringLiteral("Updated Balance: ") + rupees(balance);
  if (db_rows::digitsOf(options.partyPhone).size() >= 10 && (options.showPaymentLink || options.showWebLink)) {
    lines << QString() << (options.showPaymentLink ? QStringLiteral("🔗 1-Click UPI Payment & Live Khata:")
                                                   : QStringLiteral("🔗 Live Passbook & UPI Pay:"));
    lines << generateLivePassbookUrl(options.businessPhone, party, options.partyPhone);
  }
  lines << QStringLiteral("-") << QStringLiteral("Thank you for doing business with us,")
        << signature(business, options.businessPhone);
  return lines.join('\n');
}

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
  QStringList parts;
  const QString party = lastTenDigits(partyPhone);
  if (!party.isEmpty()) parts << QStringLiteral("p=") + party;
  const QString business = lastTenDigits(businessPhone.value_or(QString()));
  if (!business.isEmpty()) {
    parts << QStringLiteral("b=") + business;
  } else if (businessName && !businessName->trimmed().isEmpty()) {
    parts << QStringLiteral("b=") + encoded(businessName->trimmed());
  }
  if (!partyName.trimmed().isEmpty()) parts << QStringLiteral("n=") + encoded(partyName.trimmed());
  if (partyId && *partyId > 0) parts << QStringLiteral("id=") + QString::number(*partyId);
  QString link = QString::fromLatin1(product::kWebsite) + QStringLiteral("/khata.html");
  if (!parts.isEmpty()) link += "?" + parts.join('&');
  return link;
}

QString WhatsAppService::formatPaymentReminderMessage(const QString& businessName,
                                                      const std::optional<QString>& businessPhone,
                                                      const QString& partyName, const QString& partyPhone,
                                                      double balance) {
  const QString business = businessName.isEmpty() ? QStringLiteral("My Business") : businessName;
  return QStringLiteral("Dear ") + partyName + ",\nYour outstanding balance with " + business + " is " + rupees(balance) +
         ". Kindly clear the pending dues.\n\n🔗 View Live Khata & 1-Click Pay:\n" +
         generateLivePassbookUrl(businessPhone, partyName, partyPhone) + "\n\nThank you!\n" +
         signature(business, businessPhone.value_or(QString()));
}

QString WhatsAppService::livePassbookMessage(const std::optional<QString>& businessName,
                                             const std::optional<QString>& businessPhone, std::optional<qint64> partyId,
                                             const QString& partyName, const QString& partyPhone, double balance) {
  QString sentence;
  if (balance > 0) {
    sentence = QStringLiteral("Your outstanding balance is ") + rupees(balance) + ". Kindly clear the dues.";
  } else if (balance < 0) {
    sentence = QStringLiteral("Your advance balance is ") + rupees(-balance) + ".";
  } else {
    sentence = QStringLiteral("Your account balance is ₹0.00 (All Clear).");
  }
  const QString name = businessName ? businessName->trimmed() : QString();
  QString text = QStringLiteral("Dear ") + partyName + ",\n" + sentence +
                 "\n\n🔗 View your Live Khata Passbook & 1-Click UPI Payment statement here:\n" +
                 generateLivePassbookUrl(businessPhone, partyName, partyPhone, businessName, partyId) +
                 "\n\nThank you!\n" + (name.isEmpty() ? QStringLiteral("Our Business") : name);
  // The phone goes in as stored; only a blank one is left out.
  if (businessPhone && !businessPhone->trimmed().isEmpty()) text += "\n" + *businessPhone;
  return text;
}

bool WhatsAppService::shareLivePassbook(const std::optional<QString>& businessName,
                                        const std::optional<QString>& businessPhone, std::optional<qint64> partyId,
                                        const QString& partyName, const QString& partyPhone, double balance) {
  return sendDirectWhatsApp(livePassbookMessage(businessName, businessPhone, partyId, partyName, partyPhone, balance),
                            partyPhone);
}

WhatsAppSendOutcome WhatsAppService::sendOne(const WhatsAppDocumentMessage& message, bool personalRoute) {
  WhatsAppTransport& transport = deps_.transport ? *deps_.transport : defaultTransport_;
  try {
    const bool ok = personalRoute ? transport.openChatLink(message.text, message.phone)
                                  : transport.sendBusinessMessage(message);
    return ok ? WhatsAppSendOutcome::sent : WhatsAppSendOutcome::failed;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("WhatsApp send error: "), e);
    return WhatsAppSendOutcome::failed;
  }
}

WhatsAppDispatchResult WhatsAppService::dispatch(const WhatsAppDocumentMessage& message, const QString& autoSendKey) {
  WhatsAppDispatchResult result;
  result.text = message.text;
  QString partner = autoSendKey;
  partner.replace(QLatin1String("wa_auto_"), QLatin1String("msg_trigger_"));
  const auto read = [this](const QString& key) {
    return deps_.setting ? deps_.setting(key) : std::optional<QString>();
  };
  const std::optional<QString> primary = read(autoSendKey);
  const std::optional<QString> partnerValue = read(partner);
  const QString first = primary ? *primary : partnerValue.value_or(QStringLiteral("true"));
  if (first == QLatin1String("false") || partnerValue.value_or(QString()) == QLatin1String("false")) return result;

  const bool personal = setting("wa_send_via_mode").value_or(QStringLiteral("ZelkBooks")) == QLatin1String("DizaDivaruz");
  const QString partyDigits = db_rows::digitsOf(message.phone);
  if (partyDigits.size() >= 10 && setting("msg_send_to_party").value_or(QStringLiteral("true")) != QLatin1String("false")) {
    result.party = sendOne(message, personal);
  }

  const std::optional<QString> copyKey = setting("msg_send_copy_to_self");
  const QString copy = copyKey ? *copyKey : setting("wa_copy_to_self").value_or(QString());
  const std::optional<QString> selfKey = setting("msg_self_phone");
  const QString self = selfKey ? *selfKey : setting("wa_self_phone").value_or(QString());
  const QString selfDigits = db_rows::digitsOf(self);
  if (copy == QLatin1String("true") && selfDigits.size() >= 10 && selfDigits != partyDigits) {
    WhatsAppDocumentMessage own = message;
    own.phone = self;
    if (personal) {
      own.text = QStringLiteral("[Self Copy]\n") + message.text;
    } else {
      own.partyName = QStringLiteral("Self (") + message.businessName + ")";
    }
    result.selfCopy = sendOne(own, personal);
  }
  return result;
}

WhatsAppDispatchResult WhatsAppService::sendInvoiceNotification(const QString& businessName, const QString& invoiceNumber,
                                                                const QString& partyName, const QString& partyPhone,
                                                                double balance, double amount,
                                                                const QString& businessPhone, const QByteArray& pdfBytes,
                                                                const QString& pdfFileName) {
  InvoiceMessageOptions options;
  options.businessPhone = businessPhone;
  options.partyPhone = partyPhone;
  options.showBalance = setting("msg_party_balance").value_or(QString()) != QLatin1String("false");
  options.showWebLink = setting("msg_web_invoice_link").value_or(QString()) != QLatin1String("false");
  options.showPaymentLink = setting("msg_payment_link").value_or(QString()) == QLatin1String("true");
  WhatsAppDocumentMessage m{partyPhone,   formatInvoiceMessage(businessName, invoiceNumber, partyName, balance, amount, options),
                            businessName, businessPhone, invoiceNumber, partyName, QStringLiteral("Sale Invoice"),
                            balance,      amount,        pdfBytes,      pdfFileName};
  return dispatch(m, QStringLiteral("wa_auto_sales"));
}

WhatsAppDispatchResult WhatsAppService::sendEstimateNotification(const QString& businessName, const QString& businessPhone,
                                                                 const QString& estimateNumber, const QString& partyName,
                                                                 const QString& partyPhone, double amount) {
  WhatsAppDocumentMessage m{partyPhone,   estimateMessage(businessName, businessPhone, estimateNumber, partyName, amount),
                            businessName, businessPhone, estimateNumber, partyName, QStringLiteral("Estimate"), 0, amount,
                            {},           {}};
  return dispatch(m, QStringLiteral("wa_auto_estimate"));
}

WhatsAppDispatchResult WhatsAppService::sendSaleReturnNotification(const QString& businessName,
                                                                   const QString& businessPhone, const QString& noteNumber,
                                                                   const QString& partyName, const QString& partyPhone,
                                                                   double amount) {
  WhatsAppDocumentMessage m{partyPhone,   saleReturnMessage(businessName, businessPhone, noteNumber, partyName, amount),
                            businessName, businessPhone, noteNumber, partyName, QStringLiteral("Credit Note"), 0, amount,
                            {},           {}};
  return dispatch(m, QStringLiteral("wa_auto_sales_return"));
}

void WhatsAppService::logSentMessage(const WhatsAppMessage& message) {
  try {
    QJsonArray list;
    const QString stored = setting(kHistoryKey).value_or(QString());
    if (!stored.isEmpty()) {
      const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8());
      if (doc.isArray()) list = doc.array();
    }
    list.prepend(message.toJson());
    while (list.size() > kHistoryLimit) list.removeLast();
    if (!deps_.writeSetting ||
        !deps_.writeSetting(QString::fromLatin1(kHistoryKey),
                            QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)))) {
      throw std::runtime_error("the history could not be stored");
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Error logging WhatsApp message: "), e);
  }
}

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

// ---- Automatic notices after a save -------------------------------------------------------

namespace {

QString normalisedNumber(const QString& phone) {
  QString number = db_rows::digitsOf(phone);
  // As the send link does: ten digits are a national number whatever they begin with.
  if (number.size() == 10) number.prepend(QLatin1String("91"));
  return number;
}

QString settingOr(const WhatsAppService::SettingLookup& setting, const QString& key, const QString& fallback) {
  return setting ? setting(key).value_or(fallback) : fallback;
}

QString regards(const QString& businessName, const QString& businessPhone) {
  QString out = QStringLiteral("\n-\nRegards,\n") + businessName;
  if (!businessPhone.trimmed().isEmpty()) out += QLatin1Char('\n') + businessPhone.trimmed();
  return out;
}

}  // namespace

QString WhatsAppService::chatLink(const QString& text, const QString& phone) {
  const QString number = normalisedNumber(phone);
  if (number.isEmpty()) return QString::fromLatin1(kSendLink) + "?text=" + QString::fromLatin1(QUrl::toPercentEncoding(text));
  return QStringLiteral("https://wa.me/") + number + "?text=" + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

bool WhatsAppService::sendWhatsAppMessage(const QString& text, const QString& phone, bool allowBrowserFallback) {
  if (!allowBrowserFallback) {
    debugLog("WhatsApp Cloud API is not configured; message not sent");
    return false;
  }
  try {
    FileDownloadService::openUrl(chatLink(text, phone));
    return true;
  } catch (const std::exception& e) {
    debugLog("WhatsApp link error: ", e);
    return false;
  }
}

int WhatsAppService::dispatchNotification(const Notice& notice, const SettingLookup& setting, int* failures) {
  const QString partner = QString(notice.autoSendKey).replace(QLatin1String("wa_auto_"), QLatin1String("msg_trigger_"));
  const std::optional<QString> primary = setting ? setting(notice.autoSendKey) : std::nullopt;
  const QString first = primary ? *primary : settingOr(setting, partner, QStringLiteral("true"));
  if (first == QLatin1String("false") || settingOr(setting, partner, QString()) == QLatin1String("false")) return 0;
  const bool personal = settingOr(setting, QStringLiteral("wa_send_via_mode"), QStringLiteral("ZelkBooks")) ==
                        QLatin1String("DizaDivaruz");
  auto send = [&](const QString& text, const QString& phone) {
    if (!personal) return sendWhatsAppMessage(text, phone, false);
    const bool handedOn = sendDirectWhatsApp(text, phone);
    if (!handedOn && failures) ++*failures;
    return handedOn;
  };
  int sent = 0;
  const QString partyDigits = db_rows::digitsOf(notice.partyPhone);
  if (partyDigits.size() >= 10 && settingOr(setting, QStringLiteral("msg_send_to_party"), QString()) != QLatin1String("false"))
    sent += send(notice.text, notice.partyPhone) ? 1 : 0;
  auto firstPresent = [&](const char* a, const char* b) {
    if (std::optional<QString> v = setting ? setting(QString::fromLatin1(a)) : std::nullopt) return *v;
    return settingOr(setting, QString::fromLatin1(b), QString());
  };
  const QString self = firstPresent("msg_self_phone", "wa_self_phone");
  const QString selfDigits = db_rows::digitsOf(self);
  if (firstPresent("msg_send_copy_to_self", "wa_copy_to_self") == QLatin1String("true") && selfDigits.size() >= 10 &&
      selfDigits != partyDigits) {
    sent += send(QStringLiteral("[Self Copy]\n") + notice.text, self) ? 1 : 0;
  }
  return sent;
}

QString WhatsAppService::purchaseNotificationText(const QString& billNumber, const QString& businessName,
                                                  const QString& businessPhone, const QString& partyName,
                                                  double balance, double amount) {
  return QStringLiteral("Hi ") + partyName + ",\nYour Purchase Bill from " + businessName +
         " has been recorded.\nBill No: " + billNumber + "\nBill Amount: ₹" + fixedDecimals(amount, 2) +
         "\nBalance: ₹" + fixedDecimals(balance, 2) + regards(businessName, businessPhone);
}

QString WhatsAppService::purchaseReturnNotificationText(const QString& businessName, const QString& businessPhone,
                                                        const QString& noteNumber, const QString& partyName,
                                                        double amount) {
  return QStringLiteral("Hi ") + partyName + ",\nA Debit Note from " + businessName +
         " has been issued.\nDebit Note No: " + noteNumber + "\nDebit Amount: ₹" + fixedDecimals(amount, 2) +
         regards(businessName, businessPhone);
}

int WhatsAppService::sendPurchaseNotification(const SettingLookup& setting, const QString& billNumber,
                                              const QString& businessName, const QString& businessPhone,
                                              const QString& partyName, const QString& partyPhone, double balance,
                                              double amount) {
  return dispatchNotification(
      {purchaseNotificationText(billNumber, businessName, businessPhone, partyName, balance, amount), partyPhone,
       QStringLiteral("wa_auto_purchase"), QStringLiteral("Purchase Bill")},
      setting);
}

int WhatsAppService::sendPurchaseReturnNotification(const SettingLookup& setting, const QString& businessName,
                                                    const QString& businessPhone, const QString& noteNumber,
                                                    const QString& partyName, const QString& partyPhone,
                                                    double amount) {
  return dispatchNotification(
      {purchaseReturnNotificationText(businessName, businessPhone, noteNumber, partyName, amount), partyPhone,
       QStringLiteral("wa_auto_purchase_return"), QStringLiteral("Debit Note")},
      setting);
}

QString WhatsAppService::formatPaymentInMessage(const QString& businessName, const QString& businessPhone,
                                                const QString& partyName, const QString& paymentLabel, double amount,
                                                const QString& receiptNumber) {
  const QString name = partyName.trimmed().isEmpty() ? QStringLiteral("Valued Customer") : partyName;
  QString out = QStringLiteral("Hi ") + name + ",\nWe have received your payment. Thank you!\nReceipt No: " +
                receiptNumber + QStringLiteral("\nAmount Received: ₹") + fixedDecimals(amount, 2) +
                "\nPayment Mode: " + paymentLabel + "\n-\nThank you for your payment,\n" +
                (businessName.isEmpty() ? QStringLiteral("My Business") : businessName);
  if (!businessPhone.trimmed().isEmpty()) out += "\n" + businessPhone.trimmed();
  return out;
}

namespace {

WhatsAppService::SettingLookup stateSettings(const AppProvider& state) {
  return [&state](const QString& key) -> std::optional<QString> {
    const auto& settings = state.settings();
    const auto it = settings.constFind(key);
    if (it == settings.cend()) return std::nullopt;
    return *it;
  };
}

}  // namespace

bool WhatsAppService::sendPaymentInNotification(const AppProvider& state, const QString& businessName,
                                                const QString& businessPhone, const QString& partyName,
                                                const QString& partyPhone, const QString& paymentLabel, double amount,
                                                const QString& receiptNumber) {
  const auto lookup = stateSettings(state);
  Notice notice;
  notice.text = formatPaymentInMessage(businessName, businessPhone, partyName, paymentLabel, amount, receiptNumber);
  notice.partyPhone = partyPhone;
  notice.autoSendKey = QStringLiteral("wa_auto_payment_in");
  notice.documentType = QStringLiteral("Payment Receipt");
  int failures = 0;
  dispatchNotification(notice, lookup, &failures);
  return failures == 0;
}

QString WhatsAppService::formatPaymentOutMessage(const QString& businessName, const QString& businessPhone,
                                                 const QString& partyName, const QString& paymentLabel, double amount,
                                                 const QString& voucherNumber) {
  const QString name = partyName.trimmed().isEmpty() ? QStringLiteral("Valued Supplier") : partyName.trimmed();
  const QString business = businessName.isEmpty() ? QStringLiteral("My Business") : businessName;
  QString out = QStringLiteral("Hi ") + name + ",\nA payment has been processed from " + business +
                ".\nVoucher No: " + voucherNumber + QStringLiteral("\nAmount Paid: ₹") + fixedDecimals(amount, 2) +
                "\nPayment Mode: " + paymentLabel + "\n-\nRegards,\n" + business;
  if (!businessPhone.trimmed().isEmpty()) out += "\n" + businessPhone.trimmed();
  return out;
}

bool WhatsAppService::sendPaymentOutNotification(const AppProvider& state, const QString& businessName,
                                                 const QString& businessPhone, const QString& partyName,
                                                 const QString& partyPhone, const QString& paymentLabel, double amount,
                                                 const QString& voucherNumber) {
  Notice notice;
  notice.text = formatPaymentOutMessage(businessName, businessPhone, partyName, paymentLabel, amount, voucherNumber);
  notice.partyPhone = partyPhone;
  notice.autoSendKey = QStringLiteral("wa_auto_payment_out");
  notice.documentType = QStringLiteral("Payment Voucher");
  int failures = 0;
  dispatchNotification(notice, stateSettings(state), &failures);
  return failures == 0;
}

}  // namespace zelk
