/*
 * Turns a choice made on a party's document into an editor, a dialog, a PDF or a WhatsApp message.
 * The free functions in party_documents work from the document alone: which menu entries it gets,
 * which right each entry needs and which editor it opens in. PartyDocumentActions carries the
 * choice out. Control goes from buildMenu through a queued call to run, which consults rightFor
 * and then picks a handler by the entry's value string, so that string has to match in
 * menuEntries, rightFor and run. Editors, previews, downloads and questions go through hooks_, and
 * the state is changed directly only for cancelling and deleting.
 */
#include "screens/parties/party_document_actions.h"

#include "core/billing/document_editors.h"
#include "models/shown_date.h"
#include "core/utils/debug_log.h"
#include "models/document_rights.h"
#include "models/document_status.h"
#include "providers/app_provider.h"
#include "screens/parties/party_document_details_dialog.h"
#include "screens/shared/require_pin.h"
#include "services/pdf_invoice_service.h"
#include "services/whatsapp_service.h"
#include "utils/money_format.h"
#include "widgets/click_beside.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/invoice_print_preview_dialog.h"
#include "widgets/message_bar.h"
#include "widgets/share_notice.h"
#include "widgets/theme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zelk {

namespace party_documents {

// Selects the payment form of the menu and its tooltip. Expenses and job work are not payments
// here and get the invoice form.
bool isPayment(InvoiceType type) { return type == InvoiceType::paymentIn || type == InvoiceType::paymentOut; }

// An empty target means the type has no editor, and viewEdit then shows the read-only details
// instead. Payments, job work and expenses are settled in the switch, so the shared item-document
// lookup is never asked about them.
EditorTarget editorFor(InvoiceType type) {
  switch (type) {
    case InvoiceType::paymentIn: return {Editor::paymentIn, {}};
    case InvoiceType::paymentOut: return {Editor::paymentOut, {}};
    // Job work has a sale-side label, but the party pages show it read-only.
    case InvoiceType::jobWork:
    case InvoiceType::expense: return {};
    default: break;
  }
  // An empty label is how the shared lookup says that it has no editor for the type. A label that
  // is present travels on to the editor hook as the document's label.
  const item_documents::Editor editor = item_documents::editorFor(type);
  if (editor.label.isEmpty()) return {};
  return {editor.purchase ? Editor::purchase : Editor::sale, editor.label};
}

// Picks the editor for a copy, which need not be the editor of the original: an estimate, a
// proforma or a sale return is copied as a plain sale invoice, a purchase return as a purchase
// bill. A type that falls to the default cannot be duplicated, and openIn then does nothing.
EditorTarget duplicateFor(InvoiceType type) {
  switch (type) {
    case InvoiceType::sale:
    case InvoiceType::saleReturn:
    case InvoiceType::estimate:
    case InvoiceType::proforma: return {Editor::sale, QStringLiteral("Sale Invoice")};
    case InvoiceType::purchase:
    case InvoiceType::purchaseReturn: return {Editor::purchase, QStringLiteral("Purchase Bills")};
    case InvoiceType::paymentIn: return {Editor::paymentIn, {}};
    case InvoiceType::paymentOut: return {Editor::paymentOut, {}};
    default: return {};
  }
}

// Derived from duplicateFor rather than from a second table, so the right that is checked and the
// editor that opens cannot drift apart. For a sale return, duplicateFor gives Editor::sale, which
// gives InvoiceType::sale, so rightFor asks for the create right on sales.
std::optional<InvoiceType> duplicateKind(InvoiceType type) {
  switch (duplicateFor(type).editor) {
    case Editor::sale: return InvoiceType::sale;
    case Editor::purchase: return InvoiceType::purchase;
    case Editor::paymentIn: return InvoiceType::paymentIn;
    case Editor::paymentOut: return InvoiceType::paymentOut;
    case Editor::none: break;
  }
  return std::nullopt;
}

// The order here is the order on screen. Payments get a fixed list; for other documents the type,
// the cancelled flag and the balance decide. A sale with 500 due gets the cancel, challan, return
// and receive-payment entries; once it is cancelled, the cancel and receive-payment entries go
// while challan and return stay.
std::vector<MenuEntry> menuEntries(const Invoice& d) {
  // A default entry has an empty value, which is what buildMenu turns into a separator.
  const MenuEntry divider;
  if (isPayment(d.type)) {
    return {{"view_edit", "View/Edit", Symbol::document, {}},
            {"open_pdf", "Open PDF", Symbol::download, {}},
            {"preview", "Preview", Symbol::fullscreen, {}},
            {"print", "Print", Symbol::receipt, {}},
            divider,
            {"delete", "Delete", Symbol::trash, theme::kDanger},
            {"duplicate", "Duplicate", Symbol::copy, {}},
            {"history", "View History", Symbol::clock, {}},
            divider,
            {"share_whatsapp", "Share on WhatsApp", Symbol::chat, theme::kSuccess}};
  }
  std::vector<MenuEntry> entries{{"view_edit", "View/Edit", Symbol::document, {}}};
  // Left out once the document is cancelled, so the menu cannot cancel it twice.
  if (!d.isCancelled) entries.push_back({"cancel", "Cancel Invoice", Symbol::block, theme::kDanger});
  entries.push_back({"delete", "Delete", Symbol::trash, theme::kDanger});
  entries.push_back(divider);
  entries.push_back({"duplicate", "Duplicate", Symbol::copy, {}});
  entries.push_back({"open_pdf", "Open PDF", Symbol::download, {}});
  entries.push_back({"preview", "Preview", Symbol::fullscreen, {}});
  entries.push_back({"print", "Print", Symbol::receipt, {}});
  entries.push_back(divider);
  if (d.type == InvoiceType::sale)
    entries.push_back({"challan", "Preview As Delivery Challan", Symbol::box, {}});
  if (d.type == InvoiceType::sale || d.type == InvoiceType::purchase)
    entries.push_back({"return", "Convert To Return", Symbol::arrowLeft, {}});
  // Needs all three conditions: a sale with a balance of 0 or less has nothing left to receive,
  // and a cancelled one is not collected on.
  if (d.type == InvoiceType::sale && d.balanceDue > 0 && !d.isCancelled)
    entries.push_back({"receive_payment", "Receive Payment", Symbol::rupee, theme::kSuccess});
  entries.push_back({"history", "View History", Symbol::clock, {}});
  return entries;
}

QString menuTooltip(const Invoice& d) {
  return isPayment(d.type) ? QStringLiteral("Payment Actions") : QStringLiteral("Invoice Actions");
}

// Builds the text line by line; the empty strings become blank lines when joined. Any type other
// than a payment-out is worded as a receipt, and the amount is paidAmount, not the grand total.
// The fallback signature is used when businessName is unset, not when it is set but empty.
QString paymentShareMessage(const Invoice& p, const std::optional<QString>& businessName) {
  const QString kind = p.type == InvoiceType::paymentOut ? QStringLiteral("Payment-Out Voucher")
                                                         : QStringLiteral("Payment-In Receipt");
  const QStringList lines{QStringLiteral("Dear ") + p.partyName + QLatin1Char(','),
                          QString(),
                          QStringLiteral("We have recorded your ") + kind + QStringLiteral(" of ") +
                              formatRupees(p.paidAmount, u"₹") + QStringLiteral(" on ") + shownDate(p.date) +
                              QLatin1Char('.'),
                          QStringLiteral("Ref No: ") + p.invoiceNumber,
                          QString(),
                          QStringLiteral("Thank you,"),
                          businessName.value_or(QStringLiteral("Our Business"))};
  return lines.join(QLatin1Char('\n'));
}

// Label and value pairs in display order. showHistory also builds each value's object name from
// its label, so renaming a label renames that widget too.
std::vector<std::pair<QString, QString>> historyRows(const Invoice& d) {
  std::vector<std::pair<QString, QString>> rows{{"Transaction Type", invoiceTypeName(d.type).toUpper()},
                                                {"Document #", d.invoiceNumber},
                                                {"Party Name", d.partyName},
                                                {"Date", shownDate(d.date)},
                                                {"Grand Total", formatRupees(d.grandTotal)},
                                                {"Paid Amount", formatRupees(d.paidAmount)},
                                                {"Balance Due", formatRupees(d.balanceDue)},
                                                {"Payment Mode", paymentModeName(d.paymentMode).toUpper()},
                                                {"Status", documentStatusBadge(documentStatus(d))}};
  // The item count and the notes are appended only when there is something to show, so the fixed
  // rows keep their positions.
  if (!d.items.empty()) rows.emplace_back(QStringLiteral("Items Count"), QString::number(d.items.size()) + " items");
  if (d.notes && !d.notes->isEmpty()) rows.emplace_back(QStringLiteral("Notes"), *d.notes);
  return rows;
}

// Maps an entry's value to the module and action to check, plus the name used in the refusal
// message. No result means that run performs no check, not that the action is forbidden, so a new
// menu entry needs a line here to be guarded.
std::optional<Right> rightFor(const QString& value, const Invoice& d) {
  // Most entries are judged by the module of the document itself; those that create another
  // document use the module of what they create.
  const QString own = rightsModuleFor(d.type);
  if (value == QLatin1String("view_edit")) return Right{own, "edit", "Edit Invoice"};
  // Cancelling asks for the same right as deleting; only the wording of the refusal differs.
  if (value == QLatin1String("cancel")) return Right{own, "delete", "Cancel Invoice"};
  if (value == QLatin1String("delete")) return Right{own, "delete", "Delete Invoice"};
  if (value == QLatin1String("duplicate")) {
    // Copying needs the right to create the resulting kind: duplicating an estimate checks
    // "create" on the sale module, not on the estimate's. Without a resulting kind there is
    // nothing to check, and duplicate opens no editor either.
    if (const std::optional<InvoiceType> made = duplicateKind(d.type))
      return Right{rightsModuleFor(*made), "create", "Duplicate Invoice"};
    return std::nullopt;
  }
  if (value == QLatin1String("open_pdf")) return Right{own, "share", "Download Invoice"};
  if (value == QLatin1String("preview")) return Right{own, "share", "Preview Invoice"};
  if (value == QLatin1String("print")) return Right{own, "share", "Print Invoice"};
  if (value == QLatin1String("challan")) return Right{own, "share", "Preview Delivery Challan"};
  if (value == QLatin1String("share_whatsapp")) return Right{own, "share", "Share on WhatsApp"};
  if (value == QLatin1String("return")) {
    // Whatever is not a purchase counts as a sale here, which is enough because menuEntries offers
    // the return for those two types alone.
    const InvoiceType made = d.type == InvoiceType::purchase ? InvoiceType::purchaseReturn : InvoiceType::saleReturn;
    return Right{rightsModuleFor(made), "create",
                 made == InvoiceType::purchaseReturn ? "Create Debit Note" : "Create Credit Note"};
  }
  // The sale itself is not edited, so the right to create a payment-in is what counts.
  if (value == QLatin1String("receive_payment")) return Right{rightsModuleFor(InvoiceType::paymentIn), "create", "Create Payment-In"};
  if (value == QLatin1String("history")) return Right{own, "view", "View History"};
  return std::nullopt;
}

}  // namespace party_documents

