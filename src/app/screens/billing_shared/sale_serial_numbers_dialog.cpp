/*
 * Edits the serial numbers of one bill row as a working list. The string list model built from the
 * caller's list is the single store: typed and scanned text both pass through addSerial, a click
 * on a row's delete mark reaches removeSerial by way of the delegate, and serials() reads the
 * model back. After each change refresh() brings the counter and the list-or-hint page in line
 * with the model. Save and Close just end the dialog as accepted or rejected, so the caller has to
 * look at that result before taking the list over.
 */
#include "screens/billing_shared/sale_serial_numbers_dialog.h"

#include "core/utils/debug_log.h"
#include "utils/barcode_helper.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

// "1. ABC" with a delete mark at the right end; a click on the mark asks to remove the entry.
class SerialEntryDelegate : public QStyledItemDelegate {
 public:
  // `remove` is given a row number and runs later from the event loop, so it must cope with a row
  // that has gone by then; removeSerial does this with its range check.
  SerialEntryDelegate(std::function<void(int)> remove, QObject* parent)
      : QStyledItemDelegate(parent), remove_(std::move(remove)) {}

  // Painting and hit testing both take the mark's place from here, so the drawn mark and the
  // clickable area stay the same. For a row 400 wide and 34 high at 0,0, right() is 399 and the
  // centre is at y 16, which puts the 18-pixel square at 371,7. The text in paint ends 40 pixels
  // short of the right edge, clear of it.
  static QRect deleteRect(const QRect& r) { return QRect(r.right() - 28, r.center().y() - 9, 18, 18); }

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(200, 34); }
  // The base class paint is not called, so a selected row looks like the others. The painter is
  // shared between rows, hence the save and restore around the pen changes.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    const QRect r = option.rect;
    painter->setPen(theme::kText);
    // The number is the row's position plus one and not part of the stored serial, so the rows
    // below a removed one renumber themselves.
    painter->drawText(r.adjusted(12, 0, -40, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      QStringLiteral("%1. %2").arg(index.row() + 1).arg(index.data().toString()));
    painter->drawPixmap(deleteRect(r),
                        symbolPixmap(Symbol::trash, theme::kDanger, 18, painter->device()->devicePixelRatioF()));
    painter->setPen(theme::kBorder);
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
  }
  bool editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    // Returning false leaves the event to the view; a release outside the mark is passed on in the
    // same way.
    if (event->type() != QEvent::MouseButtonRelease) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (!deleteRect(option.rect).contains(mouse->position().toPoint())) return false;
    const int row = index.row();
    // Queued, because the view is still handling this click with `index` and the row must not
    // vanish under it. The row is captured as a plain number, and the call is dropped if the
    // delegate is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, row] { remove_(row); }, Qt::QueuedConnection);
    return true;
  }

 private:
  std::function<void(int)> remove_;
};

}  // namespace

