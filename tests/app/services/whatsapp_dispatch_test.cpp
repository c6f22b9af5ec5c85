/*
 * Covers what happens around a WhatsApp send: who gets a notice, by which route, and with what
 * words. The dispatch test feeds settings to the service and reads a recording transport, so no
 * network is needed. The text tests call the formatting functions directly and compare whole
 * messages, links included. The last tests cover the web address behind passbook links, which
 * comes from a settings object shared by the whole program, and the stored message history.
 */
#include "services/whatsapp_service.h"

#include "core/utils/product_info.h"
#include "support/fake_platform.h"
#include "support/memory_settings.h"

#include <QHash>
#include <gtest/gtest.h>

#include <cmath>

namespace zelk::test {
namespace {

// What the dispatch handed on: "cloud <phone> <party name> | <first line>" or "link <phone> | <first line>".
class RecordingTransport final : public WhatsAppTransport {
 public:
  QStringList sends;
  // Reports success before returning, so the dispatch test can check its results at once without
  // an event loop.
  void sendBusinessMessage(const WhatsAppDocumentMessage& m, std::function<void(bool)> done) override {
    // Keeps only the first line of the text, which is enough to tell a party's notice from the
    // copy to self.
    sends << "cloud " + m.phone + " " + m.partyName + " | " + m.text.section('\n', 0, 0);
    done(true);
  }
  bool openChatLink(const QString& text, const QString& phone) override {
    sends << "link " + phone + " | " + text.section('\n', 0, 0);
    return true;
  }
};

TEST(WhatsAppDispatchTest, TheSwitchesTheNumbersAndTheRouteDecideWhoGetsTheNotice) {
  struct Case {
    const char* what;
    QHash<QString, QString> settings;
    const char* partyPhone;
    QStringList sends;
  };
  // The number is recorded as the party has it, without the 91 that is added later on the way out.
  const QString party = "cloud 9876543210 Asha | Hi Asha,";
  const QString self = "cloud 9123456780 Self (Sharma Traders) | [Self Copy]";
  // The defaults lean in different ways. Sending to the party is on unless the value is "false",
  // so "no" still sends, while the copy needs exactly "true", so "1" does not. Where two keys
  // exist, the first one present decides even when it says "false". A number of nine digits gets
  // nothing, and "98765 43210" counts as equal to the party's 9876543210, so no copy goes out.
  const Case cases[] = {
      {"both auto-send keys absent", {}, "9876543210", {party}},
      {"the primary key off", {{"wa_auto_sales", "false"}}, "9876543210", {}},
      {"the partner key off", {{"wa_auto_sales", "true"}, {"msg_trigger_sales", "false"}}, "9876543210", {}},
      {"an absent primary takes the partner's", {{"msg_trigger_sales", "false"}}, "9876543210", {}},
      {"nine digits", {}, "987654321", {}},
      {"not to the party", {{"msg_send_to_party", "false"}}, "9876543210", {}},
      {"any other value still sends to the party", {{"msg_send_to_party", "no"}}, "9876543210", {party}},
      {"a copy to self", {{"msg_send_copy_to_self", "true"}, {"msg_self_phone", "9123456780"}}, "9876543210",
       {party, self}},
      {"the older keys of the copy", {{"wa_copy_to_self", "true"}, {"wa_self_phone", "9123456780"}}, "9876543210",
       {party, self}},
      {"only \"true\" switches the copy on", {{"wa_copy_to_self", "1"}, {"wa_self_phone", "9123456780"}}, "9876543210",
       {party}},
      {"the first present copy key wins",
       {{"msg_send_copy_to_self", "false"}, {"wa_copy_to_self", "true"}, {"wa_self_phone", "9123456780"}},
       "9876543210",
       {party}},
      {"an own number of nine digits", {{"wa_copy_to_self", "true"}, {"wa_self_phone", "912345678"}}, "9876543210",
       {party}},
      {"an own number equal to the party's", {{"wa_copy_to_self", "true"}, {"wa_self_phone", "98765 43210"}},
       "9876543210",
       {party}},
      {"the copy without a party message", {{"wa_copy_to_self", "true"}, {"wa_self_phone", "9123456780"}}, "", {self}},
      {"the personal route",
       {{"wa_send_via_mode", "DizaDivaruz"}, {"wa_copy_to_self", "true"}, {"wa_self_phone", "9123456780"}},
       "9876543210",
       {"link 9876543210 | Hi Asha,", "link 9123456780 | [Self Copy]"}},
      {"\"Personal\" is the personal route too", {{"wa_send_via_mode", "Personal"}}, "9876543210",
       {"link 9876543210 | Hi Asha,"}},
      {"any other route is the Cloud API", {{"wa_send_via_mode", "WhatsApp"}}, "9876543210", {party}},
  };
  for (const Case& c : cases) {
    RecordingTransport transport;
    WhatsAppService::Dependencies deps;
    // A key the row leaves out must read as absent, not as an empty text, because several rows
    // test what absence means.
    deps.setting = [&c](const QString& key) -> std::optional<QString> {
      if (!c.settings.contains(key)) return std::nullopt;
      return c.settings.value(key);
    };
    deps.transport = &transport;
    bool done = false;
    WhatsAppService(deps).sendInvoiceNotification("Sharma Traders", "INV-1", "Asha", c.partyPhone, 0, 100, "", {}, {},
                                                  [&](const WhatsAppDispatchResult&) { done = true; });
    // The callback must come even when nothing was sent, or a caller waiting for it would hang.
    EXPECT_TRUE(done) << c.what;
    // Order counts too: the party's notice comes before the copy to self.
    EXPECT_EQ(transport.sends, c.sends) << c.what;
  }
}

TEST(WhatsAppDispatchTest, ThePersonalRouteOpensTheSendLinkWithTheTextEncoded) {
  ScopedFakePlatform platform;
  const QHash<QString, QString> settings{{"wa_send_via_mode", "DizaDivaruz"}};
  // Starts at -1, so a callback that isn't called can't be mistaken for a count of zero.
  int sent = -1;
  // Called without a service object, so the settings reader is passed in directly and the link is
  // recorded by the fake platform. The count is read right after, so the answer has to come before
  // the call returns.
  WhatsAppService::sendPurchaseReturnNotification(
      [&](const QString& key) -> std::optional<QString> {
        if (!settings.contains(key)) return std::nullopt;
        return settings.value(key);
      },
      "Sharma Traders", "", "DN-1", "Ravi", "9123456789", 50, [&](const WhatsAppNoticeAnswer& a) { sent = a.sent; });
  EXPECT_EQ(sent, 1);
  ASSERT_EQ(platform.urls->launched.size(), 1);
  // Full encoding shows what a plain comparison would hide: line breaks as %0A, the comma as %2C
  // and the rupee sign as its three UTF-8 bytes. With a blank business phone the text ends at the
  // business name.
  EXPECT_EQ(platform.urls->launched[0].toString(QUrl::FullyEncoded),
            "https://api.whatsapp.com/send?phone=919123456789&text=Hi%20Ravi%2C%0AA%20Debit%20Note%20from%20Sharma%20"
            "Traders%20has%20been%20issued.%0ADebit%20Note%20No%3A%20DN-1%0ADebit%20Amount%3A%20%E2%82%B950.00%0A-%0A"
            "Regards%2C%0ASharma%20Traders");
  // A link no handler takes is a failure, not a success.
  platform.urls->answer = false;
  // Both the platform's answer and the desktop's own way of opening links are switched off, since
  // one of them working would count as success.
  ScopedDesktop desktop;
  desktop.shell.systemOpens = false;
  EXPECT_FALSE(WhatsAppService::sendDirectWhatsApp("Hi", "9876543210"));
}

TEST(WhatsAppTextsTest, EveryTransactionTextWithAndWithoutTheBusinessPhone) {
  struct Case {
    const char* kind;
    // Takes the business phone as its argument, so that each text can be built twice, once with a
    // phone and once with a blank one.
    std::function<QString(const QString& phone)> text;
    QString expected;  // "{B}" stands for the business digits part of a link
  };
  // Chosen to show both the thousands separator and the padded second decimal: ₹12,000.50. The
  // balance of -250.5 in some rows shows the minus sign in front of the currency sign.
  const double amount = 12000.5;
  // In the reminder, "+91 98765 43210" goes into the link as 9876543210, without the country code
  // and spaces.
  const Case cases[] = {
      {"sale invoice",
       [&](const QString& p) {
         WhatsAppService::InvoiceMessageOptions o;
         o.businessPhone = p;
         return WhatsAppService::formatInvoiceMessage("Sharma Traders", "INV-7", "Asha", -250.5, amount, o);
       },
       "Hi Asha,\nYour Sale Invoice from Sharma Traders has been updated\nSale Invoice: INV-7\n"
       "Invoice Amount: ₹12,000.50\nUpdated Balance: -₹250.50\n-\nThank you for doing business with us,\nSharma Traders"},
      {"payment reminder",
       [&](const QString& p) {
         return WhatsAppService::formatPaymentReminderMessage("Sharma Traders", p, "Asha", "+91 98765 43210", amount);
       },
       "Dear Asha,\nYour outstanding balance with Sharma Traders is ₹12,000.50. Kindly clear the pending dues.\n\n"
       "🔗 View Live Khata & 1-Click Pay:\n" +
           QString::fromLatin1(product::kWebsite) +
           "/khata.html?p=9876543210{B}&n=Asha\n\nThank you!\nSharma Traders"},
      {"payment in",
       [&](const QString& p) {
         return WhatsAppService::formatPaymentInMessage("Sharma Traders", p, "Asha", "CASH", amount, "REC-1");
       },
       "Hi Asha,\nWe have received your payment. Thank you!\nReceipt No: REC-1\nAmount Received: ₹12,000.50\n"
       "Payment Mode: CASH\n-\nThank you for your payment,\nSharma Traders"},
      {"payment out",
       [&](const QString& p) {
         return WhatsAppService::formatPaymentOutMessage("Sharma Traders", p, "Asha", "UPI", amount, "PAY-1");
       },
       "Hi Asha,\nA payment has been processed from Sharma Traders.\nVoucher No: PAY-1\nAmount Paid: ₹12,000.50\n"
       "Payment Mode: UPI\n-\nRegards,\nSharma Traders"},
      {"purchase bill",
       [&](const QString& p) {
         return WhatsAppService::purchaseNotificationText("PUR-1", "Sharma Traders", p, "Asha", -250.5, amount);
       },
       "Hi Asha,\nYour Purchase Bill from Sharma Traders has been recorded.\nBill No: PUR-1\nBill Amount: ₹12,000.50\n"
       "Balance: -₹250.50\n-\nRegards,\nSharma Traders"},
      {"debit note",
       [&](const QString& p) {
         return WhatsAppService::purchaseReturnNotificationText("Sharma Traders", p, "DN-1", "Asha", amount);
       },
       "Hi Asha,\nA Debit Note from Sharma Traders has been issued.\nDebit Note No: DN-1\nDebit Amount: ₹12,000.50\n-\n"
       "Regards,\nSharma Traders"},
      {"credit note",
       [&](const QString& p) { return WhatsAppService::saleReturnMessage("Sharma Traders", p, "CN-1", "Asha", amount); },
       "Hi Asha,\nYour Credit Note from Sharma Traders has been processed.\nCredit Note No: CN-1\n"
       "Credit Amount: ₹12,000.50\n-\nThank you,\nSharma Traders"},
      {"estimate",
       [&](const QString& p) { return WhatsAppService::estimateMessage("Sharma Traders", p, "EST-1", "Asha", amount); },
       "Hi Asha,\nPlease find your Estimate from Sharma Traders.\nEstimate No: EST-1\nTotal Amount: ₹12,000.50\n-\n"
       "This is an estimate only. Prices may vary.\nSharma Traders"},
  };
  for (const Case& c : cases) {
    // The phone is trimmed and added as a last line, keeping its inner space, while the reminder's
    // link carries digits only, 0612220. In the other texts the replacement finds nothing to
    // change.
    EXPECT_EQ(c.text(" 0612 220 "), QString(c.expected).replace("{B}", "&b=0612220") + "\n0612 220") << c.kind;
    // A phone made of blanks adds neither the last line nor the link's b part.
    EXPECT_EQ(c.text("  "), QString(c.expected).replace("{B}", "")) << c.kind;
  }
}

TEST(WhatsAppTextsTest, ThePassbookShareWordsTheBalanceByItsSign) {
  // With no business phone the b part falls back to the business name, percent-encoded.
  const QString link = QString::fromLatin1(product::kWebsite) + "/khata.html?p=9876543210&b=Sharma%20Traders&n=Asha%20K&id=12";
  // A negative balance is money held for the party, so it is worded as an advance and shown
  // without its sign.
  EXPECT_EQ(WhatsAppService::livePassbookMessage(QStringLiteral("Sharma Traders"), std::nullopt, 12, "Asha K",
                                                 "+91 98765 43210", -250.5),
            "Dear Asha K,\nYour advance balance is ₹250.50.\n\n"
            "🔗 View your Live Khata Passbook & 1-Click UPI Payment statement here:\n" +
                link + "\n\nThank you!\nSharma Traders");
  struct Case {
    double balance;
    const char* sentence;
  };
  // NaN belongs with zero: a comparison such as "greater than 0" or "less than 0" is false for it,
  // so neither of the other sentences may claim it.
  const Case cases[] = {{120, "Your outstanding balance is ₹120.00. Kindly clear the dues."},
                        {0, "Your account balance is ₹0.00 (All Clear)."},
                        {std::nan(""), "Your account balance is ₹0.00 (All Clear)."},
                        {-0.5, "Your advance balance is ₹0.50."}};
  for (const Case& c : cases) {
    // Id 0 and the blank party phone must leave no trace in the link, which is then left with b
    // and n.
    const QString text = WhatsAppService::livePassbookMessage(QStringLiteral("  "), QStringLiteral(" 0612 "), 0, "Asha", "", c.balance);
    EXPECT_EQ(text.section('\n', 1, 1), QString::fromUtf8(c.sentence)) << c.balance;
    // A blank name defaults; the phone is appended as given.
    EXPECT_TRUE(text.endsWith("Thank you!\nOur Business\n 0612 ")) << c.balance;
    EXPECT_TRUE(text.contains("/khata.html?b=0612&n=Asha\n")) << c.balance;
  }
}

TEST(WhatsAppTextsTest, ThePassbookLinkFollowsThePublicWebAddressSetting) {
  MemorySettings settings;
  // The settings object is global to the program, so the current one is kept for putting back.
  SettingsAccess* before = &appSettings();
  setAppSettings(&settings);
  settings.values.insert("public_web_base_url", " https://khata.example.in/ ");
  // The spaces around the address and its last slash are removed, the 91 is dropped from the
  // number, and the blank name adds no part to the link.
  EXPECT_EQ(WhatsAppService::generateLivePassbookUrl(std::nullopt, " ", "919876543210"),
            "https://khata.example.in/khata.html?p=9876543210");
  // An empty address falls back to the product's website, and with nothing to pass on the link has
  // no question mark at all.
  settings.values.insert("public_web_base_url", "");
  EXPECT_EQ(WhatsAppService::generateLivePassbookUrl(std::nullopt, "", ""),
            QString::fromLatin1(product::kWebsite) + "/khata.html");
  // Has to run before the local settings object goes out of scope, or later tests would read
  // through a dangling pointer. The checks above are therefore EXPECT, which carries on after a
  // failure, and not ASSERT, which would return early.
  setAppSettings(before);
}

TEST(WhatsAppHistoryTest, StoredEntriesReadWithTheirDefaults) {
  // Each entry leaves out different fields, so between them they show the defaults.
  QHash<QString, QString> settings{
      {"whatsapp_msg_history", R"([{"id":"7","invoiceAmount":990,"partyPhone":"+91 98765"},{"id":"6","isSent":false}])"}};
  WhatsAppService::Dependencies deps;
  deps.setting = [&settings](const QString& key) -> std::optional<QString> {
    if (!settings.contains(key)) return std::nullopt;
    return settings.value(key);
  };
  // Neither a transport nor an HTTP client is set, since reading the history needs only the
  // settings.
  const auto history = WhatsAppService(deps).getMessageHistory();
  ASSERT_EQ(history.size(), 2u);
  // An entry without the flag counts as sent; only a stored false says otherwise.
  EXPECT_TRUE(history[0].isSent);
  EXPECT_EQ(history[0].invoiceAmount, 990.0);
  EXPECT_EQ(history[0].partyName, "");
  // The stored phone comes back as written, with no digits cleaned or added.
  EXPECT_EQ(history[0].partyPhone, "+91 98765");
  EXPECT_FALSE(history[1].isSent);
  // A missing amount stays missing instead of turning into 0, which would look like a real invoice
  // amount.
  EXPECT_FALSE(history[1].invoiceAmount.has_value());
}

}  // namespace
}  // namespace zelk::test
