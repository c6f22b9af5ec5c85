#pragma once

// What the GST return computations share of their documents: who the party is and where the
// supply takes place, and the documents in return order with their dates as the returns write
// them. For the report engine's own files only.

#include "services/report_engine.h"

#include "models/date_format.h"
#include "utils/gst_states.h"
#include "utils/money_format.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gst_return {

inline double round2(double x) { return roundTo2(x); }
inline double round1(double x) { return roundTo1(x); }

// Plain code-unit comparisons, which is all the returns need of their texts and much
// cheaper than the general string comparison on the per-line paths.
inline std::u16string_view units(QStringView t) { return {t.utf16(), static_cast<size_t>(t.size())}; }
inline bool sameText(QStringView a, QStringView b) { return units(a) == units(b); }
inline bool textBefore(QStringView a, QStringView b) { return units(a) < units(b); }

// A whole number as the stored texts write it: optional sign, decimal digits.
inline bool parseWholeField(QStringView text, int& value) {
  const QStringView t = text.trimmed();
  if (t.isEmpty() || t.size() > 9) return false;
  qsizetype i = 0;
  bool negative = false;
  if (t[0] == u'+' || t[0] == u'-') {
    negative = t[0] == u'-';
    i = 1;
  }
  if (i == t.size()) return false;
  int v = 0;
  for (; i < t.size(); ++i) {
    const char16_t c = t[i].unicode();
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
  }
  value = negative ? -v : v;
  return true;
}

inline bool startsWithNumber(const QString& text) {
  int ignored = 0;
  return text.size() >= 2 && parseWholeField(QStringView(text).left(2), ignored);
}

// The date of a return document; nothing when the text cannot be read or names no real day,
// so that such a document is listed for mending instead of counted in a neighbouring month.
inline std::optional<QDate> readDocumentDate(const QString& text) {
  const std::optional<QDateTime> dt = readFlexibleDate(text);
  if (!dt) return std::nullopt;
  return dt->date();
}

inline QString twoDigitField(int v) { return QString::number(v).rightJustified(2, u'0'); }
inline QString fourDigits(int v) { return QString::number(v).rightJustified(4, u'0'); }

inline const char* const kMonthAbbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

inline QString slashDate(const QDate& d) {
  return twoDigitField(d.day()) + u'/' + twoDigitField(d.month()) + u'/' + fourDigits(d.year());
}
inline QString portalDate(const QDate& d) {
  return twoDigitField(d.day()) + u'-' + QLatin1String(kMonthAbbreviations[d.month() - 1]) + u'-' +
         fourDigits(d.year());
}

struct HomeState {
  QString code;
  QString name;
  QString label;
  QString gstin;
};

inline HomeState homeState(const QString& gstin, const QString& state) {
  HomeState home;
  const QString g = gstin.trimmed().toUpper();
  const bool noState = state.isEmpty() || state == QLatin1String("Local");
  // The code and the name always name one state: a GSTIN code outside the list decides
  // nothing, and a state the list does not know is no home either.
  const QString fromGstin = gst::stateName(g.left(2));
  const gst::State* known = noState ? nullptr : gst::stateNamed(state);
  if (!fromGstin.isEmpty()) {
    home.code = g.left(2);
    home.name = fromGstin;
  } else if (known) {
    home.code = known->code;
    home.name = known->name;
  } else {
    home.code = QStringLiteral("10");
    home.name = QStringLiteral("Bihar");
  }
  home.label = gst::placeOfSupplyLabel(home.code, home.name);
  home.gstin = g.isEmpty() ? QStringLiteral("-") : g;
  return home;
}

struct Counterparty {
  bool registered = false;
  QString upperGstin;  // as entered, trimmed and upper-cased, registered or not
  QString gstin;       // empty for an unregistered party
  QString stateName;   // the home state's name where the party's state is not on record
  QString label;
  bool interState = false;
  // Where the supply takes place: the party's state, or the home state for an intra-state
  // supply. An inter-state party whose state is not on record has none (placeUnknown); the
  // seller's own state would be a wrong declaration.
  QString placeLabel;
  QString placeName;
  bool placeUnknown = false;
  // Why the GSTIN on record is not one; empty when it is, or when the party has none. Nothing
  // unchecked reaches a return unsaid: the GSTR-1 lists such a document.
  QString gstinProblem;
};

inline const std::initializer_list<const char*> kSaleSideUnregistered = {"URP (CONSUMER)", "URP", "NONE"};
inline const std::initializer_list<const char*> kPurchaseSideUnregistered = {"URP (SUPPLIER)", "URP", "NONE"};