using namespace party_documents;

namespace {

// A lone "-" counts as no number, as do blanks. The trimming serves the test only; callers go on
// with the text as stored.
bool hasPhone(const std::optional<QString>& phone) {
  return phone && !phone->trimmed().isEmpty() && phone->trimmed() != QLatin1String("-");
}

// The default for hooks_.confirm. It blocks until the user answers, and anything but accepting the
// dialog, such as closing it, counts as no.
bool askWithDialog(QWidget* parent, const PartyDocumentHooks::Question& q) {
  ConfirmationDialog dialog(parent, q.title, q.text, q.symbol, q.colour, q.confirmLabel);
  dialog.cancelButton()->setText(q.keepLabel);
  if (!q.notice.isEmpty()) {
    auto* notice = new QLabel(q.notice);
    notice->setObjectName(QStringLiteral("confirmationNotice"));
    notice->setTextFormat(Qt::PlainText);
    notice->setWordWrap(true);
    notice->setStyleSheet(QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 8px; padding: 8px;")
                              .arg(theme::tint(theme::kWarning, 0.1).name(), theme::kWarning.darker(130).name(),
                                   theme::tint(theme::kWarning, 0.4).name()));
    // The label was made without a parent; inserting it into the dialog's column hands it to the
    // dialog, which then deletes it.
    if (auto* column = qobject_cast<QVBoxLayout*>(dialog.layout())) column->insertWidget(2, notice);
  }
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

// The page is the QObject parent, so this object is destroyed with it. The hooks filled in below
// are later called without a test. The editor and payment hooks get no default, so each use of
// them has to check for an empty function first.
PartyDocumentActions::PartyDocumentActions(AppProvider& state, QWidget* page, Page kind, PartyDocumentHooks hooks)
    : QObject(page), state_(state), page_(page), kind_(kind), hooks_(std::move(hooks)) {
  // The default preview hook keeps this pointer, so the state has to outlive this object and any
  // copy of that hook.
  AppProvider* app = &state_;
  if (!hooks_.previewInvoice)
    hooks_.previewInvoice = [app](QWidget* context, const Business& b, const Invoice& d, const QString& theme) {
      InvoicePrintPreviewDialog::showOver(context, b, d, theme, app);
    };
  if (!hooks_.shareInvoice) hooks_.shareInvoice = PdfInvoiceService::shareInvoice;
  if (!hooks_.downloadInvoice) hooks_.downloadInvoice = PdfInvoiceService::downloadInvoice;
  if (!hooks_.sendDirectWhatsApp) hooks_.sendDirectWhatsApp = WhatsAppService::sendDirectWhatsApp;
  if (!hooks_.confirm) hooks_.confirm = askWithDialog;
}

// Drops the text when the page is gone or hidden, which matters for results that arrive late, such
// as the answer to a WhatsApp send.
void PartyDocumentActions::message(const QString& text, int kind) {
  if (page_ && page_->isVisible()) showMessageBar(page_, text, MessageKind(kind));
}

// Tells the user about a refusal itself, so a caller just returns on false. Unlike message, it
// does not require the page to be visible.
bool PartyDocumentActions::allowed(const QString& module, const QString& action, const QString& refused) {
  if (state_.canAccess(module, action)) return true;
  if (page_) showMessageBar(page_, accessDeniedMessage(refused), MessageKind::Error);
  return false;
}

// Uses the page's top-level window as parent, so the question belongs to the whole window and not
// to the page inside it.
bool PartyDocumentActions::ask(const PartyDocumentHooks::Question& question) {
  return hooks_.confirm(page_ ? page_->window() : nullptr, question);
}

// A linear search through the state's parties. The result is a copy, so it stays valid when the
// state changes its list; a missing id or an unknown party gives none.
std::optional<Party> PartyDocumentActions::partyById(std::optional<qint64> id) const {
  if (!id) return std::nullopt;
  for (const Party& p : state_.parties())
    if (p.id == id) return p;
  return std::nullopt;
}

// Builds the menu without showing it; the given parent owns it. Each action has its entry's value
// as object name and hands that same value to run.
QMenu* PartyDocumentActions::buildMenu(const Invoice& document, QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("partyDocument:menu"));
  menu->setToolTip(menuTooltip(document));
  QPointer<PartyDocumentActions> self(this);
  for (const MenuEntry& entry : menuEntries(document)) {
    if (entry.value.isEmpty()) {
      menu->addSeparator();
      continue;
    }
    // An entry without a colour of its own holds an invalid QColor and gets the muted text colour
    // for its icon.
    const QColor colour = entry.colour.isValid() ? entry.colour : theme::kMutedText;
    QAction* action = menu->addAction(symbolIcon(entry.symbol, colour, 16), entry.label);
    action->setObjectName(entry.value);
    const QString value = entry.value;
    // The action may fire long after the caller's reference has ended, so it holds its own copy.
    // It therefore works on the document as it was when the menu was built, not as the state holds
    // it at the click.
    const Invoice copy = document;
    // Queued: the menu closes before a dialog or page opens over it.
    connect(action, &QAction::triggered, this, [self, value, copy] {
      // With this object as the receiver, Qt discards the pending call if the object is destroyed
      // before the event loop reaches it.
      QMetaObject::invokeMethod(self, [self, value, copy] {
        if (self) self->run(value, copy);
      }, Qt::QueuedConnection);
    });
  }
  return menu;
}

// Checks the right before anything opens; on a refusal, allowed has already shown the message. The
// handlers called below contain no rights check of their own, so code that calls one directly has
// to check first. "preview" and "print" differ only in their refusal text and share a handler. A
// value that matches no branch does nothing.
void PartyDocumentActions::run(const QString& value, const Invoice& d) {
  if (const std::optional<Right> right = rightFor(value, d); right && !allowed(right->module, right->action, right->refused))
    return;
  if (value == QLatin1String("view_edit")) viewEdit(d);
  else if (value == QLatin1String("cancel")) confirmCancel(d);
  else if (value == QLatin1String("delete")) confirmDelete(d);
  else if (value == QLatin1String("duplicate")) duplicate(d);
  else if (value == QLatin1String("open_pdf")) openPdf(d);
  else if (value == QLatin1String("preview") || value == QLatin1String("print")) preview(d);
  else if (value == QLatin1String("share_whatsapp")) sharePaymentWhatsApp(d);
  else if (value == QLatin1String("challan")) previewAsDeliveryChallan(d);
  else if (value == QLatin1String("return")) convertToReturn(d);
  else if (value == QLatin1String("receive_payment")) receivePayment(d);
  else if (value == QLatin1String("history")) showHistory(d);
}

// Opens the document itself for editing, not a copy. Types without an editor do nothing here;
// viewEdit is the call that falls back to the details.
void PartyDocumentActions::openEditor(const Invoice& d) { openIn(editorFor(d.type), d, false); }

// The one place where an editor target becomes a hook call. asCopy tells the editor to save a new
// document instead of changing d. The document passed on keeps its own type, so for a duplicated
// estimate it is the label "Sale Invoice" that names the new kind. An empty hook makes the call do
// nothing.
void PartyDocumentActions::openIn(const EditorTarget& target, const Invoice& d, bool asCopy) {
  switch (target.editor) {
    case Editor::sale:
      if (hooks_.openSaleEditor) {
        SaleEditorInputs inputs;
        inputs.documentLabel = target.label;
        inputs.invoice = d;
        inputs.saveAsNew = asCopy;
        hooks_.openSaleEditor(std::move(inputs));
      }
      return;
    case Editor::purchase:
      if (hooks_.openPurchaseEditor) hooks_.openPurchaseEditor(target.label, d, asCopy);
      return;
    case Editor::paymentIn:
      // The first argument is a party to start from. It stays empty because the document is given;
      // receivePayment does it the other way round.
      if (hooks_.openPaymentIn) hooks_.openPaymentIn(std::nullopt, d, asCopy);
      return;
    case Editor::paymentOut:
      if (hooks_.openPaymentOut) hooks_.openPaymentOut(std::nullopt, d, asCopy);
      return;
    case Editor::none: return;
  }
}

// Job work and expenses, for example, have no editor target and so open the read-only dialog.
void PartyDocumentActions::viewEdit(const Invoice& d) {
  if (editorFor(d.type).editor == Editor::none) {
    showDetails(d);
    return;
  }
  openEditor(d);
}

void PartyDocumentActions::confirmCancel(const Invoice& d) {
  // The fields are title, text, notice, keep label, confirm label, colour and symbol. The empty
  // third one means that no notice panel is added to the dialog.
  const bool yes = ask({QStringLiteral("Cancel Invoice"),
                        QStringLiteral("Are you sure you want to cancel invoice \"") + d.invoiceNumber +
                            QStringLiteral("\"? This will mark it cancelled and restore balances."),
                        {}, QStringLiteral("No, Keep"), QStringLiteral("Yes, Cancel"), theme::kDanger, Symbol::block});
  // The order matters: the PIN is asked for last, after a yes and only for a document that has an
  // id. A document without an id ends here silently.
  if (!yes || !d.id || !requirePin(page_ ? page_->window() : nullptr, state_, PinAction::cancelDocument)) return;
  // The state reports failure by throwing. The return in the handler keeps the closing message
  // from following a failed attempt.
  try {
    state_.cancelInvoice(*d.id);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error cancelling invoice: "), error);
    message(QStringLiteral("Failed to cancel invoice: ") + QString::fromUtf8(error.what()), int(MessageKind::Error));
    return;
  }
  message(QStringLiteral("Invoice ") + d.invoiceNumber + QStringLiteral(" has been cancelled."), int(MessageKind::Error));
}

// Follows the same steps as confirmCancel, but removes the document instead of marking it, and
// asks for the PIN under its own action.
void PartyDocumentActions::confirmDelete(const Invoice& d) {
  const bool yes = ask({QStringLiteral("Delete Invoice"),
                        QStringLiteral("Are you sure you want to permanently delete \"") + d.invoiceNumber +
                            QStringLiteral("\"? This action cannot be undone."),
                        {}, QStringLiteral("Cancel"), QStringLiteral("Delete Permanently"), theme::kDanger, Symbol::trash});
  if (!yes || !d.id || !requirePin(page_ ? page_->window() : nullptr, state_, PinAction::deleteDocument)) return;
  try {
    state_.deleteInvoice(*d.id);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error deleting invoice: "), error);
    message(QStringLiteral("Failed to delete invoice: ") + QString::fromUtf8(error.what()), int(MessageKind::Error));
    return;
  }
  message(QStringLiteral("Invoice ") + d.invoiceNumber + QStringLiteral(" permanently deleted."), int(MessageKind::Error));
}

// Opens an editor filled from d and saves nothing itself.
void PartyDocumentActions::duplicate(const Invoice& d) { openIn(duplicateFor(d.type), d, true); }

// Does nothing, without a message, when no business is open, because the PDF is made from the
// business as well as the document.
void PartyDocumentActions::openPdf(const Invoice& d) {
  const std::optional<Business>& business = state_.currentBusiness();
  if (!business) return;
  try {
    hooks_.downloadInvoice(*business, d, state_.selectedPrintTheme());
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Party document PDF failed: "), error);
    message(QStringLiteral("Failed to download PDF: ") + QString::fromUtf8(error.what()), int(MessageKind::Error));
    return;
  }
  message(QStringLiteral("PDF downloaded: ") + d.invoiceNumber, int(MessageKind::Success));
}

// Serves the preview and print entries and also the delivery challan, which arrives here as a copy
// with its type changed.
void PartyDocumentActions::preview(const Invoice& d) {
  const std::optional<Business>& business = state_.currentBusiness();
  if (!business) return;
  try {
    hooks_.previewInvoice(page_, *business, d, state_.selectedPrintTheme());
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Party document preview failed: "), error);
    message(QStringLiteral("Failed to open the preview: ") + QString::fromUtf8(error.what()), int(MessageKind::Error));
  }
}

void PartyDocumentActions::shareDocument(const Invoice& d) {
  const std::optional<Business>& business = state_.currentBusiness();
  if (!business) return;
  try {
    const private_share_folder::Shared shared = hooks_.shareInvoice(*business, d, state_.selectedPrintTheme());
    // The notice does not go through message, so the test for a living, visible page is repeated
    // here.
    if (page_ && page_->isVisible()) showShareNotice(page_, shared, PdfInvoiceService::shareMessage(d, shared));
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Party document share failed: "), error);
    message(QStringLiteral("Failed to share invoice: ") + QString::fromUtf8(error.what()), int(MessageKind::Error));
  }
}

// A number set on the document wins over that of the page's party. With neither, the phone is
// passed on empty.
void PartyDocumentActions::sharePaymentWhatsApp(const Invoice& d) {
  QString phone;
  if (d.partyPhone) {
    phone = *d.partyPhone;
  } else if (partySource_) {
    if (const std::optional<Party> selected = partySource_()) phone = selected->phone;
  }
  std::optional<QString> businessName;
  // Without an open business the name stays unset, and the message is signed "Our Business".
  if (state_.currentBusiness()) businessName = state_.currentBusiness()->name;
  // Whether the link opened is the messaging service's to log; nothing shows here.
  hooks_.sendDirectWhatsApp(paymentShareMessage(d, businessName), phone);
}

// Changes the type on a copy, so the sale itself is untouched and nothing is stored. The number,
// items and amounts stay those of the sale.
void PartyDocumentActions::previewAsDeliveryChallan(const Invoice& d) {
  Invoice challan = d;
  challan.type = InvoiceType::deliveryChallan;
  preview(challan);
}

// Unlike duplicate, this changes the type of the copy before handing it over. The copy still
// carries the id and number of the original, so the save-as-new flag is what tells the editor not
// to overwrite it. Types other than sale and purchase do nothing.
void PartyDocumentActions::convertToReturn(const Invoice& d) {
  Invoice copy = d;
  if (d.type == InvoiceType::sale) {
    if (!hooks_.openSaleEditor) return;
    copy.type = InvoiceType::saleReturn;
    SaleEditorInputs inputs;
    inputs.documentLabel = QStringLiteral("Sale Return / Credit Note");
    inputs.invoice = std::move(copy);
    inputs.saveAsNew = true;
    hooks_.openSaleEditor(std::move(inputs));
  } else if (d.type == InvoiceType::purchase) {
    if (!hooks_.openPurchaseEditor) return;
    copy.type = InvoiceType::purchaseReturn;
    hooks_.openPurchaseEditor(QStringLiteral("Purchase Return"), std::move(copy), true);
  }
}

// Prefers the party supplied by the page and falls back to the one the document refers to. The
// editor gets that party but not the document, and the party may be empty if neither source knows
// it.
void PartyDocumentActions::receivePayment(const Invoice& d) {
  std::optional<Party> customer = partySource_ ? partySource_() : std::nullopt;
  if (!customer) customer = partyById(d.partyId);
  if (hooks_.openPaymentIn) hooks_.openPaymentIn(customer, std::nullopt, false);
}

// Lists the fields of the document as they stand in d; it reads no log of earlier changes.
void PartyDocumentActions::showHistory(const Invoice& d) {
  auto* dialog = new QDialog(page_ ? page_->window() : nullptr);
  dialog->setObjectName(QStringLiteral("partyDocument:history"));
  // The dialog outlives this function, because open returns at once, so it lives on the heap and
  // deletes itself when closed.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("Transaction History"));
  auto* column = new QVBoxLayout(dialog);
  auto* head = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(Symbol::clock, theme::kPrimary, 22, dialog->devicePixelRatioF()));
  auto* title = new QLabel(QStringLiteral("Transaction History"));
  theme::setRole(title, "heading");
  head->addWidget(icon);
  head->addWidget(title, 1);
  column->addLayout(head);
  auto* scroll = new QScrollArea;
  // Lets the body follow the width of the scroll area, so long values wrap instead of widening it.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  auto* rows = new QVBoxLayout(body);
  for (const auto& [label, value] : historyRows(d)) {
    auto* row = new QHBoxLayout;
    auto* left = new QLabel(label);
    left->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kMutedText.name()));
    auto* right = new QLabel(value);
    right->setObjectName(QStringLiteral("history:") + label);
    // Names and notes are free text; plain format keeps Qt from reading markup in them.
    right->setTextFormat(Qt::PlainText);
    right->setWordWrap(true);
    right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(theme::kText.name()));
    row->addWidget(left);
    row->addWidget(right, 1);
    rows->addLayout(row);
  }
  // Takes up the spare height, so a short list stays at the top instead of spreading out.
  rows->addStretch(1);
  scroll->setWidget(body);
  column->addWidget(scroll, 1);
  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("history:close"));
  connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
  column->addWidget(close, 0, Qt::AlignRight);
  dialog->resize(440, 420);
  dialog->open();
}

