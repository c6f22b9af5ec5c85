#pragma once

#include <QString>

namespace zelk {

namespace settings_keys {
// The ten digits a code last confirmed on this PC; empty while no code confirmed any. Kept by
// this PC alone: a backup or a snapshot never carries it.
inline constexpr const char* kOwnerVerified = "owner_verified";
}  // namespace settings_keys

// Whether `account` (ten digits) is the number that a code confirmed on this PC, as the stored
// `owner_verified` text records it. A number typed without a code is never verified.
inline bool isVerifiedAccount(const QString& ownerVerified, const QString& account) {
  if (account.size() != 10) return false;
  QString digits;
  for (const QChar c : ownerVerified)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
  return digits.size() >= 10 && digits.right(10) == account;
}

}  // namespace zelk
