#pragma once

#include <QString>

#include <optional>

namespace zelk {

// The settings store as the start-up steps and the small services see it. The database store
// satisfies it; tests give an in-memory one. Both calls may throw when the store fails.
class SettingsAccess {
 public:
  virtual ~SettingsAccess() = default;
  // The stored text, or none when the key is not stored.
  virtual std::optional<QString> getSetting(const QString& key) = 0;
  virtual void setSetting(const QString& key, const QString& value) = 0;
};

// Settings keys read below the application state.
namespace settings_keys {
inline constexpr const char* kApiBaseUrl = "api_base_url";
// The public GST-number directory the party editor asks after the maker; not asked while unset.
inline constexpr const char* kGstDirectoryBaseUrl = "gst_directory_base_url";
inline constexpr const char* kApiFallbackIPv4 = "api_fallback_ipv4";
inline constexpr const char* kUserPhone = "user_phone";
inline constexpr const char* kIsRegistered = "is_registered";
inline constexpr const char* kScreenZoom = "screen_zoom";
inline constexpr const char* kEnablePasscode = "enable_passcode";
inline constexpr const char* kPasscodePin = "passcode_pin";
inline constexpr const char* kRatingHasRated = "rating_service_has_rated";
inline constexpr const char* kRatingInvoiceCount = "rating_service_invoice_count";
inline constexpr const char* kRatingLastDismissed = "rating_service_last_dismissed";
// The format the dashboard shares a document in without asking ("image", "pdf"); empty or
// absent: its share sheet asks each time.
inline constexpr const char* kTransactionShareFormat = "transaction_share_format";
}  // namespace settings_keys

}  // namespace zelk

namespace zelk {

// The store the application was started with; before one is installed every key reads as
// absent and writes fail.
SettingsAccess& appSettings();
// The caller keeps `settings` alive; nullptr restores the empty store.
void setAppSettings(SettingsAccess* settings);

}  // namespace zelk
