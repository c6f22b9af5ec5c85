/*
 * Builds the modal passbook of one party: its standing, billed and received totals, documents, and
 * the ways to hand out its live link. passbookSummary turns the ledger into figures and rows once,
 * and the constructor lays the widgets out from that summary, so an open dialog keeps the figures
 * of its opening. The widgets that offer the link start hidden; the upload begun at the end of the
 * constructor answers through uploadAnswered, which shows either them or a note with the refusal.
 * linkOffered_ keeps that answer, and the copy, share, open and WhatsApp handlers do nothing while
 * it is false.
 */
#include "screens/parties/live_passbook_dialog.h"

#include "core/database/posting_rules.h"
#include "models/shown_date.h"
#include "core/utils/debug_log.h"
#include "platform/platform_plugin.h"
#include "platform/url_launcher_plugin.h"
#include "providers/app_provider.h"
#include "providers/verified_owner.h"
#include "services/file_download_service.h"
#include "services/private_share_folder.h"
#include "services/whatsapp_service.h"
#include "utils/money_format.h"
#include "utils/upi_link.h"
#include "widgets/click_beside.h"
#include "widgets/document_status_color.h"
#include "widgets/message_bar.h"
#include "widgets/plain_label.h"
#include "widgets/qr_code_view.h"
#include "widgets/share_notice.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QAbstractListModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zelk {

namespace {

// One document as a passbook row: a title and subtitle on the left, the total and a status on
// the right.
struct Row {
  QString title, subtitle, amount, status;
  QColor statusColour;
};

// The two pages word a document differently. The parties page judges by the balance due alone and
// lets up to 0.01 pass as paid, so a rounding remainder in the double does not read as a debt:
// 0.01 gives "Paid", 0.50 gives a "Due: " text. The detail page asks documentStatus instead, which
// also gets the cancellation, the paid amount and the due date.
Row rowOf(const party_ledger::LedgerDocument& d, PassbookVariant variant) {
  Row row;
  row.amount = formatRupees(d.grandTotal);
  if (variant == PassbookVariant::partiesPage) {
    row.title = invoiceTypeName(d.type).toUpper() + QStringLiteral(" #") + d.invoiceNumber;
    row.subtitle = shownDate(d.date);
    if (d.balanceDue <= 0.01) {
      row.status = QStringLiteral("Paid");
      row.statusColour = theme::kSuccess;
    } else {
      row.status = QStringLiteral("Due: ") + formatRupees(d.balanceDue, u"₹");
      row.statusColour = theme::kDanger;
    }
    return row;
  }
  // "Bill" is the fallback, not a test for sales: every type without a branch below gets it, and
  // so will a type added to InvoiceType later.
  QString label = QStringLiteral("Bill");
  if (d.type == InvoiceType::purchase) label = QStringLiteral("Purchase");
  else if (d.type == InvoiceType::paymentOut) label = QStringLiteral("Payment-Out");
  else if (d.type == InvoiceType::paymentIn) label = QStringLiteral("Payment-In");
  row.title = label + QStringLiteral(" #") + d.invoiceNumber;
  row.subtitle = shownDate(d.date);
  const DocumentStatus status =
      documentStatus(d.isCancelled, d.paidAmount, d.balanceDue, documentDueDate(d.type, d.dueDate), statusDay());
  row.status = documentStatusBadge(status);
  row.statusColour = documentStatusColor(status);
  return row;
}

// Keeps a reference to the documents instead of a copy and makes a Row afresh each time one is
// asked for. The vector must not grow, shrink or be replaced while a view uses the model, because
// no model signal would tell the view. Here it is summary_.documents, which is filled before the
// model is made.
class RowsModel : public QAbstractListModel {
 public:
  RowsModel(const std::vector<party_ledger::LedgerDocument>& documents, PassbookVariant variant, QObject* parent)
      : QAbstractListModel(parent), documents_(documents), variant_(variant) {}
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(documents_.size()); }
  // Answers the display role alone, with the title. The delegate does not come this way: it needs
  // title, amount and status separately and takes them from row().
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= rowCount()) return {};
    return rowOf(documents_[size_t(index.row())], variant_).title;
  }
  // Has no range check, so r must be a row the model holds. That is true of the indexes a view
  // passes to its delegate.
  Row row(int r) const { return rowOf(documents_[size_t(r)], variant_); }

 private:
  const std::vector<party_ledger::LedgerDocument>& documents_;
  PassbookVariant variant_;
};

