/*
 * Decides from stored settings and the owner's number whether the cloud may be used, and words the
 * reason when it may not. Each question reads the state anew, so an answer follows a changed
 * setting or number at once. `markOwnerVerified` writes the fact that `isOwnerVerified` reads, and
 * `earlierVerification` works out its first value from older settings.
 */
#include "providers/verified_owner.h"

#include "core/utils/owner_verification.h"
#include "core/utils/settings_access.h"
#include "providers/app_provider.h"
#include "services/cloud_sync_service.h"
#include "services/google_sign_in.h"

#include <stdexcept>

namespace zelk {

bool isOwnerVerified(const AppProvider& state) {
  return isVerifiedAccount(state.getSetting(QString::fromLatin1(settings_keys::kOwnerVerified)),
                           state.ownerAccountPhone());
}

QString verifiedCloudAccount(const AppProvider& state) {
  return isOwnerVerified(state) ? state.ownerAccountPhone() : QString();
}

bool hasCloudAddress(const AppProvider& state) {
  return !state.getSetting(QString::fromLatin1(settings_keys::kApiBaseUrl)).trimmed().isEmpty();
}

bool hasGoogleClient(const AppProvider& state) {
  return !state.getSetting(QString::fromLatin1(::settings_keys::kGoogleOauthClientId)).trimmed().isEmpty();
}

bool cloudWaitsForVerification(const AppProvider& state) {
  // The access token is not looked at here, so this can be true while `cloudOffCause` names the
  // missing token instead.
  return hasCloudAddress(state) && state.ownerAccountPhone().size() == 10 && !isOwnerVerified(state);
}

QString cloudOffCause(const AppProvider& state) {
  // The first missing condition is the one reported: address, token, number, then verification.
  // With neither address nor token, only the address is named.
  if (!hasCloudAddress(state)) return QStringLiteral("no cloud address is set on this PC");
  if (state.getSetting(QString::fromLatin1(::settings_keys::kSyncApiToken)).trimmed().isEmpty())
    return QStringLiteral("this PC holds no access token for the cloud");
  if (state.ownerAccountPhone().size() != 10) return QStringLiteral("no owner's number is signed in on this PC");
  if (!isOwnerVerified(state))
    return QStringLiteral("your number is not verified yet (click the cloud status at the top to confirm it with a "
                          "code)");
  return {};
}

std::optional<QString> cloudOffReason(const AppProvider& state) {
  const QString cause = cloudOffCause(state);
  if (cause.isEmpty()) return std::nullopt;
  return QStringLiteral("The cloud is off: %1.").arg(cause);
}

void markOwnerVerified(AppProvider& state, const QString& phone) {
  const QString digits = AppProvider::normalizePhone(phone);
  if (digits.size() != 10) throw std::invalid_argument("a confirmed number has 10 digits");
  // Read before the setting is written, since afterwards the change from unverified to verified
  // could no longer be seen. Confirming an already verified number again therefore schedules no
  // sync.
  const bool wasVerified = isOwnerVerified(state);
  if (!state.updateSetting(QString::fromLatin1(settings_keys::kOwnerVerified), digits))
    throw std::runtime_error("the confirmed number could not be saved");
  // From now on the books are kept in the cloud like any signed-in owner's.
  if (!wasVerified && isOwnerVerified(state)) state.scheduleAutoCloudSync();
}

std::optional<QString> earlierVerification(const QHash<QString, QString>& settings) {
  // Tests for the key and not its value, so a stored empty text also counts as decided and is left
  // alone.
  if (settings.contains(QString::fromLatin1(settings_keys::kOwnerVerified))) return std::nullopt;
  // Books without a number have nothing to adopt; the fact is written with the first number.
  if (AppProvider::normalizePhone(settings.value(QStringLiteral("user_phone"))).isEmpty()) return std::nullopt;
  const QString confirmed = AppProvider::normalizePhone(settings.value(QStringLiteral("verified_phone")));
  const bool registered = settings.value(QStringLiteral("is_registered")) == QLatin1String("true");
  if (registered && confirmed.size() == 10 &&
      confirmed == AppProvider::normalizePhone(settings.value(QStringLiteral("user_phone"))))
    return confirmed;
  // An empty text inside the optional, unlike `nullopt`, tells the caller to store "not verified".
  // It results when the books are not registered, or when the confirmed number is not 10 digits or
  // differs from the owner's.
  return QString();
}

}  // namespace zelk
