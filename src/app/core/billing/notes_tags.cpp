/*
 * Writes the bracketed tags a document's notes carry and reads them back. User text is escaped
 * before the charge tags are added, so a charge bracket typed by a user is not read as a charge;
 * reading removes the real charge tags first and unescapes the rest afterwards. The other tags are
 * found line by line, and their values may run over several lines. When a kind of tag occurs more
 * than once, the last one counts. The readable form of the notes is built by taking the tags out
 * one kind after another and joining the wanted values to what remains.
 */
#include "core/billing/notes_tags.h"

#include "utils/money_format.h"

#include <QRegularExpression>

namespace billing {

namespace {

// The name after `from` and any white space (line breaks included), up to the line's end or
// the next "]", trimmed.
QString nameFrom(const QString& text, qsizetype from) {
  while (from < text.size() && text.at(from).isSpace()) ++from;
  qsizetype end = from;
  while (end < text.size() && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r') &&
         text.at(end) != QLatin1Char(']')) {
    ++end;
  }
  return text.mid(from, end - from).trimmed();
}

// Searches for the opener without its blank, since the blanks are skipped when the name is read; 6
// is the length of that opener.
QString lastBankTag(const QString& text) {
  const qsizetype tag = text.lastIndexOf(QLatin1String("[Bank:"));
  return tag < 0 ? QString() : nameFrom(text, tag + 6);
}

}  // namespace

QString bankTagName(const std::optional<QString>& notes) {
  const QString text = notes.value_or(QString());
  const QString tagged = lastBankTag(text);
  if (!tagged.isEmpty()) return tagged;
  const qsizetype bare = text.indexOf(QLatin1String("Bank:"));
  if (bare < 0) return QString();
  // The payment editors join their parts with " | ": the name ends where the next part starts.
  const QString name = nameFrom(text, bare + 5);
  // In "Cash | Bank: Main | Ref 7" the name read up to the line's end is "Main | Ref 7", and the
  // cut leaves "Main".
  const qsizetype part = name.indexOf(QLatin1String(" | "));
  return part < 0 ? name : name.left(part).trimmed();
}

void appendTag(QString& notes, const QString& tag) {
  if (!notes.isEmpty()) notes += QLatin1Char('\n');
  notes += tag;
}

namespace {
// Escaping and unescaping share this list, and the patterns in takeChargeTags look for the same
// openers. An opener missing here would let user text be read as a charge.
const char* const kChargeOpeners[] = {"[Freight:", "[Additional Charge:", "[Other Charges:"};
}  // namespace

QString escapeChargeBrackets(const QString& text) {
  QString out = text;
  for (const char* opener : kChargeOpeners)
    out.replace(QLatin1String(opener), QLatin1Char('\\') + QLatin1String(opener));
  return out;
}

// Takes off one backslash for each that escaping put on, so a backslash the user typed before such
// a bracket survives the round trip.
QString unescapeChargeBrackets(const QString& text) {
  QString out = text;
  for (const char* opener : kChargeOpeners)
    out.replace(QLatin1Char('\\') + QLatin1String(opener), QLatin1String(opener));
  return out;
}

QString appendSaleTags(const QString& notesText, const SaleNoteTags& tags) {
  QString notes = escapeChargeBrackets(notesText.trimmed());
  const QString bank = tags.bank.trimmed();
  // A different bank is added after the older tag rather than replacing it; bankTagName reads the
  // last tag, so the new one wins.
  if (!bank.isEmpty() && lastBankTag(notes) != bank) appendTag(notes, QStringLiteral("[Bank: ") + bank + ']');
  if (tags.billDescription && !tags.billDescription->isEmpty())
    appendTag(notes, QStringLiteral("[Description: ") + escapeChargeBrackets(*tags.billDescription) + ']');
  const QString vehicle = tags.vehicle.trimmed();
  if (!vehicle.isEmpty()) appendTag(notes, QStringLiteral("[Vehicle: ") + escapeChargeBrackets(vehicle) + ']');
  if (tags.loyaltyDiscountAmount > 0) {
    appendTag(notes, QStringLiteral("[Loyalty Discount: ₹") + fixedDecimals(tags.loyaltyDiscountAmount, 2) + " (" +
                         fixedDecimals(tags.redeemedPoints, 0) + " pts redeemed)]");
  } else if (!tags.keptLoyaltyTag.isEmpty()) {
    // The kept text is the bare value as takeTag answers it, without head and closing bracket, so
    // both are put back here.
    appendTag(notes, QLatin1String(kLoyaltyTag) + tags.keptLoyaltyTag + ']');
  }
  return notes;
}

// Must run after appendSaleTags, which escapes the text it is given: charge tags already in that
// text would be escaped and no longer read as charges.
void appendChargeTags(QString& notes, const BillCharges& charges) {
  if (charges.freight != 0)
    appendTag(notes,
              QStringLiteral("[Freight: ") + shortestDecimal(charges.freight) + ", " + charges.freightGstOption + ']');
  if (charges.additionalCharges != 0)
    appendTag(notes, QStringLiteral("[Additional Charge: ") + shortestDecimal(charges.additionalCharges) + ']');
  if (charges.otherCharges != 0)
    appendTag(notes, QStringLiteral("[Other Charges: ") + shortestDecimal(charges.otherCharges) + ']');
}

namespace {

// Removes every tag the pattern matches, with the line break that put it on its own line, and
// answers the last one's captures; a tag whose amount does not read stays in the text.
std::optional<QRegularExpressionMatch> takeLast(QString& notes, const QRegularExpression& pattern) {
  std::optional<QRegularExpressionMatch> last;
  QString kept;
  qsizetype from = 0;
  auto matches = pattern.globalMatch(notes);
  while (matches.hasNext()) {
    const QRegularExpressionMatch m = matches.next();
    // The first capture of every pattern passed in must be the amount. Skipping leaves `from`
    // where it was, so the unread tag is copied along with the text around it.
    if (!readDecimal(m.captured(1))) continue;
    qsizetype start = m.capturedStart();
    // Only the break before the tag goes, so "A", a tag and "B" on three lines become "A" and "B"
    // on two. The check against `from` keeps the step back from reaching before the text or into a
    // tag already removed.
    if (start > from && notes.at(start - 1) == QLatin1Char('\n')) --start;
    kept += QStringView(notes).mid(from, start - from);
    from = m.capturedEnd();
    last = m;
  }
  if (!last) return last;
  kept += QStringView(notes).mid(from);
  // A tag that opened the text leaves its following break behind.
  if (kept.startsWith(QLatin1Char('\n')) && !notes.startsWith(QLatin1Char('\n'))) kept.remove(0, 1);
  notes = kept;
  return last;
}

}  // namespace

ReadCharges takeChargeTags(const QString& notes) {
  // The lookbehind in each pattern passes over a bracket with a backslash before it, which is how
  // escaped user text stays out of the charges.
  static const QRegularExpression freight(QStringLiteral("(?<!\\\\)\\[Freight: ([^,\\]\\n]+), ([^\\]\\n]*)\\]"));
  static const QRegularExpression additional(QStringLiteral("(?<!\\\\)\\[Additional Charge: ([^\\]\\n]+)\\]"));
  static const QRegularExpression other(QStringLiteral("(?<!\\\\)\\[Other Charges: ([^\\]\\n]+)\\]"));
  ReadCharges out{notes, {}};
  if (const auto m = takeLast(out.notes, freight)) {
    // Reading the amount without a check is sound because takeLast answers only matches whose
    // amount reads as a number.
    out.charges.freight = *readDecimal(m->captured(1));
    out.charges.freightGstOption = m->captured(2).trimmed();
  }
  if (const auto m = takeLast(out.notes, additional)) out.charges.additionalCharges = *readDecimal(m->captured(1));
  if (const auto m = takeLast(out.notes, other)) out.charges.otherCharges = *readDecimal(m->captured(1));
  // Has to come after all three reads: unescaped earlier, a bracket from the user's text would
  // match as a charge tag.
  out.notes = unescapeChargeBrackets(out.notes);
  return out;
}

namespace {

// These heads mark where a value over several lines must stop. With a head missing, a description
// standing before that tag could run on through it to a later "]".
const char* const kTagHeads[] = {kBankTag,  kDescriptionTag, kVehicleTag,           kLoyaltyTag,           kItcTag,
                                 kPoNumberTag, "[Freight:",   "[Additional Charge:", "[Other Charges:"};

bool opensTag(const QString& line) {
  const QString text = line.trimmed();
  for (const char* head : kTagHeads)
    if (text.startsWith(QLatin1String(head))) return true;
  return false;
}

}  // namespace

std::optional<QString> takeTag(QString& notes, QLatin1String head) {
  QStringList lines = notes.split(QLatin1Char('\n'));
  std::optional<QString> value;
  for (qsizetype i = 0; i < lines.size();) {
    if (!lines.at(i).trimmed().startsWith(head)) {
      ++i;
      continue;
    }
    // A line that both opens the tag and ends with "]" is the whole tag; -1 means the end is still
    // to be found.
    qsizetype last = lines.at(i).trimmed().endsWith(QLatin1Char(']')) ? i : -1;
    // A value over several lines ends before the next tag or at the end of the notes.
    for (qsizetype j = i + 1; j < lines.size() && last < 0 && !opensTag(lines.at(j)); ++j) {
      // A "]" inside a description, as in a line ending with "see [1]", does not close it unless
      // the next line opens a tag or the notes end there.
      if (lines.at(j).trimmed().endsWith(QLatin1Char(']')) && (j + 1 == lines.size() || opensTag(lines.at(j + 1))))
        last = j;
    }
    // A tag that is never closed is left in the text as ordinary words.
    if (last < 0) {
      ++i;
      continue;
    }
    const QString tag = lines.mid(i, last - i + 1).join(QLatin1Char('\n')).trimmed();
    value = tag.mid(head.size(), tag.size() - head.size() - 1);
    // The index stays put, because the line after the removed ones has moved into its place.
    lines.remove(i, last - i + 1);
  }
  if (value) notes = lines.join(QLatin1Char('\n'));
  return value;
}

ReadableNotes splitReadableNotes(const QString& notes) {
  // The charge tags go first, which also unescapes the text, so the terms and remarks show
  // brackets as the user typed them.
  QString text = takeChargeTags(notes).notes;
  const std::optional<QString> description = takeTag(text, QLatin1String(kDescriptionTag));
  const std::optional<QString> vehicle = takeTag(text, QLatin1String(kVehicleTag));
  const std::optional<QString> po = takeTag(text, QLatin1String(kPoNumberTag));
  // Called only to remove these tags; their values are dropped.
  for (const char* hidden : {kBankTag, kItcTag, kLoyaltyTag}) takeTag(text, QLatin1String(hidden));
  ReadableNotes out;
  out.terms = text.trimmed();
  if (description && !description->trimmed().isEmpty()) appendTag(out.remarks, description->trimmed());
  if (vehicle && !vehicle->trimmed().isEmpty()) appendTag(out.remarks, QStringLiteral("Vehicle: ") + vehicle->trimmed());
  if (po && !po->trimmed().isEmpty()) appendTag(out.remarks, QStringLiteral("PO No: ") + po->trimmed());
  return out;
}

QString readableNotes(const QString& notes) {
  const ReadableNotes parts = splitReadableNotes(notes);
  QString out = parts.terms;
  // With no terms, appendTag adds no line break, so the remarks start on the first line.
  if (!parts.remarks.isEmpty()) appendTag(out, parts.remarks);
  return out;
}

}  // namespace billing
