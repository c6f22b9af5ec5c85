#pragma once

#include "models/invoice.h"
#include "screens/dashboard/dashboard_screen.h"
#include "widgets/message_bar.h"

#include <QObject>
#include <QPointer>

class AppProvider;

namespace zelk {

class PartyDocumentActions;

// What the narrow dashboard does with one document: open it, print and share it, its details,
// actions and payment summary sheets, copies, returns, the delivery challan, cancel and delete.
// Every action checks the team user's right on the document's module first; refusals show the
// shell's bar. Messages show over the page, and only while it is shown.
class DashboardDocumentActions : public QObject {
  Q_OBJECT
 public:
  DashboardDocumentActions(AppProvider& state, QWidget* page, DashboardHooks hooks);
  ~DashboardDocumentActions() override;

  // A card's tap: the editor of a sale, purchase or payment, the details of anything else.
  void open(const Invoice& document);
  void print(const Invoice& document);
  void showShareSheet(const Invoice& document);
  void showDetails(const Invoice& document);
  void sendWhatsApp(const Invoice& document);
  void shareAsPdf(const Invoice& document);
  // False when the renderer gave no page (nothing shared, nothing said).
  bool shareAsImage(const Invoice& document);
  void showActions(const Invoice& document);
  // Runs an actions sheet row ("duplicate", "cancel" ...).
  void run(const QString& value, const Invoice& document);
  void printDeliveryChallan(const Invoice& document);
  void confirmCancel(const Invoice& document);
  void confirmDelete(const Invoice& document);
  void showPaymentHistory(const Invoice& document);

 private:
  bool allowed(const Invoice& document, const QString& action, const QString& refusal);
  void message(const QString& text, MessageKind kind, int durationMs = 4000);
  void edit(const Invoice& document);
  QWidget* window() const;

  AppProvider& state_;
  QPointer<QWidget> page_;
  DashboardHooks hooks_;
  PartyDocumentActions* documents_;
};

}  // namespace zelk
