/*
 * Finds out who holds a GSTIN by asking sources in turn and stopping at the first usable answer.
 * lookupGstin normalises the text, works out what the number itself tells, tries the local
 * database at once and then starts askMaker, which falls through to askDirectory. One shared
 * Lookup carries the request's state, and the reply callbacks keep it alive by capturing it.
 * Answers from the sources are built on withOffline, so the facts read from the number are there
 * whichever source wins. Apart from an empty GSTIN, a look-up ends in Lookup::finish.
 */
#include "services/gst_lookup_service.h"

#include "core/database/db_helper.h"
#include "core/utils/debug_log.h"
#include "services/http_client.h"
#include "utils/gst_states.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <map>
#include <memory>

namespace {

constexpr int kScrapedTextLimit = 200;
// Sent with the directory request; askMaker sets no such header.
constexpr const char* kDirectoryUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36";

// Takes the fourth character of the PAN. The cases match capitals, so the caller must pass upper
// case, as parseGstinOffline does.
QString constitutionOf(QChar c) {
  switch (c.unicode()) {
    case 'P': return QStringLiteral("Individual / Proprietorship");
    case 'C': return QStringLiteral("Company (Pvt Ltd / Ltd)");
    case 'F': return QStringLiteral("Partnership / LLP");
    case 'H': return QStringLiteral("HUF (Hindu Undivided Family)");
    case 'T': return QStringLiteral("Trust");
    case 'A': return QStringLiteral("Association of Persons (AOP)");
    case 'B': return QStringLiteral("Body of Individuals (BOI)");
    case 'G': return QStringLiteral("Government Agency");
    default: return QStringLiteral("Registered Business");
  }
}

// Nothing when the column is missing, null or not a text; a blank text comes back as an empty
// string instead.
std::optional<QString> trimmedText(const RowMap& row, const char* key) {
  if (!row.contains(key) || !row[key].is_string()) return std::nullopt;
  return QString::fromStdString(row[key].get<std::string>()).trimmed();
}

// "-" marks a party without phone.
std::optional<QString> phoneOf(const RowMap& row) {
  auto phone = trimmedText(row, "phone");
  if (phone && (*phone == QLatin1String("-") || phone->isEmpty())) return std::nullopt;
  return phone;
}

// Copies just the fields the number yields; names and contact details start unset for the source
// to fill.
GstLookupResult withOffline(const GstLookupResult& offline) {
  GstLookupResult r;
  r.isValid = true;
  r.state = offline.state;
  r.stateCode = offline.stateCode;
  r.pan = offline.pan;
  r.constitution = offline.constitution;
  return r;
}

std::optional<GstLookupResult> localAnswer(const QString& g, const GstLookupResult& offline, qint64 company) {
  if (company <= 0) return std::nullopt;
  // A database exception ends this source alone: it is logged, nothing is returned and the look-up
  // goes on to the network.
  try {
    DBHelper& db = DBHelper::instance();
    if (auto row = db.findPartyByGstin(g, company)) {
      GstLookupResult r = withOffline(offline);
      r.tradeName = r.legalName = trimmedText(*row, "name");
      r.address = trimmedText(*row, "address");
      r.phone = phoneOf(*row);
      r.email = trimmedText(*row, "email");
      return r;
    }
    // A party known just from documents gives a name and a phone; address and email stay unset.
    if (auto row = db.findDocumentPartyByGstin(g, company)) {
      GstLookupResult r = withOffline(offline);
      r.tradeName = r.legalName = trimmedText(*row, "name");
      r.phone = phoneOf(*row);
      return r;
    }
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Local GST lookup warning: "), error);
  }
  return std::nullopt;
}

// The base loses its trailing slashes because the path brings its own. The GSTIN is
// percent-encoded, so "27/A" becomes "27%2FA" and cannot add a path segment. Strict mode makes a
// malformed address invalid instead of repairing it.
QUrl lookupUrl(const QString& base, const QString& path, const QString& gstin, const QString& tail) {
  QString b = base;
  while (b.endsWith(QLatin1Char('/'))) b.chop(1);
  return QUrl(b + path + QString::fromLatin1(QUrl::toPercentEncoding(gstin)) + tail, QUrl::StrictMode);
}

// The maker's answer: a result, nothing (ask on, silently), or an error text (ask on, logged).
struct MakerAnswer {
  std::optional<GstLookupResult> result;
  QString error;
};

MakerAnswer readMakerAnswer(const zelk::HttpResponse& response, const GstLookupResult& offline) {
  // A failed transfer carries a text to log, while a status other than 200 counts as no answer and
  // passes silently.
  if (!response.ok()) return {std::nullopt, response.error};
  if (response.status != 200) return {};
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(response.body, &parseError);
  if (parseError.error != QJsonParseError::NoError) return {std::nullopt, parseError.errorString()};
  if (!doc.isObject()) return {};
  const QJsonObject object = doc.object();
  if (object.value(QStringLiteral("success")) != QJsonValue(true)) return {};
  // The six members are checked before one is used, so a single member of the wrong type rejects
  // the whole answer. Missing and null both count as not given.
  std::map<QString, std::optional<QString>> members;
  for (const char* key : {"tradeName", "legalName", "address", "state", "phone", "email"}) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isNull() || value.isUndefined()) {
      members[QLatin1String(key)] = std::nullopt;
    } else if (value.isString()) {
      members[QLatin1String(key)] = value.toString();
    } else {
      return {std::nullopt, QStringLiteral("member \"%1\" is not a text").arg(QLatin1String(key))};
    }
  }
  auto filled = [&](const char* key) { return members[QLatin1String(key)] && !members[QLatin1String(key)]->isEmpty(); };
  // A phone, email or state alone does not identify the holder, so the next source is asked.
  if (!filled("tradeName") && !filled("legalName") && !filled("address")) return {};
  GstLookupResult r = withOffline(offline);
  r.tradeName = members[QStringLiteral("tradeName")];
  r.legalName = members[QStringLiteral("legalName")];
  r.address = members[QStringLiteral("address")];
  // The state read from the number stays when the answer brings none.
  if (members[QStringLiteral("state")]) r.state = members[QStringLiteral("state")];
  r.phone = members[QStringLiteral("phone")];
  r.email = members[QStringLiteral("email")];
  return {r, {}};
}

