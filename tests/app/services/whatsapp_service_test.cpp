#include "services/whatsapp_service.h"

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
    EXPECT_EQ(query.hasQueryItem("phone"), *c.recipient != '\0') << c.phone;
    EXPECT_EQ(query.queryItemValue("phone"), QString::fromLatin1(c.recipient)) << c.phone;
    EXPECT_EQ(query.queryItemValue("text"), "Hi") << c.phone;
  }
}

TEST(WhatsAppServiceTest, TextKeepsEveryCharacterThroughTheLink) {
  const QString text = QString::fromUtf8("Bill & GST = ₹1,180.50?\nLink: https://x.in/a?b=c#d\n\n100% paid");
  const QString link = WhatsAppService::directSendLink(text, QString());
  EXPECT_FALSE(link.contains(' '));
  EXPECT_FALSE(link.contains('\n'));
  EXPECT_EQ(link.count('&'), 0);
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
