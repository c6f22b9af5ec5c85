/*
 * Holds the wording and small decisions of the WhatsApp centre as free functions that keep no
 * state: each result depends on the arguments alone. Most turn a few values into a sentence or a
 * yes or no. readMessageSettings() is the larger one, reading stored strings through a lookup
 * passed in by the caller and settling defaults and doubled keys.
 */
#include "screens/whatsapp/whatsapp_centre_texts.h"

#include "models/document_view.h"
#include "services/update_notices.h"

namespace zelk::whatsapp_centre {

// The business name appears twice, in the greeting and in the signature. Each middle part starts
// with a comma because it follows the name directly, as in "Dear Valued Customer, thank you for
// doing business with us."
QString quickTemplate(const QString& kind, const QString& businessName, const QString& contactName) {
  const QString business = businessName.isEmpty() ? QStringLiteral("ZelkBooks Store") : businessName;
  const QString name = contactName.isEmpty() ? QStringLiteral("Valued Customer") : contactName;
  QString middle;
  if (kind == QLatin1String("statement")) {
    middle = QStringLiteral(", please find your latest Party Statement attached for review.");
  } else if (kind == QLatin1String("reminder")) {
    middle = QStringLiteral(
        ", this is a gentle reminder regarding pending balance payment. Kindly settle at your earliest convenience.");
  } else if (kind == QLatin1String("transaction")) {
    middle = QStringLiteral(", thank you for doing business with us. Your latest transaction statement is updated.");
  } else {
    return {};
  }
  return QStringLiteral("Greetings from ") + business + QStringLiteral("\nDear ") + name + middle +
         QStringLiteral("\n\nThanks,\n") + business;
}

QString numberBadgeText(const QString& userPhone, const std::optional<QString>& companyPhone) {
  QString number = userPhone;
  if (number.isEmpty() && companyPhone) number = *companyPhone;
  if (number.isEmpty() && !companyPhone) number = QStringLiteral("Active");
  return QStringLiteral("WhatsApp: +91 ") + number + QStringLiteral(" (Active)");
}

// The phone is compared character by character, spaces included: "98765 43210" does not find a
// phone stored as "9876543210", while "98765" does.
bool contactMatches(const Party& party, const QString& query) {
  if (query.isEmpty()) return true;
  return party.name.toLower().contains(query.toLower()) || party.phone.contains(query);
}

PreviewDocument previewDocumentFor(const DocumentView& documents, const QString& contactName) {
  // The first match wins, so getting the newest document depends on DocumentView yielding newest
  // first.
  for (const Invoice& doc : documents) {
    if (doc.partyName == contactName) return {doc.invoiceNumber, doc.grandTotal, doc.balanceDue};
  }
  // The empty braces fall back on the member defaults of PreviewDocument.
  return {};
}

QString panelOpenedMessage(bool cloudApiConfigured) {
  return cloudApiConfigured
             ? QStringLiteral("Smart Panel open. Messages go out through the WhatsApp Cloud API number.")
             : QStringLiteral("Smart Panel open. No phone is paired: messages open WhatsApp in your browser.");
}

QString sendOutcomeMessage(bool sent, const QString& name, const QString& phone) {
  if (sent) return QStringLiteral("✓ Message launched on WhatsApp Web for ") + name + " (+91 " + phone + ")";
  return QStringLiteral("Message to ") + (name.isEmpty() ? QStringLiteral("the contact") : name) +
         QStringLiteral(" could not be sent: neither the WhatsApp Cloud API nor a browser took it.");
}

std::optional<QString> shownRoute(const std::optional<QString>& stored) {
  if (!stored || stored->isEmpty()) return std::nullopt;
  // The comparison is exact, so "personal" in lower case counts as the other route.
  if (*stored == QLatin1String("Personal") || *stored == QLatin1String("DizaDivaruz")) return QStringLiteral("DizaDivaruz");
  return QStringLiteral("ZelkBooks");
}

// A switch tested with != "false" is on unless exactly that is stored; one tested with == "true"
// is off unless exactly that is stored. An empty lookup function makes each key read as unset,
// which gives the defaults of MessageSettings.
MessageSettings readMessageSettings(const SettingLookup& setting) {
  auto read = [&setting](const char* key) { return setting ? setting(QString::fromLatin1(key)) : std::nullopt; };
  // The first key wins as soon as it is set, whatever it holds: "false" under a and "true" under b
  // gives "false".
  auto firstOf = [&read](const char* a, const char* b) {
    const std::optional<QString> v = read(a);
    return v ? v : read(b);
  };
  MessageSettings s;
  // An unset or empty route leaves the default in place.
  if (const auto route = shownRoute(read("wa_send_via_mode"))) s.route = *route;
  s.sendToParty = read("msg_send_to_party").value_or(QString()) != QLatin1String("false");
  s.sendUpdate = read(kSendUpdateMessageKey).value_or(QString()) != QLatin1String("false");
  s.copyToSelf = firstOf("msg_send_copy_to_self", "wa_copy_to_self").value_or(QString()) == QLatin1String("true");
  s.selfPhone = firstOf("msg_self_phone", "wa_self_phone").value_or(QString());
  s.showBalance = read("msg_party_balance").value_or(QString()) != QLatin1String("false");
  s.showWebLink = read("msg_web_invoice_link").value_or(QString()) != QLatin1String("false");
  s.showPaymentLink = read("msg_payment_link").value_or(QString()) == QLatin1String("true");
  for (size_t i = 0; i < kAutoSendKinds.size(); ++i) {
    QString partner = QString::fromLatin1(kAutoSendKinds[i].key);
    // Turns "wa_auto_sales" into "msg_trigger_sales", the partner key.
    partner.replace(QLatin1String("wa_auto_"), QLatin1String("msg_trigger_"));
    const std::optional<QString> primary = read(kAutoSendKinds[i].key);
    const std::optional<QString> other = setting ? setting(partner) : std::nullopt;
    // Either key can switch a kind off: "true" with a partner of "false" gives off, and so does an
    // unset primary with that partner. With both unset the kind is on.
    s.autoSend[i] = primary.value_or(other.value_or(QString())) != QLatin1String("false") &&
                    other.value_or(QString()) != QLatin1String("false");
  }
  return s;
}

}  // namespace zelk::whatsapp_centre
