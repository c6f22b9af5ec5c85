/*
 * Builds the modal details dialog of one party document, in one of two variants chosen by the page
 * that opened it. The constructor lays out everything once: a title row, a scrolling body with
 * party, items and amounts, and a button row. The dialog changes no document itself; its buttons
 * check the user's right and then call the page's PartyDocumentActions. Most of them close the
 * dialog first and queue the action, so that it runs over the page, while the detail page's print
 * and WhatsApp buttons leave the dialog open.
 */
#include "screens/parties/party_document_details_dialog.h"

#include "models/document_rights.h"
#include "providers/app_provider.h"
#include "screens/billing_shared/document_extras_view.h"
#include "screens/parties/party_detail_rows.h"
#include "screens/parties/party_document_actions.h"
#include "screens/parties/party_ledger_model.h"
#include "services/party_ledger.h"
#include "utils/money_format.h"
#include "widgets/dialog_keys.h"
#include "widgets/plain_label.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zelk {

namespace {

QFrame* divider() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kBorder.name()));
  return line;
}

// Makes a filled or an outlined button. The icon follows the text colour: white on a filled
// button, the given colour on an outlined one, whose border is the theme's neutral one. It has no
// parent until the caller adds it to a layout.
QPushButton* button(const QString& text, const QString& objectName, Symbol symbol, const QColor& colour, bool outlined) {
  auto* b = new QPushButton(symbolIcon(symbol, outlined ? colour : QColor(Qt::white), 16), text);
  b->setObjectName(objectName);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(outlined ? QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2;"
                                             " border-radius: 8px; padding: 6px 12px; font-weight: 600; }")
                                  .arg(colour.name(), theme::kBorder.name())
                            : QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                                             " padding: 6px 12px; font-weight: 700; }")
                                  .arg(colour.name()));
  return b;
}

}  // namespace

