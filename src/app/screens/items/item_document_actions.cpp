/*
 * Builds two windows for one invoice: a bottom sheet with four actions, and a dialog listing the
 * invoice's lines and totals. Both lay out their widgets in the constructor from the document
 * passed in. After that a click closes the window first and, except for Close, emits a signal; the
 * editing, sharing or printing itself is left to whoever is connected. Amounts are formatted as
 * the document holds them, with nothing recalculated here.
 */
#include "screens/items/item_document_actions.h"

#include "models/shown_date.h"
#include "utils/money_format.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zelk {

namespace {

// QLabel guesses the format of its text by default, so a party or item name such as "<b>A</b>"
// would be drawn as bold markup. Fixing the plain format shows it as written.
QLabel* plain(const QString& text) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QString kindTitle(const Invoice& document) { return invoiceTypeName(document.type).toUpper(); }

}  // namespace

// The invoice is copied into document_, so a slot can still read document() after the caller's own
// invoice is gone. The labels and buttons are created without a parent; adding them to the layouts
// gives them their owner.
ItemDocumentSheet::ItemDocumentSheet(QWidget* window, const Invoice& document)
    : BottomSheet(window, 0.5, 560), document_(document) {
  setObjectName(QStringLiteral("items:documentSheet"));
  QVBoxLayout* body = this->body();
  auto* header = new QHBoxLayout;
  auto* symbol = new QLabel;
  const bool saleSide = item_documents::isSaleSide(document.type);
  symbol->setPixmap(symbolPixmap(saleSide ? Symbol::receipt : Symbol::bag, theme::kPrimary, 26, devicePixelRatioF()));
  header->addWidget(symbol);
  auto* lines = new QVBoxLayout;
  auto* title = plain(kindTitle(document) + QStringLiteral(" • ") + document.invoiceNumber);
  title->setObjectName(QStringLiteral("items:documentSheetTitle"));
  title->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 15px;"));
  lines->addWidget(title);
  auto* party = plain(document.partyName + QStringLiteral(" • ") + formatRupees(document.grandTotal));
  theme::setRole(party, "muted");
  lines->addWidget(party);
  header->addLayout(lines, 1);
  const QString badge = item_documents::dueBadge(document);
  auto* due = plain(badge);
  due->setObjectName(QStringLiteral("items:documentSheetBadge"));
  // The badge's wording picks its colour: exactly "PAID" is shown in the success colour, and every
  // other text in the danger colour. A change to the wording in dueBadge() has to be matched here.
  const QColor colour = badge == QLatin1String("PAID") ? theme::kSuccess : theme::kDanger;
  due->setStyleSheet(
      QStringLiteral("background: %1; color: %2; font-weight: 800; border-radius: 6px; padding: 3px 8px;")
          .arg(theme::tint(colour, 0.14).name(), colour.name()));
  header->addWidget(due);
  body->addLayout(header);

  // One row of the menu: its text, its object name and the signal it emits, held as a pointer to
  // member so that one loop can wire all four buttons.
  struct Entry {
    const char* text;
    const char* object;
    void (ItemDocumentSheet::*signal)();
  };
  const Entry entries[] = {{"View Bill Details", "items:documentView", &ItemDocumentSheet::viewDetails},
                           {"Edit Bill", "items:documentEdit", &ItemDocumentSheet::edit},
                           {"Share Bill (PDF / WhatsApp)", "items:documentShare", &ItemDocumentSheet::share},
                           {"Print / Download PDF", "items:documentPrint", &ItemDocumentSheet::print}};
  for (const Entry& entry : entries) {
    auto* button = new QPushButton(QString::fromUtf8(entry.text));
    button->setObjectName(QString::fromLatin1(entry.object));
    button->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; padding: 10px; border: none; border-bottom: 1px solid %1; }")
            .arg(theme::kBorder.name()));
    // The pointer is copied out of the entry because the click comes long after this constructor
    // has returned, when the local array no longer exists.
    const auto signal = entry.signal;
    connect(button, &QPushButton::clicked, this, [this, signal] {
      // Closed first: the entry's action may open a dialog or a page over the window.
      dismiss();
      // This still uses the sheet after dismiss(), so dismiss() must not destroy it on the spot.
      emit(this->*signal)();
    });
    body->addWidget(button);
  }
  body->addStretch(1);
}

