#pragma once

#include <QString>
#include <QTemporaryDir>

namespace zelk::test {

// A certificate authority made for one test, and server certificates it signs, so that TLS is
// tested with full verification and never against the machine's own trust store.
class TestPki {
 public:
  TestPki();
  bool ok() const { return ok_; }
  QString caCertPath() const { return dir_.filePath("ca.pem"); }
  struct ServerCert {
    QString certPath;
    QString keyPath;
  };
  // A certificate for `hostName` (subject alternative name DNS) signed by the CA.
  ServerCert serverCert(const QString& hostName);

 private:
  bool run(const QStringList& args);
  QTemporaryDir dir_;
  bool ok_ = false;
};

}  // namespace zelk::test
