#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zelk {
class HttpClient;
}

// What a GSTIN tells about its holder.
struct GstLookupResult {
  bool isValid = false;
  std::optional<QString> state;
  std::optional<QString> stateCode;
  std::optional<QString> pan;
  std::optional<QString> constitution;
  std::optional<QString> tradeName;
  std::optional<QString> legalName;
  std::optional<QString> address;
  std::optional<QString> phone;
  std::optional<QString> email;

  // The trade name, else the legal name, trimmed; empty when both are blank.
  QString displayName() const;
};

// Where a look-up asks, in this order: the company's own parties, then its documents, then the
// maker's service, then the public directory page; what the GSTIN itself tells is the floor.
struct GstLookupSources {
  // The company whose books are searched; 0 searches none.
  qint64 businessId = 0;
  // Empty: that source is not asked.
  QString apiBaseUrl;
  QString directoryBaseUrl;
  int apiTimeoutMs = 4000;
  int directoryTimeoutMs = 5000;
  // The shared client when null.
  zelk::HttpClient* http = nullptr;
};

class GstLookupService {
 public:
  using Done = std::function<void(const GstLookupResult&)>;

  // The whole chain; `done` runs once, on the UI thread, while `context` lives. Never fails:
  // every failure of a source is logged and the next source is asked.
  static void lookupGstin(const QString& gstin, const GstLookupSources& sources, QObject* context, Done done);
  // State, state code, PAN and constitution from the text alone; not valid below 2 characters,
  // and without a state when the first two characters name none.
  static GstLookupResult parseGstinOffline(const QString& gstin);
  // Scraped page text made plain: character references decoded, tags removed, blanks folded,
  // at most 200 characters.
  static QString plainScrapedText(const QString& html);
};