class RowDelegate : public QStyledItemDelegate {
 public:
  RowDelegate(const RowsModel& model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}
  // The width is nominal, as a vertical list gives its items at least the width of the viewport.
  // The height of 46 is used again in the dialog's constructor to work out how tall the list is,
  // so change both together.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {1, 46}; }
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const Row row = model_.row(index.row());
    const QRect r = option.rect.adjusted(10, 4, -10, -4);
    // The view paints all its rows with one painter, so the fonts and pens set here must not leak
    // into the next row.
    p->save();
    QFont bold = option.font;
    bold.setBold(true);
    bold.setPixelSize(12);
    QFont small = option.font;
    small.setPixelSize(11);
    p->setFont(bold);
    p->setPen(theme::kText);
    const QRect top(r.left(), r.top(), r.width(), r.height() / 2);
    const QRect bottom(r.left(), r.top() + r.height() / 2, r.width(), r.height() / 2);
    p->drawText(top, Qt::AlignRight | Qt::AlignVCenter, row.amount);
    // The amount is never cut; the title gets what is left beside it. In a row 400 pixels wide
    // with an amount of 80, the 12 pixels of gap make amountWidth 92, and the title is elided at
    // 308.
    const int amountWidth = QFontMetrics(bold).horizontalAdvance(row.amount) + 12;
    p->drawText(top.adjusted(0, 0, -amountWidth, 0), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(bold).elidedText(row.title, Qt::ElideRight, top.width() - amountWidth));
    p->setFont(small);
    p->setPen(theme::kMutedText);
    p->drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter, row.subtitle);
    p->setPen(row.statusColour);
    p->drawText(bottom, Qt::AlignRight | Qt::AlignVCenter, row.status);
    p->setPen(theme::kBorder);
    p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    p->restore();
  }

 private:
  const RowsModel& model_;
};

}  // namespace

// Cancelled documents stay in the list but count in neither total. A document that is neither the
// bill nor the payment type of this kind of party, such as a purchase from someone stored as a
// customer, is likewise listed without being counted.
PassbookSummary passbookSummary(const Party& party, const std::optional<Business>& company,
                                const party_ledger::Ledger& ledger) {
  PassbookSummary s;
  const std::optional<QString> phone = company ? std::optional<QString>(company->phone) : std::nullopt;
  const std::optional<QString> name = company ? std::optional<QString>(company->name) : std::nullopt;
  s.link = WhatsAppService::generateLivePassbookUrl(phone, party.name, party.phone, name, party.id);
  s.documents.reserve(ledger.rows.size());
  // The ledger is walked from its end to get the newest document first, which relies on its rows
  // running from oldest to newest.
  for (auto it = ledger.rows.rbegin(); it != ledger.rows.rend(); ++it) s.documents.push_back(it->document);
  const bool supplierBooks = party.type == PartyType::supplier;
  const InvoiceType bill = supplierBooks ? InvoiceType::purchase : InvoiceType::sale;
  const InvoiceType payment = supplierBooks ? InvoiceType::paymentOut : InvoiceType::paymentIn;
  for (const party_ledger::LedgerRow& row : ledger.rows) {
    const party_ledger::LedgerDocument& d = row.document;
    if (d.isCancelled) continue;
    if (d.type == bill) {
      addShown(s.billed, d.grandTotal);
      addShown(s.received, d.paidAmount);
    } else if (d.type == payment) {
      // Only the part not allocated to bills is added, because the allocated part is already in
      // those bills' paid amounts. A sale of 1000 with 600 paid out of a payment of 800 gives 600
      // + 200 = 800 received; adding the whole payment would give 1400.
      s.received += posting::unallocatedPart(d.paidAmount, d.allocated);
    }
  }
  // Taken from the party's record, not worked out from the two totals, so it need not equal billed
  // minus received.
  s.balance = party.currentBalance;
  s.supplier = supplierBooks;
  if (company && company->upiId) s.upiId = company->upiId->trimmed();
  // A payment link needs a UPI id that is not blank, a balance above zero and a party that is not
  // a supplier. A settled customer or one with an advance has nothing to pay. If upiPaymentUri
  // yields no value the link stays empty, and the dialog then builds neither the QR panel nor its
  // button.
  if (!s.upiId.isEmpty() && s.balance > 0 && !s.supplier) {
    const QString payee = company && !company->name.isEmpty() ? company->name : QStringLiteral("Merchant");
    s.upiLink = upiPaymentUri(s.upiId, payee, s.balance, QStringLiteral("Khata payment to ") + payee).value_or(QString());
  }
  return s;
}

