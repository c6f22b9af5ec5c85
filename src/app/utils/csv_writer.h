#pragma once

#include <QString>

// The one way the program writes comma-separated files: every cell a user could have typed
// gets the formula guard, so a spreadsheet opening the file shows "=1+2" as text instead of
// running it.
namespace csv {

// A value a spreadsheet would read as a formula: it starts with "=", "+", "-", "@", a tab or a
// carriage return.
bool startsAsFormula(const QString& value);
// A field written in double quotes, with inner quotes doubled, line breaks turned into
// spaces, and a formula start prefixed with "'".
QString quoteField(const QString& value);
// The same guard in the quoted-when-needed form: a value holding a comma, a double quote or a
// line break is quoted with inner quotes doubled; any other value is written bare.
QString escapeCsv(const QString& value);

// A CSV text written line by line into one buffer: text fields are always quoted, numbers are
// bare in their shortest exact form (or as given by `numberText`), and a bare field is quoted
// only when it must be. Every field goes through the guard above. Every line ends with "\n".
class Writer {
 public:
  explicit Writer(qsizetype expectedLines = 0);
  // A line written as given (a heading, the header).
  void line(const QString& text);
  void text(const QString& value);
  void number(double value);
  // A number already in its text form ("12.50"): written bare.
  void numberText(const QString& value);
  void bare(const QString& value);
  // An empty field.
  void empty();
  void endRow();
  QString finish() { return std::move(out_); }

 private:
  void separate();
  QString out_;
  bool rowStarted_ = false;
};

}  // namespace csv