// Patterns are tried in order, so the most exact goes first, and each needs one capture group. A
// dot does not match a line break here, so a "(.*?)" hit must lie within one line.
QString firstCapture(const QString& body, const QStringList& patterns) {
  for (const QString& pattern : patterns) {
    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = re.match(body);
    if (match.hasMatch()) return match.captured(1);
  }
  return {};
}

std::optional<GstLookupResult> readDirectoryPage(const QString& body, const QString& g, const GstLookupResult& offline) {
  // The first pattern ties the name to the GSTIN asked for; the second settles for the page title.
  const QString name = GstLookupService::plainScrapedText(
      firstCapture(body, {QStringLiteral("GST Number for (.*?) is ") + QRegularExpression::escape(g),
                          QStringLiteral("<title>GST Number for (.*?) is")}));
  QString address = GstLookupService::plainScrapedText(
      firstCapture(body, {QStringLiteral("principal place of business is (.*?)</"),
                          QStringLiteral("Address<!-- -->:\\s*<[^>]+>([^<]+)"),
                          QStringLiteral("Address</span>\\s*<span[^>]*>([^<]+)")}));
  while (address.endsWith(QLatin1Char('.'))) address.chop(1);
  // Chopping full stops can bare a blank: "Pune ." first becomes "Pune " and needs this second
  // trim.
  address = address.trimmed();
  if (name.isEmpty() && address.isEmpty()) return std::nullopt;
  GstLookupResult r = withOffline(offline);
  r.tradeName = r.legalName = name;
  r.address = address;
  return r;
}

// State of one look-up, shared by both requests. The QPointer turns null when the context object
// is destroyed, and finish then drops the result instead of calling back.
struct Lookup {
  QString gstin;
  GstLookupResult offline;
  GstLookupSources sources;
  QPointer<QObject> context;
  GstLookupService::Done done;

  // A client passed in is held as a bare pointer and used again for the second request, so it must
  // outlive the first reply.
  zelk::HttpClient& http() { return sources.http ? *sources.http : zelk::HttpClient::shared(); }
  void finish(const GstLookupResult& result) {
    if (context && done) done(result);
  }
};

void askDirectory(std::shared_ptr<Lookup> lookup) {
  if (lookup->sources.directoryBaseUrl.trimmed().isEmpty() || !lookup->context) return lookup->finish(lookup->offline);
  zelk::HttpRequest request;
  request.url = lookupUrl(lookup->sources.directoryBaseUrl, QStringLiteral("/gst-number-search/"), lookup->gstin,
                          QStringLiteral("/"));
  request.headers.append({QByteArray("User-Agent"), QByteArray(kDirectoryUserAgent)});
  request.timeoutMs = lookup->sources.directoryTimeoutMs;
  lookup->http().send(request, lookup->context, [lookup](const zelk::HttpResponse& response) {
    if (!response.ok()) {
      debugLog(QStringLiteral("Public GST directory lookup: ") + response.error);
    } else if (response.status == 200) {
      if (auto result = readDirectoryPage(QString::fromUtf8(response.body), lookup->gstin, lookup->offline))
        return lookup->finish(*result);
    }
    // Reached after a failed transfer, another status or a page without name and address.
    lookup->finish(lookup->offline);
  });
}

