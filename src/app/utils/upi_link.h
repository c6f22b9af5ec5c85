#pragma once

#include <QString>

#include <optional>

namespace zelk {

// Percent-encoding of one URI component: UTF-8, everything but ASCII letters, digits and
// - _ . ! ~ * ' ( ) written as %XX (a space becomes %20, a line break %0A). Links that other
// programs parse (UPI apps, WhatsApp, the passbook page) all go through this one rule.
QString encodeUriComponent(const QString& text);

// A UPI address as payment apps accept it: a handle, "@", a provider, nothing else.
bool isValidUpiId(const QString& upiId);

// The "upi://pay" payment text. The payee address goes in as it is (after trimming), because
// apps match it literally; it must pass isValidUpiId, otherwise there is no link at all, so a
// wrong address can never send a customer's money somewhere unintended. The name and the note are
// encoded; the amount is written with two decimals and left out when absent.
std::optional<QString> upiPaymentUri(const QString& upiId, const QString& payeeName,
                                     std::optional<double> amount, const QString& note);

}  // namespace zelk
