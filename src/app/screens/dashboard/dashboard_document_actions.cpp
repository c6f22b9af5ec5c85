/*
 * Carries out what a user can do with a document on the dashboard: open, print, share, send, copy,
 * return, cancel or delete it. The menu sheet answers with a word, which run() turns into one of
 * the methods here. Actions that touch or pass on a document first ask for the right of its kind,
 * while details and payment history do not. Editors, previews, PDF sharing and confirmations go
 * through the party pages' action object, so both places share the same hooks.
 */
#include "screens/dashboard/dashboard_document_actions.h"

#include "core/billing/document_editors.h"
#include "core/utils/debug_log.h"
#include "core/utils/settings_access.h"
#include "models/document_rights.h"
#include "platform/printing_plugin.h"
#include "providers/app_provider.h"
#include "screens/dashboard/mobile_dashboard_rows.h"
#include "screens/dashboard/transaction_actions_sheet.h"
#include "screens/dashboard/transaction_details_sheet.h"
#include "screens/parties/party_document_actions.h"
#include "screens/shared/require_pin.h"
#include "services/pdf_invoice_service.h"
#include "services/private_share_folder.h"
#include "services/report_engine.h"
#include "widgets/share_notice.h"
#include "widgets/theme.h"

#include <QBuffer>
#include <QImage>

#include <exception>