// Fills the whole dialog from the document as it is now; nothing here refreshes it later. The
// actions object and the app state are kept by reference, and detailPage_ is fixed here because
// nearly every later choice between the two variants depends on it.
PartyDocumentDetailsDialog::PartyDocumentDetailsDialog(PartyDocumentActions& actions, AppProvider& state,
                                                       const Invoice& document, std::optional<Party> pageParty,
                                                       QWidget* parent)
    : QDialog(parent),
      actions_(actions),
      state_(state),
      document_(document),
      pageParty_(std::move(pageParty)),
      detailPage_(actions.pageKind() == PartyDocumentActions::Page::detail) {
  setObjectName(QStringLiteral("partyDocument:details"));
  // The dialog deletes itself once closed, by accept() and reject() too, so it must be created
  // with new and not be used after closing.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(true);
  const Invoice& d = document_;
  const bool payment = party_documents::isPayment(d.type);
  setWindowTitle(d.invoiceNumber);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(18, 14, 18, 14);

  // Title row.
  auto* title = new QHBoxLayout;
  // The detail page shows a tinted icon and puts the kind into the heading; the parties page shows
  // the kind as a badge, and its heading is the number alone.
  if (detailPage_) {
    const QColor tint = party_detail::kindColour(d.type);
    auto* icon = new QLabel;
    icon->setFixedSize(32, 32);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(symbolPixmap(Symbol::receipt, tint, 18, devicePixelRatioF()));
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(theme::tint(tint, 0.15).name()));
    title->addWidget(icon);
  } else {
    const QColor kind = ledgerKindColour(d.type);
    auto* badge = plainLabel(party_ledger::kindName(d.type), QStringLiteral("details:kind"));
    badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 6px; padding: 2px 8px; font-size: 11px;"
                                        " font-weight: 700;")
                             .arg(theme::tint(kind, 0.14).name(), kind.name()));
    title->addWidget(badge);
  }
  const QString heading = detailPage_ ? party_detail::typeName(d.type) + QStringLiteral(" #") + d.invoiceNumber
                                      : d.invoiceNumber;
  auto* number = plainLabel(QString(), QStringLiteral("details:title"));
  number->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 15px;"));
  number->setText(number->fontMetrics().elidedText(heading, Qt::ElideRight, 300));
  // The label is cut at 300 pixels, so the tooltip carries the full heading.
  number->setToolTip(heading);
  title->addWidget(number, 1);
  if (!detailPage_) {
    auto* menuButton = symbolButton(Symbol::dots, party_documents::menuTooltip(d), QStringLiteral("details:menu"), 18);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    // The entries are built once, here, from the document as the dialog opened with it, not each
    // time the menu pops up.
    QMenu* menu = actions_.buildMenu(d, menuButton);
    // The pages an entry opens fill the main window, which this dialog would keep covering;
    // the dialogs it opens stack over it instead.
    connect(menu, &QMenu::triggered, this, [this](QAction* action) {
      // Compared with the object names of the menu's actions, so these strings must stay equal to
      // the entry values.
      static const QStringList pages{"duplicate", "return", "receive_payment"};
      // Editing closes the dialog only if the kind has an editor. A sale has one; an expense has
      // none, so "view_edit" leaves this dialog open.
      const bool editorPage = action->objectName() == QLatin1String("view_edit") &&
                              party_documents::editorFor(document_.type).editor != party_documents::Editor::none;
      if (editorPage || pages.contains(action->objectName())) accept();
    });
    menuButton->setMenu(menu);
    title->addWidget(menuButton);
  }
  auto* close = symbolButton(Symbol::close, QStringLiteral("Close"), QStringLiteral("details:closeIcon"), 18);
  connect(close, &QToolButton::clicked, this, &QDialog::reject);
  title->addWidget(close);
  column->addLayout(title);

  if (detailPage_ && d.isCancelled) {
    auto* notice = plainLabel(QStringLiteral("⊘  This transaction is CANCELLED. Balance and stock are restored."),
                         QStringLiteral("details:cancelled"));
    notice->setWordWrap(true);
    notice->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 8px; font-weight: 600;")
                              .arg(theme::tint(theme::kDanger, 0.1).name(), theme::kDanger.name()));
    column->addWidget(notice);
  }

  // Only the body scrolls. The title row, the cancelled notice and the buttons are added to the
  // outer column, so they stay in view however many items there are.
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  auto* rows = new QVBoxLayout(body);
  rows->setContentsMargins(0, 0, 4, 0);
  rows->addWidget(divider());
  auto* partyRow = new QHBoxLayout;
  auto* partyName = plainLabel(QString(), QStringLiteral("details:party"));
  partyName->setStyleSheet(QStringLiteral("font-weight: 700;"));
  partyName->setText(partyName->fontMetrics().elidedText(QStringLiteral("Party: ") + d.partyName, Qt::ElideRight, 280));
  auto* date = plainLabel(detailPage_ ? party_detail::displayDate(d.date) : party_ledger::displayDate(d.date),
                     QStringLiteral("details:date"));
  theme::setRole(date, "muted");
  partyRow->addWidget(partyName, 1);
  partyRow->addWidget(date);
  rows->addLayout(partyRow);
  // A missing phone and an empty one are treated alike: no row. The same goes for the GSTIN below.
  if (d.partyPhone && !d.partyPhone->isEmpty()) rows->addWidget(plainLabel(QStringLiteral("Phone: ") + *d.partyPhone, QStringLiteral("details:phone")));
  if (d.partyGstin && !d.partyGstin->isEmpty()) rows->addWidget(plainLabel(QStringLiteral("GSTIN: ") + *d.partyGstin, QStringLiteral("details:gstin")));

  if (!d.items.empty()) {
    auto* band = new QFrame;
    band->setStyleSheet(QStringLiteral("QFrame { background: %1; border-radius: 6px; }").arg(theme::kBackground.name()));
    auto* grid = new QGridLayout(band);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setColumnStretch(0, 1);
    const char* heads[] = {"ITEM / PRODUCT", "QTY", "TOTAL"};
    for (int c = 0; c < 3; ++c) {
      auto* h = plainLabel(QString::fromLatin1(heads[c]));
      h->setStyleSheet(QStringLiteral("font-size: 11px; font-weight: 700; color: %1;").arg(theme::kMutedText.name()));
      grid->addWidget(h, 0, c, c == 0 ? Qt::AlignLeft : Qt::AlignRight);
    }
    // Row 0 holds the column heads, so the items start at 1.
    int r = 1;
    for (const InvoiceItem& line : d.items) {
      auto* name = plainLabel(line.itemName, QStringLiteral("details:line"));
      // Long names wrap instead of pushing against the dialog's fixed width.
      name->setWordWrap(true);
      grid->addWidget(name, r, 0);
      grid->addWidget(plainLabel(quantityText(line.quantity) + QLatin1Char(' ') + line.unit, QStringLiteral("details:qty")), r, 1,
                      Qt::AlignRight);
      grid->addWidget(plainLabel(formatRupees(line.totalAmount), QStringLiteral("details:lineTotal")), r, 2,
                      Qt::AlignRight);
      ++r;
    }
    rows->addWidget(band);
    rows->addWidget(divider());
  }

  const double size = detailPage_ ? 12 : 12.5;
  // A payment shows its amount, mode and notes in place of the subtotal, tax and balance rows. A
  // payment that is not paymentIn is worded as paid.
  if (payment) {
    rows->addWidget(divider());
    const bool in = d.type == InvoiceType::paymentIn;
    addAmount(rows, in ? QStringLiteral("Amount Received") : QStringLiteral("Amount Paid"), formatRupees(d.grandTotal),
              15, true, in ? theme::kSuccess : theme::kInfo);
    addAmount(rows, QStringLiteral("Payment Mode"), paymentModeName(d.paymentMode).toUpper(), 12, true, theme::kText);
    // Trimming only decides whether there is a note to show; the text itself appears as stored.
    if (d.notes && !d.notes->trimmed().isEmpty()) {
      auto* notes = plainLabel(QStringLiteral("Notes: ") + *d.notes, QStringLiteral("details:notes"));
      notes->setWordWrap(true);
      notes->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(theme::kMutedText.name()));
      rows->addWidget(notes);
    }
  } else {
    addAmount(rows, QStringLiteral("Subtotal"), formatRupees(d.subtotal), size, false, theme::kText);
    // Tax and discount rows appear only above zero: with a subtotal of 1000, tax of 180 and no
    // discount, the rows are Subtotal, GST Tax and then Grand Total. The minus sign before a
    // discount is added here, as the amount is held as a positive number.
    if (d.taxAmount > 0)
      addAmount(rows, QStringLiteral("GST Tax"), formatRupees(d.taxAmount), size, false, theme::kText);
    if (d.discountAmount > 0)
      addAmount(rows, QStringLiteral("Discount"), QStringLiteral("- ") + formatRupees(d.discountAmount), size, false,
                theme::kText);
    rows->addWidget(divider());
    addAmount(rows, QStringLiteral("Grand Total"), formatRupees(d.grandTotal), 14, true, theme::kText);
    addAmount(rows, QStringLiteral("Paid Amount"), formatRupees(d.paidAmount), size, false, theme::kSuccess);
    // Red only while something is owed; a zero or negative balance is green.
    addAmount(rows, QStringLiteral("Balance Due"), formatRupees(d.balanceDue), size, true,
              d.balanceDue > 0 ? theme::kDanger : theme::kSuccess);
  }
  addDocumentExtras(rows, this, state_, d);
  // Must come after the last row: it takes up the spare height, so the rows stay together at the
  // top.
  rows->addStretch(1);
  scroll->setWidget(body);
  column->addWidget(scroll, 1);
  addButtons(column);

  // The height is what the body asks for plus 160 for the parts outside the scroll area, up to 85%
  // of the parent's height. With a parent 800 high the limit is 680: a body of 400 gives 560,
  // while one of 900 gives 680 and scrolls. Without a parent the limit is 640.
  const int maxHeight = parent ? int(parent->height() * 0.85) : 640;
  setFixedWidth(480);
  resize(480, std::min(maxHeight, body->sizeHint().height() + 160));
}