// Makes the same state call behind the same PIN action as confirmCancel, but spells out the
// consequences in a notice and speaks of a transaction.
void PartyDocumentActions::confirmCancelFromParty(const Invoice& d) {
  const bool yes = ask({QStringLiteral("Cancel Transaction"),
                        QStringLiteral("Are you sure you want to cancel ") + d.invoiceNumber + QLatin1Char('?'),
                        QStringLiteral("• Document number is retained for audit records.\n"
                                       "• Inventory stock will be restored.\n"
                                       "• Party balance / dues will be reversed.\n"
                                       "• Transaction will be marked as CANCELLED."),
                        QStringLiteral("Keep Transaction"), QStringLiteral("Confirm Cancel"), theme::kWarning,
                        Symbol::block});
  if (!yes || !d.id || !requirePin(page_ ? page_->window() : nullptr, state_, PinAction::cancelDocument)) return;
  try {
    state_.cancelInvoice(*d.id);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error cancelling invoice: "), error);
    message(QStringLiteral("Failed to cancel transaction: ") + QString::fromUtf8(error.what()), int(MessageKind::Error));
    return;
  }
  message(QStringLiteral("Transaction ") + d.invoiceNumber + QStringLiteral(" cancelled. Stock and party balance restored."),
          int(MessageKind::Success));
}

