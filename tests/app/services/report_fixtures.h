#pragma once

// Small builders for the documents the report tests feed the engine.

#include "models/invoice.h"

#include <QString>

#include <optional>

namespace fixture {

struct Line {
  QString name = {};
  std::optional<QString> hsn = std::nullopt;
  double quantity = 1;
  QString unit = "Pcs";
  double unitPrice = 0;
  double rate = 18;
  double tax = 0;
  double total = 0;
  double discount = 0;
};

inline InvoiceItem line(const Line& l) {
  InvoiceItem item;
  item.itemName = l.name;
  item.hsnCode = l.hsn;
  item.quantity = l.quantity;
  item.unit = l.unit;
  item.unitPrice = l.unitPrice;
  item.discount = l.discount;
  item.taxRate = l.rate;
  item.taxAmount = l.tax;
  item.totalAmount = l.total;
  return item;
}

struct Doc {
  QString number = {};
  QString date = {};
  QString party = "Cash Customer";
  std::optional<QString> gstin = std::nullopt;
  std::optional<QString> notes = std::nullopt;
  double subtotal = 0;
  double tax = 0;
  double grandTotal = 0;
  QList<Line> lines = {};
  bool cancelled = false;
  InvoiceType type = InvoiceType::sale;
};

inline Invoice doc(const Doc& d) {
  Invoice inv;
  inv.invoiceNumber = d.number;
  inv.type = d.type;
  inv.date = d.date;
  inv.partyName = d.party;
  inv.partyGstin = d.gstin;
  inv.notes = d.notes;
  inv.subtotal = d.subtotal;
  inv.taxAmount = d.tax;
  inv.grandTotal = d.grandTotal;
  inv.isCancelled = d.cancelled;
  for (const Line& l : d.lines) inv.items.push_back(line(l));
  return inv;
}

// A document whose figures follow from its lines.
inline Invoice docWithLines(Doc d) {
  d.subtotal = d.tax = d.grandTotal = 0;
  for (const Line& l : d.lines) {
    d.tax += l.tax;
    d.grandTotal += l.total;
  }
  d.subtotal = d.grandTotal - d.tax;
  return doc(d);
}

}  // namespace fixture
