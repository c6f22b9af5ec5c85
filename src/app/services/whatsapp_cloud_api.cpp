/*
 * Sends text messages and invoice templates through the WhatsApp Cloud API, with results reported
 * through callbacks. Each send first normalises the number and reads the credentials, and reports
 * failure at once if either will not do. A transaction message with a PDF uploads the file, then
 * sends the document template with the returned media id; without a PDF, or when one of these
 * steps is turned down, it sends the standard template. postTemplate adds one retry in a second
 * language. Callbacks that send again hold a copy of the API object, as they run after the method
 * that made them has returned.
 */
#include "services/whatsapp_cloud_api.h"

#include "core/database/db_rows.h"
#include "core/utils/debug_log.h"
#include "core/utils/security_helper.h"
#include "services/cloud_sync_service.h"
#include "services/http_client.h"
#include "services/multipart_body.h"
#include "utils/money_format.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

namespace zelk {

namespace {

// These names, and the order of the parameters in templateMessage, must agree with the templates
// registered for the WhatsApp account.
constexpr const char* kDocumentTemplate = "zelkbooks_invoice_pdf";
constexpr const char* kStandardTemplate = "zelkbooks_transaction";

// Trailing slashes go because post() and uploadMedia() append a path that begins with one.
QString trimmedBase(QString base) {
  base = base.trimmed();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base;
}

bool accepted(int status) { return status == 200 || status == 201; }

// Graph error bodies may echo the recipient; the log keeps only the error's code.
QString errorCode(const QByteArray& body) {
  // A body that is not JSON, or has no such field, yields an undefined value along the chain and
  // so an empty string. An error object with code 132001 gives " (code 132001)".
  const QJsonValue code = QJsonDocument::fromJson(body).object().value(QStringLiteral("error")).toObject().value(
      QStringLiteral("code"));
  return code.isDouble() ? QStringLiteral(" (code %1)").arg(code.toInteger()) : QString();
}

// The template is not registered in that language.
bool missingTranslation(int status, const QByteArray& body) { return status == 404 && body.contains("132001"); }

QString rupeesParameter(double value) { return formatRupees(value); }

}  // namespace

// Ten digits are taken as an Indian number without its country code and become twelve. Other
// lengths pass through unchanged; the senders turn away results shorter than ten.
QString whatsAppNumber(const QString& phone) {
  QString number = db_rows::digitsOf(phone);
  if (number.size() == 10) number.prepend(QLatin1String("91"));
  return number;
}

// The characters replaced are those that file systems reserve: without a given name, document
// number "INV/12" becomes "INV_12.pdf". A name already ending in ".pdf" does not get a second
// suffix.
QString whatsAppPdfName(const QString& given, const QString& documentNumber) {
  QString name = given.isEmpty() ? documentNumber + QStringLiteral(".pdf") : given;
  for (const QChar c : QStringLiteral("/\\:?*\"<>|")) name.replace(c, QLatin1Char('_'));
  if (!name.endsWith(QLatin1String(".pdf"))) name += QStringLiteral(".pdf");
  return name;
}

// Read afresh on each call, with nothing cached here. A missing source, a missing setting and a
// blank one all come out as an empty string, and any empty part means not configured.
std::optional<WhatsAppCloudApi::Credentials> WhatsAppCloudApi::credentials() const {
  auto read = [this](const char* key) {
    return sources_.setting ? sources_.setting(QString::fromLatin1(key)).value_or(QString()).trimmed() : QString();
  };
  Credentials c{trimmedBase(read(::settings_keys::kWhatsAppApiBaseUrl)), read("whatsapp_phone_id"),
                read("whatsapp_access_token")};
  if (c.phoneId.isEmpty() || c.token.isEmpty() || c.base.isEmpty()) return std::nullopt;
  // Checked here because the requests carry the access token in a header: for a refused address
  // there are no credentials, and so no request is made.
  if (const auto problem = serviceAddressProblem(QUrl(c.base))) {
    debugLog(QStringLiteral("WhatsApp Cloud API address refused: ") + *problem);
    return std::nullopt;
  }
  return c;
}

bool WhatsAppCloudApi::configured() const { return credentials().has_value(); }

// Hands on status, body and transport error without judging them. Callers look at the error first,
// then at the status.
void WhatsAppCloudApi::post(const Credentials& c, const QByteArray& body,
                            std::function<void(int, QByteArray, QString)> done) const {
  HttpRequest request;
  request.method = "POST";
  // The phone id is percent-encoded so that a "/" or "?" in the setting cannot change the path.
  request.url = QUrl(c.base + QStringLiteral("/v21.0/") + QString::fromLatin1(QUrl::toPercentEncoding(c.phoneId)) +
                     QStringLiteral("/messages"));
  request.headers = {{"Authorization", "Bearer " + c.token.toUtf8()}, {"Content-Type", "application/json"}};
  request.body = body;
  request.timeoutMs = sources_.requestTimeoutMs;
  HttpClient& http = sources_.http ? *sources_.http : HttpClient::shared();
  QObject* context = sources_.context ? sources_.context : QCoreApplication::instance();
  http.send(request, context, [done = std::move(done)](const HttpResponse& response) {
    done(response.status, response.body, response.error);
  });
}

// `done` gets false before this method returns when the number is too short or the settings are
// incomplete; otherwise it is called from the reply.
void WhatsAppCloudApi::sendText(const QString& text, const QString& phone, BoolDone done) const {
  const QString to = whatsAppNumber(phone);
  if (to.size() < 10) {
    debugLog(QStringLiteral("WhatsApp Cloud API: Skipping text message - phone \"") + SecurityHelper::maskPhone(phone) +
             QStringLiteral("\" has less than 10 digits."));
    done(false);
    return;
  }
  const auto c = credentials();
  if (!c) {
    debugLog(QStringLiteral("WhatsApp Cloud API is not configured; text message not sent"));
    done(false);
    return;
  }
  QJsonObject body;
  body.insert(QStringLiteral("messaging_product"), QStringLiteral("whatsapp"));
  body.insert(QStringLiteral("recipient_type"), QStringLiteral("individual"));
  body.insert(QStringLiteral("to"), to);
  body.insert(QStringLiteral("type"), QStringLiteral("text"));
  body.insert(QStringLiteral("text"),
              QJsonObject{{QStringLiteral("preview_url"), false}, {QStringLiteral("body"), text}});
  post(*c, QJsonDocument(body).toJson(QJsonDocument::Compact),
       [done, to](int status, const QByteArray& response, const QString& error) {
         if (!error.isEmpty()) {
           debugLog(QStringLiteral("WhatsApp Cloud API exception: ") + error);
           done(false);
         } else if (accepted(status)) {
           debugLog(QStringLiteral("WhatsApp Cloud API message sent successfully to ") + SecurityHelper::maskPhone(to));
           done(true);
         } else {
           debugLog(QStringLiteral("WhatsApp Cloud API error %1").arg(status) + errorCode(response));
           done(false);
         }
       });
}

// Gives the media id, or none on any failure, so the caller needs a single test to choose its
// fallback. It reads the credentials again itself and does not take them from the caller.
void WhatsAppCloudApi::uploadMedia(const QByteArray& pdf, const QString& fileName,
                                   std::function<void(std::optional<QString>)> done) const {
  const auto c = credentials();
  if (!c) {
    done(std::nullopt);
    return;
  }
  MultipartBody form;
  form.addField("messaging_product", "whatsapp");
  form.addField("type", "application/pdf");
  form.addFile("file", fileName, "application/pdf", pdf);
  HttpRequest request;
  request.method = "POST";
  request.url = QUrl(c->base + QStringLiteral("/v21.0/") + QString::fromLatin1(QUrl::toPercentEncoding(c->phoneId)) +
                     QStringLiteral("/media"));
  // The content type comes from the form because it names the boundary that separates the parts of
  // this very body; a fixed "multipart/form-data" could not be parsed by the receiver.
  request.headers = {{"Authorization", "Bearer " + c->token.toUtf8()}, {"Content-Type", form.contentType()}};
  request.body = form.body();
  // Uploads have a time limit of their own, apart from that of the message requests.
  request.timeoutMs = sources_.uploadTimeoutMs;
  HttpClient& http = sources_.http ? *sources_.http : HttpClient::shared();
  QObject* context = sources_.context ? sources_.context : QCoreApplication::instance();
  http.send(request, context, [done = std::move(done)](const HttpResponse& response) {
    if (!response.ok()) {
      debugLog(QStringLiteral("Meta Media upload exception: ") + response.error);
      done(std::nullopt);
      return;
    }
    const QString id = QJsonDocument::fromJson(response.body).object().value(QStringLiteral("id")).toString();
    // A success status without an id counts as a failure too, since the document message could not
    // refer to the file.
    if (!accepted(response.status) || id.isEmpty()) {
      debugLog(QStringLiteral("Meta Media upload error %1").arg(response.status) + errorCode(response.body));
      done(std::nullopt);
      return;
    }
    debugLog(QStringLiteral("Uploaded PDF to Meta Media API. Media ID: ") + id);
    done(id);
  });
}

QJsonObject WhatsAppCloudApi::templateMessage(const QString& to, const QString& templateName, const QString& language,
                                              const WhatsAppTemplateValues& values, const QString& mediaId,
                                              const QString& documentName) {
  const QString party = values.partyName.trimmed().isEmpty() ? QStringLiteral("Customer") : values.partyName.trimmed();
  const QString business =
      values.businessName.trimmed().isEmpty() ? QStringLiteral("My Business") : values.businessName.trimmed();
  QJsonArray parameters;
  // The template's placeholders are filled by position, so the order is part of the contract:
  // eight texts, from the party to the business phone. Inserting or moving one shifts those after
  // it.
  for (const QString& text : {party, values.documentType, business, values.documentNumber,
                              rupeesParameter(values.amount), rupeesParameter(values.balance),
                              business + QStringLiteral(" Team"), values.businessPhone.trimmed()}) {
    parameters.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}});
  }
  QJsonArray components;
  // Only the document template has a header for the file. The standard one is sent with an empty
  // media id, which leaves the header out and the body as the only component.
  if (!mediaId.isEmpty()) {
    const QString name = documentName.isEmpty() ? values.documentNumber + QStringLiteral(".pdf") : documentName;
    const QJsonObject document{{QStringLiteral("id"), mediaId}, {QStringLiteral("filename"), name}};
    components.append(QJsonObject{
        {QStringLiteral("type"), QStringLiteral("header")},
        {QStringLiteral("parameters"),
         QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("document")}, {QStringLiteral("document"), document}}}}});
  }
  components.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("body")}, {QStringLiteral("parameters"), parameters}});
  QJsonObject body;
  body.insert(QStringLiteral("messaging_product"), QStringLiteral("whatsapp"));
  body.insert(QStringLiteral("recipient_type"), QStringLiteral("individual"));
  body.insert(QStringLiteral("to"), to);
  body.insert(QStringLiteral("type"), QStringLiteral("template"));
  body.insert(QStringLiteral("template"),
              QJsonObject{{QStringLiteral("name"), templateName},
                          {QStringLiteral("language"), QJsonObject{{QStringLiteral("code"), language}}},
                          {QStringLiteral("components"), components}});
  return body;
}