SaleSerialNumbersDialog::SaleSerialNumbersDialog(const QString& itemName, const QStringList& serials, int required,
                                                 QWidget* parent, const QString& titleText)
    : QDialog(parent), required_(required) {
  setObjectName(QStringLiteral("sale:serialDialog"));
  setWindowTitle(titleText);
  setFixedWidth(460);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 16, 20, 16);
  layout->setSpacing(10);

  auto* head = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  auto* title = new QLabel(titleText);
  theme::setRole(title, "title");
  auto* name = new QLabel(itemName);
  name->setObjectName(QStringLiteral("sale:serialItemName"));
  name->setWordWrap(true);
  // Room for two lines of a wrapped name: with a line spacing of 16 the limit is 34 pixels, so a
  // long name cannot push the dialog taller.
  name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
  name->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kMutedText.name()));
  titles->addWidget(title);
  titles->addWidget(name);
  head->addLayout(titles, 1);
  auto* close = symbolButton(Symbol::close, QStringLiteral("Close"), QStringLiteral("sale:serialCloseX"));
  connect(close, &QToolButton::clicked, this, &QDialog::reject);
  head->addWidget(close, 0, Qt::AlignTop);
  layout->addLayout(head);

  auto* labels = new QHBoxLayout;
  labels->addWidget(new QLabel(QStringLiteral("Enter Serial No.:")));
  labels->addStretch(1);
  counter_ = new QLabel;
  counter_->setObjectName(QStringLiteral("sale:serialCounter"));
  labels->addWidget(counter_);
  layout->addLayout(labels);

  auto* entry = new QHBoxLayout;
  field_ = new QLineEdit;
  field_->setObjectName(QStringLiteral("sale:serialField"));
  field_->setPlaceholderText(QStringLiteral("Enter/Scan"));
  QAction* camera = field_->addAction(symbolIcon(Symbol::barcode, theme::kPrimary, 16), QLineEdit::TrailingPosition);
  camera->setToolTip(QStringLiteral("Scan Serial Number"));
  connect(camera, &QAction::triggered, this, &SaleSerialNumbersDialog::scanSerial);
  connect(field_, &QLineEdit::returnPressed, this, &SaleSerialNumbersDialog::addSerial);
  auto* add = new QPushButton(symbolIcon(Symbol::check, Qt::white, 16), QString());
  add->setObjectName(QStringLiteral("sale:serialAdd"));
  add->setProperty("role", "primary");
  // Push buttons in a QDialog are auto-default, so Enter in the field would also click one of
  // them. With this off on all three, Enter, which many scanners send after a code, just adds the
  // serial and leaves the dialog open.
  add->setAutoDefault(false);
  connect(add, &QPushButton::clicked, this, &SaleSerialNumbersDialog::addSerial);
  entry->addWidget(field_, 1);
  entry->addWidget(add);
  layout->addLayout(entry);

  // Edits go to the model's own list, so the caller's list is untouched whatever happens here.
  model_ = new QStringListModel(serials, this);
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("sale:serialList"));
  list_->setModel(model_);
  // Stops a double click from opening a text editor on a serial, which would get round the
  // trimming and duplicate check. The delegate still receives the mouse events.
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setItemDelegate(new SerialEntryDelegate([this](int row) { removeSerial(row); }, list_));
  auto* empty = new QWidget;
  empty->setObjectName(QStringLiteral("sale:serialEmpty"));
  auto* emptyLayout = new QVBoxLayout(empty);
  auto* mark = new QLabel;
  mark->setPixmap(symbolPixmap(Symbol::barcode, theme::kMutedText, 32, devicePixelRatioF()));
  mark->setAlignment(Qt::AlignCenter);
  auto* line1 = new QLabel(QStringLiteral("No serial numbers added yet."));
  auto* line2 = new QLabel(QStringLiteral("Type or scan barcode above."));
  for (QLabel* l : {line1, line2}) {
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kMutedText.name()));
  }
  emptyLayout->addStretch(1);
  emptyLayout->addWidget(mark);
  emptyLayout->addWidget(line1);
  emptyLayout->addWidget(line2);
  emptyLayout->addStretch(1);
  listOrEmpty_ = new QStackedWidget;
  // The page order matters: refresh() selects 0 for the list and 1 for the hint. The fixed height
  // keeps the dialog from jumping when the pages change.
  listOrEmpty_->addWidget(list_);
  listOrEmpty_->addWidget(empty);
  listOrEmpty_->setFixedHeight(180);
  layout->addWidget(listOrEmpty_);

  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  auto* closeButton = new QPushButton(QStringLiteral("Close"));
  closeButton->setObjectName(QStringLiteral("sale:serialClose"));
  closeButton->setAutoDefault(false);
  auto* save = new QPushButton(QStringLiteral("Save"));
  save->setObjectName(QStringLiteral("sale:serialSave"));
  save->setProperty("role", "primary");
  save->setAutoDefault(false);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(save, &QPushButton::clicked, this, &QDialog::accept);
  actions->addWidget(closeButton);
  actions->addWidget(save);
  layout->addLayout(actions);

  // Has to follow the building above, since it uses the counter, the model and the page stack.
  refresh();
  field_->setFocus();
}

QStringList SaleSerialNumbersDialog::serials() const { return model_->stringList(); }

void SaleSerialNumbersDialog::addSerial() {
  const QString serial = field_->text().trimmed();
  if (serial.isEmpty()) return;
  // The refused text stays in the field for correction. Because case counts, "ab1" can be added
  // next to "AB1".
  if (model_->stringList().contains(serial, Qt::CaseSensitive)) {
    showMessageBar(this, QStringLiteral("Serial number \"%1\" is already added!").arg(serial), MessageKind::Warning,
                   2000);
    return;
  }
  // insertRows makes an empty row at the end and setData fills it: with two serials listed, the
  // new one goes to row 2.
  const int at = model_->rowCount();
  model_->insertRows(at, 1);
  model_->setData(model_->index(at), serial);
  field_->clear();
  field_->setFocus();
  refresh();
}

// The range check also covers a queued click whose row was removed in the meantime.
void SaleSerialNumbersDialog::removeSerial(int index) {
  if (index < 0 || index >= model_->rowCount()) return;
  model_->removeRows(index, 1);
  refresh();
}

void SaleSerialNumbersDialog::scanSerial() {
  try {
    const std::optional<QString> code =
        BarcodeHelper::scanBarcodeHalfScreen(this, QStringLiteral("Scan Serial Number"));
    // A cancelled or blank scan leaves what was typed in the field; a real code replaces it.
    if (!code || code->trimmed().isEmpty()) return;
    field_->setText(code->trimmed());
    addSerial();
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Error scanning barcode: "), e);
  }
}

// Reaching `required_` changes the counter's colour and nothing else: a count of 3 for 2 required
// shows "3/2 Entered", and neither adding nor saving is held back by it.
void SaleSerialNumbersDialog::refresh() {
  const int count = model_->rowCount();
  counter_->setText(QStringLiteral("%1/%2 Entered").arg(count).arg(required_));
  counter_->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;")
                              .arg((count >= required_ ? theme::kSuccess : theme::kMutedText).name()));
  listOrEmpty_->setCurrentIndex(count == 0 ? 1 : 0);
}

}  // namespace zelk

#include "moc_sale_serial_numbers_dialog.cpp"
