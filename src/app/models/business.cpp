/*
 * Converts a company record to and from a row map, supplies its default invoice terms and makes
 * edited copies. The defaults for a new business and for a stored row differ in the terms: code
 * that builds one gets two lines, a row without terms reads one.
 */
#include "models/business.h"

#include "models/map_reader.h"

using namespace map_read;

QString Business::defaultTerms() {
  return QStringLiteral("1. Goods once sold will not be taken back.\n2. Subject to local jurisdiction.");
}

QString Business::storedDefaultTerms() {
  return QStringLiteral("1. Goods once sold will not be taken back.");
}

Business Business::fromMap(const RowMap& map) {
  // The member initialisers run here first, so terms already holds the two-line text until the
  // last assignment replaces it.
  Business b;
  b.id = truncatedNumber(map, "id");
  b.name = textForm(map, "name").value_or(QString());
  b.tagline = textForm(map, "tagline");
  b.phone = textForm(map, "phone").value_or(QString());
  // This key is written with an underscore while the other compound keys are camelCase; toMap uses
  // the same spelling, and the two must stay alike.
  b.ownerPhone = textForm(map, "owner_phone");
  b.email = textForm(map, "email");
  b.address = textForm(map, "address");
  b.gstin = textForm(map, "gstin");
  // "Delhi" here and "INV-" below repeat the initialisers in the struct, so change both places
  // together.
  b.state = textForm(map, "state").value_or(QStringLiteral("Delhi"));
  b.upiId = textForm(map, "upiId");
  b.bankName = textForm(map, "bankName");
  b.bankAccountNo = textForm(map, "bankAccountNo");
  b.bankIfsc = textForm(map, "bankIfsc");
  b.invoicePrefix = textForm(map, "invoicePrefix").value_or(QStringLiteral("INV-"));
  // Falling back to b.terms, as BackupLog does with its fields, would give old rows the second
  // line as well.
  b.terms = textForm(map, "terms").value_or(storedDefaultTerms());
  return b;
}

RowMap Business::toMap() const {
  RowMap m = RowMap::object();
  m["id"] = value(id);
  m["name"] = value(name);
  m["tagline"] = value(tagline);
  m["phone"] = value(phone);
  m["owner_phone"] = value(ownerPhone);
  m["email"] = value(email);
  m["address"] = value(address);
  m["gstin"] = value(gstin);
  m["state"] = value(state);
  m["upiId"] = value(upiId);
  m["bankName"] = value(bankName);
  m["bankAccountNo"] = value(bankAccountNo);
  m["bankIfsc"] = value(bankIfsc);
  m["invoicePrefix"] = value(invoicePrefix);
  m["terms"] = value(terms);
  return m;
}

Business Business::copyWith(const Changes& c) const {
  // Changes has no id member, so the copy made here is what keeps the id.
  Business b = *this;
  // The plain texts go through keepOr with an optional, the optional ones through a Patch.
  b.name = keepOr(c.name, name);
  b.tagline = c.tagline.applyTo(tagline);
  b.phone = keepOr(c.phone, phone);
  b.ownerPhone = c.ownerPhone.applyTo(ownerPhone);
  b.email = c.email.applyTo(email);
  b.address = c.address.applyTo(address);
  b.gstin = c.gstin.applyTo(gstin);
  b.state = keepOr(c.state, state);
  b.upiId = c.upiId.applyTo(upiId);
  b.bankName = c.bankName.applyTo(bankName);
  b.bankAccountNo = c.bankAccountNo.applyTo(bankAccountNo);
  b.bankIfsc = c.bankIfsc.applyTo(bankIfsc);
  b.invoicePrefix = keepOr(c.invoicePrefix, invoicePrefix);
  b.terms = keepOr(c.terms, terms);
  return b;
}
