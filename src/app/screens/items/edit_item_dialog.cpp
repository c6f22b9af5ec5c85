/*
 * Edits an item's details in a form and writes them back through the state. form_ is filled from
 * the item and kept current by the widgets' signals, so save() reads form_ and not the widgets. On
 * save the item is looked up again by id, the form is applied to that record, and the dialog
 * closes only after updateItem has returned. Expiry date and picture cannot be typed in, so
 * whatever changes them in form_ must call the matching refresh method to redraw them.
 */
#include "screens/items/edit_item_dialog.h"

#include "core/utils/clock.h"
#include "core/utils/debug_log.h"
#include "models/date_format.h"
#include "models/shown_date.h"
#include "providers/app_provider.h"
#include "screens/items/create_category_modal.h"
#include "screens/items/item_draft.h"
#include "screens/items/item_editor_parts.h"
#include "utils/barcode_helper.h"
#include "utils/item_settings_keys.h"
#include "widgets/message_bar.h"
#include "widgets/number_field_mark.h"
#include "widgets/price_tax_mode_box.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

// Item data of the drop-down's add entry. chooseCategory compares this value and not the visible
// label to tell the entry from a real category.
constexpr const char* kAddCategory = "__add_new__";

using item_form::rowOf;

QToolButton* toolButton(const QString& text, const QString& tip, const QString& objectName) {
  auto* button = new QToolButton;
  button->setText(text);
  button->setToolTip(tip);
  button->setObjectName(objectName);
  return button;
}

}  // namespace

