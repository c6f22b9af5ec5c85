#pragma once

#include <string_view>

// Settings that belong to the PC rather than to the account signed in on it: where the outside
// services are and how this PC reaches them (the code delivery included, or the next person
// could not sign in), how the program is shown, and the file's own upkeep. Clearing the books
// for another account keeps these and removes every other setting.
namespace pc_settings {

inline constexpr const char* kKeys[] = {
    "api_base_url",
    "api_fallback_ipv4",
    "sync_api_token",
    "whatsapp_api_base_url",
    "whatsapp_phone_id",
    "whatsapp_access_token",
    "public_web_base_url",
    "gst_directory_base_url",
    "google_oauth_client_id",
    "google_oauth_client_secret",
    "google_oauth_auth_url",
    "google_oauth_token_url",
    "google_drive_api_base_url",
    "google_drive_upload_base_url",
    "smart_fill_product_db_url",
    "smart_fill_suggestion_url",
    "otp_test_phone",
    "otp_test_code",
    "screen_zoom",
    "app_language",
    "app_dual_lang_mode",
    "app_secondary_language",
    // Marks a legacy file as brought in: cleared, the next start would bring its books back.
    "legacy_zelkbooks_vyp_migrated",
    // Written by the logout before the books go; the sign-in flow sets it again.
    "user_logged_out",
};

inline bool contains(std::string_view key) {
  for (const char* k : kKeys)
    if (key == k) return true;
  return false;
}

}  // namespace pc_settings
