#pragma once

#include "models/business.h"
#include "models/party.h"

#include <QString>

#include <functional>
#include <optional>

class AppProvider;
class QWidget;

namespace zelk {

// The reminders that ask a party to clear its balance: their texts, and the parties page's
// and the detail page's ways of handing them on.
namespace payment_reminders {

// Something is due: only then is a reminder offered.
bool isDue(double balance);
// The company's trimmed name, "Business" without one.
QString companyName(const std::optional<Business>& company);
// The parties page's WhatsApp text ("... is Rs. 250.50. Kindly clear the pending dues. ...").
QString whatsAppText(const Party& party, const std::optional<Business>& company);
QString smsText(const Party& party, const std::optional<Business>& company);
// The detail page's text, with the passbook link of `link`.
QString detailText(const Party& party, const std::optional<Business>& company);
// The same text without the passbook link and its line, for when the link cannot be offered.
QString detailTextWithoutLink(const Party& party, const std::optional<Business>& company);
// The passbook link of the detail page's reminder: the phones and the party's name only.
QString link(const Party& party, const std::optional<Business>& company);

// What the detail page's reminder reaches; tests put in their own.
struct Hooks {
  std::function<void(const QString& text)> copy;  // the clipboard when empty
  std::function<bool(const QString& url)> canOpen;  // the URL launcher when empty
  std::function<void(const QString& url)> open;
};

// The parties page: the text goes to the clipboard and a dialog shows it.
void showWhatsAppReminder(QWidget* page, const Party& party, const std::optional<Business>& company,
                          const Hooks& hooks = {});
// The parties page: the SMS text goes to the clipboard, an amber notice says so.
void sendSmsReminder(QWidget* page, const Party& party, const std::optional<Business>& company,
                     const Hooks& hooks = {});
// The detail page, for the active company: a dialog offers the text and WhatsApp, and the
// passbook link (in the text and to copy) once the books' upload went up; the text goes to the
// clipboard once it is known.
void showDetailReminder(QWidget* page, AppProvider& state, const Party& party, const Hooks& hooks = {});

}  // namespace payment_reminders

}  // namespace zelk
