#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;
struct SmartFillRule;

namespace zelk {
class HttpClient;
class StateAccess;
}

// What smart auto-fill proposes for an item.
struct SmartItemFillResult {
  QString name;
  QString category = QStringLiteral("General");
  QString hsnCode = QStringLiteral("9983");
  double taxRate = 18;
  QString unit = QStringLiteral("Pcs");
  std::optional<QString> description;
  std::optional<double> mrp;
  std::optional<QString> batchNumber;
  // As written in the text ("12/2026", "Mar 26"); the editor converts it.
  std::optional<QString> expiryDate;
};

// Proposes an item's details from its typed name or model, its barcode and the file name of
// its picture: a built-in table of camera models first, then an open product database by
// barcode, else an offline analysis (keyword rules and patterns, with the name widened by a
// search-suggestion service). Both outside services are optional; every failure falls back.
class SmartItemFillerService {
 public:
  static constexpr int kProductDbTimeoutMs = 3000;
  static constexpr int kSuggestionTimeoutMs = 1500;

  // The outside services. An empty address skips its source, as a failure would.
  struct Sources {
    zelk::HttpClient* http = nullptr;  // the shared client when null
    QString productDbUrl;
    QString suggestionUrl;
    // The addresses kept in the settings.
    static Sources fromSettings(const zelk::StateAccess& state);
  };

  struct Input {
    QString barcode;
    QString name;
    QString imageName;
    QString ocrText;
  };

  // Answers exactly once on the UI thread, and only while `context` lives (a reply that
  // arrives after it is gone is dropped). Without a web request the answer comes at once,
  // before this returns.
  static void analyze(const Input& input, const Sources& sources, QObject* context,
                      std::function<void(const SmartItemFillResult&)> done);
};

// The pieces of the analysis, each a plain function of its text.
namespace smart_fill {

// The camera model table's answer for a typed model ("cp-e28q", "e 28 q"); none otherwise.
std::optional<SmartItemFillResult> modelTableAnswer(const QString& name);

struct RuleChoice {
  const SmartFillRule* rule = nullptr;  // null when nothing scored
  int score = 0;
};
int ruleScore(const SmartFillRule& rule, const QString& lowerText);
RuleChoice chooseRule(const QString& lowerText);

std::optional<double> extractMrp(const QString& text);
std::optional<QString> extractHsn(const QString& text);
std::optional<QString> extractBatch(const QString& text);
std::optional<QString> extractExpiry(const QString& text);
std::optional<QString> extractUnit(const QString& text, const QString& category);
QString enrichedTitle(const QString& name, const QString& text);
QString capitalizeWords(const QString& text);
QString cleanFileName(const QString& fileName);

// The offline analysis of trimmed inputs, given what the suggestion service answered.
SmartItemFillResult offlineAnalysis(const QString& name, const QString& ocrText,
                                    const std::optional<QString>& expansion, const QString& imageName);

// The product database's document for a barcode; the barcode is one encoded path segment.
QUrl productDbUrl(const QString& base, const QString& barcode);
QUrl suggestionUrl(const QString& base, const QString& name);
// "brands - name (quantity)" of a found product; none for any other reply body.
std::optional<QString> productText(const QByteArray& body);
// The suggestions without shopping words, joined by spaces; none when none remain.
std::optional<QString> expansionText(const QByteArray& body);

// A form field's text for an MRP: no decimals when whole ("2800"), else two ("49.50").
QString mrpFieldText(double mrp);

}  // namespace smart_fill
