/*
 * Turns a PIN into a salted PBKDF2 record and checks an entry by deriving its hash again with the
 * salt and count that the record carries. Parsing is strict, and a record that breaks the form is
 * answered with false, not an exception. The asynchronous forms run the same two functions on a
 * worker thread.
 */
#include "core/utils/pin_record.h"

#include "core/utils/run_on_worker.h"

#include <QObject>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace {

constexpr const char* kScheme = "pbkdf2_sha256";
constexpr int kHashBytes = 32;

QByteArray derive(const QString& pin, const QByteArray& salt, int iterations) {
  const QByteArray secret = pin.toUtf8();
  // The buffer can start uninitialized because the derivation either fills all 32 bytes or ends in
  // the throw below.
  QByteArray out(kHashBytes, Qt::Uninitialized);
  if (PKCS5_PBKDF2_HMAC(secret.constData(), static_cast<int>(secret.size()),
                        reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char*>(out.data())) != 1) {
    throw std::runtime_error("PIN hash failed");
  }
  return out;
}

std::optional<QByteArray> strictBase64(const QString& text) {
  // Without the abort option, Qt's decoder skips characters outside the alphabet, and a damaged
  // text would still decode.
  auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  // An empty text decodes without an error, so it has to be refused separately.
  if (!decoded || text.isEmpty()) return std::nullopt;
  // Only the canonical spelling counts: one changed padding bit is a changed record.
  if (decoded.decoded.toBase64() != text.toLatin1()) return std::nullopt;
  return decoded.decoded;
}

}  // namespace

QString PinRecord::make(const QString& pin, int iterations) {
  // The same range that matches accepts, so no record is made that could not be checked later.
  if (iterations < 1 || iterations > kMaxIterations) throw std::invalid_argument("PIN hash iteration count out of range");
  QByteArray salt(kSaltBytes, Qt::Uninitialized);
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1) {
    throw std::runtime_error("No random salt for the PIN");
  }
  const QByteArray hash = derive(pin, salt, iterations);
  return QStringLiteral("%1$%2$%3$%4")
      .arg(QLatin1String(kScheme))
      .arg(iterations)
      .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool PinRecord::matches(const QString& record, const QString& entry) {
  const QString stored = record.trimmed();
  if (stored.isEmpty()) return entry.isEmpty();
  // The Base64 alphabet has no "$", so a well-formed record splits into exactly four parts.
  const QStringList parts = stored.split(QLatin1Char('$'));
  if (parts.size() != 4 || parts[0] != QLatin1String(kScheme)) return false;
  bool ok = false;
  const int iterations = parts[1].toInt(&ok);
  // Writing the number back refuses spellings that toInt accepts, such as "+5" or "007". The upper
  // limit is tested before any hashing starts.
  if (!ok || iterations < 1 || iterations > kMaxIterations || parts[1] != QString::number(iterations)) return false;
  const std::optional<QByteArray> salt = strictBase64(parts[2]);
  const std::optional<QByteArray> hash = strictBase64(parts[3]);
  // The comparison below reads 32 bytes from both sides, so a shorter stored hash must not reach
  // it.
  if (!salt || !hash || hash->size() != kHashBytes) return false;
  try {
    const QByteArray computed = derive(entry, *salt, iterations);
    // CRYPTO_memcmp takes the same time wherever the bytes differ, so timing does not tell how
    // much of the hash agreed.
    return CRYPTO_memcmp(computed.constData(), hash->constData(), kHashBytes) == 0;
  } catch (const std::exception&) {
    return false;
  }
}

void PinRecord::makeAsync(const QString& pin, QObject* context, std::function<void(std::optional<QString>)> done,
                          int iterations) {
  zelk::runOnWorker<std::optional<QString>>(
      context,
      [pin, iterations]() -> std::optional<QString> {
        try {
          return make(pin, iterations);
        } catch (const std::exception&) {
          // The failure becomes an empty answer, so `done` hears of it as an ordinary result.
          return std::nullopt;
        }
      },
      std::move(done));
}

void PinRecord::matchesAsync(const QString& record, const QString& entry, QObject* context,
                             std::function<void(bool)> done) {
  // Both texts are captured by value, as the caller's strings may be gone when the worker runs.
  zelk::runOnWorker<bool>(context, [record, entry] { return matches(record, entry); }, std::move(done));
}
