#pragma once

#include "core/utils/device_only_settings.h"

#include <string_view>

// Settings that belong to the PC rather than to the account signed in on it: where the outside
// services are and how this PC reaches them (the code delivery included, or the next person
// could not sign in), how the program is shown, and the file's own upkeep. Clearing the books
// for another account keeps these and removes every other setting.
namespace pc_settings {

// Beside the device-only settings.
inline constexpr const char* kKeys[] = {
    "whatsapp_phone_id",
    "smart_fill_product_db_url",
    "smart_fill_suggestion_url",
    "screen_zoom",
    "app_language",
    "app_dual_lang_mode",
    "app_secondary_language",
    // Marks a legacy file as brought in: cleared, the next start would bring its books back.
    "legacy_zelkbooks_vyp_migrated",
    // Written by the logout before the books go; the sign-in flow sets it again.
    "user_logged_out",
};

// Device-only settings that are the signed-in account's own: its sign-in, its Drive, its
// passcode's lock-out, its books' backup record and its team user's session.
inline constexpr const char* kAccountsOwn[] = {
    "firebase_token",          "gdrive_access_token",      "gdrive_refresh_token", "owner_verified",
    "passcode_failed_attempts", "passcode_lockout_until", "auto_backup_last_run", "auto_backup_failure",
};
inline constexpr std::string_view kAccountsOwnPrefix = "current_user_";

inline bool contains(std::string_view key) {
  for (const char* k : kKeys)
    if (key == k) return true;
  for (const char* k : kAccountsOwn)
    if (key == k) return false;
  return key.substr(0, kAccountsOwnPrefix.size()) != kAccountsOwnPrefix && device_only_settings::contains(key);
}

}  // namespace pc_settings