// The party comes from the page when it supplies one; otherwise the dialog is opened without it.
void PartyDocumentActions::showDetails(const Invoice& d) {
  std::optional<Party> party = partySource_ ? partySource_() : std::nullopt;
  auto* dialog = new PartyDocumentDetailsDialog(*this, state_, d, std::move(party), page_ ? page_->window() : nullptr);
  openClosingBeside(dialog);
}

// Settles the number first, then the business, and tells the user which one stopped the send. The
// outcome of a send that starts is reported through the told callback.
void PartyDocumentActions::sendInvoiceNotice(const Invoice& d) {
  QString phone;
  // Uses the stricter hasPhone test, so a document that stores "-" falls through to the number of
  // the page's party.
  if (hasPhone(d.partyPhone)) {
    phone = *d.partyPhone;
  } else if (partySource_) {
    if (const std::optional<Party> party = partySource_(); party && hasPhone(party->phone)) phone = party->phone;
  }
  const QString party = d.partyName.trimmed().isEmpty() ? QStringLiteral("this party") : d.partyName.trimmed();
  if (phone.isEmpty()) {
    message(QStringLiteral("No phone number is saved for ") + party + QStringLiteral(": nothing was sent on WhatsApp."),
            int(MessageKind::Blocking));
    return;
  }
  const std::optional<Business>& business = state_.currentBusiness();
  if (!business) {
    message(QStringLiteral("No business profile is open: nothing was sent on WhatsApp."), int(MessageKind::Blocking));
    return;
  }
  // The Cloud API answers after this returns, possibly once the page is gone.
  QPointer<PartyDocumentActions> self(this);
  // Held by value for the callback, since d is a reference that may have ended by the time the
  // answer comes.
  const QString number = d.invoiceNumber;
  auto told = [self, number, party](const WhatsAppDispatchResult& r) {
    if (!self) return;
    using Skip = WhatsAppDispatchResult::Skip;
    const QString none = QStringLiteral(": nothing was sent on WhatsApp.");
    if (r.party == WhatsAppSendOutcome::sent) {
      self->message(QStringLiteral("✓ %1 sent to %2 on WhatsApp.").arg(number, party), int(MessageKind::Success));
    } else if (r.party == WhatsAppSendOutcome::failed) {
      // The causes are tested in order: a missing Cloud API setup is named first, then a WhatsApp
      // that would not open on the personal route, and what remains is reported as a refused
      // message.
      self->message(!r.cloudApiConfigured ? QStringLiteral("The WhatsApp Cloud API is not set up: ") + number +
                                                QStringLiteral(" was not sent.")
                    : r.personalRoute     ? QStringLiteral("WhatsApp could not be opened: ") + number +
                                            QStringLiteral(" was not sent.")
                                          : QStringLiteral("WhatsApp did not accept the message: ") + number +
                                                QStringLiteral(" was not sent."),
                    int(MessageKind::Error));
    } else if (r.partySkip == Skip::autoSendOff) {
      // Skipped sends are worded as settings or number problems, not as errors. A skip reason
      // without a branch here shows nothing.
      self->message(QStringLiteral("Automatic WhatsApp sending of sales is off (Settings, Transaction Message)") + none,
                    int(MessageKind::Info));
    } else if (r.partySkip == Skip::partyMessagesOff) {
      self->message(QStringLiteral("\"Send Message to Party\" is off in the message settings") + none,
                    int(MessageKind::Info));
    } else if (r.partySkip == Skip::shortNumber) {
      self->message(QStringLiteral("The phone number of ") + party + QStringLiteral(" has fewer than 10 digits") + none,
                    int(MessageKind::Blocking));
    }
  };
  // Catches what is thrown while the send is being started; an outcome delivered later reaches the
  // user through told instead.
  try {
    // deps is a local copy, so replacing its transport with the hook's affects this send and
    // leaves the state's own service as it was.
    WhatsAppService::Dependencies deps = WhatsAppService::forState(state_).dependencies();
    deps.transport = hooks_.whatsapp;
    WhatsAppService(deps).sendInvoiceNotification(business->name, d.invoiceNumber, d.partyName, phone, d.balanceDue,
                                                  d.grandTotal, QString(), {}, {}, told);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("WhatsApp invoice notice failed: "), error);
    message(QStringLiteral("Could not send %1 on WhatsApp: %2").arg(number, QString::fromUtf8(error.what())),
            int(MessageKind::Error));
  }
}

}  // namespace zelk

#include "moc_party_document_actions.cpp"
