/*
 * Turns scanned or typed text into catalogue items by comparing trimmed, lower-cased text. The
 * single-item lookup runs whole-list passes from the strictest test to the loosest, so a strong
 * match late in the list beats a weak one early on. Filtering normalises the query once, then
 * tests item by item with the same check that row filters can call directly. Scanning only yields
 * text, which the caller then passes to the lookup.
 */
#include "utils/barcode_helper.h"

#include "core/utils/debug_log.h"
#include "platform/barcode_scanner.h"

#include <exception>

namespace {

QString normal(const QString& text) { return text.trimmed().toLower(); }

QString digitsOf(const QString& text) {
  QString digits;
  for (const QChar c : text) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
  }
  return digits;
}

// Text made up only of zeros comes back empty: "00123" gives "123", "000" gives "".
QString withoutLeadingZeros(const QString& digits) {
  qsizetype i = 0;
  while (i < digits.size() && digits[i] == QLatin1Char('0')) ++i;
  return digits.mid(i);
}

// "itm12", "itm 12" or "12" for the item with id 12.
bool namesId(const QString& code, qint64 id) {
  // The decimal form has no leading zeros, so "itm012" does not name id 12. The code must already
  // be lower-case.
  const QString decimal = QString::number(id);
  if (code == QStringLiteral("itm") + decimal) return true;
  if (code.startsWith(QLatin1String("itm")) && code.mid(3).trimmed() == decimal) return true;
  return code == decimal;
}

// The pointer leads into the caller's vector, so it holds only while that vector lives and is not
// reallocated.
template <typename Test>
const Item* firstWhere(const std::vector<Item>& items, Test test) {
  for (const Item& item : items) {
    if (test(item)) return &item;
  }
  return nullptr;
}

}  // namespace

const Item* BarcodeHelper::findMatchingItem(const std::vector<Item>& items, const QString& rawCode) {
  const QString code = normal(rawCode);
  if (code.isEmpty()) return nullptr;
  const QString digits = digitsOf(code);

  if (auto* hit = firstWhere(items, [&](const Item& i) { return i.itemCode && normal(*i.itemCode) == code; }))
    return hit;
  if (digits.size() >= 3) {
    const QString bare = withoutLeadingZeros(digits);
    auto* hit = firstWhere(items, [&](const Item& i) {
      if (!i.itemCode) return false;
      const QString own = digitsOf(*i.itemCode);
      // Without this check a scan of "000", whose bare form is empty, would match every item code
      // that has no digits.
      if (own.isEmpty()) return false;
      return own == digits || withoutLeadingZeros(own) == bare;
    });
    if (hit) return hit;
  }
  if (auto* hit = firstWhere(items, [&](const Item& i) { return i.id && namesId(code, *i.id); })) return hit;
  auto* serial = firstWhere(items, [&](const Item& i) {
    if (!i.serialNumbers || i.serialNumbers->trimmed().isEmpty()) return false;
    // "SN1, SN2" is tried as "sn1" and "sn2"; a blank piece cannot match because the code is not
    // empty.
    for (const QString& piece : i.serialNumbers->split(QLatin1Char(','))) {
      if (normal(piece) == code) return true;
    }
    return false;
  });
  if (serial) return serial;
  if (auto* hit = firstWhere(items, [&](const Item& i) { return i.batchNumber && normal(*i.batchNumber) == code; }))
    return hit;
  if (auto* hit = firstWhere(items, [&](const Item& i) { return i.hsnCode && normal(*i.hsnCode) == code; })) return hit;
  if (auto* hit = firstWhere(items, [&](const Item& i) { return normal(i.name) == code; })) return hit;
  // Tried last, as a short code can begin many names.
  return firstWhere(items, [&](const Item& i) { return normal(i.name).startsWith(code); });
}

bool BarcodeHelper::matchesQuery(const Item& item, const QString& query) {
  if (query.isEmpty()) return true;
  if (item.itemCode && item.itemCode->toLower().contains(query)) return true;
  if (item.name.toLower().contains(query)) return true;
  // The first test finds parts of "itm12", such as "m1"; namesId adds the spelling with a blank,
  // "itm 12".
  if (item.id && ((QStringLiteral("itm") + QString::number(*item.id)).contains(query) || namesId(query, *item.id))) {
    return true;
  }
  return item.hsnCode && item.hsnCode->toLower().contains(query);
}

std::vector<Item> BarcodeHelper::filterMatchingItems(const std::vector<Item>& items, const QString& rawQuery) {
  const QString query = normal(rawQuery);
  if (query.isEmpty()) return items;
  std::vector<Item> kept;
  for (const Item& item : items) {
    if (matchesQuery(item, query)) kept.push_back(item);
  }
  return kept;
}

std::optional<QString> BarcodeHelper::scanBarcodeHalfScreen(QWidget* context, const QString& title) {
  try {
    const std::optional<QString> answer = zelk::barcodeScanner().scan(context, title);
    if (!answer) return std::nullopt;
    const QString code = answer->trimmed();
    // An answer of "-1" counts as no reading, like a blank one.
    if (code.isEmpty() || code == QLatin1String("-1")) return std::nullopt;
    return code;
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Barcode scan failed: "), error);
    return std::nullopt;
  }
}
