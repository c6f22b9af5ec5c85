#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// A multipart/form-data body for the uploads of the outside services (Drive, WhatsApp media).
// The boundary is random and checked against every part, so no content can end a part early.
class MultipartBody {
 public:
  explicit MultipartBody(const QByteArray& subtype = "form-data");

  void addField(const QByteArray& name, const QByteArray& value, const QByteArray& contentType = {});
  void addFile(const QByteArray& name, const QString& fileName, const QByteArray& contentType, const QByteArray& bytes);

  // The value of the request's Content-Type header.
  QByteArray contentType() const;
  // The whole body with its closing boundary.
  QByteArray body() const;
  QByteArray boundary() const { return boundary_; }

 private:
  void addPart(const QByteArray& headers, const QByteArray& content);
  void renewBoundaryAvoiding(const QByteArray& content);

  QByteArray subtype_;
  QByteArray boundary_;
  struct Part {
    QByteArray headers;
    QByteArray content;
  };
  std::vector<Part> parts_;
};
