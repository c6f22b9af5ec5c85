/*
 * Assembles a multipart request body in memory: addField and addFile write a part's header block,
 * addPart stores it with its content, and body() joins the parts. Adding a part can replace the
 * boundary, so contentType() and body() belong after the last part; a header value taken earlier
 * may name a boundary the body no longer uses.
 */
#include "services/multipart_body.h"

#include <QRandomGenerator>

namespace {

QByteArray randomBoundary() {
  static const char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  QByteArray out = "zelk-";
  // bounded(62) yields 0 to 61, which covers the 62 characters and never reaches the terminating
  // zero. With the prefix the boundary is 37 characters long, within the 70 that the multipart
  // format allows.
  for (int i = 0; i < 32; ++i) out += alphabet[QRandomGenerator::global()->bounded(62)];
  return out;
}

// Quotes and line breaks would end the header value early.
QByteArray headerSafe(const QByteArray& text) {
  QByteArray out;
  for (char c : text) {
    if (c == '"' || c == '\r' || c == '\n') out += '_';
    else out += c;
  }
  return out;
}

}  // namespace

MultipartBody::MultipartBody(const QByteArray& subtype) : subtype_(subtype), boundary_(randomBoundary()) {}

// Stored parts are searched again along with the new content, because a replacement boundary has
// not yet been compared with them.
void MultipartBody::renewBoundaryAvoiding(const QByteArray& content) {
  auto clashes = [&](const QByteArray& boundary) {
    if (content.contains(boundary)) return true;
    for (const Part& p : parts_)
      if (p.content.contains(boundary) || p.headers.contains(boundary)) return true;
    return false;
  };
  while (clashes(boundary_)) boundary_ = randomBoundary();
}

void MultipartBody::addPart(const QByteArray& headers, const QByteArray& content) {
  renewBoundaryAvoiding(content);
  parts_.push_back({headers, content});
}

void MultipartBody::addField(const QByteArray& name, const QByteArray& value, const QByteArray& contentType) {
  QByteArray headers = "Content-Disposition: form-data; name=\"" + headerSafe(name) + "\"\r\n";
  if (!contentType.isEmpty()) headers += "Content-Type: " + headerSafe(contentType) + "\r\n";
  addPart(headers, value);
}

void MultipartBody::addFile(const QByteArray& name, const QString& fileName, const QByteArray& contentType,
                            const QByteArray& bytes) {
  QByteArray headers = "Content-Disposition: form-data; name=\"" + headerSafe(name) + "\"; filename=\"" +
                       headerSafe(fileName.toUtf8()) + "\"\r\n";
  headers += "Content-Type: " + headerSafe(contentType.isEmpty() ? QByteArray("application/octet-stream") : contentType) +
             "\r\n";
  addPart(headers, bytes);
}

QByteArray MultipartBody::contentType() const { return "multipart/" + subtype_ + "; boundary=" + boundary_; }

QByteArray MultipartBody::body() const {
  QByteArray out;
  // The headers already end in a line break, so the second one makes the blank line that separates
  // them from the content. The break after the content belongs to the next delimiter, not to the
  // data.
  for (const Part& p : parts_) out += "--" + boundary_ + "\r\n" + p.headers + "\r\n" + p.content + "\r\n";
  out += "--" + boundary_ + "--\r\n";
  return out;
}
