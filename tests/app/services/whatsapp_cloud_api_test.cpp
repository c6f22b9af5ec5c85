/*
 * Drives the WhatsApp sending service against a fake Graph server and checks the requests it makes
 * and the outcome it reports. An invoice with a PDF should first upload the file, then send a
 * template that refers to it, then step down through simpler messages when one is refused. A
 * message the user sends by hand goes as plain text and may end in a chat link. The fixture holds
 * the fake server, the HTTP client, a settings table that tests may change between sends, and a
 * fake platform that records opened links. Answers may arrive later, so tests wait for the
 * callback before they look.
 */
#include "services/whatsapp_cloud_api.h"

#include "services/http_client.h"
#include "services/whatsapp_service.h"
#include "support/fake_graph_api.h"
#include "support/fake_platform.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// The content only has to be recognisable, since the upload check looks for these exact bytes in
// the request body.
const QByteArray kPdf = "%PDF-1.4 invoice bytes";

// The sending service against the Graph fake, with the Cloud API configured.
class CloudApiTest : public ::testing::Test {
 protected:
  FakeGraphApi graph;
  std::unique_ptr<HttpClient> http;
  QHash<QString, QString> settings;
  ScopedFakePlatform platform;

  void SetUp() override {
    ASSERT_TRUE(graph.ok());
    // The client takes its policy from the fake server, so it can't be built before the server is
    // known to be up.
    http = std::make_unique<HttpClient>(graph.policy());
    // The slash at the end is deliberate: the request paths checked later contain no double slash,
    // so the service has to trim it.
    settings = {{"whatsapp_api_base_url", graph.baseUrl() + "/"},
                {"whatsapp_phone_id", "1234567"},
                {"whatsapp_access_token", "wa-token-1"}};
  }
  WhatsAppService service(HttpClient* client = nullptr) {
    WhatsAppService::Dependencies deps;
    // Reads the fixture's table at the moment of the call, so a test can change a setting without
    // rebuilding anything. A missing key gives no value, which differs from a key stored as blank.
    deps.setting = [this](const QString& key) -> std::optional<QString> {
      if (!settings.contains(key)) return std::nullopt;
      return settings.value(key);
    };
    // A test that starts its own fake server passes the client that belongs to it; the others
    // share the fixture's.
    deps.http = client ? client : http.get();
    return WhatsAppService(deps);
  }
  WhatsAppDispatchResult sendInvoice(const QString& business, const QString& businessPhone, const QByteArray& pdf,
                                     HttpClient* client = nullptr) {
    // The callback writes here through a reference, so this variable has to outlive the wait
    // below.
    std::optional<WhatsAppDispatchResult> result;
    // The service is a temporary that is gone when this statement ends, so a send still under way
    // must not depend on it. The blank party name is expected to turn into "Customer", and 14425
    // is the balance, 990 the invoice amount.
    service(client).sendInvoiceNotification(business, "INV/24:7", "", "9123456789", 14425, 990, businessPhone, pdf, {},
                                      [&](const WhatsAppDispatchResult& r) { result = r; });
    // Runs the event loop until the answer comes, for at most 20 seconds; a plain sleep would
    // leave the network replies unprocessed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 20000));
    return result.value_or(WhatsAppDispatchResult{});
  }
  static QJsonObject json(const FakeGraphApi::Call& call) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(call.body)).object();
  }
  // "media", "text", or the template's "name/language".
  static std::vector<std::string> requests(const FakeGraphApi& api) {
    std::vector<std::string> out;
    for (const auto& call : api.calls()) {
      // Uploads are told apart by path first, because their multipart body isn't JSON and couldn't
      // be read for a type.
      if (call.path.ends_with("/media")) {
        out.push_back("media");
        continue;
      }
      const QJsonObject body = json(call);
      if (body.value("type").toString() == "text") {
        out.push_back("text");
        continue;
      }
      const QJsonObject t = body.value("template").toObject();
      out.push_back((t.value("name").toString() + "/" + t.value("language").toObject().value("code").toString()).toStdString());
    }
    return out;
  }
};