void askMaker(std::shared_ptr<Lookup> lookup) {
  if (lookup->sources.apiBaseUrl.trimmed().isEmpty() || !lookup->context) return askDirectory(lookup);
  zelk::HttpRequest request;
  request.url = lookupUrl(lookup->sources.apiBaseUrl, QStringLiteral("/api/gst/lookup/"), lookup->gstin, {});
  request.timeoutMs = lookup->sources.apiTimeoutMs;
  lookup->http().send(request, lookup->context, [lookup](const zelk::HttpResponse& response) {
    // A reply leads either to finish or to askDirectory, not to both; this keeps the callback to
    // one call.
    const MakerAnswer answer = readMakerAnswer(response, lookup->offline);
    if (answer.result) return lookup->finish(*answer.result);
    if (!answer.error.isEmpty()) debugLog(QStringLiteral("Cloud GST lookup timeout or offline: ") + answer.error);
    askDirectory(lookup);
  });
}

}  // namespace

QString GstLookupResult::displayName() const {
  if (tradeName && !tradeName->trimmed().isEmpty()) return tradeName->trimmed();
  if (legalName && !legalName->trimmed().isEmpty()) return legalName->trimmed();
  return {};
}

GstLookupResult GstLookupService::parseGstinOffline(const QString& gstin) {
  const QString g = gstin.trimmed().toUpper();
  GstLookupResult r;
  if (g.size() < 2) return r;
  // Valid means long enough to hold a state code; neither the full length nor the check character
  // is tested.
  r.isValid = true;
  r.stateCode = g.left(2);
  // A code that names no state sets none: a made-up state would decide the tax wrongly.
  const QString state = gst::stateName(*r.stateCode);
  if (!state.isEmpty()) r.state = state;
  // "27ABCPE1234F1Z5" gives state code "27", PAN "ABCPE1234F" and, from its fourth character P,
  // the proprietorship text. With 12 characters the PAN has its full ten, so at(3) is in range.
  if (g.size() >= 12) {
    r.pan = g.mid(2, 10);
    r.constitution = constitutionOf(r.pan->at(3));
  }
  return r;
}

QString GstLookupService::plainScrapedText(const QString& html) {
  QString text = html;
  static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
  text.remove(tags);
  static const QRegularExpression reference(QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|[a-zA-Z]+);"));
  static const std::map<QString, QString> named{{"amp", "&"},  {"lt", "<"},    {"gt", ">"},
                                                {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
  QString decoded;
  qsizetype last = 0;
  // One pass over the references: "&amp;lt;" becomes "&lt;" and is not decoded again.
  for (auto it = reference.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    decoded += text.mid(last, m.capturedStart() - last);
    const QString name = m.captured(1);
    // Starts as the reference itself, so one that is unknown, such as "&copy;", stays as written.
    QString replacement = m.captured(0);
    if (name.startsWith(QLatin1Char('#'))) {
      bool ok = false;
      // "#x20B9" is read as hexadecimal after its second character and "#8377" as decimal after
      // its first; both give the rupee sign. An overflowing number clears ok.
      const uint code = name.at(1).toLower() == QLatin1Char('x') ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
      const char32_t c = code;
      if (ok && code > 0 && code <= 0x10FFFF && QChar::isPrint(c)) replacement = QString::fromUcs4(&c, 1);
    } else if (auto found = named.find(name); found != named.end()) {
      replacement = found->second;
    }
    decoded += replacement;
    last = m.capturedEnd();
  }
  decoded += text.mid(last);
  // A decoded "&lt;b&gt;" must not bring a tag back.
  decoded.remove(tags);
  decoded = decoded.simplified();
  // The cut may fall just behind a blank, hence the trim after it.
  if (decoded.size() > kScrapedTextLimit) decoded = decoded.left(kScrapedTextLimit).trimmed();
  return decoded;
}

// The callback can run before this function returns, for an empty GSTIN or a local hit, so callers
// must have their own state ready first.
void GstLookupService::lookupGstin(const QString& gstin, const GstLookupSources& sources, QObject* context, Done done) {
  const QString g = gstin.trimmed().toUpper();
  if (g.isEmpty()) {
    if (done) done(GstLookupResult{});
    return;
  }
  auto lookup = std::make_shared<Lookup>();
  lookup->gstin = g;
  lookup->offline = parseGstinOffline(g);
  lookup->offline.isValid = true;
  lookup->sources = sources;
  lookup->context = context;
  lookup->done = std::move(done);
  if (auto local = localAnswer(g, lookup->offline, sources.businessId)) return lookup->finish(*local);
  askMaker(lookup);
}