// `done` can run before this function returns: with cloud sync off, or when the push throws as it
// starts, the refusal is given inside the call. A caller must therefore have everything that
// `done` touches ready beforehand.
void uploadForLivePassbook(AppProvider& state, QObject* context, std::function<void(const QString& refusal)> done) {
  const QString needs = QStringLiteral("The live passbook needs cloud sync: ");
  const QString off = cloudOffCause(state);
  if (!off.isEmpty()) {
    done(needs + off + QStringLiteral("."));
    return;
  }
  // The push may answer after the context is gone. The guard is null by then and the answer is
  // dropped, while `done` and `needs` are copied into the callback because this function's own
  // variables no longer exist.
  QPointer<QObject> alive(context);
  try {
    state.pushToCloudNow(true, [alive, done, needs](bool accepted) {
      if (!alive) return;
      done(accepted ? QString()
                    : needs + QStringLiteral("the upload of the books did not go through, so its link is not offered. "
                                             "Open it again to try once more."));
    });
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Live passbook upload could not start: "), error);
    done(needs + QStringLiteral("the upload of the books could not start."));
  }
}

// The order of the tests matters. Zero comes first, so a settled supplier is "ALL CLEAR" too, and
// the supplier test comes before the sign is looked at. For a customer 250 gives "PAYMENT DUE" and
// -250 gives "ADVANCE", both with the amount 250: the chip tells the direction and the minus sign
// is dropped.
PassbookStanding passbookStanding(double balance, bool supplier) {
  if (balance == 0) return {QStringLiteral("ALL CLEAR"), theme::kSuccess, formatRupees(0)};
  if (supplier) return {QStringLiteral("YOU'LL GIVE"), theme::kWarning, formatRupees(std::abs(balance))};
  if (balance > 0) return {QStringLiteral("PAYMENT DUE"), theme::kDanger, formatRupees(balance)};
  return {QStringLiteral("ADVANCE"), theme::kInfo, formatRupees(std::abs(balance))};
}

