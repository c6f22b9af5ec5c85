/*
 * Shows a modal preview of one item's price label and prints the chosen item once the dialog is
 * gone. The constructor takes its own list of the company's items; a pick in the drop-down goes
 * through selectItem(), which ends in rebuildPreview(), where the card is laid out anew from
 * current_. The print button only sets a flag and accepts. runLabelDialog() then reads the flag
 * and the item, deletes the dialog and hands the item to printLabel(), which may store a label
 * code on the item before it renders and prints.
 */
#include "screens/shared/barcode_label_dialog.h"

#include "core/utils/debug_log.h"
#include "platform/platform_plugin.h"
#include "providers/app_provider.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using barcode_label::Variant;

// The card's text gets 380 - 24 - 2 * 16 - 4 = 320 pixels, so a symbol 240 pixels wide fits with
// 40 to spare on either side.
constexpr int kContentWidth = 380;
constexpr double kContentHeightShare = 0.72;
constexpr int kCardPadding = 16;
// The scroll area's own frame and a scroll bar, kept free so the card never scrolls sideways.
constexpr int kScrollAllowance = 24;
// Less the card's border.
constexpr int kCardTextWidth = kContentWidth - kScrollAllowance - 2 * kCardPadding - 4;
// The on-screen symbol, in logical pixels.
constexpr double kPreviewSymbolWidth = 240;
constexpr double kPreviewBarHeight = 64;
constexpr double kPreviewCodeText = 11;

// At most `lines` lines of `text` at `width`, the last one cut with an ellipsis when more
// would follow.
QString elideToLines(const QString& text, const QFont& font, double width, int lines) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  QStringList shown;
  for (int i = 0; i < lines; ++i) {
    // createLine() gives an invalid line once the text has run out, so a short text ends the loop
    // early and an empty result is possible.
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    const QString part = text.mid(line.textStart(), line.textLength());
    // The last allowed line is cut from everything still left, not from its own part, which would
    // fit and get no ellipsis. With two lines, 50 characters and a second line covering 20 to 37,
    // 38 < 50 holds and the text from 20 on is elided.
    if (i == lines - 1 && line.textStart() + line.textLength() < text.size()) {
      shown << QFontMetricsF(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
    } else {
      // A wrapped line keeps the space it broke at; left in, it would push the centred text off
      // the middle.
      shown << part.trimmed();
    }
  }
  layout.endLayout();
  return shown.join(QLatin1Char('\n'));
}

// The label comes back without a parent; the card's layout adopts it when it is added. A null role
// leaves the default style, and the scale multiplies the label's own size: 1.15 turns 10 points
// into 11.5.
QLabel* cardLine(const QString& text, const char* role, bool bold, double scale = 1.0) {
  auto* label = new QLabel(text);
  if (role) zelk::theme::setRole(label, role);
  QFont font = label->font();
  font.setBold(bold);
  if (scale != 1.0) font.setPointSizeF(font.pointSizeF() * scale);
  label->setFont(font);
  label->setAlignment(Qt::AlignHCenter);
  return label;
}

QString priceLine(const Item& item) { return barcode_label::labelPriceLine(item, QStringLiteral("₹")); }

// Measures against the window the dialog opens over, else the primary screen, else falls back to a
// fixed 560. A window 1000 pixels high allows 720 for the scrolled content.
int contentHeightLimit(QWidget* parent) {
  if (parent) return static_cast<int>(parent->window()->height() * kContentHeightShare);
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? static_cast<int>(screen->availableGeometry().height() * kContentHeightShare) : 560;
}

}  // namespace

