#pragma once

// GSTIN texts as parties hold them, typed, imported or restored, with what the check says of
// each and where the GSTR-1 puts a sale to such a party. The check characters of the valid
// ones were computed apart from the program, with the standard algorithm (base 36, weights 1
// and 2 alternating, the digits of each product summed).
//
// The GSTR-1 rows are sales of a company in Maharashtra whose recorded state of supply is
// Karnataka: a GSTIN whose code names a state decides the place, any other row takes the
// recorded state.
namespace gstin_cases {

struct Case {
  const char* text;
  const char* problem;   // null: a GSTIN; else how the message starts
  const char* b2bPlace;  // the B2B row's place of supply; null: the sale is a B2C one
  bool listed;           // the GSTR-1 lists the document as a GSTIN to check
};

inline constexpr const char* kLength = "A GSTIN has 15 characters; this one has ";
inline constexpr const char* kCode = "A GSTIN starts with a state code (01 to 38, 97 or 99); ";
inline constexpr const char* kCheck = "This GSTIN's last character does not match the rest";
inline constexpr const char* kRecorded = "29-Karnataka";

inline constexpr Case kCases[] = {
    // Regular registrations.
    {"27AAPFU0939F1ZV", nullptr, "27-Maharashtra", false},
    {" 27aapfu0939f1zv ", nullptr, "27-Maharashtra", false},  // blanks around and lower case
    {"33AAACH7409R1Z8", nullptr, "33-Tamil Nadu", false},
    {"27AAPFU0939F11S", nullptr, "27-Maharashtra", false},  // 14th a digit
    {"27AAPFU0939F1JR", nullptr, "27-Maharashtra", false},  // 14th J, the last letter taken
    {"27AAPFU0939FAZM", nullptr, "27-Maharashtra", false},  // 13th a letter
    {"27AAPFU0939F9A2", nullptr, "27-Maharashtra", false},
    // Each edge of the codes.
    {"01AAPFU0939F1Z9", nullptr, "01-Jammu & Kashmir", false},
    {"38AAPFU0939F1ZS", nullptr, "38-Ladakh", false},
    {"97AAPFU0939F1ZO", nullptr, "97-Other Territory", false},
    {"99AAPFU0939F1ZK", nullptr, "99-Centre Jurisdiction", false},
    {"25AAPFU0939F1ZZ", nullptr, "25-Daman & Diu", false},  // before it joined 26
    {"28AAPFU0939F1ZT", nullptr, "28-Andhra Pradesh (Before Division)", false},
    {"26AAPFU0939F1ZX", nullptr, "26-Dadra & Nagar Haveli and Daman & Diu", false},
    {"37AAPFU0939F1ZU", nullptr, "37-Andhra Pradesh", false},
    {"00AAPFU0939F1ZV", kCode, kRecorded, true},
    {"39AAPFU0939F1ZV", kCode, kRecorded, true},
    {"96AAPFU0939F1ZV", kCode, kRecorded, true},
    {"98AAPFU0939F1ZV", kCode, kRecorded, true},
    {"O7ABCPK1234D1ZN", kCode, kRecorded, true},  // a letter O for the zero
    // TDS and TCS registrations: a TAN in place of the PAN.
    {"07DELA12345B1DE", nullptr, "07-Delhi", false},
    {"07DELA12345B1CG", nullptr, "07-Delhi", false},
    {"07DELA12345B1DF", kCheck, "07-Delhi", true},
    {"07DELA12345B1Z5", "Characters 3 to 12 are a TAN", "07-Delhi", true},
    {"27AAPF10939F1ZV", "Characters 3 to 12 are a TAN", "27-Maharashtra", true},
    // UINs and non-residents.
    {"0717UNO00157UNO", nullptr, "07-Delhi", false},
    {"9917UNO00001ON0", nullptr, "99-Centre Jurisdiction", false},
    {"0717UNO00157UNX", kCheck, "07-Delhi", true},
    {"0717UN100157UNO", "A UIN (UN or ON as its 13th and 14th characters)", "07-Delhi", true},
    {"2718USA00001NR6", nullptr, "27-Maharashtra", false},
    {"0721GBR00042NRB", nullptr, "07-Delhi", false},
    {"2718USA00001NR7", kCheck, "27-Maharashtra", true},
    {"27AAPFU0939FNR1", "A non-resident's GSTIN (NR as its 13th and 14th characters)", "27-Maharashtra", true},
    // Wrong characters.
    {"27AAPFU0939F1ZW", kCheck, "27-Maharashtra", true},
    {"27aapfu0939f1zw", kCheck, "27-Maharashtra", true},
    {"27AAPFU0938F1ZV", kCheck, "27-Maharashtra", true},  // one digit mistyped
    {"27AAPFU0939F1KP", "The 14th character of a GSTIN is Z, 1 to 9 or A to J; \"K\" is none", "27-Maharashtra", true},
    {"27AAPFU0939F0ZW", "The 13th character of a GSTIN is 1 to 9 or a letter, never 0", "27-Maharashtra", true},
    {"27AAPFU093XF1ZV", "Characters 3 to 12 of a GSTIN are the PAN", "27-Maharashtra", true},
    {"27AAPFU0939F1Z-", "A GSTIN holds only letters and digits", "27-Maharashtra", true},
    // Wrong lengths: ten characters or more keep the registration, fewer make a consumer.
    {"27AAPFU 0939F1ZV", "A GSTIN has 15 characters; this one has 16", "27-Maharashtra", true},
    {"27AAPFU0939F1Z", "A GSTIN has 15 characters; this one has 14", "27-Maharashtra", true},
    {"10REG_BUSINESS", kLength, "10-Bihar", true},  // a restore's mark of a registered buyer
    {"AAPFU0939F", "A GSTIN has 15 characters; this one has 10", kRecorded, true},  // a PAN alone
    {"29ABC", "A GSTIN has 15 characters; this one has 5", nullptr, true},
    // No GSTIN at all.
    {"URP", kLength, nullptr, false},
    {"", "Enter the 15-character GSTIN", nullptr, false},
    {"   ", "Enter the 15-character GSTIN", nullptr, false},
};

}  // namespace gstin_cases
