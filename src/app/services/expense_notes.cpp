/*
 * Packs an expense's type, category, reference and bank account into its single notes text as
 * tagged parts joined by kSeparator, and takes them apart again. newExpenseNotes() and
 * editedExpenseNotes() write the text. read() interprets it for display and infers what is absent,
 * while restoreFields() refills the edit dialog and keeps the parts it does not recognise. Writers
 * and readers share the same tags, so they must change together.
 */
#include "services/expense_notes.h"

#include "models/date_format.h"
#include "utils/money_format.h"
#include "utils/number_field.h"

namespace expense_notes {
namespace {

// The readers match these tags at the start of a part, the space after the colon included. Notes
// already stored carry them, so a changed tag would turn the old parts into free text.
const QString kTypeTag = QStringLiteral("Type: ");
const QString kCategoryTag = QStringLiteral("Category: ");
const QString kRefTag = QStringLiteral("Ref: ");
const QString kBankTag = QStringLiteral("Bank: ");

// Free notes that contain the separator are split here too; joining the untagged parts again
// restores them.
QStringList parts(const Invoice& expense) {
  if (!expense.notes || expense.notes->isEmpty()) return {};
  return expense.notes->split(QString::fromLatin1(kSeparator));
}

bool isTypeValue(const QString& value) { return value == QLatin1String(kDirect) || value == QLatin1String(kIndirect); }

QString joinParts(const QStringList& list) { return list.join(QString::fromLatin1(kSeparator)); }

// The type of an expense that names none: Direct when its category, payee or notes carry a
// direct-cost word (English or Hindi), else Indirect.
QString typeByWords(const QString& category, const QString& payee, const QString& description) {
  static const QStringList words = {
      "freight", "transport", "cartage", "bhada",   QString::fromUtf8("\u092D\u093E\u0921\u093C\u093E"),
      "factory", "labor",     "labour",  "wages",   QString::fromUtf8("\u092E\u091C\u0926\u0942\u0930\u0940"),
      "power",   "packaging", "octroi",  "custom",  "loading", "unloading", "job work"};
  // The line breaks keep a phrase from forming across two fields: a category ending in "job" and a
  // payee starting with "work" do not make "job work".
  const QString text = category.toLower() + u'\n' + payee.toLower() + u'\n' + description.toLower();
  for (const QString& word : words)
    if (text.contains(word)) return QString::fromLatin1(kDirect);
  return QString::fromLatin1(kIndirect);
}

}  // namespace

// Any type other than kDirect gets the indirect list. The first entry of each list matters,
// because restoreFields() selects it when the notes give no usable category.
const QStringList& categoriesOf(const QString& type) {
  static const QStringList indirect{QStringLiteral("Office & Shop Rent"),
                                    QStringLiteral("Staff Salaries & Wages"),
                                    QStringLiteral("Electricity & Water Bill"),
                                    QStringLiteral("Tea, Refreshment & Snacks"),
                                    QStringLiteral("Fuel / Petrol / Travel"),
                                    QStringLiteral("Courier & Shipping"),
                                    QStringLiteral("Repairs & Maintenance"),
                                    QStringLiteral("Office Stationery & Supplies"),
                                    QStringLiteral("Marketing & Advertising"),
                                    QStringLiteral("Internet & Telephone"),
                                    QStringLiteral("Bank Charges & Interest"),
                                    QStringLiteral("Miscellaneous Expense")};
  static const QStringList direct{QStringLiteral("Freight & Transportation (Inward)"),
                                  QStringLiteral("Factory Rent & Warehousing"),
                                  QStringLiteral("Wages & Daily Labor Charges"),
                                  QStringLiteral("Manufacturing Power & Fuel"),
                                  QStringLiteral("Packaging & Handling Material"),
                                  QStringLiteral("Customs & Import Clearing"),
                                  QStringLiteral("Other Direct Expense")};
  return type == QLatin1String(kDirect) ? direct : indirect;
}

bool isFixedCategory(const QString& type, const QString& category) { return categoriesOf(type).contains(category); }

// The notes without category and reference; newExpenseNotes() puts those two in front.
QString newExpenseNotesArgument(const QString& type, const QString& freeNotes, const QString& bank) {
  QStringList list{kTypeTag + type};
  // Before the free notes, so that the books read this account and no "Bank:" typed in them.
  if (!bank.isEmpty()) list << kBankTag + bank;
  if (!freeNotes.isEmpty()) list << freeNotes;
  return joinParts(list);
}

QString newExpenseNotes(const QString& category, const QString& reference, const QString& type,
                        const QString& freeNotes, const QString& bank) {
  QStringList list{kCategoryTag + category};
  if (!reference.isEmpty()) list << kRefTag + reference;
  list << newExpenseNotesArgument(type, freeNotes, bank);
  return joinParts(list);
}

// The tags stand in another order than in newExpenseNotes(), which the readers allow because they
// go by tag. The free notes come last in both, so that read() meets the real category, type and
// reference before any tag typed by hand.
QString editedExpenseNotes(const QString& type, const QString& category, const QString& reference,
                           const QString& freeNotes, const QString& bank) {
  QStringList list{kTypeTag + type, kCategoryTag + category};
  if (!reference.isEmpty()) list << kRefTag + reference;
  if (!bank.isEmpty()) list << kBankTag + bank;
  if (!freeNotes.isEmpty()) list << freeNotes;
  return joinParts(list);
}

// The first non-empty category, the first known type and the first reference win; later parts with
// those tags are dropped, not shown in the description.
Reading read(const Invoice& expense) {
  Reading reading;
  bool typeFound = false, referenceFound = false;
  QStringList free;
  for (const QString& part : parts(expense)) {
    if (part.startsWith(kCategoryTag)) {
      if (reading.category.isEmpty()) reading.category = part.mid(kCategoryTag.size()).trimmed();
    } else if (part.startsWith(kTypeTag, Qt::CaseInsensitive)) {
      // Older notes and imports spell the tag in any case.
      const QString value = part.mid(kTypeTag.size()).trimmed();
      // The known spelling is stored, whatever the case in the notes. An unknown value leaves
      // typeFound false, so the words decide the type below.
      for (const char* known : {kDirect, kIndirect}) {
        if (!typeFound && value.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) {
          reading.type = QString::fromLatin1(known);
          typeFound = true;
        }
      }
    } else if (part.startsWith(kRefTag)) {
      if (!referenceFound) reading.reference = part.mid(kRefTag.size()).trimmed();
      // Set even when the value is blank, so an empty first reference is not replaced by a later
      // one.
      referenceFound = true;
    } else if (part.startsWith(kBankTag)) {
      // The account paid from is the passbook's to show, not part of the description.
    } else {
      free << part;
    }
  }
  if (reading.category.isEmpty())
    reading.category = expense.partyName.isEmpty() ? QStringLiteral("Miscellaneous Expense") : expense.partyName;
  reading.description = joinParts(free).trimmed();
  // Must follow the category and description, since both are searched. An untyped expense in
  // "Freight & Transportation (Inward)" contains "freight" and becomes Direct.
  if (!typeFound) reading.type = typeByWords(reading.category, expense.partyName, reading.description);
  // When the payee's name served as the category above, the two are equal and it is not repeated
  // as the payee.
  if (!expense.partyName.isEmpty() && expense.partyName != reading.category) reading.paidTo = expense.partyName;
  return reading;
}

// Each of these parses the whole notes again; a caller that needs several values should call
// read() once.
QString category(const Invoice& expense) { return read(expense).category; }
QString type(const Invoice& expense) { return read(expense).type; }
QString reference(const Invoice& expense) { return read(expense).reference; }
QString paidTo(const Invoice& expense) { return read(expense).paidTo; }
QString description(const Invoice& expense) { return read(expense).description; }

DialogFields newExpenseFields(const QDate& today) {
  DialogFields fields;
  fields.date = today;
  return fields;
}

DialogFields restoreFields(const Invoice& expense, const QDate& today) {
  DialogFields fields = newExpenseFields(today);
  // A zero or negative total opens as an empty amount.
  fields.amountText = expense.grandTotal > 0 ? amountFieldText(expense.grandTotal) : QString();
  fields.paymentMode = expense.paymentMode;
  QString typeRead;
  std::optional<QString> categoryRead;
  QStringList free;
  for (const QString& part : parts(expense)) {
    if (part.startsWith(kTypeTag)) {
      typeRead = part.mid(kTypeTag.size()).trimmed();
    } else if (part.startsWith(kCategoryTag)) {
      categoryRead = part.mid(kCategoryTag.size()).trimmed();
    } else if (part.startsWith(kRefTag)) {
      // Only the first named account fills the field. A further bank part falls through to the
      // free notes and so survives a re-save.
      fields.reference = part.mid(kRefTag.size()).trimmed();
    } else if (part.startsWith(kBankTag) && fields.bankAccount.isEmpty()) {
      fields.bankAccount = part.mid(kBankTag.size()).trimmed();
    } else {
      free << part;
    }
  }
  // Every untagged part comes back, so an unchanged update loses none of them.
  fields.freeNotes = joinParts(free).trimmed();
  // Settled before the category, because the type chooses the list it is looked up in. Unlike
  // read(), a missing or unknown type is not inferred from words.
  fields.type = isTypeValue(typeRead) ? typeRead : QString::fromLatin1(kIndirect);
  // With no category tag this default also keeps a party named "Office & Shop Rent" from being
  // taken for the payee below.
  const QString readCategory = categoryRead.value_or(QStringLiteral("Office & Shop Rent"));
  if (readCategory.isEmpty() || !categoryRead) {
    fields.category = categoriesOf(fields.type).first();
  } else if (isFixedCategory(fields.type, readCategory)) {
    fields.category = readCategory;
  } else {
    // A custom name opens as the custom entry, so a re-save stores it unchanged.
    fields.category = categoriesOf(fields.type).first();
    // "Courier & Shipping" under the direct type lands here as well, since only the indirect list
    // has it.
    fields.customCategory = true;
    fields.customCategoryName = readCategory;
  }
  if (!expense.partyName.isEmpty() && expense.partyName != readCategory) fields.paidTo = expense.partyName;
  // A date that cannot be read leaves today's in place.
  if (const auto date = readFlexibleDate(expense.date)) fields.date = date->date();
  return fields;
}

// A custom entry left blank falls back to the category picked from the list.
QString savedCategory(const DialogFields& fields) {
  const QString custom = fields.customCategoryName.trimmed();
  if (fields.customCategory && !custom.isEmpty()) return custom;
  return fields.category;
}

std::optional<double> validAmount(const QString& text) {
  const auto value = readTypedNumber(text);
  // Written as a negated comparison so that NaN is refused along with zero and negative amounts.
  if (!value || !(*value > 0)) return std::nullopt;
  return value;
}

}  // namespace expense_notes
