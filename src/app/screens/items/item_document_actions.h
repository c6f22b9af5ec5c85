#pragma once

#include "core/billing/document_editors.h"
#include "models/invoice.h"
#include "widgets/bottom_sheet.h"

#include <QDialog>
#include <QString>

namespace zelk {

// The sheet a ledger row's document opens: details, edit, share, print. Each entry closes the
// sheet first and then emits its signal; the page checks the rights.
class ItemDocumentSheet : public BottomSheet {
  Q_OBJECT
 public:
  ItemDocumentSheet(QWidget* window, const Invoice& document);
  const Invoice& document() const { return document_; }

 signals:
  void viewDetails();
  void edit();
  void share();
  void print();

 private:
  Invoice document_;
};

// The document's lines and amounts; "Print / Share" closes it and emits print().
class ItemDocumentDetailsDialog : public QDialog {
  Q_OBJECT
 public:
  ItemDocumentDetailsDialog(const Invoice& document, QWidget* parent = nullptr);

 signals:
  void print();
};

}  // namespace zelk
