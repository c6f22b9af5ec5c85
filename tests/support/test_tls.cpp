/*
 * Runs the openssl command line to make a throwaway CA in a temporary folder, then server
 * certificates signed by it. Signing reads the CA key and certificate the constructor wrote, and a
 * failure in either stage leaves ok() false.
 */
#include "support/test_tls.h"

#include <QFile>
#include <QProcess>

namespace zelk::test {

TestPki::TestPki() {
  ok_ = dir_.isValid() &&
        run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", dir_.filePath("ca.key"), "-out",
             caCertPath(), "-days", "2", "-subj", "/CN=ZelkBooks Test CA", "-addext",
             "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
}

bool TestPki::run(const QStringList& args) {
  QProcess p;
  p.start("openssl", args);
  // A missing openssl, a crash, a non-zero exit or 30 seconds without finishing all give false.
  return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

TestPki::ServerCert TestPki::serverCert(const QString& hostName) {
  const QString base = dir_.filePath(QString(hostName).replace('.', '_'));
  ServerCert c{base + ".pem", base + ".key"};
  QFile ext(base + ".ext");
  if (ext.open(QIODevice::WriteOnly)) {
    ext.write(("subjectAltName=DNS:" + hostName + "\nextendedKeyUsage=serverAuth\n").toUtf8());
    // Closing flushes the text, which the second openssl run reads through -extfile.
    ext.close();
  }
  const bool made =
      run({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", c.keyPath, "-out", base + ".csr", "-subj",
           "/CN=" + hostName}) &&
      run({"x509", "-req", "-in", base + ".csr", "-CA", caCertPath(), "-CAkey", dir_.filePath("ca.key"),
           "-CAcreateserial", "-out", c.certPath, "-days", "2", "-extfile", base + ".ext"});
  // Never set back to true, so one failure outlasts later successes; the paths are returned
  // regardless.
  if (!made) ok_ = false;
  return c;
}

}  // namespace zelk::test