TEST_F(CloudApiTest, AnInvoiceWithItsPdfGoesUpAsMediaThenAsTheDocumentTemplate) {
  struct Case {
    const char* business;
    const char* businessPhone;
    QStringList parameters;
  };
  // The template's values go by position, so a blank business phone still sends an empty eighth
  // value. The phone is trimmed, and a blank business name becomes "My Business" in both places
  // where it is used.
  const Case cases[] = {
      {"Sharma Traders", " 0612 220 ",
       {"Customer", "Sale Invoice", "Sharma Traders", "INV/24:7", "₹ 990.00", "₹ 14,425.00", "Sharma Traders Team", "0612 220"}},
      {"  ", "", {"Customer", "Sale Invoice", "My Business", "INV/24:7", "₹ 990.00", "₹ 14,425.00", "My Business Team", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.business);
    // The fake server keeps its calls over both rounds, so this round's requests start at this
    // index.
    const size_t before = graph.calls().size();
    EXPECT_EQ(sendInvoice(c.business, c.businessPhone, kPdf).party, WhatsAppSendOutcome::sent);
    const auto calls = graph.calls();
    // Exactly one upload and one message; the indexing below relies on both being there.
    ASSERT_EQ(calls.size() - before, 2u);

    const auto& upload = calls[before];
    EXPECT_EQ(upload.path, "/v21.0/1234567/media");
    EXPECT_EQ(upload.authorization, "Bearer wa-token-1");
    // The boundary is chosen by the sender, so only the part before it can be compared.
    EXPECT_TRUE(upload.contentType.starts_with("multipart/form-data; boundary="));
    EXPECT_NE(upload.body.find("name=\"messaging_product\"\r\n\r\nwhatsapp\r\n"), std::string::npos);
    EXPECT_NE(upload.body.find("name=\"type\"\r\n\r\napplication/pdf\r\n"), std::string::npos);
    // The blank line ends the part's headers, and the PDF bytes must follow at once and unchanged.
    // In the file name "/" and ":" have become underscores.
    EXPECT_NE(upload.body.find("name=\"file\"; filename=\"INV_24_7.pdf\"\r\nContent-Type: application/pdf\r\n\r\n" +
                               kPdf.toStdString()),
              std::string::npos);

    const auto& message = calls[before + 1];
    EXPECT_EQ(message.path, "/v21.0/1234567/messages");
    EXPECT_EQ(message.authorization, "Bearer wa-token-1");
    const QJsonObject body = json(message);
    EXPECT_EQ(body.value("messaging_product").toString(), "whatsapp");
    EXPECT_EQ(body.value("recipient_type").toString(), "individual");
    // A ten-digit mobile that begins with 9 and 1 is still a national number.
    EXPECT_EQ(body.value("to").toString(), "919123456789");
    EXPECT_EQ(body.value("type").toString(), "template");
    const QJsonObject t = body.value("template").toObject();
    EXPECT_EQ(t.value("name").toString(), "zelkbooks_invoice_pdf");
    EXPECT_EQ(t.value("language").toObject().value("code").toString(), "en_US");
    const QJsonArray components = t.value("components").toArray();
    ASSERT_EQ(components.size(), 2);
    const QJsonObject header = components[0].toObject();
    EXPECT_EQ(header.value("type").toString(), "header");
    const QJsonObject document = header.value("parameters").toArray()[0].toObject();
    EXPECT_EQ(document.value("type").toString(), "document");
    // This id appears in no setting or argument, so it shows that the message refers to the file
    // just uploaded.
    EXPECT_EQ(document.value("document").toObject().value("id").toString(), "media-1");
    EXPECT_EQ(document.value("document").toObject().value("filename").toString(), "INV_24_7.pdf");
    const QJsonObject bodyPart = components[1].toObject();
    EXPECT_EQ(bodyPart.value("type").toString(), "body");
    QStringList texts;
    for (const QJsonValue& p : bodyPart.value("parameters").toArray()) {
      EXPECT_EQ(p.toObject().value("type").toString(), "text");
      texts << p.toObject().value("text").toString();
    }
    EXPECT_EQ(texts, c.parameters);
  }
  // Checked after both rounds, since the record of opened links covers the whole test.
  EXPECT_TRUE(platform.urls->launched.isEmpty());
}

TEST_F(CloudApiTest, RefusedTemplatesFallBackInTheirOrderAndNeverOpenABrowser) {
  // Only this error, a 404 with code 132001, makes the service try the same template in its second
  // language. The other refusals move on to the next template at once.
  const FakeGraphApi::Reply missing{404, R"({"error":{"code":132001,"message":"Template name does not exist in the translation"}})"};
  const FakeGraphApi::Reply notFound{404, R"({"error":{"code":100}})"};
  const FakeGraphApi::Reply bad{400, R"({"error":{"code":131008}})"};
  const FakeGraphApi::Reply ok{200, R"({"messages":[{"id":"wamid.9"}]})"};
  const FakeGraphApi::Reply down{500, "{}"};
  struct Case {
    const char* what;
    // One reply for each message request, in order. Uploads don't use them up, so five replies go
    // with six requests in the first two rows.
    std::vector<FakeGraphApi::Reply> messages;
    // Left empty, the upload is accepted by the fake server's own default and the document
    // template is tried.
    std::optional<FakeGraphApi::Reply> upload;
    WhatsAppSendOutcome outcome;
    std::vector<std::string> requests;
  };
  const Case cases[] = {
      {"no translation of either template, then the text fails too",
       {missing, missing, missing, missing, down},
       std::nullopt,
       WhatsAppSendOutcome::failed,
       {"media", "zelkbooks_invoice_pdf/en_US", "zelkbooks_invoice_pdf/en", "zelkbooks_transaction/en_US",
        "zelkbooks_transaction/en", "text"}},
      {"no translation, both refused, the text goes out",
       {missing, missing, missing, missing, ok},
       std::nullopt,
       WhatsAppSendOutcome::sent,
       {"media", "zelkbooks_invoice_pdf/en_US", "zelkbooks_invoice_pdf/en", "zelkbooks_transaction/en_US",
        "zelkbooks_transaction/en", "text"}},
      {"a 404 of another kind goes straight to the standard template",
       {notFound, ok},
       std::nullopt,
       WhatsAppSendOutcome::sent,
       {"media", "zelkbooks_invoice_pdf/en_US", "zelkbooks_transaction/en_US"}},
      {"a 400 likewise", {bad, ok}, std::nullopt, WhatsAppSendOutcome::sent,
       {"media", "zelkbooks_invoice_pdf/en_US", "zelkbooks_transaction/en_US"}},
      {"a refused upload drops only the document header", {ok}, FakeGraphApi::Reply{400, "{}"},
       WhatsAppSendOutcome::sent, {"media", "zelkbooks_transaction/en_US"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a new server, so neither queued replies nor recorded calls carry over from the
    // row before.
    FakeGraphApi api;
    ASSERT_TRUE(api.ok());
    HttpClient client(api.policy());
    // Only the address changes; the phone id and the token stay as SetUp stored them.
    settings.insert("whatsapp_api_base_url", api.baseUrl());
    for (const auto& r : c.messages) api.queueMessages({r});
    if (c.upload) api.queueMedia(*c.upload);
    EXPECT_EQ(sendInvoice("Sharma Traders", "", kPdf, &client).party, c.outcome);
    // Compares the whole sequence, so an extra retry or a skipped step fails as clearly as a wrong
    // outcome.
    EXPECT_EQ(requests(api), c.requests);
  }
  EXPECT_TRUE(platform.urls->launched.isEmpty());
}

TEST_F(CloudApiTest, WithoutCredentialsNothingIsRequestedAndOnlyTheUsersOwnSendOpensALink) {
  for (const char* missing : {"whatsapp_phone_id", "whatsapp_access_token", "whatsapp_api_base_url"}) {
    SCOPED_TRACE(missing);
    // Restored at the end of each round, so that just one credential is blank at a time.
    const auto saved = settings;
    // Blanks instead of removing, which shows that spaces count as no value.
    settings.insert(missing, "  ");
    platform.urls->launched.clear();
    EXPECT_EQ(sendInvoice("Sharma Traders", "", kPdf).party, WhatsAppSendOutcome::failed);
    std::optional<bool> quiet, fallback;
    // The same missing credential is tried both ways: without leave to fall back the answer is
    // false and nothing opens, with leave a link opens and the answer is true.
    service().sendWhatsAppMessage("Hi", "9876543210", false, [&](bool ok) { quiet = ok; });
    service().sendWhatsAppMessage("Hi there\nline 2", "98765 43210", true, [&](bool ok) { fallback = ok; });
    // No request: both answered before returning.
    EXPECT_EQ(quiet, false);
    EXPECT_EQ(fallback, true);
    ASSERT_EQ(platform.urls->launched.size(), 1);
    // The space in the number is dropped and 91 put in front, and the line break travels as %0A.
    EXPECT_EQ(platform.urls->launched[0].toString(QUrl::FullyEncoded), "https://wa.me/919876543210?text=Hi%20there%0Aline%202");
    settings = saved;
  }
  // All three values are present again, so it is the plain http address that makes the Cloud API
  // count as not configured.
  settings.insert("whatsapp_api_base_url", "http://graph.zelk.test");
  EXPECT_FALSE(WhatsAppCloudApi({[this](const QString& k) -> std::optional<QString> { return settings.value(k); }}).configured());
  EXPECT_TRUE(graph.calls().empty());
}

TEST_F(CloudApiTest, TheUsersOwnMessageGoesAsTextAndFallsBackToTheLinkOnlyWhenAllowed) {
  // A standing failure rather than a queued reply, because two sends in this test must both be
  // refused.
  graph.failAllMessages({500, "{}"});
  std::optional<bool> quiet, fallback, noNumber;
  service().sendWhatsAppMessage("Hi", "9876543210", false, [&](bool ok) { quiet = ok; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return quiet.has_value(); }, 20000));
  EXPECT_FALSE(*quiet);
  EXPECT_TRUE(platform.urls->launched.isEmpty());
  service().sendWhatsAppMessage("Hi", "", true, [&](bool ok) { noNumber = ok; });
  EXPECT_EQ(noNumber, true);  // short numbers never reach the Cloud API
  service().sendWhatsAppMessage("Hi", "9876543210", true, [&](bool ok) { fallback = ok; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return fallback.has_value(); }, 20000));
  EXPECT_TRUE(*fallback);
  ASSERT_EQ(platform.urls->launched.size(), 2);
  // With no number the general send link is used, so that the user can pick the chat.
  EXPECT_EQ(platform.urls->launched[0].toString(QUrl::FullyEncoded), "https://api.whatsapp.com/send?text=Hi");
  EXPECT_EQ(platform.urls->launched[1].toString(QUrl::FullyEncoded), "https://wa.me/919876543210?text=Hi");
  const auto calls = graph.calls();
  // Two requests for three sends: the one without a number made none.
  ASSERT_EQ(calls.size(), 2u);
  const QJsonObject text = json(calls[0]);
  EXPECT_EQ(text.value("to").toString(), "919876543210");
  EXPECT_EQ(text.value("type").toString(), "text");
  EXPECT_EQ(text.value("text").toObject().value("body").toString(), "Hi");
  // The default of true makes a missing key fail here, so the preview must be switched off
  // explicitly.
  EXPECT_EQ(text.value("text").toObject().value("preview_url").toBool(true), false);

  // Together with systemOpens below, this closes both ways of opening a link, so the fallback
  // itself fails and the answer must be false.
  platform.urls->answer = false;
  ScopedDesktop desktop;
  desktop.shell.systemOpens = false;
  std::optional<bool> unopened;
  service().sendWhatsAppMessage("Hi", "9876543210", true, [&](bool ok) { unopened = ok; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return unopened.has_value(); }, 20000));
  EXPECT_FALSE(*unopened);
}

TEST(WhatsAppPdfNameTest, ForbiddenCharactersBecomeUnderscoresAndTheExtensionIsAddedOnce) {
  struct Case {
    const char* given;
    const char* number;
    const char* name;
  };
  // A blank name is replaced by the invoice number. The extension is compared by exact case, so
  // "INV-1.PDF" gets a second one while "INV-1.pdf" stays as it is.
  const Case cases[] = {
      {"", "INV/24-25:007", "INV_24-25_007.pdf"},
      {R"(a\b?c*d"e<f>g|h)", "X", "a_b_c_d_e_f_g_h.pdf"},
      {"INV-1.pdf", "X", "INV-1.pdf"},
      {"INV-1.PDF", "X", "INV-1.PDF.pdf"},
      {"INV-1", "X", "INV-1.pdf"},
  };
  for (const Case& c : cases) EXPECT_EQ(whatsAppPdfName(c.given, c.number), c.name) << c.given;
}

}  // namespace
}  // namespace zelk::test