// Adds one line with a muted label on the left and its value on the right. The value's key is
// built from the label, so rewording a label changes the key as well. Bold values are a step
// heavier on the detail page, 800 against 700.
void PartyDocumentDetailsDialog::addAmount(QVBoxLayout* rows, const QString& label, const QString& value, double fontSize,
                                           bool bold, const QColor& colour) {
  auto* line = new QHBoxLayout;
  auto* left = plainLabel(label);
  left->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3;")
                          .arg(theme::kMutedText.name())
                          .arg(fontSize)
                          .arg(bold ? 700 : 500));
  auto* right = plainLabel(value, QStringLiteral("amount:") + label);
  right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  right->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3;")
                           .arg(colour.name())
                           .arg(fontSize)
                           .arg(bold ? (detailPage_ ? 800 : 700) : 600));
  // Keeps the colour readable as a property, without parsing the style sheet.
  right->setProperty("valueColour", colour.name());
  line->addWidget(left);
  line->addStretch(1);
  line->addWidget(right);
  rows->addLayout(line);
}

// Adds the buttons this kind, state and page allow. Rights do not hide a button: they are checked
// on the click, so a user without the right sees the button and gets the refusal message.
void PartyDocumentDetailsDialog::addButtons(QVBoxLayout* column) {
  const Invoice& d = document_;
  const bool payment = party_documents::isPayment(d.type);
  const QString own = rightsModuleFor(d.type);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  // The actions object may be destroyed while the dialog is open or a call is queued, so the
  // handlers hold a guarded pointer and test it before use.
  QPointer<PartyDocumentActions> actions(&actions_);
  // The handlers carry their own copy because a queued action can run after the dialog has been
  // deleted.
  const Invoice copy = d;
  // Closes first; the action runs on the next turn, over the page rather than this dialog.
  auto closingThen = [this, actions, copy](QPushButton* b, std::function<void(PartyDocumentActions&, const Invoice&)> run) {
    connect(b, &QPushButton::clicked, this, [this, actions, copy, run] {
      accept();
      // Posted to the actions object and not to the dialog, since a call queued on the dialog
      // would be lost when it is deleted. The lambda captures no dialog member for the same
      // reason.
      QMetaObject::invokeMethod(actions, [actions, copy, run] {
        if (actions) run(*actions, copy);
      }, Qt::QueuedConnection);
    });
  };
  // An empty label means no edit button. The detail page offers one for payments only; the parties
  // page adds the sale and purchase kinds, so a purchase order gets "Edit Purchase" there and
  // nothing on the detail page.
  auto editLabel = [&]() -> QString {
    switch (d.type) {
      case InvoiceType::paymentIn: return QStringLiteral("Edit Payment-In");
      case InvoiceType::paymentOut: return QStringLiteral("Edit Payment-Out");
      case InvoiceType::sale:
      case InvoiceType::saleReturn:
      case InvoiceType::estimate:
      case InvoiceType::proforma: return detailPage_ ? QString() : QStringLiteral("Edit Sale");
      case InvoiceType::purchase:
      case InvoiceType::purchaseReturn:
      case InvoiceType::purchaseOrder: return detailPage_ ? QString() : QStringLiteral("Edit Purchase");
      default: return {};
    }
  };
  if (const QString label = editLabel(); !label.isEmpty()) {
    auto* edit = button(label, QStringLiteral("details:edit"), Symbol::document, payment ? theme::kWarning : theme::kPrimary, false);
    closingThen(edit, [own](PartyDocumentActions& a, const Invoice& doc) {
      if (a.allowed(own, QStringLiteral("edit"), QStringLiteral("Edit Invoice"))) a.openEditor(doc);
    });
    row->addWidget(edit);
  }
  // Offered only where money is still due: a sale of 1000 with 400 paid has a balance of 600 and
  // gets the button, while a settled or cancelled one does not.
  if (!detailPage_ && d.type == InvoiceType::sale && d.balanceDue > 0 && !d.isCancelled) {
    auto* receive = button(QStringLiteral("Receive Payment"), QStringLiteral("details:receivePayment"), Symbol::rupee,
                           theme::kSuccess, false);
    closingThen(receive, [](PartyDocumentActions& a, const Invoice& doc) {
      // The right checked is that of creating a payment-in, not the sale's own module, since a
      // payment is what will be made.
      if (a.allowed(rightsModuleFor(InvoiceType::paymentIn), QStringLiteral("create"), QStringLiteral("Create Payment-In")))
        a.receivePayment(doc);
    });
    row->addWidget(receive);
  }
  // An already cancelled document cannot be cancelled again from here, and payments get no cancel
  // button.
  if (detailPage_ && !d.isCancelled && !payment) {
    auto* cancel = button(QStringLiteral("Cancel Txn"), QStringLiteral("details:cancelTxn"), Symbol::block, theme::kWarning, false);
    closingThen(cancel, [own](PartyDocumentActions& a, const Invoice& doc) {
      // Cancelling is governed by the module's "delete" action; only the refusal text speaks of
      // cancelling.
      if (a.allowed(own, QStringLiteral("delete"), QStringLiteral("Cancel Invoice"))) a.confirmCancelFromParty(doc);
    });
    row->addWidget(cancel);
  }
  auto* print = button(QStringLiteral("Print PDF"), QStringLiteral("details:print"), Symbol::receipt, theme::kPrimary, true);
  // On the detail page the preview opens with the dialog still there, so the handler is connected
  // directly; on the parties page the dialog closes first. Both need the "share" right.
  if (detailPage_) {
    connect(print, &QPushButton::clicked, this, [actions, copy, own] {
      if (actions && actions->allowed(own, QStringLiteral("share"), QStringLiteral("Print Invoice"))) actions->preview(copy);
    });
  } else {
    closingThen(print, [own](PartyDocumentActions& a, const Invoice& doc) {
      if (a.allowed(own, QStringLiteral("share"), QStringLiteral("Print Invoice"))) a.preview(doc);
    });
  }
  row->addWidget(print);
  if (detailPage_) {
    auto* whatsapp = button(QStringLiteral("WhatsApp"), QStringLiteral("details:whatsapp"), Symbol::chat, theme::kSuccess, false);
    // Sends without closing, so the user stays on the details afterwards.
    connect(whatsapp, &QPushButton::clicked, this, [actions, copy, own] {
      if (actions && actions->allowed(own, QStringLiteral("share"), QStringLiteral("Send on WhatsApp")))
        actions->sendInvoiceNotice(copy);
    });
    row->addWidget(whatsapp);
  }
  // Enter closes the details where they have a Close button, and presses nothing on the detail
  // page: no button that acts on the document is ever the default.
  QPushButton* close = nullptr;
  if (!detailPage_) {
    close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("details:close"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(close);
  }
  column->addLayout(row);
  setMainButton(*this, close);
}

}  // namespace zelk

#include "moc_party_document_details_dialog.cpp"
