#pragma once

#include "models/party.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

class DocumentView;

namespace zelk {

// The WhatsApp centre's decisions that need no window.
namespace whatsapp_centre {

inline constexpr const char* kConnectTab = "WhatsApp Connect";
inline constexpr const char* kTemplatesTab = "Message Templates";
inline constexpr const char* kRulesTab = "Auto-Send Rules";
inline constexpr const char* kHistoryTab = "Sent History";

// The workspace's template texts: "statement", "reminder" or "transaction"; empty for any
// other kind. Without a company the business is "ZelkBooks Store", without a contact the name
// "Valued Customer".
QString quickTemplate(const QString& kind, const QString& businessName, const QString& contactName);

// The top bar's number badge: the team user's phone, else the company's, else "Active".
QString numberBadgeText(const QString& userPhone, const std::optional<QString>& companyPhone);

// Whether a party stays in the contact list for `query`: the name in any case, the phone as typed.
bool contactMatches(const Party& party, const QString& query);

// The figures the chat canvas previews: the newest document of the contact's exact name,
// else "INV-001" with 20 and 20.
struct PreviewDocument {
  QString number = QStringLiteral("INV-001");
  double grandTotal = 20;
  double balanceDue = 20;
};
PreviewDocument previewDocumentFor(const DocumentView& documents, const QString& contactName);

// What opening the smart panel really does: nothing is paired, so it names the route that sends.
QString panelOpenedMessage(bool cloudApiConfigured);

// The workspace's answer to one send.
QString sendOutcomeMessage(bool sent, const QString& name, const QString& phone);

// The stored route as the centre shows it: "DizaDivaruz" for the personal route (also when
// stored as "Personal"), "ZelkBooks" for every other non-empty value, none when unset.
std::optional<QString> shownRoute(const std::optional<QString>& stored);

// The message switches as the sender reads them, so the centre shows what will happen.
using SettingLookup = std::function<std::optional<QString>(const QString& key)>;
struct AutoSendKind {
  const char* label;
  const char* key;  // the primary key; `AppProvider::updateSetting` writes its partner too
};
inline constexpr std::array<AutoSendKind, 7> kAutoSendKinds{{{"Sales", "wa_auto_sales"},
                                                             {"Purchase", "wa_auto_purchase"},
                                                             {"Sales Return", "wa_auto_sales_return"},
                                                             {"Purchase Return", "wa_auto_purchase_return"},
                                                             {"Payment In", "wa_auto_payment_in"},
                                                             {"Payment Out", "wa_auto_payment_out"},
                                                             {"Estimate", "wa_auto_estimate"}}};
struct MessageSettings {
  QString route = QStringLiteral("ZelkBooks");  // or "DizaDivaruz"
  bool sendToParty = true;
  bool sendUpdate = true;  // an edited document sends its message again
  bool copyToSelf = false;
  QString selfPhone;
  bool showBalance = true;
  bool showWebLink = true;
  bool showPaymentLink = false;
  std::array<bool, 7> autoSend{true, true, true, true, true, true, true};
};
MessageSettings readMessageSettings(const SettingLookup& setting);

}  // namespace whatsapp_centre
}  // namespace zelk