// form_ is built in the initialiser list because field() takes its starting text from it, and
// shown_ has to be filled before the optional fields are shown or hidden. The two refresh calls
// come last, once the widgets they touch exist.
EditItemDialog::EditItemDialog(AppProvider& state, const Item& item, ItemEditorHooks hooks, QWidget* parent)
    : QDialog(parent), state_(state), opened_(item), hooks_(std::move(hooks)), form_(item_edit::formFor(item)) {
  setObjectName(QStringLiteral("items:editDialog"));
  setWindowTitle(QStringLiteral("Edit Item Details"));
  auto setting = [&](item_settings::BoolKey key) {
    return state_.getBoolSetting(QString::fromLatin1(key.key), key.defaultValue);
  };
  // Read once, so a setting changed while the dialog is open has no effect on it. A hidden field
  // is still built and keeps its value in form_; applyForm receives shown_ along with the form.
  shown_.itemCode = setting(item_settings::kBarcodeScanning);
  shown_.hsnCode = setting(item_settings::kHsnSacCode);
  shown_.category = setting(item_settings::kCategory);
  shown_.description = setting(item_settings::kDescription);

  auto* outer = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Edit Item Details"));
  title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 800;"));
  outer->addWidget(title);
  QScrollArea* scroll = item_form::bodyScroll();
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setSpacing(10);
  scroll->setWidget(body);
  outer->addWidget(scroll, 1);

  column->addWidget(labelled(QStringLiteral("Item Name *"), field(QStringLiteral("editName"), &item_edit::Form::name)));

  auto* codeBox = new QWidget;
  auto* codeRow = new QHBoxLayout(codeBox);
  codeRow->setContentsMargins(0, 0, 0, 0);
  itemCode_ = field(QStringLiteral("editItemCode"), &item_edit::Form::itemCode);
  codeRow->addWidget(itemCode_, 1);
  auto* generate =
      toolButton(QStringLiteral("✦"), QStringLiteral("Generate Unique Barcode"), QStringLiteral("editGenerateCode"));
  // Writing the code through setText fires textChanged, which is how it reaches form_; the scan
  // button relies on the same path.
  connect(generate, &QToolButton::clicked, this, [this] {
    // The hook lets a caller supply the time; without one the system clock is used.
    const Clock& clock = hooks_.clock ? *hooks_.clock : systemClock();
    itemCode_->setText(item_editor::drawUniqueCode(state_.items(), clock.nowMs(), item_editor::generatedBarcodeForm));
  });
  auto* scan =
      toolButton(QStringLiteral("⌗"), QStringLiteral("Scan Barcode with Camera"), QStringLiteral("editScanCode"));
  connect(scan, &QToolButton::clicked, this, [this] {
    // The scan hands its code back directly, so the dialog may have been destroyed by the time it
    // returns; self is tested before itemCode_ is touched. No code or a blank one leaves the field
    // as it was.
    QPointer<EditItemDialog> self(this);
    const auto code = BarcodeHelper::scanBarcodeHalfScreen(this, QStringLiteral("Scan Barcode"));
    if (self && code && !code->trimmed().isEmpty()) itemCode_->setText(code->trimmed());
  });
  codeRow->addWidget(generate);
  codeRow->addWidget(scan);
  QWidget* code = labelled(QStringLiteral("Item Code / Barcode"), codeBox);
  QWidget* hsn = labelled(QStringLiteral("HSN Code"), field(QStringLiteral("editHsn"), &item_edit::Form::hsnCode));
  code->setVisible(shown_.itemCode);
  hsn->setVisible(shown_.hsnCode);
  column->addWidget(rowOf({code, hsn}));

  auto* categoryBox = new QWidget;
  auto* categoryRow = new QHBoxLayout(categoryBox);
  categoryRow->setContentsMargins(0, 0, 0, 0);
  category_ = new QComboBox;
  category_->setObjectName(QStringLiteral("editCategory"));
  for (const QString& name : state_.categories()) category_->addItem(name, name);
  // With no stored categories the list would hold nothing but the add entry, so "General" is
  // offered as a real choice.
  if (state_.categories().empty()) category_->addItem(QStringLiteral("General"), QStringLiteral("General"));
  // This entry must stay last: the "Add New Category" button chooses index count() - 1, and new
  // names are inserted just before it.
  category_->addItem(QStringLiteral("+ Add Category"), QString::fromLatin1(kAddCategory));
  // findData gives -1 for a name that is not listed, which max turns into the first entry. This
  // sets the display only; form_.category is not changed until the user picks something.
  category_->setCurrentIndex(std::max(0, category_->findData(item_edit::shownCategory(item, state_.categories()))));
  // activated fires on a user's choice and not on setCurrentIndex, so the selections
  // chooseCategory makes in code do not call it again.
  connect(category_, &QComboBox::activated, this, &EditItemDialog::chooseCategory);
  categoryRow->addWidget(category_, 1);
  auto* newCategory = new QPushButton(QStringLiteral("Add New Category"));
  newCategory->setObjectName(QStringLiteral("editNewCategory"));
  newCategory->setAutoDefault(false);
  connect(newCategory, &QPushButton::clicked, this, [this] { chooseCategory(category_->count() - 1); });
  categoryRow->addWidget(newCategory);
  QWidget* categoryField = labelled(QStringLiteral("Category"), categoryBox);
  categoryField->setVisible(shown_.category);
  column->addWidget(categoryField);

  auto* expiryBox = new QWidget;
  auto* expiryRow = new QHBoxLayout(expiryBox);
  expiryRow->setContentsMargins(0, 0, 0, 0);
  expiry_ = new QLineEdit;
  expiry_->setObjectName(QStringLiteral("editExpiry"));
  expiry_->setPlaceholderText(QString::fromLatin1(item_form::kExpiryHint));
  // The field shows the date in display form while form_.expiryDate holds the ISO text. Typing
  // here would not reach form_, so changes go through the calendar and clear buttons.
  expiry_->setReadOnly(true);
  expiryRow->addWidget(expiry_, 1);
  clearExpiry_ = toolButton(QStringLiteral("✕"), QStringLiteral("Clear"), QStringLiteral("editClearExpiry"));
  connect(clearExpiry_, &QToolButton::clicked, this, [this] {
    form_.expiryDate.clear();
    refreshExpiry();
  });
  expiryRow->addWidget(clearExpiry_);
  auto* calendar =
      toolButton(QStringLiteral("▦"), QStringLiteral("Pick expiry date"), QStringLiteral("editPickExpiry"));
  connect(calendar, &QToolButton::clicked, this, &EditItemDialog::pickExpiry);
  expiryRow->addWidget(calendar);
  column->addWidget(rowOf({labelled(QStringLiteral("Batch No. (Optional)"),
                                    field(QStringLiteral("editBatch"), &item_edit::Form::batchNumber)),
                           labelled(QStringLiteral("Expiry Date"), expiryBox)}));

  auto* pictureBox = new QWidget;
  auto* pictureColumn = new QVBoxLayout(pictureBox);
  pictureColumn->setContentsMargins(0, 0, 0, 0);
  // noPicture_ and hasPicture_ share one place in the column; refreshPicture shows one and hides
  // the other.
  noPicture_ = new QWidget;
  auto* noRow = new QHBoxLayout(noPicture_);
  noRow->setContentsMargins(0, 0, 0, 0);
  auto* noText = new QLabel(QStringLiteral("No item image"));
  theme::setRole(noText, "muted");
  noRow->addWidget(noText, 1);
  auto* addImage = new QPushButton(QStringLiteral("Add Image"));
  addImage->setObjectName(QStringLiteral("editAddImage"));
  addImage->setAutoDefault(false);
  connect(addImage, &QPushButton::clicked, this, &EditItemDialog::pickPicture);
  noRow->addWidget(addImage);
  pictureColumn->addWidget(noPicture_);
  hasPicture_ = new QWidget;
  auto* hasRow = new QHBoxLayout(hasPicture_);
  hasRow->setContentsMargins(0, 0, 0, 0);
  thumbnail_ = new QLabel;
  thumbnail_->setFixedSize(40, 40);
  thumbnail_->setScaledContents(true);
  hasRow->addWidget(thumbnail_);
  hasRow->addWidget(new QLabel(QStringLiteral("Item Image Attached")), 1);
  auto* change = new QPushButton(QStringLiteral("Change"));
  change->setAutoDefault(false);
  connect(change, &QPushButton::clicked, this, &EditItemDialog::pickPicture);
  auto* remove = new QPushButton(QStringLiteral("Remove Image"));
  remove->setObjectName(QStringLiteral("editRemoveImage"));
  remove->setAutoDefault(false);
  connect(remove, &QPushButton::clicked, this, [this] {
    // An empty optional stands for "no picture"; the item itself changes only on save.
    form_.image.reset();
    refreshPicture();
  });
  hasRow->addWidget(change);
  hasRow->addWidget(remove);
  pictureColumn->addWidget(hasPicture_);
  column->addWidget(pictureBox);

  column->addWidget(rowOf({labelled(QStringLiteral("Sale Price (₹) *"),
                                    field(QStringLiteral("editSalePrice"), &item_edit::Form::salePrice)),
                           labelled(QStringLiteral(" "), priceTaxModeBox()),
                           labelled(QStringLiteral("Purchase Price (₹)"),
                                    field(QStringLiteral("editPurchasePrice"), &item_edit::Form::purchasePrice))}));

  auto* unit = new QComboBox;
  unit->setObjectName(QStringLiteral("editUnit"));
  unit->addItems(item_edit::kUnits);
  // A unit outside the list (an import's "PCS") shows no choice and is kept unless one is picked.
  unit->setCurrentIndex(int(item_edit::kUnits.indexOf(form_.unit)));
  connect(unit, &QComboBox::activated, this, [this, unit](int index) { form_.unit = unit->itemText(index); });
  auto* tax = new QComboBox;
  tax->setObjectName(QStringLiteral("editTax"));
  // QString::number drops trailing zeros, so a rate of 18.0 reads "18%". The number travels as
  // item data and never has to be parsed back from the label.
  for (double rate : item_edit::kTaxRates) tax->addItem(QString::number(rate) + '%', rate);
  // A rate outside the list gives index -1: the box shows no choice and form_.taxRate keeps the
  // item's rate until another is picked.
  tax->setCurrentIndex(int(item_edit::kTaxRates.indexOf(form_.taxRate)));
  connect(tax, &QComboBox::activated, this,
          [this, tax](int index) { form_.taxRate = tax->itemData(index).toDouble(); });
  column->addWidget(rowOf({labelled(QStringLiteral("MRP (₹)"), field(QStringLiteral("editMrp"), &item_edit::Form::mrp)),
                           labelled(QStringLiteral("Unit"), unit), labelled(QStringLiteral("GST Rate"), tax)}));

  QWidget* description = labelled(QStringLiteral("Description (Optional)"),
                                  field(QStringLiteral("editDescription"), &item_edit::Form::description));
  description->setVisible(shown_.description);
  column->addWidget(description);
  column->addStretch(1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Save keeps the auto-default setting that the dialog's other push buttons give up, so Enter in
  // a text field saves and does not open the category modal or the picture picker.
  auto* save = new QPushButton(QStringLiteral("Save Changes"));
  save->setObjectName(QStringLiteral("editSave"));
  theme::setRole(save, "primary");
  connect(save, &QPushButton::clicked, this, &EditItemDialog::save);
  buttons->addWidget(cancel);
  buttons->addWidget(save);
  outer->addLayout(buttons);

  // Fits the dialog to the parent's window: one 500 wide and 1000 high gives 468 by 720, as 78% of
  // the height would be 780 and is capped. Without a parent it is 520 by 640.
  const QWidget* window = parent ? parent->window() : nullptr;
  const int width = std::min(520, window ? window->width() - 32 : 520);
  setMaximumWidth(520);
  resize(width, window ? std::min(int(window->height() * 0.78), 720) : 640);
  refreshExpiry();
  refreshPicture();
}

// Ties a new line edit to one string member of form_. The member supplies the starting text, and
// later changes, typed or set in code, are written back to it. The text is set before the signal
// is connected, so building the field does not write to form_.
QLineEdit* EditItemDialog::field(const QString& objectName, QString item_edit::Form::*value, const QString& hint) {
  auto* edit = new QLineEdit(form_.*value);
  edit->setObjectName(objectName);
  edit->setPlaceholderText(hint);
  // Price fields are recognised by their member pointer, so another numeric member has to be added
  // to this condition to be watched as well.
  if (value == &item_edit::Form::salePrice || value == &item_edit::Form::purchasePrice || value == &item_edit::Form::mrp)
    watchNumberField(edit, true);
  connect(edit, &QLineEdit::textChanged, this, [this, value](const QString& text) { form_.*value = text; });
  return edit;
}

QWidget* EditItemDialog::labelled(const QString& label, QWidget* field) {
  return item_form::labelled(label, field, "caption");
}

// Handles a choice from the drop-down and from the "Add New Category" button. A real category goes
// into form_ at once; the add entry opens the modal and then selects either the new name or the
// one held before, so the add entry does not stay selected.
void EditItemDialog::chooseCategory(int index) {
  const QString value = category_->itemData(index).toString();
  if (value != QLatin1String(kAddCategory)) {
    form_.category = value;
    return;
  }
  // The modal runs its own event loop, in which this dialog can be destroyed. The callback
  // therefore fills a local variable, and members are used only once self has been tested.
  QPointer<EditItemDialog> self(this);
  QString created;
  showCreateCategoryModal(this, state_, [&created](const QString& name) { created = name; });
  if (!self) return;
  if (created.isEmpty()) {
    // Cancelled: the drop-down goes back to what the dialog holds.
    const QString held = form_.category.value_or(item_edit::shownCategory(opened_, state_.categories()));
    category_->setCurrentIndex(std::max(0, category_->findData(held)));
    return;
  }
  form_.category = created;
  // The name may be listed already, since creating a duplicate still reports it. Otherwise it goes
  // before the add entry: with three categories count() is 4, the name gets index 3 and the add
  // entry moves to 4.
  if (category_->findData(created) < 0) category_->insertItem(category_->count() - 1, created, created);
  category_->setCurrentIndex(category_->findData(created));
}

void EditItemDialog::pickExpiry() {
  const Clock& clock = hooks_.clock ? *hooks_.clock : systemClock();
  const QDate today = QDateTime::fromMSecsSinceEpoch(clock.nowMs()).date();
  // An empty or non-ISO text gives an invalid date, which is handed to the picker as it is.
  const QDate stored = QDate::fromString(form_.expiryDate.trimmed(), Qt::ISODate);
  const std::optional<QDate> picked =
      item_form::pickExpiryDate(this, QStringLiteral("editExpiryPicker"), QString(), stored, today);
  // Leaving the picker without a date keeps the one held; removing a date is the clear button's
  // job.
  if (!picked) return;
  form_.expiryDate = formatIsoDate(*picked);
  refreshExpiry();
}

// The chosen picture is kept in form_ as base64 text until save. If the callback is not called,
// the present picture stays.
void EditItemDialog::pickPicture() {
  pickItemImage(
      this,
      [this](const ItemPicture& picture) {
        form_.image = picture.base64;
        refreshPicture();
      },
      hooks_.pickFile);
}

void EditItemDialog::refreshExpiry() {
  expiry_->setText(form_.expiryDate.isEmpty() ? QString() : shownDate(form_.expiryDate));
  clearExpiry_->setVisible(!form_.expiryDate.isEmpty());
}

void EditItemDialog::refreshPicture() {
  const bool has = form_.image.has_value();
  noPicture_->setVisible(!has);
  hasPicture_->setVisible(has);
  // Starts out null, so a removed picture also clears the old thumbnail. Data that cannot be
  // decoded leaves the thumbnail blank, while the text in form_ is kept.
  QPixmap pixmap;
  if (has) pixmap.loadFromData(QByteArray::fromBase64(form_.image->toLatin1()));
  thumbnail_->setPixmap(pixmap);
}

// Checks the right, finds the record, applies the form, then writes. A failure at any step shows a
// message and returns with the dialog open and form_ unchanged, so the user can correct the input
// and try again.
void EditItemDialog::save() {
  if (!state_.canAccess(QStringLiteral("Items"), QStringLiteral("edit"))) {
    showMessageBar(this, accessDeniedMessage(QStringLiteral("Edit Item")), MessageKind::Error);
    return;
  }
  std::optional<Item> stored;
  // The current record is used and not opened_, which dates from when the dialog was opened: if
  // stock was 10 then and is 7 now, the form is applied to the record with 7. The test for an id
  // is needed because two empty ids compare equal and would match unrelated items.
  for (const Item& item : state_.items())
    if (item.id && item.id == opened_.id) stored = item;
  if (!stored) {
    showMessageBar(this, QStringLiteral("The item no longer exists."), MessageKind::Error, 4000);
    return;
  }
  // Returns either an item to write or, when the input is refused, the message to show.
  const item_edit::Saved result = item_edit::applyForm(form_, *stored, shown_);
  if (!result.item) {
    showMessageBar(this, result.message, MessageKind::Error, 4000);
    return;
  }
  try {
    state_.updateItem(*result.item);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Item edit error: "), error);
    showMessageBar(this, QStringLiteral("Could not save the item: ") + QString::fromUtf8(error.what()),
                   MessageKind::Error);
    return;
  }
  // Reads the record back so that listeners receive what the state holds after the write. If it is
  // not found there, the item as written is passed on.
  Item saved = *result.item;
  for (const Item& item : state_.items())
    if (item.id == saved.id) saved = item;
  QWidget* anchor = parentWidget();
  // The local variable hides the signal of the same name, hence this->. The signal goes out before
  // accept(), so listeners run while the dialog is still open.
  emit this->saved(saved);
  accept();
  // Shown on the parent because the dialog itself has just closed; without a parent there is no
  // confirmation.
  if (anchor) showMessageBar(anchor, item_edit::updatedMessage(saved.name), MessageKind::Success);
}

// open() does not wait, so this returns while the dialog is on screen. The returned pointer is
// good only until the dialog closes and deletes itself; a caller that keeps it longer needs a
// QPointer.
EditItemDialog* showEditItemDialog(QWidget* context, AppProvider& state, const Item& item,
                                   const std::function<void(const Item&)>& onSaved, ItemEditorHooks hooks) {
  auto* dialog = new EditItemDialog(state, item, std::move(hooks), context);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  if (onSaved) QObject::connect(dialog, &EditItemDialog::saved, dialog, onSaved);
  dialog->open();
  return dialog;
}

}  // namespace zelk

#include "moc_edit_item_dialog.cpp"
