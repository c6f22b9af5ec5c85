/*
 * Checks the purchase and purchase-return notices, first their exact wording and then which
 * messages go out for a given mix of settings and phone numbers. Each case is a small hash of
 * settings, which the service reads through a lookup function. Sends are counted on the fake
 * platform's list of launched links, so a link there stands for one message.
 */
#include "services/whatsapp_service.h"

#include "support/fake_platform.h"
#include "support/test_env.h"

#include <QHash>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace zelk {
namespace {

// The returned function holds its own copy of the hash, so a temporary map can be passed in. A
// missing key gives no value rather than an empty string, because an absent switch and a set one
// lead to different outcomes.
WhatsAppService::SettingLookup settingsOf(const QHash<QString, QString>& values) {
  return [values](const QString& key) -> std::optional<QString> {
    if (!values.contains(key)) return std::nullopt;
    return values.value(key);
  };
}

TEST(WhatsAppNoticeTest, PurchaseTextsCarryTheFiguresAndTheSignature) {
  // The balance comes before the bill amount in the arguments: 136 is printed as the balance and
  // 236 as the bill. The phone is trimmed here, and the empty one in the next call drops its whole
  // line.
  EXPECT_EQ(WhatsAppService::purchaseNotificationText("PUR-001", "Sharma Traders", " 98765 43210 ", "Ravi", 136, 236),
            QString::fromUtf8("Hi Ravi,\nYour Purchase Bill from Sharma Traders has been recorded.\nBill No: PUR-001\n"
                              "Bill Amount: ₹236.00\nBalance: ₹136.00\n-\nRegards,\nSharma Traders\n98765 43210"));
  EXPECT_EQ(WhatsAppService::purchaseReturnNotificationText("My Business", "", "DN-004", "Ravi", 99.5),
            QString::fromUtf8("Hi Ravi,\nA Debit Note from My Business has been issued.\nDebit Note No: DN-004\n"
                              "Debit Amount: ₹99.50\n-\nRegards,\nMy Business"));
}

TEST(WhatsAppNoticeTest, TheDispatchFollowsTheSwitchesAndTheRoute) {
  struct Case {
    const char* what;
    QHash<QString, QString> settings;
    const char* phone;
    int sent;
  };
  const QHash<QString, QString> personal{{"wa_send_via_mode", "DizaDivaruz"}};
  auto with = [&](std::initializer_list<std::pair<const char*, const char*>> more) {
    QHash<QString, QString> s = personal;
    for (const auto& [k, v] : more) s.insert(QString::fromLatin1(k), QString::fromLatin1(v));
    return s;
  };
  // One switch set to true does not outweigh its partner set to false. A self copy adds a second
  // send, unless it would reach the party's own number: then one message goes out, not two.
  const Case cases[] = {
      {"personal route, 10 digits", personal, "9876543210", 1},
      {"the Cloud API route is not configured", {}, "9876543210", 0},
      {"9 digits", personal, "987654321", 0},
      {"switched off", with({{"wa_auto_purchase", "false"}}), "9876543210", 0},
      {"partner switched off", with({{"wa_auto_purchase", "true"}, {"msg_trigger_purchase", "false"}}), "9876543210",
       0},
      {"absent switch takes the partner's", with({{"msg_trigger_purchase", "false"}}), "9876543210", 0},
      {"not to the party", with({{"msg_send_to_party", "false"}}), "9876543210", 0},
      {"self copy too", with({{"msg_send_copy_to_self", "true"}, {"msg_self_phone", "9123456780"}}), "9876543210", 2},
      {"self copy to the party's own number", with({{"wa_copy_to_self", "true"}, {"wa_self_phone", "9876543210"}}),
       "9876543210", 1},
      {"self copy without a party copy", with({{"msg_send_copy_to_self", "true"}, {"msg_self_phone", "9123456780"}}),
       "", 1},
  };
  for (const Case& c : cases) {
    test::ScopedFakePlatform platform;
    // Stays empty if the callback is never called, which a default answer with zero counts could
    // not show.
    std::optional<WhatsAppNoticeAnswer> answer;
    WhatsAppService::sendPurchaseNotification(settingsOf(c.settings), "PUR-001", "Sharma Traders", "", "Ravi",
                                              QString::fromLatin1(c.phone), 0, 100,
                                              [&](const WhatsAppNoticeAnswer& a) { answer = a; });
    ASSERT_TRUE(answer.has_value()) << c.what << ": the personal route and no Cloud API answer at once";
    EXPECT_EQ(answer->sent, c.sent) << c.what;
    EXPECT_EQ(answer->failed, 0) << c.what;
    // The Cloud API case is the one with no settings at all, so an empty hash doubles as the
    // expected flag.
    EXPECT_EQ(answer->cloudApiMissing, c.settings.isEmpty()) << c.what << ": an unset Cloud API is told apart";
    EXPECT_EQ(platform.urls->launched.size(), c.sent) << c.what;
  }
  test::ScopedFakePlatform platform;
  WhatsAppService::sendPurchaseReturnNotification(
      settingsOf(with({{"msg_send_copy_to_self", "true"}, {"msg_self_phone", "9123456780"}})), "Sharma Traders", "",
      "DN-001", "Ravi", "9876543210", 50);
  ASSERT_EQ(platform.urls->launched.size(), 2);
  // The party's message is launched first and the self copy second, with 91 put before its ten
  // digits.
  EXPECT_EQ(QUrlQuery(platform.urls->launched[1]).queryItemValue("phone"), "919123456780");
  EXPECT_TRUE(QUrlQuery(platform.urls->launched[1])
                  .queryItemValue("text", QUrl::FullyDecoded)
                  .startsWith("[Self Copy]\nHi Ravi,\nA Debit Note"));
}

}  // namespace
}  // namespace zelk