LivePassbookDialog::LivePassbookDialog(AppProvider& state, const Party& party, PassbookVariant variant,
                                       LivePassbookHooks hooks, QWidget* parent)
    : QDialog(parent), state_(state), party_(party), variant_(variant), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("passbook:dialog"));
  // The dialog frees itself on closing, so code that may run later has to hold it through a
  // QPointer, as the upload's callback below does.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(true);
  std::vector<int> mine;
  const DocumentView& invoices = state_.invoices();
  // A party without an id gets an empty ledger, so an empty id never takes part in the comparison.
  // `mine` holds positions in `invoices`, not document ids, and is valid only together with that
  // same view, which is why both go to buildLedger.
  if (party_.id) {
    for (int i = 0; i < int(invoices.size()); ++i)
      if (invoices[i].partyId == party_.id) mine.push_back(i);
  }
  summary_ = passbookSummary(party_, state_.currentBusiness(),
                             party_ledger::buildLedger(party_, invoices, mine, {&state_.paymentAllocations(), &state_.paymentLinks()}));
  const bool detail = variant_ == PassbookVariant::detailPage;
  const bool supplier = summary_.supplier;
  setWindowTitle(party_.name);
  auto* column = new QVBoxLayout(this);

  auto* title = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(supplier ? Symbol::store : Symbol::wallet, theme::kPrimary, 24, devicePixelRatioF()));
  title->addWidget(icon);
  auto* names = new QVBoxLayout;
  auto* name = plainLabel(QString(), QStringLiteral("passbook:name"));
  name->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 16px;"));
  name->setText(name->fontMetrics().elidedText(party_.name, Qt::ElideRight, 420));
  const bool phone = !party_.phone.isEmpty() && party_.phone != QLatin1String("-");
  QString subtitle;
  if (!detail && phone) subtitle = QStringLiteral("+91 ") + party_.phone;
  else if (!detail) subtitle = supplier ? QStringLiteral("Supplier Khata Statement") : QStringLiteral("Customer Khata Statement");
  else if (phone) subtitle = QStringLiteral("+91 ") + party_.phone + QStringLiteral(" • ") + (supplier ? "Supplier" : "Customer");
  else subtitle = supplier ? QStringLiteral("Supplier Khata Statement") : QStringLiteral("Customer Khata Statement");
  auto* sub = plainLabel(subtitle, QStringLiteral("passbook:subtitle"));
  theme::setRole(sub, "muted");
  names->addWidget(name);
  names->addWidget(sub);
  title->addLayout(names, 1);
  auto* close = symbolButton(Symbol::close, QStringLiteral("Close"), QStringLiteral("passbook:closeIcon"), 18);
  connect(close, &QToolButton::clicked, this, &QDialog::reject);
  title->addWidget(close);
  column->addLayout(title);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  auto* rows = new QVBoxLayout(body);

  const PassbookStanding standing = passbookStanding(summary_.balance, supplier);
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("passbook:panel"));
  // The colon in the object name is escaped because a style sheet would read it as the start of a
  // pseudo-state. Selecting by name also keeps the border off the labels inside, since QLabel is a
  // QFrame and a bare QFrame rule would match them.
  panel->setStyleSheet(QStringLiteral("QFrame#passbook\\:panel { background: %1; border: 1px solid %2; border-radius: 12px; }")
                           .arg(theme::tint(standing.colour, 0.06).name(), theme::tint(standing.colour, 0.3).name()));
  auto* panelColumn = new QVBoxLayout(panel);
  auto* headRow = new QHBoxLayout;
  auto* heading = plainLabel(supplier ? QStringLiteral("OUTSTANDING PAYABLE (YOU'LL GIVE)") : QStringLiteral("TOTAL OUTSTANDING BALANCE"));
  heading->setStyleSheet(QStringLiteral("font-size: 11px; font-weight: 700; color: %1;").arg(theme::kMutedText.name()));
  auto* chip = plainLabel(standing.chip, QStringLiteral("passbook:chip"));
  chip->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px; font-size: 10px; font-weight: 800;")
                          .arg(theme::tint(standing.colour, 0.15).name(), standing.colour.name()));
  headRow->addWidget(heading, 1);
  headRow->addWidget(chip);
  panelColumn->addLayout(headRow);
  auto* amount = plainLabel(standing.amount, QStringLiteral("passbook:balance"));
  amount->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: 800; color: %1;").arg(standing.colour.name()));
  panelColumn->addWidget(amount);
  auto* rule = new QFrame;
  rule->setFrameShape(QFrame::HLine);
  rule->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kBorder.name()));
  panelColumn->addWidget(rule);
  auto* totals = new QHBoxLayout;
  auto total = [&](const QString& caption, double value, const QString& objectName, const QColor& colour) {
    auto* box = new QVBoxLayout;
    auto* c = plainLabel(caption);
    c->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(theme::kMutedText.name()));
    auto* v = plainLabel(formatRupees(value), objectName);
    v->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(colour.name()));
    box->addWidget(c);
    box->addWidget(v);
    totals->addLayout(box, 1);
  };
  total(supplier ? QStringLiteral("Total Purchases") : QStringLiteral("Total Invoiced (Bills)"), summary_.billed,
        QStringLiteral("passbook:billed"), theme::kText);
  total(supplier ? QStringLiteral("Total Paid (You Gave)") : QStringLiteral("Total Received (Paid)"), summary_.received,
        QStringLiteral("passbook:received"), theme::kSuccess);
  panelColumn->addLayout(totals);
  rows->addWidget(panel);

  QLabel* shareHeading = nullptr;
  if (!detail) {
    shareHeading = plainLabel(QStringLiteral("Share Live Khata Statement"));
    rows->addWidget(shareHeading);
    linkWidgets_.push_back(shareHeading);
  }
  linkNote_ = plainLabel(QString::fromUtf8(kPassbookUploading), QStringLiteral("passbook:linkNote"));
  linkNote_->setWordWrap(true);
  linkNote_->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: 8px; padding: 8px;")
                               .arg(theme::tint(theme::kInfo, 0.08).name(), theme::tint(theme::kInfo, 0.3).name()));
  rows->addWidget(linkNote_);
  auto* buttons = new QHBoxLayout;
  // `link` says whether the button hands out the link and so has to wait for the upload. The QR
  // button passes false: its code is made from the summary and needs nothing from the cloud.
  auto button = [&](const QString& text, const QString& objectName, void (LivePassbookDialog::*run)(), bool link) {
    auto* b = new QPushButton(text);
    b->setObjectName(objectName);
    connect(b, &QPushButton::clicked, this, run);
    buttons->addWidget(b);
    if (link) linkWidgets_.push_back(b);
    return b;
  };
  button(QStringLiteral("WhatsApp Share"), QStringLiteral("passbook:whatsapp"), &LivePassbookDialog::shareWhatsApp, true)
      ->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: 700; border: none;"
                                     " border-radius: 8px; padding: 6px 10px; }")
                          .arg(theme::kSuccess.name()));
  button(QStringLiteral("Share Link"), QStringLiteral("passbook:share"), &LivePassbookDialog::shareLink, true);
  button(QStringLiteral("Copy Link"), QStringLiteral("passbook:copy"), &LivePassbookDialog::copyLink, true);
  button(detail ? QStringLiteral("Open in Browser") : QStringLiteral("Open Web View"), QStringLiteral("passbook:open"),
         &LivePassbookDialog::openLink, true);
  const bool offerQr = !summary_.upiLink.isEmpty();
  if (detail && offerQr)
    qrToggle_ = button(QStringLiteral("UPI QR Code"), QStringLiteral("passbook:qrToggle"), &LivePassbookDialog::toggleQr, false);
  buttons->addStretch(1);
  rows->addLayout(buttons);

  if (!detail) {
    auto* linkBox = plainLabel(summary_.link, QStringLiteral("passbook:link"));
    linkBox->setTextInteractionFlags(Qt::TextSelectableByMouse);
    linkBox->setWordWrap(true);
    linkBox->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: 8px; padding: 8px;")
                               .arg(theme::kBackground.name(), theme::kBorder.name()));
    rows->addWidget(linkBox);
    linkWidgets_.push_back(linkBox);
  }
  // Has to come after the last widget joins linkWidgets_ and before the upload starts. That upload
  // may answer at once, and hiding afterwards would undo its answer.
  for (QWidget* w : linkWidgets_) w->hide();

  if (offerQr) {
    // Built here for both pages but placed further down: under the buttons on the detail page,
    // below the list on the parties page. One of the two places always takes it, and with that it
    // gets its parent.
    qrPanel_ = new QWidget;
    qrPanel_->setObjectName(QStringLiteral("passbook:qrPanel"));
    auto* qrColumn = new QVBoxLayout(qrPanel_);
    qr_ = new QrCodeView(summary_.upiLink, detail ? 160 : 140);
    qr_->setObjectName(QStringLiteral("passbook:qr"));
    qrColumn->addWidget(qr_, 0, Qt::AlignHCenter);
    auto* scan = plainLabel(
        detail ? QStringLiteral("Scan to Pay ") + formatRupees(summary_.balance, u"₹") + QStringLiteral(" via UPI")
               : QStringLiteral("Scan to pay ") + formatRupees(summary_.balance, u"₹"),
        QStringLiteral("passbook:scan"));
    scan->setAlignment(Qt::AlignHCenter);
    scan->setStyleSheet(QStringLiteral("font-weight: 700;"));
    auto* upi = plainLabel(QStringLiteral("UPI ID: ") + summary_.upiId, QStringLiteral("passbook:upiId"));
    upi->setAlignment(Qt::AlignHCenter);
    theme::setRole(upi, "muted");
    qrColumn->addWidget(scan);
    qrColumn->addWidget(upi);
    qrPanel_->hide();
  }
  if (detail && qrPanel_) rows->addWidget(qrPanel_);

  auto* listHead = new QHBoxLayout;
  auto* listTitle = plainLabel(detail ? QStringLiteral("Transaction Ledger History") : QStringLiteral("Recent Ledger Entries"));
  listTitle->setStyleSheet(QStringLiteral("font-weight: 700;"));
  auto* count = plainLabel(QString::number(summary_.documents.size()) + (detail ? QStringLiteral(" records") : QStringLiteral(" entries")),
                      QStringLiteral("passbook:count"));
  theme::setRole(count, "muted");
  listHead->addWidget(listTitle, 1);
  listHead->addWidget(count);
  rows->addLayout(listHead);
  if (summary_.documents.empty()) {
    auto* none = plainLabel(detail     ? QStringLiteral("No transactions recorded yet.")
                            : supplier ? QStringLiteral("No transactions recorded for this supplier yet.")
                                       : QStringLiteral("No transactions recorded for this customer yet."),
                       QStringLiteral("passbook:empty"));
    theme::setRole(none, "muted");
    rows->addWidget(none);
  } else {
    auto* list = new QListView;
    list->setObjectName(QStringLiteral("passbook:list"));
    // The list is the parent of both the model and the delegate, because a view does not take
    // ownership of either when they are set.
    auto* model = new RowsModel(summary_.documents, variant_, list);
    list->setModel(model);
    list->setItemDelegate(new RowDelegate(*model, list));
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFrameShape(QFrame::StyledPanel);
    // The list is as tall as its rows up to a cap, then scrolls. Three documents need 3 × 46 + 4 =
    // 142 pixels; five need 234 and are held to 220 on the detail page and 200 on the other.
    list->setFixedHeight(std::min(detail ? 220 : 200, int(summary_.documents.size()) * 46 + 4));
    rows->addWidget(list);
  }
  if (!detail && offerQr) {
    qrToggle_ = new QPushButton(QStringLiteral("Show UPI QR Code for In-Store Pay"));
    qrToggle_->setObjectName(QStringLiteral("passbook:qrToggle"));
    connect(qrToggle_, &QPushButton::clicked, this, &LivePassbookDialog::toggleQr);
    rows->addWidget(qrToggle_, 0, Qt::AlignHCenter);
    rows->addWidget(qrPanel_);
  }
  rows->addStretch(1);
  scroll->setWidget(body);
  column->addWidget(scroll, 1);
  if (!detail) {
    auto* closeButton = new QPushButton(QStringLiteral("Close"));
    closeButton->setObjectName(QStringLiteral("passbook:close"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(closeButton, 0, Qt::AlignRight);
  }
  body_ = body;
  // The width must be set before fitHeight, which works out the height of wrapped texts from it.
  // The height of 0 is only a start that fitHeight replaces.
  resize(detail ? 600 : 580, 0);
  fitHeight();
  // The page the link opens reads the cloud copy: every opening sends a fresh one first.
  QPointer<LivePassbookDialog> self(this);
  // Keep this the last step. When the refusal comes inside the call, uploadAnswered already needs
  // linkNote_, linkWidgets_ and body_.
  uploadForLivePassbook(state_, this, [self](const QString& refusal) {
    if (self) self->uploadAnswered(refusal);
  });
}

// The layout is invalidated first because widgets have been shown or hidden since it last worked
// out its size. The 150 added leaves room for what stands outside the scrolled body. Under a
// window 900 high the limit is 810, so a body of 500 gives 650 and one of 700 stops at 810 and
// scrolls. Without a parent the limit is 760.
void LivePassbookDialog::fitHeight() {
  const int most = parentWidget() ? int(parentWidget()->window()->height() * 0.9) : 760;
  body_->layout()->invalidate();
  // Wrapped texts (the link) are as tall as the width the scroll area gives them.
  const int inside = width() - 40;
  const int wanted = body_->hasHeightForWidth() ? body_->heightForWidth(inside) : body_->sizeHint().height();
  resize(width(), std::min(most, wanted + 150));
}

// An empty refusal means the upload went through. The note then gets the warning colours as well
// but stays hidden; on a refusal it takes the place of the link's widgets. Either way the content
// has a new height, so the dialog is fitted again.
void LivePassbookDialog::uploadAnswered(const QString& refusal) {
  linkOffered_ = refusal.isEmpty();
  linkNote_->setText(refusal);
  linkNote_->setStyleSheet(QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 8px; padding: 8px;")
                               .arg(theme::tint(theme::kWarning, 0.1).name(), theme::kWarning.darker(140).name(),
                                    theme::tint(theme::kWarning, 0.4).name()));
  linkNote_->setVisible(!linkOffered_);
  for (QWidget* w : linkWidgets_) w->setVisible(linkOffered_);
  fitHeight();
}

// Does nothing when no QR was built, which matters because this can be called from outside the
// dialog. The dialog keeps its height; a QR that does not fit is reached by scrolling the body.
void LivePassbookDialog::toggleQr() {
  if (!qrPanel_) return;
  qrShown_ = !qrShown_;
  qrPanel_->setVisible(qrShown_);
  const bool detail = variant_ == PassbookVariant::detailPage;
  if (qrToggle_)
    qrToggle_->setText(qrShown_ ? (detail ? QStringLiteral("Hide QR") : QStringLiteral("Hide UPI QR Code"))
                                : (detail ? QStringLiteral("UPI QR Code") : QStringLiteral("Show UPI QR Code for In-Store Pay")));
}

void LivePassbookDialog::copyLink() {
  if (!linkOffered_) return;
  if (hooks_.copy) hooks_.copy(summary_.link);
  else if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(summary_.link);
  showMessageBar(this,
                 variant_ == PassbookVariant::detailPage ? QStringLiteral("✓ Live Khata Link copied to clipboard!")
                                                         : QStringLiteral("✓ Live Khata Passbook link copied to clipboard!"),
                 MessageKind::Success);
}

void LivePassbookDialog::shareLink() {
  if (!linkOffered_) return;
  if (!state_.canAccess(QStringLiteral("Parties"), QStringLiteral("share"))) {
    showMessageBar(this, accessDeniedMessage(QStringLiteral("Share Live Khata")), MessageKind::Error);
    return;
  }
  const QString text = (variant_ == PassbookVariant::detailPage ? QStringLiteral("Live Khata Statement for ")
                                                                : QStringLiteral("Live Khata Passbook & Statement for ")) +
                       party_.name + QStringLiteral(":\n") + summary_.link;
  if (hooks_.shareText) return hooks_.shareText(text);
  // This desktop has no share sheet: the text waits on the clipboard for wherever it is sent.
  const private_share_folder::Shared shared = private_share_folder::shareText(text);
  showShareNotice(this, shared, shared.message(QStringLiteral("The Live Khata link with its text")));
}

// A link that cannot be opened, or a launcher plugin that is not registered, ends this without a
// message. Exceptions from the hooks or the platform stop here and go to the debug log, because Qt
// does not support throwing out of a slot.
void LivePassbookDialog::openLink() {
  if (!linkOffered_) return;
  try {
    const bool can = hooks_.canOpen ? hooks_.canOpen(summary_.link) : [this] {
      auto* launcher = platformRegistry().get<UrlLauncherPlugin>(QString::fromLatin1(channels::kUrlLauncher));
      return launcher && launcher->canLaunch(QUrl(summary_.link));
    }();
    if (!can) return;
    if (hooks_.open) hooks_.open(summary_.link);
    else FileDownloadService::openUrl(summary_.link);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Passbook link could not open: "), error);
  }
}

void LivePassbookDialog::shareWhatsApp() {
  if (!linkOffered_) return;
  if (!state_.canAccess(QStringLiteral("Parties"), QStringLiteral("share"))) {
    showMessageBar(this, accessDeniedMessage(QStringLiteral("Share Live Khata")), MessageKind::Error);
    return;
  }
  if (hooks_.shareWhatsApp) {
    hooks_.shareWhatsApp(summary_, party_);
    return;
  }
  // The company is read at the moment of sharing, while the balance sent is the one the dialog
  // worked out on opening and still shows.
  const std::optional<Business>& company = state_.currentBusiness();
  WhatsAppService::shareLivePassbook(company ? std::optional<QString>(company->name) : std::nullopt,
                                     company ? std::optional<QString>(company->phone) : std::nullopt, party_.id,
                                     party_.name, party_.phone, summary_.balance);
}

void showLivePassbook(QWidget* page, AppProvider& state, const Party& party, PassbookVariant variant,
                      const LivePassbookHooks& hooks) {
  // The parent is the page's whole window, not the page, so the height limit in fitHeight is
  // measured against the window. Without a page the dialog has no parent and uses the fixed limit.
  auto* dialog = new LivePassbookDialog(state, party, variant, hooks, page ? page->window() : nullptr);
  openClosingBeside(dialog);
}

}  // namespace zelk

#include "moc_live_passbook_dialog.cpp"
