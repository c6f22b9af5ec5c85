/*
 * Checks the links and texts the WhatsApp service builds, and the message history it keeps. A
 * phone and a text become a link, which is parsed back with QUrlQuery to see that nothing was
 * lost, or is handed to the fake launcher. The text builders are compared as strings, with
 * attention to default names, amount format and the passbook link. The history runs on a hash that
 * stands in for the settings store.
 */
#include "services/whatsapp_service.h"

#include "core/utils/product_info.h"
#include "support/fake_platform.h"
#include "support/test_env.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace zelk {
namespace {

TEST(WhatsAppServiceTest, PhonesBecomeTheRecipientWithTheCountryCode) {
  struct Case {
    const char* phone;
    const char* recipient;  // empty: the link names nobody
  };
  // Everything but digits is dropped, then 91 is added only when exactly ten digits remain. "(0)
  // 98765 43210" leaves eleven, so it stays 09876543210, and "919876543210" already has twelve.
  // The count decides, not the leading 91: 9123456789 still gets its prefix.
  const Case cases[] = {
      {"9876543210", "919876543210"},
      {"+91 98765-43210", "919876543210"},
      {"(0) 98765 43210", "09876543210"},
      {"919876543210", "919876543210"},
      // A ten-digit mobile number may itself begin with 9 and 1.
      {"9123456789", "919123456789"},
      {"", ""},
      {"  ", ""},
      {"n/a", ""},
  };
  for (const Case& c : cases) {
    const QUrl url(WhatsAppService::directSendLink(QStringLiteral("Hi"), QString::fromUtf8(c.phone)));
    const QUrlQuery query(url);
    // Checks that the parameter itself is absent, since queryItemValue gives an empty string both
    // for a missing and for an empty phone.
    EXPECT_EQ(query.hasQueryItem("phone"), *c.recipient != '\0') << c.phone;
    EXPECT_EQ(query.queryItemValue("phone"), QString::fromLatin1(c.recipient)) << c.phone;
    EXPECT_EQ(query.queryItemValue("text"), "Hi") << c.phone;
  }
}

TEST(WhatsAppServiceTest, TextKeepsEveryCharacterThroughTheLink) {
  // Holds the characters that would cut or split a query if left raw: & starts a new parameter, #
  // starts the fragment and % opens an escape.
  const QString text = QString::fromUtf8("Bill & GST = ₹1,180.50?\nLink: https://x.in/a?b=c#d\n\n100% paid");
  const QString link = WhatsAppService::directSendLink(text, QString());
  EXPECT_FALSE(link.contains(' '));
  EXPECT_FALSE(link.contains('\n'));
  // Without a phone the text is the sole parameter, so a single raw & could come only from the
  // text itself.
  EXPECT_EQ(link.count('&'), 0);
  // Full decoding is needed for the comparison, as the default form keeps some characters
  // percent-encoded.
  EXPECT_EQ(QUrlQuery(QUrl(link)).queryItemValue("text", QUrl::FullyDecoded), text);
}

TEST(WhatsAppServiceTest, SendingHandsTheLinkToTheLauncher) {
  test::ScopedFakePlatform platform;
  EXPECT_TRUE(WhatsAppService::sendDirectWhatsApp(QStringLiteral("Hello there"), QStringLiteral("98765 43210")));
  ASSERT_EQ(platform.urls->launched.size(), 1);
  const QUrl url = platform.urls->launched[0];
  EXPECT_EQ(url.scheme(), "https");
  EXPECT_EQ(QUrlQuery(url).queryItemValue("phone"), "919876543210");
  EXPECT_EQ(QUrlQuery(url).queryItemValue("text", QUrl::FullyDecoded), "Hello there");
}

}  // namespace
}  // namespace zelk

