#pragma once

#include "models/invoice.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The one home of the expense notes text: an expense has no columns of its own for its type,
// category and reference, so they live in `notes` as parts joined by " | ":
// "Category: <category>", "Ref: <reference>", "Type: Direct|Indirect", "Bank: <account>" (the
// account a bank payment was made from, by its display name) and untagged free notes.
// The dialog writes it; the register, its exports and the profit and loss read it back through
// `type` and the other readers, so the spelling of the tags never changes.
namespace expense_notes {

inline constexpr const char* kSeparator = " | ";
inline constexpr const char* kCustomCategoryEntry = "+ Add Custom Category";
inline constexpr const char* kDirect = "Direct";
inline constexpr const char* kIndirect = "Indirect";

// The fixed categories of a type ("Direct", anything else Indirect), without the custom entry.
const QStringList& categoriesOf(const QString& type);
bool isFixedCategory(const QString& type, const QString& category);

// What the dialog hands `AppProvider::recordExpense` as its notes argument: "Type: <type>",
// then " | Bank: <account>" when an account is named and " | <notes>" when there are notes.
// recordExpense puts category and reference in front.
QString newExpenseNotesArgument(const QString& type, const QString& freeNotes, const QString& bank = {});
// The whole text of a new expense, as recordExpense stores it.
QString newExpenseNotes(const QString& category, const QString& reference, const QString& type,
                        const QString& freeNotes, const QString& bank = {});
// The text an edit writes: "Type: <type> | Category: <category>", then the reference, the
// account and the notes when present. It replaces the stored text whole.
QString editedExpenseNotes(const QString& type, const QString& category, const QString& reference,
                           const QString& freeNotes, const QString& bank = {});

// ---- Readers of the register and its exports -------------------------------------------
// What the five readers below answer, from one pass over the notes: the register reads every
// expense this way when its list changes.
struct Reading {
  QString category;
  QString type;
  QString reference;
  QString paidTo;
  QString description;
};
Reading read(const Invoice& expense);
// The first non-empty "Category: " value, else the party name, else "Miscellaneous Expense".
QString category(const Invoice& expense);
// "Direct" or "Indirect": the first "Type: " part naming one of them (in any letter case), else
// Direct when the category, the payee or the free notes hold a direct-cost word. The register,
// the profit and loss, the trial balance and the expense reports all decide by it.
QString type(const Invoice& expense);
// The first "Ref: " value, trimmed; "" when there is none.
QString reference(const Invoice& expense);
// The party name when it is not just the category; "" otherwise.
QString paidTo(const Invoice& expense);
// Every untagged part, joined again by " | " and trimmed.
QString description(const Invoice& expense);

// ---- What the dialog shows for a stored expense -----------------------------------------
struct DialogFields {
  QString amountText;
  PaymentMode paymentMode = PaymentMode::cash;
  QString type = QString::fromLatin1(kIndirect);
  QString category = QStringLiteral("Office & Shop Rent");  // the selected fixed category
  bool customCategory = false;                              // the custom entry is chosen
  QString customCategoryName;
  QString reference;
  QString freeNotes;
  QString paidTo;
  QString bankAccount;  // the display name of the account paid from; empty: none named
  QDate date;

  bool operator==(const DialogFields&) const = default;
};
// The fields of a new expense dated `today`.
DialogFields newExpenseFields(const QDate& today);
// The fields an edit opens with. Keeps what it reads: every untagged part, a custom category
// (as the custom entry with its name) and the day of a date with a time; an unreadable date
// opens on `today`.
DialogFields restoreFields(const Invoice& expense, const QDate& today);
// The category a save stores: the trimmed custom name when the custom entry is chosen and the
// name is not empty, else the selected category.
QString savedCategory(const DialogFields& fields);

// The amount typed, when it is a number above 0.
std::optional<double> validAmount(const QString& text);
inline constexpr const char* kInvalidAmountMessage = "Please enter a valid expense amount";

}  // namespace expense_notes
