#pragma once

#include <QHash>
#include <QString>

#include <optional>

class AppProvider;

namespace zelk {

// What the sync chip and pages say while the owner's number waits for its code.
inline constexpr const char* kVerifyToSyncText = "Verify your number to sync";

// Whether a code confirmed the owner's number on this PC (`owner_verified`). Nothing is
// pushed, pulled, polled or sent to a store for a number typed without one.
bool isOwnerVerified(const AppProvider& state);
// The owner's number while it is verified, else empty: the account the cloud steps use.
QString verifiedCloudAccount(const AppProvider& state);
// Whether a sync server address is set (`api_base_url`).
bool hasCloudAddress(const AppProvider& state);
// Whether this PC holds the Google client that Drive's sign-in needs.
bool hasGoogleClient(const AppProvider& state);
// Whether the cloud only waits for a code: an address is set and the owner's number is known
// but unverified.
bool cloudWaitsForVerification(const AppProvider& state);
// Why nothing of the owner's reaches the cloud from this PC ("no cloud address is set on this
// PC", ...), to follow "… needs cloud sync: "; empty while the address, the access token and a
// number a code confirmed are all there.
QString cloudOffCause(const AppProvider& state);
// The same as a sentence to show ("The cloud is off: …."), or none when the cloud can be asked.
std::optional<QString> cloudOffReason(const AppProvider& state);
// A code has just confirmed `phone`: stores the fact and, when it is the owner's number, starts
// the cloud sync as for any signed-in owner. Throws when the number is not 10 digits or the
// store refuses.
void markOwnerVerified(AppProvider& state, const QString& phone);
// What `owner_verified` becomes for books from before the fact, or none when it is stored or no
// number is signed in: a number the books hold as confirmed by a code at sign-in
// (`verified_phone`), else empty.
std::optional<QString> earlierVerification(const QHash<QString, QString>& settings);

}  // namespace zelk