// The one place-of-supply rule: the GSTIN's state code when the party has a GSTIN whose code
// names a state or territory, else the state of supply recorded with the document (it is how
// the document was taxed, for sales and purchases alike), else (documents stored before it was
// recorded) the notes' "interstate" mark. A GSTIN that fails the check keeps its registration
// (a row is never moved between B2B and B2C by the check) and is reported to be mended.
inline Counterparty classify(const Invoice& doc, const HomeState& home, std::initializer_list<const char*> rejected) {
  Counterparty party;
  if (doc.partyGstin) party.upperGstin = doc.partyGstin->trimmed().toUpper();
  const QString& p = party.upperGstin;
  bool onRecord = !p.isEmpty();
  for (const char* r : rejected)
    if (onRecord && p == QLatin1String(r)) onRecord = false;
  if (onRecord)
    if (std::optional<QString> problem = gst::gstinProblem(p)) party.gstinProblem = std::move(*problem);
  party.registered = onRecord && p.size() >= 10;
  if (party.registered) party.gstin = p;
  if (party.registered) {
    const QString code = p.left(2);
    const QString name = gst::stateName(code);
    if (!name.isEmpty()) {
      party.stateName = name;
      party.label = gst::placeOfSupplyLabel(code, name);
      party.interState = code != home.code;
      party.placeLabel = party.label;
      party.placeName = party.stateName;
      return party;
    }
  }
  if (const gst::State* known = gst::stateNamed(doc.stateOfSupply)) {
    party.stateName = known->name;
    party.label = gst::placeOfSupplyLabel(known->code, known->name);
    party.interState = known->code != home.code;
    party.placeLabel = party.label;
    party.placeName = party.stateName;
    return party;
  }
  party.stateName = home.name;
  party.label = home.label;
  party.interState = doc.notes && doc.notes->contains(QLatin1String("interstate"), Qt::CaseInsensitive);
  if (!party.interState) {
    party.placeLabel = home.label;
    party.placeName = home.name;
    return party;
  }
  // An unregistered buyer may still have a GSTIN text on record that names its state.
  if (startsWithNumber(p)) {
    const QString code = p.left(2);
    const QString name = gst::stateName(code);
    if (!name.isEmpty() && code != home.code) {
      party.placeLabel = gst::placeOfSupplyLabel(code, name);
      party.placeName = name;
      return party;
    }
  }
  party.placeUnknown = true;
  return party;
}

inline bool purchaseSide(InvoiceType type) {
  switch (type) {
    case InvoiceType::purchase:
    case InvoiceType::purchaseOrder:
    case InvoiceType::purchaseReturn:
    case InvoiceType::paymentOut:
    case InvoiceType::expense: return true;
    default: return false;
  }
}

struct TextHash {
  size_t operator()(QStringView t) const {
    return std::hash<std::u16string_view>{}(units(t));
  }
};
struct TextEqual {
  bool operator()(QStringView a, QStringView b) const { return sameText(a, b); }
};

// A document date in the two written forms of the returns.
struct WrittenDate {
  QDate date;
  QString slash;
  QString portal;
  int rank = 0;  // position of the date text in (date, text) order
};

struct DatedDocument {
  const Invoice* doc = nullptr;
  const WrittenDate* date = nullptr;
};

// The readable documents in return order, with their dates; the others are listed so the
// user can mend them.
class ReturnOrder {
 public:
  ReturnOrder(const InvoiceRange& docs, QList<UnreadableDateEntry>& unreadable) {
    // Few distinct date texts stand behind many documents: each is read once.
    std::unordered_map<QStringView, qsizetype, TextHash, TextEqual> byText;
    std::vector<qsizetype> dateOf(docs.size(), -1);
    for (size_t i = 0; i < docs.size(); ++i) {
      const Invoice& doc = docs[i];
      auto it = byText.find(doc.date);
      if (it == byText.end()) {
        qsizetype index = -1;
        if (const std::optional<QDate> d = readDocumentDate(doc.date)) {
          index = static_cast<qsizetype>(dates_.size());
          dates_.push_back({*d, slashDate(*d), portalDate(*d), 0});
          texts_.push_back(doc.date);
        }
        it = byText.emplace(doc.date, index).first;
      }
      dateOf[i] = it->second;
      if (it->second < 0) unreadable.append({doc.invoiceNumber, doc.partyName, doc.date});
    }
    // Calendar order first, so both stored forms interleave correctly; the text breaks
    // ties so that documents of one form keep the order of their texts.
    std::vector<qsizetype> byDate(dates_.size());
    for (size_t i = 0; i < byDate.size(); ++i) byDate[i] = static_cast<qsizetype>(i);
    std::sort(byDate.begin(), byDate.end(), [this](qsizetype a, qsizetype b) {
      if (dates_[a].date != dates_[b].date) return dates_[a].date < dates_[b].date;
      return textBefore(texts_[a], texts_[b]);
    });
    for (size_t r = 0; r < byDate.size(); ++r) dates_[byDate[r]].rank = static_cast<int>(r);

    documents_.reserve(docs.size());
    for (size_t i = 0; i < docs.size(); ++i)
      if (dateOf[i] >= 0) documents_.push_back({&docs[i], &dates_[dateOf[i]]});
    std::sort(documents_.begin(), documents_.end(), [](const DatedDocument& a, const DatedDocument& b) {
      if (a.date->rank != b.date->rank) return a.date->rank < b.date->rank;
      return textBefore(a.doc->invoiceNumber, b.doc->invoiceNumber);
    });
  }
  ReturnOrder(const ReturnOrder&) = delete;
  ReturnOrder& operator=(const ReturnOrder&) = delete;

  const std::vector<DatedDocument>& documents() const { return documents_; }

 private:
  std::vector<WrittenDate> dates_;
  std::vector<QString> texts_;
  std::vector<DatedDocument> documents_;
};

// A GSTR-1 or GSTR-2 report with its head filled: the period, the company's GSTIN as the
// return writes it ("-" without one) and its name.
template <class Report>
Report headedReport(const QString& period, const HomeState& home, const QString& legalName) {
  Report report;
  report.period = period;
  report.gstin = home.gstin;
  report.legalName = legalName;
  return report;
}

inline qsizetype rowBound(const std::vector<DatedDocument>& docs) {
  qsizetype rows = 0;
  for (const DatedDocument& d : docs) rows += std::max<qsizetype>(1, static_cast<qsizetype>(d.doc->items.size()));
  return rows;
}

}  // namespace gst_return
