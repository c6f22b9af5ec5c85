#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zelk {

class HttpClient;

// The number WhatsApp is given: digits only, and a ten-digit number, whatever it begins with,
// is a national one and gets "91" in front. Every other digit string stays as it is.
QString whatsAppNumber(const QString& phone);

// A PDF's name as WhatsApp shows it: the given name (none: the document number) with the
// characters Windows refuses in file names made "_", and ".pdf" added unless it ends so.
QString whatsAppPdfName(const QString& given, const QString& documentNumber);

// The values of one transaction template.
struct WhatsAppTemplateValues {
  QString businessName;
  QString businessPhone;
  QString documentNumber;
  QString partyName;
  QString documentType;  // "Sale Invoice", "Payment Receipt" ...
  double balance = 0;
  double amount = 0;
  QByteArray pdfBytes;  // empty: no document header
  QString pdfFileName;
};

// The business route: the WhatsApp Cloud API at `whatsapp_api_base_url` + "/v21.0/", with the
// number id `whatsapp_phone_id` and the bearer `whatsapp_access_token`. Without all three no
// request is made and every send answers false at once (before it returns). A cheap value:
// each call keeps its own copy of the sources until its answer, so the object may go first.
class WhatsAppCloudApi {
 public:
  struct Sources {
    // A stored setting; none when the key is not stored.
    std::function<std::optional<QString>(const QString& key)> setting;
    HttpClient* http = nullptr;  // null: the process's client
    QObject* context = nullptr;  // null: the application object
    int requestTimeoutMs = 15000;
    int uploadTimeoutMs = 25000;
  };
  explicit WhatsAppCloudApi(Sources sources) : sources_(std::move(sources)) {}

  using BoolDone = std::function<void(bool)>;
  bool configured() const;
  // One plain text message; true on status 200 or 201.
  void sendText(const QString& text, const QString& phone, BoolDone done) const;
  // Puts a PDF into the media store; the media id, none on any failure.
  void uploadMedia(const QByteArray& pdf, const QString& fileName,
                   std::function<void(std::optional<QString>)> done) const;
  // The document template with the uploaded PDF when there is one, else (or when it is refused)
  // the transaction template; each retried once in "en" when the "en_US" one does not exist.
  void sendTransactionTemplate(const WhatsAppTemplateValues& values, const QString& phone, BoolDone done) const;

  // The eight body parameters of both templates, in their order.
  static QJsonObject templateMessage(const QString& to, const QString& templateName, const QString& language,
                                     const WhatsAppTemplateValues& values, const QString& mediaId,
                                     const QString& documentName);

 private:
  struct Credentials {
    QString base;
    QString phoneId;
    QString token;
  };
  std::optional<Credentials> credentials() const;
  void post(const Credentials& c, const QByteArray& body, std::function<void(int, QByteArray, QString)> done) const;
  void postTemplate(const Credentials& c, const QString& to, const QString& name, const WhatsAppTemplateValues& values,
                    const QString& mediaId, const QString& documentName, std::function<void(int, QByteArray, QString)> done) const;

  Sources sources_;
};

}  // namespace zelk
