#pragma once

#include <QString>

#include <optional>

// The tags the editors append to a document's notes, one per line ("[Vehicle: BR01 1234]"),
// and the one reader of each. Posting picks the bank account by `bankTagName`.
namespace billing {

// The bank the notes name: the last "[Bank: …]" tag, else what follows the first bare "Bank:"
// up to the line's end, a "]" or the next " | " part (the payment editors' " | Bank: …"
// segments); "" when none.
// A tag wins over a bare "Bank:" that a customer's or an online order's text may contain.
QString bankTagName(const std::optional<QString>& notes);

// Appends `tag` on a line of its own; an empty text gets no leading line break, so trimming the
// notes again on the next save leaves them as stored.
void appendTag(QString& notes, const QString& tag);

// User and order text as the notes store it: a "[" that would open a charge tag is escaped
// ("\[Freight: …"), so that only the editor's own tags are read back as charges.
QString escapeChargeBrackets(const QString& text);
// The text as it was written before escaping.
QString unescapeChargeBrackets(const QString& text);

// The sale editor's tags after the trimmed notes text (escaped, as the description and the
// vehicle are), in this order and each only when it
// applies: "[Bank: …]" for the account money went into unless the last bank tag already names
// it, "[Description: …]", "[Vehicle: …]" and "[Loyalty Discount: ₹10.00 (20 pts redeemed)]".
struct SaleNoteTags {
  QString bank{};  // the display name of the account the money went into; empty for none
  std::optional<QString> billDescription{};
  QString vehicle{};
  double loyaltyDiscountAmount = 0;
  double redeemedPoints = 0;
  // The loyalty tag's text of the stored bill being edited, written again while this save
  // redeems nothing itself (the stored discount still holds that redemption).
  QString keptLoyaltyTag{};
};
QString appendSaleTags(const QString& notesText, const SaleNoteTags& tags);

// The opening of each tag the editors write, up to and including the blank after the colon.
inline constexpr const char* kDescriptionTag = "[Description: ";
inline constexpr const char* kVehicleTag = "[Vehicle: ";
inline constexpr const char* kPoNumberTag = "[PO No: ";
inline constexpr const char* kItcTag = "[ITC: ";
inline constexpr const char* kBankTag = "[Bank: ";
inline constexpr const char* kLoyaltyTag = "[Loyalty Discount: ";

// Takes every `head`…"]" tag out of the notes and answers the last one's value (none when the
// notes hold none), so a tag that earlier saves wrote twice reads back once. A tag opens a line
// and ends with the "]" closing it; a value over several lines (a description) ends with the
// "]" that closes a later line before the next tag or the end of the notes.
std::optional<QString> takeTag(QString& notes, QLatin1String head);

// The notes as a reader sees them on a printed or shown document: the text without any tag,
// then the description, "Vehicle: …" and "PO No: …" on lines of their own. The bank, loyalty,
// ITC and charge tags are left out: the payment mode, the discount and the totals show them.
QString readableNotes(const QString& notes);
// The same in two parts: the terms (the text without any tag: what the editors' terms box
// holds) and the remarks (the description, vehicle and PO lines).
struct ReadableNotes {
  QString terms;
  QString remarks;
};
ReadableNotes splitReadableNotes(const QString& notes);

// The charges of a bill that have no field of their own in the record. Written after every
// other tag, each only when not 0: "[Freight: 100.0, GST@12%]", "[Additional Charge: 50.0]",
// "[Other Charges: 20.0]"; amounts in their shortest decimal form.
struct BillCharges {
  double freight = 0;
  QString freightGstOption = QStringLiteral("GST@18%");  // the editor's label, kept as chosen
  double additionalCharges = 0;
  double otherCharges = 0;
};
void appendChargeTags(QString& notes, const BillCharges& charges);

// The charges read back from the notes, with their tags removed from the text and the rest
// unescaped (as the user wrote it). A charge without a tag is 0 and the freight label the
// default; the last tag of a kind counts; an escaped bracket opens no tag.
struct ReadCharges {
  QString notes;
  BillCharges charges;
};
ReadCharges takeChargeTags(const QString& notes);

}  // namespace billing