// Sends in "en_US" and, only if the reply says that translation is missing, once more in "en". The
// second reply goes straight to `done`, whatever it is, so there are at most two requests.
void WhatsAppCloudApi::postTemplate(const Credentials& c, const QString& to, const QString& name,
                                    const WhatsAppTemplateValues& values, const QString& mediaId,
                                    const QString& documentName, std::function<void(int, QByteArray, QString)> done) const {
  const WhatsAppCloudApi self = *this;
  const QByteArray first =
      QJsonDocument(templateMessage(to, name, QStringLiteral("en_US"), values, mediaId, documentName)).toJson(QJsonDocument::Compact);
  // Built up front, so the callback keeps just these bytes and needs neither the values nor the
  // PDF they may hold.
  const QByteArray retry =
      QJsonDocument(templateMessage(to, name, QStringLiteral("en"), values, mediaId, documentName)).toJson(QJsonDocument::Compact);
  post(c, first, [self, c, retry, done](int status, const QByteArray& body, const QString& error) {
    // A transport error is passed on without a retry, as there is no reply to tell that the
    // language was at fault.
    if (error.isEmpty() && missingTranslation(status, body)) {
      self.post(c, retry, done);
      return;
    }
    done(status, body, error);
  });
}

// `done` is called from one branch of the chain only. The longest path has five requests: the
// upload, the document template in two languages and the standard template in two.
void WhatsAppCloudApi::sendTransactionTemplate(const WhatsAppTemplateValues& values, const QString& phone,
                                               BoolDone done) const {
  const QString to = whatsAppNumber(phone);
  if (to.size() < 10) {
    debugLog(QStringLiteral("WhatsApp Cloud API: Skipping template - phone \"") + SecurityHelper::maskPhone(phone) +
             QStringLiteral("\" has less than 10 digits."));
    done(false);
    return;
  }
  const auto c = credentials();
  if (!c) {
    debugLog(QStringLiteral("WhatsApp Cloud API is not configured; template not sent"));
    done(false);
    return;
  }
  const WhatsAppCloudApi self = *this;
  // The same name goes with the upload and into the message header.
  const QString documentName = whatsAppPdfName(values.pdfFileName, values.documentNumber);

  // The last resort of the chain: its outcome, good or bad, is what `done` receives.
  auto standard = [self, c = *c, to, values, done]() {
    self.postTemplate(c, to, QString::fromLatin1(kStandardTemplate), values, QString(), QString(),
                      [done](int status, const QByteArray& body, const QString& error) {
                        if (!error.isEmpty()) {
                          debugLog(QStringLiteral("WhatsApp Cloud API Template exception: ") + error);
                          done(false);
                        } else if (accepted(status)) {
                          debugLog(QStringLiteral("WhatsApp Cloud API Template sent successfully"));
                          done(true);
                        } else {
                          debugLog(QStringLiteral("WhatsApp Cloud API Template error %1").arg(status) + errorCode(body));
                          done(false);
                        }
                      });
  };
  auto withDocument = [self, c = *c, to, values, documentName, done, standard](const std::optional<QString>& mediaId) {
    // A failed upload has sent nothing to the customer yet, so the standard template can follow
    // without a double message.
    if (!mediaId) {
      standard();
      return;
    }
    self.postTemplate(c, to, QString::fromLatin1(kDocumentTemplate), values, *mediaId, documentName,
                      [done, standard](int status, const QByteArray& body, const QString& error) {
                        // No fallback here: without a reply it is unknown whether the message was
                        // taken, and a second one could reach the customer twice. A reply with an
                        // error status does lead to the standard template below.
                        if (!error.isEmpty()) {
                          debugLog(QStringLiteral("WhatsApp Cloud API Template exception: ") + error);
                          done(false);
                        } else if (accepted(status)) {
                          debugLog(QStringLiteral("WhatsApp Cloud API zelkbooks_invoice_pdf (Document) sent successfully"));
                          done(true);
                        } else {
                          debugLog(QStringLiteral("zelkbooks_invoice_pdf failed (%1)").arg(status) + errorCode(body) +
                                   QStringLiteral(". Falling back to standard template..."));
                          standard();
                        }
                      });
  };
  // Without PDF bytes there is nothing to upload, and the document template is not tried.
  if (values.pdfBytes.isEmpty()) {
    standard();
  } else {
    uploadMedia(values.pdfBytes, documentName, withDocument);
  }
}

}  // namespace zelk
