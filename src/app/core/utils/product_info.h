#pragma once

// Fixed identifiers of the product itself (not of any customer's account).
namespace zelk::product {
inline constexpr const char* kName = "ZelkBooks";
inline constexpr const char* kWindowTitle = "ZelkBooks - Accounts Simplified";
// The maker's support line, also its WhatsApp number (country code, no "+").
inline constexpr const char* kSupportWhatsApp = "918069640000";
// The same line as it is shown (country code, a blank, ten digits) and as it is copied.
inline constexpr const char* kHelplineDisplay = "+91 8069640000";
inline constexpr const char* kHelplineCopy = "+918069640000";
inline constexpr const char* kSupportEmail = "support@zelkbooks.in";
// The maker's web site; the installer is offered under it.
inline constexpr const char* kWebsite = "https://zelkbooks.in";
inline constexpr const char* kWebsiteDomain = "zelkbooks.in";
inline constexpr const char* kInstallerPath = "/downloads/ZelkBooks_Setup.exe";
inline constexpr const char* kMakerName = "Brenvale";
// The product's identifier in the app store, and the store's two link forms.
inline constexpr const char* kStoreId = "com.brenvale.zelkbooks";
inline constexpr const char* kStoreAppLink = "market://details?id=";
inline constexpr const char* kStoreWebLink = "https://play.google.com/store/apps/details?id=";
}  // namespace zelk::product
