#pragma once

#include "models/invoice.h"
#include "models/party.h"

#include <QDialog>

#include <optional>

class AppProvider;
class QVBoxLayout;

namespace zelk {

class PartyDocumentActions;

// A read-only summary of one of a party's documents, in the variant of the page whose actions
// it is given: the parties page's with the actions menu, edit buttons, "Receive Payment" and
// "Close"; the detail page's with the cancelled notice, "Cancel Txn" and "WhatsApp". Built
// once from the document it is given; it deletes itself when closed.
class PartyDocumentDetailsDialog : public QDialog {
  Q_OBJECT
 public:
  PartyDocumentDetailsDialog(PartyDocumentActions& actions, AppProvider& state, const Invoice& document,
                             std::optional<Party> pageParty, QWidget* parent);

  const Invoice& document() const { return document_; }

 private:
  void addAmount(QVBoxLayout* rows, const QString& label, const QString& value, double fontSize, bool bold,
                 const QColor& colour);
  void addButtons(QVBoxLayout* column);

  PartyDocumentActions& actions_;
  AppProvider& state_;
  Invoice document_;
  std::optional<Party> pageParty_;
  bool detailPage_;
};

}  // namespace zelk
