/*
 * Checks the rules that decide which texts and themes an invoice is printed with, without widgets
 * or a database. PrintDetails picks each detail from an override, the company or a sample.
 * PrintThemes keeps or replaces a theme when the printer type changes, and FooterBranding supplies
 * the footer texts. The tests are tables whose rows carry the input and the expected result, and
 * the failure text names the row.
 */
#include "screens/settings/print_details.h"
#include "screens/settings/print_themes.h"

#include <QHash>
#include <gtest/gtest.h>

namespace zelk {
namespace {

// Its state is Bihar, the same as the sample state. A row that is to prove that the company's own
// state is used therefore needs another one, which is why emptyAddress says Kerala.
Business fullCompany() {
  Business b;
  b.name = QStringLiteral("Sharma Traders");
  b.address = QStringLiteral("12 MG Road, Patna");
  b.email = QStringLiteral("sharma@traders.in");
  b.phone = QStringLiteral("9876543210");
  b.gstin = QStringLiteral("10ABCDE1234F1Z5");
  b.state = QStringLiteral("Bihar");
  return b;
}

TEST(PrintDetails, OverridesComeFirstThenTheCompanyThenTheSamples) {
  // Holds no usable value in any field, partly as empty text and partly as no value at all. It
  // must resolve to the same details as no company.
  Business bare;
  bare.name = QString();
  bare.address = std::nullopt;
  bare.email = std::nullopt;
  bare.phone = QString();
  bare.gstin = QString();  // set but empty: the sample stands in
  bare.state = QString();
  Business emptyAddress = fullCompany();
  emptyAddress.address = QString();  // present but empty: stays empty
  emptyAddress.state = QStringLiteral("Kerala");

  struct Case {
    const char* what;
    QHash<QString, QString> overrides;
    std::optional<Business> company;
    // Rows fill this in the order name, address, email, phone, GSTIN, state.
    PrintDetails expected;
  };
  // The fields do not fall back alike. An empty name or GSTIN gives way to the sample, an address
  // that is present but empty stays empty, and a missing phone stays empty because it has no
  // sample. With just the name overridden and no company, the result is "ABC Traders" followed by
  // the sample address and email.
  const Case cases[] = {
      {"no company",
       {},
       std::nullopt,
       {"My Business Name", "Main Road, Industrial Area, City", "contact@mybusiness.in", "", "10AAAAA0000A1Z5", "Bihar"}},
      {"a company without values",
       {},
       bare,
       {"My Business Name", "Main Road, Industrial Area, City", "contact@mybusiness.in", "", "10AAAAA0000A1Z5", "Bihar"}},
      {"the company's own values",
       {},
       fullCompany(),
       {"Sharma Traders", "12 MG Road, Patna", "sharma@traders.in", "9876543210", "10ABCDE1234F1Z5", "Bihar"}},
      {"an empty address of the company and its own state",
       {},
       emptyAddress,
       {"Sharma Traders", "", "sharma@traders.in", "9876543210", "10ABCDE1234F1Z5", "Kerala"}},
      {"every override",
       {{"print_company_name_text", "ABC Traders"},
        {"print_address_text", "Shop 4, Gandhi Maidan"},
        {"print_email_text", "abc@traders.in"},
        {"print_phone_text", "9000000001"},
        {"print_gstin_text", "10ZZZZZ9999Z1Z9"}},
       fullCompany(),
       {"ABC Traders", "Shop 4, Gandhi Maidan", "abc@traders.in", "9000000001", "10ZZZZZ9999Z1Z9", "Bihar"}},
      {"an override without a company",
       {{"print_company_name_text", "ABC Traders"}},
       std::nullopt,
       {"ABC Traders", "Main Road, Industrial Area, City", "contact@mybusiness.in", "", "10AAAAA0000A1Z5", "Bihar"}},
      {"a cleared override",
       {{"print_company_name_text", ""}},
       fullCompany(),
       {"Sharma Traders", "12 MG Road, Patna", "sharma@traders.in", "9876543210", "10ABCDE1234F1Z5", "Bihar"}},
  };
  for (const Case& c : cases) {
    const PrintDetails d =
        PrintDetails::resolve([&](const QString& key) { return c.overrides.value(key); }, c.company);
    EXPECT_EQ(d.name, c.expected.name) << c.what;
    EXPECT_EQ(d.address, c.expected.address) << c.what;
    EXPECT_EQ(d.email, c.expected.email) << c.what;
    EXPECT_EQ(d.phone, c.expected.phone) << c.what;
    EXPECT_EQ(d.gstin, c.expected.gstin) << c.what;
    EXPECT_EQ(d.state, c.expected.state) << c.what;
  }
}

TEST(PrintThemes, PrinterTypeKeepsASuitingThemeAndReplacesAnOtherOne) {
  struct Case {
    const char* type;
    const char* current;
    // No value means that the current theme suits the printer type and stays.
    std::optional<QString> next;
  };
  // The replacement is the first name in the list of the new type: "GST Theme 4" on a thermal
  // printer becomes "Thermal 3-Inch (80mm)", and "Thermal Roll" on a regular one becomes "GST
  // Theme 2". Changing the order of the lists has to be weighed against this.
  const Case cases[] = {
      {"THERMAL PRINTER", "GST Theme 4", QStringLiteral("Thermal 3-Inch (80mm)")},
      {"THERMAL PRINTER", "Landscape Theme 2", QStringLiteral("Thermal 3-Inch (80mm)")},
      {"THERMAL PRINTER", "Thermal Roll", std::nullopt},
      {"THERMAL PRINTER", "Thermal 2-Inch (58mm)", std::nullopt},
      {"REGULAR PRINTER", "Thermal 3-Inch (80mm)", QStringLiteral("GST Theme 2")},
      {"REGULAR PRINTER", "Thermal Roll", QStringLiteral("GST Theme 2")},
      {"REGULAR PRINTER", "GST Theme 4", std::nullopt},
      {"REGULAR PRINTER", "Simple Theme", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PrintThemes::afterPrinterType(c.type, c.current), c.next) << c.type << " " << c.current;
  // The order is compared too, not just the names.
  EXPECT_EQ(PrintThemes::namesFor("REGULAR PRINTER"),
            QStringList({"GST Theme 2", "GST Theme 4", "GST Theme 1", "GST Theme 3", "Landscape Theme 2", "Simple Theme"}));
  EXPECT_EQ(PrintThemes::namesFor("THERMAL PRINTER"),
            QStringList({"Thermal 3-Inch (80mm)", "Thermal 2-Inch (58mm)", "Thermal Roll"}));
}

TEST(FooterBranding, EmptyCustomTextsFallBackAndTheBadgeIsCutAtTenWhileTheFillTakesTwelve) {
  const QString name = QStringLiteral("Shree Ganesh Co.");  // 16 characters
  struct Case {
    const char* type;
    const char* title;
    const char* subtitle;
    const char* badge;
    FooterBranding expected;
  };
  // The fixed type ignores custom texts even when they are filled in. The custom type decides for
  // each text by itself and falls back where one is empty, so the 16 characters of the name end as
  // "Shree Gane" in the badge, which is ten.
  const Case cases[] = {
      {"zelkbooks", "Mine", "Mine too", "X", {"Powered by Brenvale", "ZelkBooks Billing Software | zelkbooks.in", "ZelkBooks"}},
      {"custom", "", "", "", {"Powered by Shree Ganesh Co.", "Quality Products & Services | Thank You!", "Shree Gane"}},
      {"custom", "Our Shop", "Since 1990", "Gold", {"Our Shop", "Since 1990", "Gold"}},
  };
  for (const Case& c : cases) {
    const FooterBranding f = FooterBranding::shown(c.type, name, c.title, c.subtitle, c.badge);
    EXPECT_EQ(f.title, c.expected.title) << c.type;
    EXPECT_EQ(f.subtitle, c.expected.subtitle) << c.type;
    EXPECT_EQ(f.badge, c.expected.badge) << c.type;
  }
  // These are the texts put into empty input fields, where the badge may take twelve characters:
  // "Shree Ganesh". A name below the limit, such as "Short", is kept whole.
  const FooterBranding fill = FooterBranding::filling(name);
  EXPECT_EQ(fill.title, "Powered by Shree Ganesh Co.");
  EXPECT_EQ(fill.subtitle, "Quality Products & Services | Thank You!");
  EXPECT_EQ(fill.badge, "Shree Ganesh");
  EXPECT_EQ(FooterBranding::filling("Short").badge, "Short");
}

}  // namespace
}  // namespace zelk