// The document is read during construction and no copy is kept, so the caller's reference need not
// outlive this call. Later changes to the invoice do not reach an open dialog.
ItemDocumentDetailsDialog::ItemDocumentDetailsDialog(const Invoice& document, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("items:documentDetails"));
  setWindowTitle(kindTitle(document) + ' ' + document.invoiceNumber);
  setFixedWidth(480);
  auto* outer = new QVBoxLayout(this);
  // The receipt mark is drawn, not a glyph: the shipped fonts have none for it.
  auto* heading = new QHBoxLayout;
  auto* mark = new QLabel;
  mark->setObjectName(QStringLiteral("items:documentMark"));
  mark->setPixmap(symbolPixmap(Symbol::receipt, theme::kText, 20, devicePixelRatioF()));
  heading->addWidget(mark);
  auto* title = plain(kindTitle(document) + ' ' + document.invoiceNumber);
  title->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 16px;"));
  heading->addWidget(title, 1);
  outer->addLayout(heading);
  // The rows sit in a scroll area between the heading and the buttons, so a long bill scrolls
  // while those two stay in view.
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  scroll->setWidget(content);
  outer->addWidget(scroll, 1);
  // Adds a row with the left label stretched and the right one aligned to the edge. It returns the
  // right label so that the caller can style the amount, as the discount and total rows do.
  auto pair = [&](QLabel* left, QLabel* right) {
    auto* row = new QHBoxLayout;
    row->addWidget(left, 1);
    right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(right);
    column->addLayout(row);
    return right;
  };
  auto divider = [&] {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kBorder.name()));
    column->addWidget(line);
  };
  auto* party = plain(QStringLiteral("Party: ") + document.partyName);
  party->setStyleSheet(QStringLiteral("font-weight: 700;"));
  pair(party, plain(QStringLiteral("Date: ") + shownDate(document.date)));
  // Phone and GSTIN may be absent or present but empty; both cases leave out the row, so no bare
  // caption appears.
  if (document.partyPhone && !document.partyPhone->isEmpty())
    column->addWidget(plain(QStringLiteral("Phone: ") + *document.partyPhone));
  if (document.partyGstin && !document.partyGstin->isEmpty())
    column->addWidget(plain(QStringLiteral("GSTIN: ") + *document.partyGstin));
  divider();
  // The closing divider belongs to this block: a document without lines then shows one divider
  // above the subtotal, not two in a row.
  if (!document.items.empty()) {
    auto* heading = plain(QStringLiteral("Items in Bill:"));
    heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(heading);
    for (const InvoiceItem& line : document.items)
      pair(plain(line.itemName + QStringLiteral(" (") + quantityText(line.quantity) + ' ' + line.unit + ')'),
           plain(formatRupees(line.totalAmount)));
    divider();
  }
  pair(plain(QStringLiteral("Subtotal:")), plain(formatRupees(document.subtotal)));
  if (document.taxAmount > 0) pair(plain(QStringLiteral("GST Tax:")), plain(formatRupees(document.taxAmount)));
  // The stored discount is a positive amount, and the minus sign is added as text. A discount of 0
  // gets no row, like a tax of 0.
  if (document.discountAmount > 0) {
    QLabel* discount =
        pair(plain(QStringLiteral("Discount:")), plain(QStringLiteral("- ") + formatRupees(document.discountAmount)));
    discount->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kSuccess.name()));
  }
  QLabel* total = pair(plain(QStringLiteral("Grand Total:")), plain(formatRupees(document.grandTotal)));
  total->setObjectName(QStringLiteral("items:documentTotal"));
  total->setStyleSheet(QStringLiteral("color: %1; font-weight: 800; font-size: 15px;").arg(theme::kPrimary.name()));
  // Paid and balance are shown even when they are zero, unlike tax and discount.
  pair(plain(QStringLiteral("Paid Amount:")), plain(formatRupees(document.paidAmount)))
      ->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kSuccess.name()));
  pair(plain(QStringLiteral("Balance Due:")), plain(formatRupees(document.balanceDue)))
      ->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kDanger.name()));
  column->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* close = new QPushButton(QStringLiteral("Close"));
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* print = new QPushButton(QStringLiteral("Print / Share"));
  print->setObjectName(QStringLiteral("items:documentDetailsPrint"));
  theme::setRole(print, "primary");
  // accept() hides the dialog but does not delete it at once, so the signal can still be emitted
  // afterwards, with the dialog already out of the way. The signal needs "this->" because the
  // local button is also called print.
  connect(print, &QPushButton::clicked, this, [this] {
    accept();
    emit this->print();
  });
  buttons->addWidget(close);
  buttons->addWidget(print);
  outer->addLayout(buttons);
  // The width is already fixed at 480, so this sets just the starting height; the user can still
  // make the dialog taller.
  resize(480, 520);
}

}  // namespace zelk

#include "moc_item_document_actions.cpp"