// Both items_ and current_ are held by value, so the preview keeps what it was opened with. A
// given start need not be among the items; it is shown all the same.
BarcodeLabelDialog::BarcodeLabelDialog(Variant variant, AppProvider& state, const std::optional<Item>& start, QWidget* parent)
    : QDialog(parent), variant_(variant), state_(state), items_(state.items()) {
  const bool shell = variant_ == Variant::shell;
  if (start) current_ = *start;
  else if (!items_.empty()) current_ = items_.front();
  else current_ = barcode_label::demoItem();

  setModal(true);
  setWindowTitle(shell ? QStringLiteral("Barcode Generator & Label Preview") : QStringLiteral("Item Barcode / Price Tag Preview"));
  auto* root = new QVBoxLayout(this);
  auto* title = new QLabel(windowTitle());
  zelk::theme::setRole(title, "heading");
  title->setWordWrap(true);
  root->addWidget(title);

  heightLimit_ = contentHeightLimit(parent);
  scroll_ = new QScrollArea;
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setFixedWidth(kContentWidth);
  scroll_->setMaximumHeight(heightLimit_);
  content_ = new QWidget;
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, kScrollAllowance, 0);
  column->setSpacing(zelk::theme::kSpacing * 1.5);

  // Without items there is no drop-down and picker_ stays null, which is why selectItem() tests it
  // before use.
  if (!items_.empty()) {
    column->addWidget(new QLabel(QStringLiteral("Select Product / Item")));
    picker_ = new QComboBox;
    picker_->setAccessibleName(QStringLiteral("Select Product / Item"));
    // Long names are cut in the closed box instead of widening the dialog.
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker_->setMinimumContentsLength(12);
    for (const Item& item : items_) picker_->addItem(barcode_label::pickerEntry(item), item.id ? QVariant(*item.id) : QVariant());
    if (current_.id) picker_->setCurrentIndex(picker_->findData(*current_.id));
    // activated comes only from the user's own choice, not from setCurrentIndex(), so selectItem()
    // can move the box without being called again from here.
    connect(picker_, &QComboBox::activated, this, [this](int index) {
      const QVariant id = picker_->itemData(index);
      if (id.isValid()) selectItem(id.toLongLong());
    });
    column->addWidget(picker_);
  }

  auto* card = new QFrame;
  zelk::theme::setRole(card, "card");
  card_ = new QVBoxLayout(card);
  card_->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
  card_->setSpacing(6);
  column->addWidget(card);
  if (!shell) {
    auto* caption = new QLabel(QStringLiteral("Standard 50mm x 25mm Thermal / Sticky Label layout"));
    zelk::theme::setRole(caption, "muted");
    caption->setAlignment(Qt::AlignHCenter);
    caption->setWordWrap(true);
    column->addWidget(caption);
  }
  column->addStretch();
  scroll_->setWidget(content_);
  root->addWidget(scroll_, 1);

  auto* actions = new QHBoxLayout;
  actions->addStretch();
  close_ = new QPushButton(QStringLiteral("Close"));
  print_ = new QPushButton(shell ? QStringLiteral("Print Label (PDF)") : QStringLiteral("Print Label"));
  zelk::theme::setRole(print_, "primary");
  print_->setDefault(true);
  actions->addWidget(close_);
  actions->addWidget(print_);
  root->addLayout(actions);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  // accept() makes the exec() in runLabelDialog() return Accepted; printing needs that result and
  // this flag together.
  connect(print_, &QPushButton::clicked, this, [this] {
    printRequested_ = true;
    accept();
  });

  // Comes last because it fills card_, measures content_ and caps the height with heightLimit_,
  // all of which must be set by now.
  rebuildPreview();
}

// An item without an id never matches, as an empty optional differs from every number. After a
// pick in the box its index already agrees; after a call from elsewhere the box is moved to follow
// current_.
void BarcodeLabelDialog::selectItem(qint64 id) {
  for (const Item& item : items_) {
    if (item.id == id) {
      current_ = item;
      break;
    }
  }
  if (picker_ && current_.id) {
    const int index = picker_->findData(*current_.id);
    if (index != picker_->currentIndex()) picker_->setCurrentIndex(index);
  }
  rebuildPreview();
}

QString BarcodeLabelDialog::companyName() const {
  const auto& business = state_.currentBusiness();
  if (!business) return QStringLiteral("My Business");
  // The shell's card also stands in for a company whose name was left empty.
  if (variant_ == Variant::shell && business->name.isEmpty()) return QStringLiteral("My Business");
  return business->name;
}

