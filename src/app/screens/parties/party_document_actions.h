#pragma once

#include "models/business.h"
#include "models/invoice.h"
#include "models/party.h"
#include "screens/shared/sale_editor_inputs.h"
#include "services/private_share_folder.h"
#include "widgets/symbols.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class AppProvider;
class QMenu;
class QWidget;

namespace zelk {

class WhatsAppTransport;

// What the two party pages decide about one of the party's documents, without widgets.
namespace party_documents {

bool isPayment(InvoiceType type);

enum class Editor { none, sale, purchase, paymentIn, paymentOut };
struct EditorTarget {
  Editor editor = Editor::none;
  QString label;  // the sale or purchase editor's label; empty for payments
  bool operator==(const EditorTarget&) const = default;
};
// The editor that edits a document of this kind and keeps its kind; none (the details dialog
// instead) for job work and expenses.
EditorTarget editorFor(InvoiceType type);
// Where a copy of the document starts; none for the kinds that are never copied (sale
// orders, challans, job work, purchase orders, expenses).
EditorTarget duplicateFor(InvoiceType type);
// The kind a new document made by the copy is: what its create right is checked on.
std::optional<InvoiceType> duplicateKind(InvoiceType type);

struct MenuEntry {
  QString value;  // empty: a divider
  QString label;
  Symbol symbol = Symbol::dots;
  QColor colour;  // invalid: the plain text colour
};
// The document actions menu, built from the document as it is now.
std::vector<MenuEntry> menuEntries(const Invoice& document);
QString menuTooltip(const Invoice& document);

// The seven lines sent for a payment; "Our Business" without a company.
QString paymentShareMessage(const Invoice& payment, const std::optional<QString>& businessName);
// The rows of "Transaction History", label and value.
std::vector<std::pair<QString, QString>> historyRows(const Invoice& document);

// The team-user module and action an entry's action needs, and the action's name in the
// refusal; none for the entries no role governs.
struct Right {
  QString module;
  QString action;
  QString refused;  // "Delete Invoice"
};
std::optional<Right> rightFor(const QString& value, const Invoice& document);

}  // namespace party_documents

// The outside pieces the actions reach; tests put in their own. Empty editor openers open
// nothing; the PDF, link and question pieces default to the shared services.
struct PartyDocumentHooks {
  std::function<void(SaleEditorInputs inputs)> openSaleEditor;
  std::function<void(const QString& label, std::optional<Invoice> document, bool saveAsNew)> openPurchaseEditor;
  std::function<void(std::optional<Party> party, std::optional<Invoice> payment, bool saveAsNew)> openPaymentIn;
  std::function<void(std::optional<Party> party, std::optional<Invoice> payment, bool saveAsNew)> openPaymentOut;
  // The print preview of a document (print and preview are the same dialog). Throws on failure.
  std::function<void(QWidget* context, const Business&, const Invoice&, const QString& theme)> previewInvoice;
  // Throws on failure; answers what the share did.
  std::function<private_share_folder::Shared(const Business&, const Invoice&, const QString& theme)> shareInvoice;
  // Answers the saved path; throws on failure.
  std::function<QString(const Business&, const Invoice&, const QString& theme)> downloadInvoice;
  // The personal click-to-chat route; answers whether the link was handed on.
  std::function<bool(const QString& text, const QString& phone)> sendDirectWhatsApp;
  // Where the detail dialog's invoice notice goes; the shared route when null. Not owned.
  WhatsAppTransport* whatsapp = nullptr;
  // A destructive question: true when confirmed.
  struct Question {
    QString title;
    QString text;
    QString notice;  // an amber box under the text when not empty
    QString keepLabel;
    QString confirmLabel;
    QColor colour;
    Symbol symbol = Symbol::block;
  };
  std::function<bool(QWidget* parent, const Question& question)> confirm;
};

// The actions on a party's documents for one page: the menu of a ledger row or a details
// dialog, the handlers behind it and the two variants of the details dialog. Every message
// bar shows over the page, and only while the page is shown.
class PartyDocumentActions : public QObject {
  Q_OBJECT
 public:
  enum class Page { parties, detail };

  PartyDocumentActions(AppProvider& state, QWidget* page, Page kind, PartyDocumentHooks hooks);

  // The party whose documents are shown (the parties page's selection, the detail page's
  // party); the fallback phone of shares and the customer of "Receive Payment".
  void setPartySource(std::function<std::optional<Party>()> source) { partySource_ = std::move(source); }
  Page pageKind() const { return kind_; }
  PartyDocumentHooks& hooks() { return hooks_; }

  // The menu for the document, as it would open now; the caller owns it.
  QMenu* buildMenu(const Invoice& document, QWidget* parent);
  // Runs a menu entry's action ("view_edit", "cancel", ...), checking the right first.
  void run(const QString& value, const Invoice& document);

  void viewEdit(const Invoice& document);
  void confirmCancel(const Invoice& document);
  void confirmDelete(const Invoice& document);
  void duplicate(const Invoice& document);
  void openPdf(const Invoice& document);
  void preview(const Invoice& document);
  void sharePaymentWhatsApp(const Invoice& document);
  void previewAsDeliveryChallan(const Invoice& document);
  void convertToReturn(const Invoice& document);
  void receivePayment(const Invoice& document);
  void showHistory(const Invoice& document);
  // The card's "Share": the document's PDF through the share sheet.
  void shareDocument(const Invoice& document);
  // The detail page's cancel question and cancel.
  void confirmCancelFromParty(const Invoice& document);
  // The details dialog of this page's variant; returns at once.
  void showDetails(const Invoice& document);
  // The detail dialog's "WhatsApp": the invoice notice to the document's (or the party's) phone.
  void sendInvoiceNotice(const Invoice& document);
  // The editors of a payment or a bill, as the details dialog's edit buttons open them.
  void openEditor(const Invoice& document);
  // The editor of `target` on the document: its own edit, or with `asCopy` a new copy.
  void openIn(const party_documents::EditorTarget& target, const Invoice& document, bool asCopy);

  // True when the current user may; otherwise shows the refusal.
  bool allowed(const QString& module, const QString& action, const QString& refused);

 private:
  void message(const QString& text, int kind);
  bool ask(const PartyDocumentHooks::Question& question);
  std::optional<Party> partyById(std::optional<qint64> id) const;

  AppProvider& state_;
  QPointer<QWidget> page_;
  Page kind_;
  PartyDocumentHooks hooks_;
  std::function<std::optional<Party>()> partySource_;
};

}  // namespace zelk