namespace zelk {
namespace {

TEST(WhatsAppTextsTest, TheInvoiceMessageDefaultsItsNamesAndAddsThePassbookOnlyForFullNumbers) {
  WhatsAppService::InvoiceMessageOptions plain;
  // The empty business name becomes "My Business" and the blank customer name "Valued Customer".
  // The balance, 14425, is passed before the invoice amount, 990, but printed after it.
  EXPECT_EQ(WhatsAppService::formatInvoiceMessage(QString(), "INV-001", "  ", 14425, 990, plain),
            QString::fromUtf8("Hi Valued Customer,\nYour Sale Invoice from My Business has been updated\n"
                              "Sale Invoice: INV-001\nInvoice Amount: ₹990.00\nUpdated Balance: ₹14,425.00\n-\n"
                              "Thank you for doing business with us,\nMy Business"));
  struct Case {
    const char* phone;
    bool paymentLink;
    bool webLink;
    const char* heading;  // empty: no link lines
  };
  // Either flag brings the link, each under its own heading. The last case has the flag on but
  // just nine digits, so it gets no link lines.
  const Case cases[] = {{"9876543210", false, true, "🔗 Live Passbook & UPI Pay:"},
                        {"9876543210", true, false, "🔗 1-Click UPI Payment & Live Khata:"},
                        {"9876543210", false, false, ""},
                        {"987654321", false, true, ""}};
  for (const Case& c : cases) {
    WhatsAppService::InvoiceMessageOptions o;
    o.partyPhone = QString::fromLatin1(c.phone);
    o.businessPhone = QStringLiteral(" 0612-2200 ");
    o.showPaymentLink = c.paymentLink;
    o.showWebLink = c.webLink;
    const QString text = WhatsAppService::formatInvoiceMessage("Sharma Traders", "INV-1", "", 0, 10, o);
    EXPECT_EQ(text.contains("khata.html"), *c.heading != '\0') << c.phone;
    if (*c.heading) {
      EXPECT_TRUE(text.contains(QString::fromUtf8(c.heading))) << c.phone;
      // The customer name is empty in these calls, so the link carries the default name too, with
      // its space encoded.
      EXPECT_TRUE(text.contains("n=Valued%20Customer")) << c.phone;
    }
    EXPECT_TRUE(text.endsWith("Sharma Traders\n0612-2200")) << c.phone;
  }
  // Unlike the invoice text, the estimate puts no default in place of an empty name, hence the
  // bare "Hi ,".
  EXPECT_TRUE(WhatsAppService::estimateMessage("B", "", "EST-1", "", 5).startsWith("Hi ,\nPlease find your Estimate"));
  EXPECT_TRUE(WhatsAppService::saleReturnMessage("B", "", "CN-1", "Asha", 5).endsWith("Thank you,\nB"));
}

// Every text that names an amount writes it with its paise, in lakhs and crores.
TEST(WhatsAppTextsTest, EveryTextWritesItsAmountsGroupedWithTheirPaise) {
  struct Case {
    double amount;
    const char* shown;
  };
  // Grouping takes the last three digits and then pairs: 125000.50 becomes 1,25,000.50. A minus
  // sign goes before the rupee sign, not after it.
  const Case cases[] = {{125000.50, "₹1,25,000.50"}, {1349.99, "₹1,349.99"},   {276366.49, "₹2,76,366.49"},
                        {375350.01, "₹3,75,350.01"}, {0.5, "₹0.50"},           {-1349.99, "-₹1,349.99"}};
  WhatsAppService::InvoiceMessageOptions plain;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    const QString shown = QString::fromUtf8(c.shown);
    const QString invoice = WhatsAppService::formatInvoiceMessage("B", "INV-1", "Asha", c.amount, c.amount, plain);
    EXPECT_TRUE(invoice.contains("Invoice Amount: " + shown + "\nUpdated Balance: " + shown)) << invoice.toStdString();
    const QString texts[] = {
        WhatsAppService::estimateMessage("B", "", "EST-1", "Asha", c.amount),
        WhatsAppService::saleReturnMessage("B", "", "CN-1", "Asha", c.amount),
        WhatsAppService::formatPaymentInMessage("B", "", "Asha", "CASH", c.amount, "REC-001"),
        WhatsAppService::formatPaymentOutMessage("B", "", "Asha", "CASH", c.amount, "PAY-001"),
        WhatsAppService::purchaseNotificationText("PUR-1", "B", "", "Asha", c.amount, c.amount),
        WhatsAppService::purchaseReturnNotificationText("B", "", "DN-1", "Asha", c.amount),
        WhatsAppService::formatPaymentReminderMessage("B", std::nullopt, "Asha", "9876543210", c.amount),
    };
    for (const QString& text : texts) EXPECT_TRUE(text.contains(shown)) << text.toStdString();
  }
}

TEST(WhatsAppTextsTest, ThePassbookLinkCarriesTheLastTenDigitsAndTheNames) {
  const QString base = QString::fromLatin1(product::kWebsite) + "/khata.html";
  // With neither phone, name nor id there is nothing to add, and the link has no question mark
  // either.
  EXPECT_EQ(WhatsAppService::generateLivePassbookUrl(std::nullopt, "", ""), base);
  // The country code is cut off by keeping the last ten digits. The b parameter takes the first
  // argument when there is one; the next call, without it, uses the trimmed business name instead,
  // and its id of 0 does not appear.
  EXPECT_EQ(WhatsAppService::generateLivePassbookUrl(QStringLiteral("22001234"), "Asha K", "+91 98765 43210"),
            base + "?p=9876543210&b=22001234&n=Asha%20K");
  EXPECT_EQ(WhatsAppService::generateLivePassbookUrl(std::nullopt, "", "9876543210", QStringLiteral(" Sharma Traders "), 0),
            base + "?p=9876543210&b=Sharma%20Traders");
  EXPECT_EQ(WhatsAppService::generateLivePassbookUrl(std::nullopt, "", "", std::nullopt, 12), base + "?id=12");
}

TEST(WhatsAppHistoryTest, TheHistoryKeepsTheNewestHundredAndSurvivesAnUnreadableValue) {
  // Starts from valid JSON that is an object and not a list. It must read as an empty history and
  // must not stop later messages from being logged.
  QHash<QString, QString> settings{{"whatsapp_msg_history", "{}"}};
  WhatsAppService::Dependencies deps;
  deps.setting = [&settings](const QString& key) -> std::optional<QString> {
    if (!settings.contains(key)) return std::nullopt;
    return settings.value(key);
  };
  deps.writeSetting = [&settings](const QString& key, const QString& value) {
    settings.insert(key, value);
    return true;
  };
  WhatsAppService service(deps);
  EXPECT_TRUE(service.getMessageHistory().empty());
  // One message more than the limit: 101 ends up in front as the newest, and 1 falls off, leaving
  // 2 at the back. Only the last is marked unsent, to show that the flag survives storage.
  for (int i = 1; i <= 101; ++i) {
    WhatsAppMessage m;
    m.id = QString::number(i);
    m.invoiceAmount = 990;
    m.isSent = i != 101;
    service.logSentMessage(m);
  }
  const auto history = service.getMessageHistory();
  ASSERT_EQ(history.size(), 100u);
  EXPECT_EQ(history.front().id, "101");
  EXPECT_FALSE(history.front().isSent);
  EXPECT_EQ(history.back().id, "2");
  EXPECT_EQ(history.back().invoiceAmount, 990.0);
  // A field that was never set comes back as no value, not as an empty string.
  EXPECT_FALSE(history.back().invoiceNumber.has_value());

  // This time the list is well formed but partyName is a number, and the whole history reads as
  // empty instead of throwing.
  settings.insert("whatsapp_msg_history", R"([{"id":"1","partyName":5}])");
  EXPECT_TRUE(service.getMessageHistory().empty());
}

}  // namespace
}  // namespace zelk
