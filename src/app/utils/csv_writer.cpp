/*
 * Builds CSV text in one growing buffer. Each field method first calls separate(), which puts a
 * comma before all but the first field of a row, and endRow() closes the row and resets that
 * state. Text and bare fields pass through the formula guard, while numbers are written as they
 * are.
 */
#include "utils/csv_writer.h"

#include "utils/money_format.h"

namespace csv {

namespace {

QString flattened(const QString& value) {
  QString text = value;
  // Replaced before the single characters, so a Windows line break becomes one blank, not two.
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text.replace('\n', ' ');
  text.replace('\r', ' ');
  return text;
}

}  // namespace

bool startsAsFormula(const QString& value) {
  return !value.isEmpty() && QStringLiteral("=+-@\t\r").contains(value.at(0));
}

QString quoteField(const QString& value) {
  QString text = flattened(value);
  text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  // The guard goes in before the outer quotes, so -5 is written as "'-5".
  if (startsAsFormula(text)) text.prepend('\'');
  return '"' + text + '"';
}

QString escapeCsv(const QString& value) {
  QString text = value;
  if (startsAsFormula(text)) text.prepend('\'');
  if (!text.contains(',') && !text.contains('"') && !text.contains('\n') && !text.contains('\r')) return text;
  text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return '"' + text + '"';
}

// Reserves room only, 1256 characters for 10 lines; longer text still grows the buffer.
Writer::Writer(qsizetype expectedLines) { out_.reserve(expectedLines * 100 + 256); }

// Leaves the row state alone, so call it between rows, after endRow().
void Writer::line(const QString& text) {
  out_ += text;
  out_ += '\n';
}

void Writer::separate() {
  if (rowStarted_) out_ += ',';
  rowStarted_ = true;
}

void Writer::text(const QString& value) {
  separate();
  // Most names need nothing done to them: written straight into the buffer.
  const bool plain = !startsAsFormula(value) && !value.contains('"') && !value.contains('\n') && !value.contains('\r');
  if (!plain) {
    out_ += quoteField(value);
    return;
  }
  out_ += '"';
  out_ += value;
  out_ += '"';
}

// No guard here: a negative figure stays a number, -5.0.
void Writer::number(double value) {
  separate();
  out_ += shortestDecimal(value);
}

// The value must hold no comma or line break, as it is not quoted.
void Writer::numberText(const QString& value) {
  separate();
  out_ += value;
}

void Writer::bare(const QString& value) {
  separate();
  // A line break inside would end the record: written as a blank, as quoted fields are.
  out_ += escapeCsv(value.contains('\n') || value.contains('\r') ? flattened(value) : value);
}

// Two calls and endRow() write a single comma and the line end.
void Writer::empty() { separate(); }

void Writer::endRow() {
  out_ += '\n';
  rowStarted_ = false;
}

}  // namespace csv