namespace zelk {

using party_documents::Editor;
using party_documents::EditorTarget;

namespace {

QString what(const Invoice& d) { return mobile_dashboard::detailsTitle(d.type); }

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

DashboardDocumentActions::DashboardDocumentActions(AppProvider& state, QWidget* page, DashboardHooks hooks)
    : QObject(page), state_(state), page_(page), hooks_(std::move(hooks)) {
  // The party pages' actions fill in the shared defaults and open the editors by kind.
  documents_ = new PartyDocumentActions(state_, page, PartyDocumentActions::Page::detail, hooks_.mobile.documents);
}

DashboardDocumentActions::~DashboardDocumentActions() = default;

// Null without a page. Methods that open a sheet test this first, since the sheet is placed on the
// window.
QWidget* DashboardDocumentActions::window() const { return page_ ? page_->window() : nullptr; }

// The module is derived from the document's type, so the same action can be allowed for one kind
// and refused for another. On refusal the deny hook, if set, gets the text, and the caller only
// has to stop.
bool DashboardDocumentActions::allowed(const Invoice& d, const QString& action, const QString& refusal) {
  if (state_.canAccess(rightsModuleFor(d.type), action)) return true;
  if (hooks_.deny) hooks_.deny(refusal);
  return false;
}

void DashboardDocumentActions::message(const QString& text, MessageKind kind, int durationMs) {
  // A message that arrives when the page is gone or hidden is dropped, so it does not appear over
  // a different page.
  if (page_ && page_->isVisible()) showMessageBar(page_, text, kind, durationMs);
}

void DashboardDocumentActions::open(const Invoice& d) {
  const EditorTarget target = party_documents::editorFor(d.type);
  // Only these four kinds open in an editor from here; the others show their details. edit() is
  // wider, as it also looks up the item pages' editors.
  const bool ownEditor = d.type == InvoiceType::sale || d.type == InvoiceType::purchase ||
                         d.type == InvoiceType::paymentIn || d.type == InvoiceType::paymentOut;
  if (!ownEditor) {
    showDetails(d);
    return;
  }
  if (!allowed(d, QStringLiteral("edit"), QStringLiteral("Edit ") + what(d))) return;
  // The last argument is false to edit the document itself; duplicate and return pass true.
  documents_->openIn(target, d, false);
}

void DashboardDocumentActions::print(const Invoice& d) {
  if (!allowed(d, QStringLiteral("share"), QStringLiteral("Print ") + what(d))) return;
  const auto& company = state_.currentBusiness();
  if (!company || !page_) return;
  try {
    documents_->hooks().previewInvoice(page_, *company, d, state_.selectedPrintTheme());
  } catch (const std::exception& e) {
    debugLog("Dashboard print failed: ", e);
  }
}

// Shares at once in the stored format, or asks for one. Any stored value other than "image" or
// "pdf" leads to the question.
void DashboardDocumentActions::showShareSheet(const Invoice& d) {
  if (!allowed(d, QStringLiteral("share"), QStringLiteral("Share ") + what(d)) || !window()) return;
  const QString key = QString::fromLatin1(settings_keys::kTransactionShareFormat);
  // A default format skips the question; the transaction settings page clears it.
  const QString stored = state_.getSetting(key);
  if (stored == QLatin1String("image")) {
    shareAsImage(d);
    return;
  }
  if (stored == QLatin1String("pdf")) {
    shareAsPdf(d);
    return;
  }
  // The sheet is placed on the window, while this object belongs to the page and may go first. The
  // guarded pointer turns a late answer into nothing, and the document is captured by value for
  // the same reason.
  QPointer<DashboardDocumentActions> self(this);
  auto* sheet = new TransactionShareSheet(window(), [self, d, key](TransactionShareSheet::Format f, bool tick) {
    if (!self) return;
    const QString name = f == TransactionShareSheet::Format::image ? QStringLiteral("image") : QStringLiteral("pdf");
    // The choice is stored only when the box was ticked. If saving fails the user is told, but the
    // document is still shared below.
    if (tick && !self->state_.updateSetting(key, name))
      self->message(QStringLiteral("Could not save the default share format."), MessageKind::Error);
    if (f == TransactionShareSheet::Format::image) self->shareAsImage(d);
    else self->shareAsPdf(d);
  });
  sheet->open();
}

void DashboardDocumentActions::showDetails(const Invoice& d) {
  if (!window()) return;
  QPointer<DashboardDocumentActions> self(this);
  const std::optional<Business>& business = state_.currentBusiness();
  // Whether the supply crosses a state border is worked out from the business's GSTIN and state
  // and from the document. Without a business both are passed as empty strings.
  const bool interState = ReportEngine::placeOfSupply(business ? business->gstin.value_or(QString()) : QString(),
                                                      business ? business->state : QString(), d)
                              .interState;
  // The sheet's two buttons come back here through the guarded pointer, so print() and
  // sendWhatsApp() make their own rights checks.
  auto* sheet = new TransactionDetailsSheet(
      window(), d, interState, [self, d] { if (self) self->print(d); }, [self, d] { if (self) self->sendWhatsApp(d); });
  sheet->open();
}

void DashboardDocumentActions::sendWhatsApp(const Invoice& d) {
  const QString phone = d.partyPhone.value_or(QString());
  // Without a number there is no chat to open, so the user gets the ordinary share sheet. It asks
  // for the share right itself, which is why the check below comes later.
  if (phone.isEmpty()) {
    showShareSheet(d);
    return;
  }
  if (!allowed(d, QStringLiteral("share"), QStringLiteral("Share ") + what(d))) return;
  const QString text = mobile_dashboard::detailsWhatsAppMessage(d, state_.currentBusiness());
  if (hooks_.sendWhatsApp) hooks_.sendWhatsApp(text, phone);
}

void DashboardDocumentActions::shareAsPdf(const Invoice& d) {
  // Checked here too, because run() calls this directly without passing through the share sheet.
  if (!allowed(d, QStringLiteral("share"), QStringLiteral("Share ") + what(d))) return;
  const auto& company = state_.currentBusiness();
  if (!company) return;
  try {
    const private_share_folder::Shared shared =
        documents_->hooks().shareInvoice(*company, d, state_.selectedPrintTheme());
    // By now the sharing call has returned; a hidden page only loses the notice.
    if (page_ && page_->isVisible()) showShareNotice(page_, shared, PdfInvoiceService::shareMessage(d, shared));
  } catch (const std::exception& e) {
    message(QStringLiteral("Could not share invoice: ") + errorText(e), MessageKind::Error);
  }
}

// Makes the invoice PDF in memory, renders a page of it, encodes that as PNG and hands the file to
// the share folder. True means that all steps went through.
bool DashboardDocumentActions::shareAsImage(const Invoice& d) {
  if (!allowed(d, QStringLiteral("share"), QStringLiteral("Share ") + what(d))) return false;
  const auto& company = state_.currentBusiness();
  if (!company) return false;
  try {
    const QByteArray pdf = PdfInvoiceService::generateTaxInvoicePdf(*company, d, state_.selectedPrintTheme());
    auto* printing = platformRegistry().get<PrintingPlugin>(QString::fromLatin1(channels::kPrinting));
    // The plugin comes from a registry and may be absent. Throwing leads to the catch below, so
    // the user sees the reason in the same message as for other failures.
    if (!printing) throw std::runtime_error("page rendering is not available");
    // Page numbers start at 0, so this is the first page.
    const std::optional<QImage> page = printing->renderPage(pdf, 0, 200);
    if (!page || page->isNull()) return false;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!page->save(&buffer, "PNG")) throw std::runtime_error("the page could not be written as PNG");
    const QString name = mobile_dashboard::invoiceImageName(d.invoiceNumber);
    const private_share_folder::Shared shared =
        private_share_folder::shareFile(name, png, PdfInvoiceService::shareText(d));
    if (page_ && page_->isVisible()) showShareNotice(page_, shared, PdfInvoiceService::shareMessage(d, shared));
    return true;
  } catch (const std::exception& e) {
    message(QStringLiteral("Could not share image: ") + errorText(e), MessageKind::Error);
  }
  return false;
}

void DashboardDocumentActions::showActions(const Invoice& d) {
  if (!window()) return;
  QPointer<DashboardDocumentActions> self(this);
  // The sheet only reports the chosen word; the document travels in the capture, so the action
  // applies to the one the menu was opened for.
  auto* sheet = new TransactionActionsSheet(window(), d, [self, d](const QString& value) {
    if (self) self->run(value, d);
  });
  sheet->open();
}

// A word that matches none of the cases does nothing. Most cases leave the rights check to the
// method they call, but duplicate and return check here because they go straight to the editor.
void DashboardDocumentActions::run(const QString& value, const Invoice& d) {
  if (value == QLatin1String("details")) return showDetails(d);
  if (value == QLatin1String("pdf")) return shareAsPdf(d);
  if (value == QLatin1String("history")) return showPaymentHistory(d);
  if (value == QLatin1String("challan")) return printDeliveryChallan(d);
  if (value == QLatin1String("edit")) return edit(d);
  if (value == QLatin1String("cancel")) return confirmCancel(d);
  if (value == QLatin1String("delete")) return confirmDelete(d);
  if (value == QLatin1String("duplicate")) {
    const EditorTarget target = party_documents::editorFor(d.type);
    const bool copies = d.type == InvoiceType::sale || d.type == InvoiceType::purchase ||
                        d.type == InvoiceType::paymentIn || d.type == InvoiceType::paymentOut;
    if (!copies) {
      message(QStringLiteral("Duplicate not supported for this transaction type."), MessageKind::Info, 4000);
      return;
    }
    // A copy is a new document, so the "create" right is needed and not "edit".
    if (!allowed(d, QStringLiteral("create"), QStringLiteral("Create ") + what(d))) return;
    documents_->openIn(target, d, true);
    return;
  }
  if (value == QLatin1String("return")) {
    const bool sale = d.type == InvoiceType::sale;
    const InvoiceType kind = sale ? InvoiceType::saleReturn : InvoiceType::purchaseReturn;
    // The right is that of the return to be made, not of the document it starts from. allowed()
    // would look up the module of the original, so the check is written out: a sale needs the
    // right to create a sale return.
    if (!state_.canAccess(rightsModuleFor(kind), QStringLiteral("create"))) {
      if (hooks_.deny) hooks_.deny(sale ? QStringLiteral("Create Credit Note") : QStringLiteral("Create Debit Note"));
      return;
    }
    const EditorTarget target = sale ? EditorTarget{Editor::sale, QStringLiteral("Sale Return / Credit Note")}
                                     : EditorTarget{Editor::purchase, QStringLiteral("Purchase Return")};
    // The original goes in as the source with the same flag as a duplicate, and the target's label
    // names the editor as a return.
    documents_->openIn(target, d, true);
  }
}

void DashboardDocumentActions::edit(const Invoice& d) {
  // A cancelled document is never edited: saving it would reverse its postings again.
  if (d.isCancelled) return;
  // Two lookups are combined: the party pages' editor wins, and the item pages' editor is used
  // when the first has none. A non-empty label marks that the second one knows the kind.
  const item_documents::Editor own = item_documents::editorFor(d.type);
  EditorTarget target = party_documents::editorFor(d.type);
  if (target.editor == Editor::none && !own.label.isEmpty())
    target = {own.purchase ? Editor::purchase : Editor::sale, own.label};
  // Neither lookup has an editor, so the details are shown. This needs no edit right and therefore
  // comes before the check.
  if (target.editor == Editor::none) {
    showDetails(d);
    return;
  }
  if (!allowed(d, QStringLiteral("edit"), QStringLiteral("Edit ") + what(d))) return;
  documents_->openIn(target, d, false);
}

void DashboardDocumentActions::printDeliveryChallan(const Invoice& d) {
  if (!allowed(d, QStringLiteral("share"), QStringLiteral("Print Delivery Challan"))) return;
  try {
    // Unlike print(), this goes on without a current business and uses placeholder details
    // instead.
    const Business company = state_.currentBusiness().value_or(mobile_dashboard::placeholderCompany());
    const QByteArray pdf = PdfInvoiceService::generateDeliveryChallanPdf(company, d);
    auto* printing = platformRegistry().get<PrintingPlugin>(QString::fromLatin1(channels::kPrinting));
    if (!printing) throw std::runtime_error("printing is not available");
    // A failure reported by the plugin becomes an exception, so it reaches the user through the
    // same catch as a failed PDF.
    throwIfFailed(printing->printPdf(pdf, QStringLiteral("Delivery_Challan_") + d.invoiceNumber + QStringLiteral(".pdf")));
  } catch (const std::exception& e) {
    message(QStringLiteral("Failed to generate Delivery Challan: ") + errorText(e), MessageKind::Error);
  }
}

// The steps run from cheap to final: state and right, the question, the PIN, and only then the
// change. A refusal at any of them leaves the document as it was.
void DashboardDocumentActions::confirmCancel(const Invoice& d) {
  if (d.isCancelled) return;
  // Cancelling asks for the "delete" right; only the refusal text differs from that of deletion.
  if (!allowed(d, QStringLiteral("delete"), QStringLiteral("Cancel ") + what(d))) return;
  PartyDocumentHooks::Question q;
  q.title = QStringLiteral("Cancel Document");
  q.text = QStringLiteral("Are you sure you want to cancel ") + d.invoiceNumber + QLatin1Char('?');
  q.notice = QStringLiteral(
      "• Document number is retained for GST compliance.\n• Inventory stock will be automatically restored.\n• Party "
      "balance / dues will be reversed.\n• Document will be marked as CANCELLED.");
  q.keepLabel = QStringLiteral("Keep Document");
  q.confirmLabel = QStringLiteral("Confirm Cancel");
  q.colour = theme::kWarning;
  q.symbol = Symbol::block;
  // A document without an id was never stored and cannot be cancelled. The test also makes the
  // dereference below valid.
  if (!documents_->hooks().confirm(window(), q) || !d.id) return;
  if (!requirePin(window(), state_, PinAction::cancelDocument)) return;
  try {
    state_.cancelInvoice(*d.id);
  } catch (const std::exception& e) {
    debugLog("Dashboard cancel failed: ", e);
    message(QStringLiteral("Could not cancel ") + d.invoiceNumber + QStringLiteral(": ") + errorText(e), MessageKind::Error);
    // Leaving here keeps the success message from following the error.
    return;
  }
  message(d.invoiceNumber + QStringLiteral(" cancelled successfully."), MessageKind::Success);
}

// Follows the same order as confirmCancel(), but a cancelled document is not turned away, so it
// can still be deleted.
void DashboardDocumentActions::confirmDelete(const Invoice& d) {
  if (!allowed(d, QStringLiteral("delete"), QStringLiteral("Delete ") + what(d))) return;
  PartyDocumentHooks::Question q;
  q.title = QStringLiteral("Delete ") + mobile_dashboard::deleteName(d.type);
  q.text = QStringLiteral("Are you sure you want to delete ") + d.invoiceNumber + QLatin1Char('?');
  q.keepLabel = QStringLiteral("Cancel");
  q.confirmLabel = QStringLiteral("Delete");
  q.colour = theme::kDanger;
  q.symbol = Symbol::trash;
  // As with cancelling, the id must exist before it is dereferenced, and the PIN is asked for only
  // after a yes.
  if (!documents_->hooks().confirm(window(), q) || !d.id) return;
  if (!requirePin(window(), state_, PinAction::deleteDocument)) return;
  try {
    state_.deleteInvoice(*d.id);
  } catch (const std::exception& e) {
    // The failure goes both to the log and to the page, since the page may be hidden and drop its
    // message.
    debugLog("Dashboard delete failed: ", e);
    message(QStringLiteral("Could not delete ") + d.invoiceNumber + QStringLiteral(": ") + errorText(e), MessageKind::Error);
  }
}

void DashboardDocumentActions::showPaymentHistory(const Invoice& d) {
  // Needs only a window: viewing the payments asks for no right here.
  if (!window()) return;
  (new PaymentHistorySheet(window(), d))->open();
}

}  // namespace zelk

#include "moc_dashboard_document_actions.cpp"