void BarcodeLabelDialog::rebuildPreview() {
  // Deleting a layout entry does not delete its widget, so both go separately. From here until the
  // new symbol label is made below, barcode_ points to a deleted label and must not be used.
  while (QLayoutItem* entry = card_->takeAt(0)) {
    delete entry->widget();
    delete entry;
  }
  const bool shell = variant_ == Variant::shell;
  const Item& item = current_;

  auto* company = cardLine(companyName(), "muted", true);
  company->setObjectName(QStringLiteral("labelCompany"));
  // Measured with the label's own bold font, which cardLine() has already set. The shell's card
  // keeps the company to one line and the name to two, while the items page's card lets both wrap.
  if (shell) company->setText(QFontMetricsF(company->font()).elidedText(companyName(), Qt::ElideRight, kCardTextWidth));
  else company->setWordWrap(true);
  card_->addWidget(company);

  auto* name = cardLine(item.name, nullptr, true, 1.15);
  name->setObjectName(QStringLiteral("labelItemName"));
  if (shell) name->setText(elideToLines(item.name, name->font(), kCardTextWidth, 2));
  else name->setWordWrap(true);
  card_->addWidget(name);

  const QString code = barcode_label::labelCode(item);
  const double ratio = devicePixelRatioF();
  QPixmap symbol = QPixmap::fromImage(
      barcode_label::barcodeImage(code, kPreviewSymbolWidth, kPreviewBarHeight, kPreviewCodeText, ratio));
  // Marks the picture as drawn for the screen's density: at a ratio of 2, one 480 pixels wide
  // takes up 240 logical pixels and stays sharp.
  symbol.setDevicePixelRatio(ratio);
  barcode_ = new QLabel;
  barcode_->setObjectName(QStringLiteral("labelBarcode"));
  barcode_->setPixmap(symbol);
  barcode_->setAlignment(Qt::AlignHCenter);
  // The code is part of the picture; the accessible name carries it for readers and tests.
  barcode_->setAccessibleName(code);

  auto* price = cardLine(priceLine(item), nullptr, true, 1.1);
  price->setObjectName(QStringLiteral("labelPrice"));
  // The order in which lines are added here is also the order previewTexts() reports: price before
  // barcode for the shell, barcode before price for the items page.
  if (shell) {
    card_->addWidget(price);
    card_->addWidget(barcode_);
    if (!item.unit.isEmpty()) {
      auto* unit = cardLine(QStringLiteral("Unit: ") + item.unit + QStringLiteral(" | Incl. of all taxes"), "muted", false);
      unit->setWordWrap(true);
      card_->addWidget(unit);
    }
  } else {
    card_->addWidget(barcode_);
    card_->addWidget(price);
    if (item.hsnCode) {
      auto* hsn = cardLine(QStringLiteral("HSN: ") + *item.hsnCode, "muted", false);
      card_->addWidget(hsn);
    }
  }
  // As tall as the content up to the limit; beyond it the content scrolls.
  content_->adjustSize();
  // With a limit of 720, content 500 high asks for 500, while content 900 high asks for 720 and
  // scrolls.
  scroll_->setMinimumHeight(std::min(content_->sizeHint().height(), heightLimit_));
}

QStringList BarcodeLabelDialog::previewTexts() const {
  QStringList texts;
  for (int i = 0; i < card_->count(); ++i) {
    // The cast gives null for an entry without a label, which is skipped. The symbol's label holds
    // a picture and no text, so its accessible name stands in.
    auto* label = qobject_cast<QLabel*>(card_->itemAt(i)->widget());
    if (!label) continue;
    texts << (label == barcode_ ? label->accessibleName() : label->text());
  }
  return texts;
}

namespace zelk {
namespace {

void runLabelDialog(Variant variant, QWidget* parent, AppProvider& state, const std::optional<Item>& start) {
  // On the heap and watched: should the page under it go away while it is open, the dialog
  // goes with it and nothing is printed.
  QPointer<BarcodeLabelDialog> dialog = new BarcodeLabelDialog(variant, state, start, parent);
  const int result = dialog->exec();
  if (!dialog) return;
  const bool print = result == QDialog::Accepted && dialog->printRequested();
  // A copy, since currentItem() refers into the dialog that the next line deletes.
  const Item chosen = dialog->currentItem();
  delete dialog.data();
  if (print) barcode_label::printLabel(variant, state, chosen);
}

}  // namespace

void showBarcodeGeneratorUtility(QWidget* parent, AppProvider& state) {
  runLabelDialog(Variant::shell, parent, state, std::nullopt);
}

void showBarcodeLabelModal(QWidget* parent, AppProvider& state, const std::optional<Item>& item) {
  runLabelDialog(Variant::itemsPage, parent, state, item);
}

}  // namespace zelk

namespace barcode_label {

bool printLabel(Variant variant, AppProvider& state, const Item& item) {
  // Without the right to edit items the code is not stored, but the print still goes ahead. A
  // failed update, in contrast, ends here before anything is printed.
  if (needsStoredCode(item) && state.canAccess(QStringLiteral("Items"), QStringLiteral("edit"))) {
    try {
      state.updateItem(item.copyWith({.itemCode = labelCode(item)}));
    } catch (const std::exception& error) {
      debugLog(QStringLiteral("Error storing barcode label code: "), error);
      return false;
    }
  }
  auto* printing = zelk::platformRegistry().get<zelk::PrintingPlugin>(zelk::channels::kPrinting);
  if (!printing) return false;
  // Stays empty when no company is open; the preview's "My Business" is not passed on to the
  // printed label.
  std::optional<QString> company;
  if (const auto& business = state.currentBusiness()) company = business->name;
  try {
    // Only the outcome "printed" counts as success; any other outcome answers false, just as an
    // exception does.
    return printing->printPdf(labelPdf(variant, item, company), printJobName(variant, item), labelPrintFormat()) ==
           zelk::PrintOutcome::printed;
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error printing barcode label: "), error);
    return false;
  }
}

}  // namespace barcode_label

#include "moc_barcode_label_dialog.cpp"
