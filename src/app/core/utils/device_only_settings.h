#pragma once

#include <string>
#include <string_view>

// Settings that belong to this PC and never travel: access credentials, the addresses of the
// outside services, the test sign-in keys, the signed-in team user, the passcode lock-out
// counters, the number a code confirmed here, the automatic backup's record of its runs and
// the mark by which a restore's commit is checked. A JSON backup leaves them out, a restore
// keeps this PC's values, and no cloud snapshot carries them.
namespace device_only_settings {

inline constexpr const char* kKeys[] = {
    "sync_api_token",
    "whatsapp_access_token",
    "firebase_token",
    "gdrive_access_token",
    "gdrive_refresh_token",
    "api_base_url",
    "api_fallback_ipv4",
    "whatsapp_api_base_url",
    "public_web_base_url",
    "gst_directory_base_url",
    "otp_test_phone",
    "otp_test_code",
    "passcode_failed_attempts",
    "passcode_lockout_until",
    "google_oauth_client_id",
    "google_oauth_client_secret",
    "google_oauth_auth_url",
    "google_oauth_token_url",
    "google_drive_api_base_url",
    "google_drive_upload_base_url",
    "owner_verified",
    "auto_backup_last_run",
    "auto_backup_failure",
    "restore_commit_mark",
};
inline constexpr const char* kPrefixes[] = {"current_user_"};
// "true" while a team user's logout waits for someone to sign in, across a restart too.
inline constexpr const char* kSignedOutHold = "current_user_signed_out";

inline bool contains(std::string_view key) {
  for (const char* k : kKeys)
    if (key == k) return true;
  for (const char* p : kPrefixes)
    if (key.substr(0, std::string_view(p).size()) == p) return true;
  return false;
}

}  // namespace device_only_settings
