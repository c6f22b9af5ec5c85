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
  return hasCloudAddress(state) && state.ownerAccountPhone().size() == 10 && !isOwnerVerified(state);
}

std::optional<QString> cloudOffReason(const AppProvider& state) {
  if (!hasCloudAddress(state))
    return QStringLiteral("The cloud is off on this PC: no cloud address (api_base_url) is set.");
  if (state.getSetting(QString::fromLatin1(::settings_keys::kSyncApiToken)).trimmed().isEmpty())
    return QStringLiteral("The cloud is off on this PC: no cloud access key (sync_api_token) is set.");
  if (state.ownerAccountPhone().size() != 10)
    return QStringLiteral("The cloud is off: no owner's mobile number is signed in on this PC.");
  if (!isOwnerVerified(state))
    return QString::fromLatin1(kVerifyToSyncText) +
           QStringLiteral(": the cloud stays off until you click the cloud status at the top and confirm the code "
                          "sent to your WhatsApp.");
  return std::nullopt;
}

void markOwnerVerified(AppProvider& state, const QString& phone) {
  const QString digits = AppProvider::normalizePhone(phone);
  if (digits.size() != 10) throw std::invalid_argument("a confirmed number has 10 digits");
  const bool wasVerified = isOwnerVerified(state);
  if (!state.updateSetting(QString::fromLatin1(settings_keys::kOwnerVerified), digits))
    throw std::runtime_error("the confirmed number could not be saved");
  // From now on the books are kept in the cloud like any signed-in owner's.
  if (!wasVerified && isOwnerVerified(state)) state.scheduleAutoCloudSync();
}

std::optional<QString> earlierVerification(const QHash<QString, QString>& settings) {
  if (settings.contains(QString::fromLatin1(settings_keys::kOwnerVerified))) return std::nullopt;
  // Books without a number have nothing to adopt; the fact is written with the first number.
  if (AppProvider::normalizePhone(settings.value(QStringLiteral("user_phone"))).isEmpty()) return std::nullopt;
  const QString confirmed = AppProvider::normalizePhone(settings.value(QStringLiteral("verified_phone")));
  const bool registered = settings.value(QStringLiteral("is_registered")) == QLatin1String("true");
  if (registered && confirmed.size() == 10 &&
      confirmed == AppProvider::normalizePhone(settings.value(QStringLiteral("user_phone"))))
    return confirmed;
  return QString();
}

}  // namespace zelk
