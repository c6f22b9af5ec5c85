/*
 * Runs the new-item editor around one draft: typing and picking write into draft_, refresh copies
 * the draft back into the widgets, and save turns it into a stored item. The constructor builds
 * one of two layouts from the shared building blocks, which register their fields and pickers in
 * lists that refresh walks, and only then calls startFresh to load a draft. Smart fill answers
 * through a callback and is matched by a generation number, so an outdated answer cannot change
 * the current draft. Steps that may outlast the dialog hold a guarded pointer and test it before
 * touching members.
 */
#include "screens/items/add_item_dialog.h"

#include "core/utils/clock.h"
#include "core/utils/debug_log.h"
#include "models/date_format.h"
#include "models/shown_date.h"
#include "providers/app_provider.h"
#include "screens/items/create_category_modal.h"
#include "screens/items/item_editor_parts.h"
#include "screens/items/smart_fill_prompt.h"
#include "utils/barcode_helper.h"
#include "widgets/dialog_keys.h"
#include "widgets/message_bar.h"
#include "widgets/number_field_mark.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace zelk {

using item_editor::Draft;
using item_editor::Layout;

namespace {

// Stored as the item data of the "+ Add Category" entry, so the handler recognises that entry by
// its data and not by its visible label.
const QString kAddNewCategory = QStringLiteral("__add_new__");

// A frame that runs `onTap` when clicked anywhere outside its own buttons.
class SmartFillBannerFrame final : public QFrame {
 public:
  // The callback is called without a check, so it must not be empty.
  explicit SmartFillBannerFrame(std::function<void()> onTap) : onTap_(std::move(onTap)) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The release must still be inside the frame, so pressing and dragging off cancels the tap. A
    // child button handles its own mouse events, which keeps one click on it from running the
    // callback a second time.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onTap_();
    QFrame::mouseReleaseEvent(event);
  }

 private:
  std::function<void()> onTap_;
};

// One line of text cut with an ellipsis at whatever width it is given.
class BannerDetailLabel final : public QLabel {
 public:
  // The whole text is kept apart because the label's own text is the shortened one.
  explicit BannerDetailLabel(const QString& text) : full_(text) {
    setToolTip(text);
    setMinimumWidth(40);
    // Ignoring the text's width lets the layout squeeze the label. Otherwise a long line would
    // widen the banner, and each new cut would change the size the label asks for.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  const QString& fullText() const { return full_; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    // Cutting starts from the full text each time, so words lost at a narrow width come back when
    // the label grows.
    setText(fontMetrics().elidedText(full_, Qt::ElideRight, width()));
  }

 private:
  QString full_;
};

}  // namespace

// ---- Opening -------------------------------------------------------------------------

AddItemDialog* showAddItemDialog(QWidget* context, AppProvider& state, AddItemOptions options, ItemEditorHooks hooks) {
  // Without a context the layout is chosen as if for a window of 1200 by 800.
  QWidget* window = context ? context->window() : nullptr;
  const QSize size = window ? window->size() : QSize(1200, 800);
  auto* dialog = new AddItemDialog(state, size, std::move(options), std::move(hooks), context);
  // The dialog deletes itself when closed, and open() returns at once without waiting for that. A
  // caller that keeps the returned pointer must guard it.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
  return dialog;
}

// The order matters: geometry_ decides the layout, the layout creates the widgets, and startFresh
// comes last because its refresh uses the picture widgets without a null check. Either layout
// therefore has to build a pictureBox.
AddItemDialog::AddItemDialog(AppProvider& state, const QSize& windowSize, AddItemOptions options, ItemEditorHooks hooks,
                             QWidget* parent)
    : QDialog(parent),
      state_(state),
      geometry_(item_editor::geometryFor(windowSize)),
      options_(std::move(options)),
      hooks_(std::move(hooks)),
      page_(parent) {
  setObjectName(QStringLiteral("addItemDialog"));
  setModal(true);
  const bool compact = geometry_.layout == Layout::compact;
  setWindowTitle(compact ? QStringLiteral("Add New Item") : QStringLiteral("Add Item"));
  setFixedWidth(geometry_.dialogWidth);
  setMaximumHeight(geometry_.maxHeight);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->addWidget(compact ? buildCompactLayout() : buildFullLayout());
  setMainButton(*this, findChild<QPushButton*>(QStringLiteral("save")));
  // Typing starts in the name, in both layouts, not on the product switch before it.
  if (auto* name = findChild<QLineEdit*>(QStringLiteral("itemName")))
    QTimer::singleShot(0, name, [name] { name->setFocus(); });
  startFresh(options_.initialName);
}

// Serves both the first opening and the next item after save-and-new. The widgets stay as built;
// only the draft is replaced, and refresh then makes them match it.
void AddItemDialog::startFresh(const QString& name) {
  ++fillGeneration_;  // a smart fill still on its way belongs to the last item
  draft_ = item_editor::initialDraft(name);
  if (tabs_) tabs_->setCurrentIndex(0);
  for (QScrollArea* area : findChildren<QScrollArea*>()) area->verticalScrollBar()->setValue(0);
  refresh();
}

// Gives the scroll area the height its content wants, within limits. With a maximum of 700, a
// header and button bar of 110 together and a body of 900, the wish is 902 and the result 590; a
// body of 50 gives 52, raised to the floor of 120. Whatever does not fit is scrolled.
void AddItemDialog::fitHeight() {
  if (!scroll_) return;
  const int chrome = header_->sizeHint().height() + actions_->sizeHint().height();
  const int wanted = body_->sizeHint().height() + 2;
  scroll_->setMinimumHeight(std::max(120, std::min(wanted, geometry_.maxHeight - chrome)));
  adjustSize();
}

bool AddItemDialog::setting(const char* key, bool defaultValue) const {
  return state_.getBoolSetting(QString::fromLatin1(key), defaultValue);
}

// ---- Building blocks -----------------------------------------------------------------

QLineEdit* AddItemDialog::bind(QLineEdit* field, QString Draft::*value) {
  // The registered pair is how refresh finds the field again. It is a plain pointer, so a bound
  // field must live as long as the dialog.
  bindings_.push_back({field, value});
  // textEdited reports only the user's typing, not setText, so refresh does not write back into
  // the draft. No refresh is needed here either, as the field already shows what was typed.
  connect(field, &QLineEdit::textEdited, this, [this, value](const QString& text) { draft_.*value = text; });
  return field;
}

QLineEdit* AddItemDialog::textField(const QString& objectName, QString Draft::*value, const QString& hint) {
  auto* field = new QLineEdit;
  field->setObjectName(objectName);
  field->setPlaceholderText(hint);
  // The same rule as the save's reader (`readNumber`), shown while the user types.
  static const QStringList numbers{QStringLiteral("salePrice"),    QStringLiteral("purchasePrice"),
                                   QStringLiteral("mrp"),          QStringLiteral("saleDiscountOnMrp"),
                                   QStringLiteral("wholesale"),    QStringLiteral("openingStock"),
                                   QStringLiteral("minimumStock"), QStringLiteral("conversionRate")};
  // The object name decides whether a field is checked as a number, so renaming one of these
  // fields without changing the list would silently drop the check.
  if (numbers.contains(objectName)) watchNumberField(field, true);
  return bind(field, value);
}

QWidget* AddItemDialog::labelled(const QString& label, QWidget* field) {
  return item_form::labelled(label, field, "muted");
}

// The switch and its two labels are made only on request; refresh tests their pointers before
// using them.
QWidget* AddItemDialog::header(const QString& title, bool productSwitch) {
  auto* bar = new QFrame;
  theme::setRole(bar, "bar");
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(20, 12, 12, 12);
  auto* heading = new QLabel(title);
  heading->setObjectName(QStringLiteral("editorTitle"));
  theme::setRole(heading, "heading");
  layout->addWidget(heading);
  if (productSwitch) {
    layout->addSpacing(24);
    productLabel_ = new QLabel(QStringLiteral("Product"));
    serviceLabel_ = new QLabel(QStringLiteral("Service"));
    auto* toggle = new QCheckBox;
    productSwitch_ = toggle;
    toggle->setObjectName(QStringLiteral("productSwitch"));
    // Set before the signal is connected. Otherwise the handler would call refresh while the
    // layout is still being built and the picture widgets do not exist yet.
    toggle->setChecked(true);
    toggle->setToolTip(QStringLiteral("On for a product, off for a service"));
    // Unlike activated on the combo boxes, toggled also fires when refresh calls setChecked. The
    // refreshing_ flag stops the nested refresh.
    connect(toggle, &QCheckBox::toggled, this, [this](bool on) {
      draft_.isProduct = on;
      refresh();
    });
    layout->addWidget(productLabel_);
    layout->addWidget(toggle);
    layout->addWidget(serviceLabel_);
  }
  layout->addStretch();
  auto* close = symbolButton(Symbol::close, QStringLiteral("Close"), QStringLiteral("closeEditor"));
  connect(close, &QToolButton::clicked, this, &QDialog::reject);
  layout->addWidget(close);
  return bar;
}

QWidget* AddItemDialog::banner(const QString& line, const QString& button, bool compact) {
  auto* frame = new SmartFillBannerFrame([this] { runSmartFill(); });
  frame->setObjectName(QStringLiteral("smartFillBanner"));
  frame->setCursor(Qt::PointingHandCursor);
  // The selector names this one frame, so its border and background do not spread to the labels
  // and the button inside. The first arg call fills %1 and %2 together, and the second fills the
  // remaining %3.
  frame->setStyleSheet(
      QStringLiteral("QFrame#smartFillBanner { background: %1; border: 1px solid %2; border-radius: %3px; }")
          .arg(theme::tint(theme::kIndigo, 0.08).name(), theme::tint(theme::kIndigo, 0.3).name())
          .arg(theme::kRadius));
  auto* layout = new QHBoxLayout(frame);
  layout->setContentsMargins(14, 10, 10, 10);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new QLabel(QStringLiteral("✨ Smart AI Auto-Fill"));
  title->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(theme::kIndigo.name()));
  theme::withSymbolFonts(title);
  texts->addWidget(title);
  // The compact banner wraps its line over several rows, while the full one keeps a single row and
  // shortens it, with the whole text in the tooltip.
  QLabel* detail = compact ? new QLabel(line) : new BannerDetailLabel(line);
  theme::setRole(detail, "muted");
  detail->setObjectName(QStringLiteral("smartFillLine"));
  if (compact) detail->setWordWrap(true);
  texts->addWidget(detail);
  layout->addLayout(texts, 1);
  auto* go = new QPushButton(button);
  go->setObjectName(QStringLiteral("smartFillButton"));
  go->setAutoDefault(false);
  go->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: 700; border: none; }")
                        .arg(theme::kIndigo.name()));
  theme::withSymbolFonts(go);
  connect(go, &QPushButton::clicked, this, [this] { runSmartFill(); });
  layout->addWidget(go);
  return frame;
}

QWidget* AddItemDialog::nameField(const QString& hint) {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  // The constructor and save both look this field up as "itemName" to put the cursor in it.
  row->addWidget(textField(QStringLiteral("itemName"), &Draft::name, hint), 1);
  auto* fill =
      symbolButton(Symbol::star, QStringLiteral("✨ Smart Auto-Fill details"), QStringLiteral("nameSmartFill"), 16);
  connect(fill, &QToolButton::clicked, this, [this] { runSmartFill(); });
  row->addWidget(fill);
  return box;
}

// First half of a pair with closePage. It sets header_, scroll_ and body_, which closePage and
// fitHeight rely on, and returns the column for the fields. The body has no parent until closePage
// hands it to the scroll area.
QVBoxLayout* AddItemDialog::openPage(QWidget* page, const QString& title, bool productSwitch, const QMargins& margins,
                                     int spacing) {
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  header_ = header(title, productSwitch);
  outer->addWidget(header_);
  scroll_ = item_form::bodyScroll();
  body_ = new QWidget;
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(margins);
  column->setSpacing(spacing);
  return column;
}

QHBoxLayout* AddItemDialog::closePage(QWidget* page, const QMargins& margins) {
  // Both casts are unchecked and hold only because openPage gave the page and the body a
  // QVBoxLayout.
  auto* outer = static_cast<QVBoxLayout*>(page->layout());
  // The stretch takes up spare height, so the fields stay together at the top when the body is
  // shorter than the view.
  static_cast<QVBoxLayout*>(body_->layout())->addStretch();
  // QScrollArea expects the widget's layout to be in place before setWidget, which is why this
  // waits until the column is complete.
  scroll_->setWidget(body_);
  // Only the scroll area has a stretch, so the header and the button bar keep their height and
  // stay in view.
  outer->addWidget(scroll_, 1);
  auto* bottom = new QFrame;
  bottom->setObjectName(QStringLiteral("editorActions"));
  bottom->setStyleSheet(
      QStringLiteral("QFrame#editorActions { border-top: 1px solid %1; }").arg(theme::kBorder.name()));
  auto* actions = new QHBoxLayout(bottom);
  actions->setContentsMargins(margins);
  outer->addWidget(bottom);
  actions_ = bottom;
  return actions;
}

QWidget* AddItemDialog::row(std::initializer_list<QWidget*> widgets, std::initializer_list<int> stretches) {
  return item_form::rowOf(widgets, stretches, theme::kSpacing * 3 / 2);
}

QWidget* AddItemDialog::expiryInput() {
  auto* box = new QWidget;
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  auto* field =
      textField(QStringLiteral("expiryDate"), &Draft::expiryDate, QString::fromLatin1(item_form::kExpiryHint));
  // The field shows a reformatted date while the draft holds ISO text. Typing would put the shown
  // form into the draft, so the calendar button is the way to change it.
  field->setReadOnly(true);
  // Marks the binding that textField has just added. Binding another field between the two calls
  // would mark the wrong one.
  bindings_.back().shownAsDate = true;
  layout->addWidget(field, 1);
  auto* calendar =
      item_form::glyphButton(QStringLiteral("▦"), QStringLiteral("Pick expiry date"), QStringLiteral("pickExpiry"));
  connect(calendar, &QToolButton::clicked, this, [this] { pickExpiry(); });
  layout->addWidget(calendar);
  return labelled(QStringLiteral("Expiry Date"), box);
}

void AddItemDialog::pickExpiry() {
  // A clock in the hooks takes the place of the system clock, so the caller can fix what counts as
  // today.
  const Clock& clock = hooks_.clock ? *hooks_.clock : systemClock();
  const QDate today = QDateTime::fromMSecsSinceEpoch(clock.nowMs()).date();
  const std::optional<QDate> picked =
      item_form::pickExpiryDate(this, QStringLiteral("expiryPicker"), QStringLiteral("expiryCalendar"), QDate(), today);
  // Leaving the picker without a choice keeps the earlier date.
  if (!picked) return;
  draft_.expiryDate = formatIsoDate(*picked);
  refresh();
}

QComboBox* AddItemDialog::taxPicker(Layout layout) {
  auto* picker = new QComboBox;
  picker->setObjectName(QStringLiteral("taxRate"));
  // The rate itself is stored as item data, so the handler and refresh work with the number, and
  // the label can differ between layouts.
  for (double rate : item_editor::kTaxRates) picker->addItem(item_editor::taxLabel(rate, layout), rate);
  connect(picker, &QComboBox::activated, this, [this, picker](int index) {
    draft_.taxRate = picker->itemData(index).toDouble();
    refresh();
  });
  taxPickers_.push_back(picker);
  return picker;
}

// The picker starts empty because refresh rebuilds its list every time. The withCreate property
// travels with the widget to tell refresh whether to append the "+ Add Category" entry.
QComboBox* AddItemDialog::categoryPicker(bool withCreate) {
  auto* picker = new QComboBox;
  picker->setObjectName(QStringLiteral("category"));
  // The width follows a minimum of eight characters, not the longest name, so a long category
  // cannot widen the row.
  picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  picker->setMinimumContentsLength(8);
  picker->setProperty("withCreate", withCreate);
  connect(picker, &QComboBox::activated, this, [this, picker](int index) {
    const QString value = picker->itemData(index).toString();
    if (value == kAddNewCategory) {
      // The combo box already displays "+ Add Category" at this point. Refreshing puts the draft's
      // category back, which is also what remains if the modal is cancelled.
      refresh();
      // Queued: the list's popup closes before the modal opens.
      QTimer::singleShot(0, this, [this] { openCategoryModal(); });
      return;
    }
    draft_.category = value;
    refresh();
  });
  categoryPickers_.push_back(picker);
  return picker;
}

void AddItemDialog::openCategoryModal() {
  // The new name goes into the draft, and refresh rebuilds the lists with it selected, adding it
  // in front if the known categories do not contain it.
  showCreateCategoryModal(this, state_, [this](const QString& name) {
    draft_.category = name;
    refresh();
  });
}

// Builds two alternatives, one for no picture and one for a chosen picture, and leaves it to
// refresh to show the right one. Both layouts use the same object names for the matching buttons.
QWidget* AddItemDialog::pictureBox(bool compact) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);

  emptyPicture_ = new QWidget;
  auto* empty = new QHBoxLayout(emptyPicture_);
  empty->setContentsMargins(0, 0, 0, 0);
  if (compact) {
    auto* frame = new QFrame;
    theme::setRole(frame, "card");
    auto* inner = new QHBoxLayout(frame);
    auto* camera = new QLabel(QStringLiteral("📷"));
    camera->setStyleSheet(QStringLiteral("font-size: 22px;"));
    theme::withSymbolFonts(camera);
    inner->addWidget(camera);
    auto* texts = new QVBoxLayout;
    auto* title = new QLabel(QStringLiteral("Add Item Photo"));
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    texts->addWidget(title);
    texts->addWidget(item_form::mutedLabel(QStringLiteral("Visible in online store & catalog")));
    inner->addLayout(texts, 1);
    auto* upload = new QPushButton(QStringLiteral("Upload"));
    upload->setObjectName(QStringLiteral("addPicture"));
    upload->setAutoDefault(false);
    theme::setRole(upload, "outline");
    connect(upload, &QPushButton::clicked, this, [this] { pickPicture(); });
    inner->addWidget(upload);
    empty->addWidget(frame);
  } else {
    auto* add = new QPushButton(QStringLiteral("Add Item Image"));
    add->setObjectName(QStringLiteral("addPicture"));
    add->setAutoDefault(false);
    theme::setRole(add, "outline");
    connect(add, &QPushButton::clicked, this, [this] { pickPicture(); });
    empty->addWidget(add);
  }
  layout->addWidget(emptyPicture_);

  shownPicture_ = new QWidget;
  auto* shown = new QHBoxLayout(shownPicture_);
  shown->setContentsMargins(0, 0, 0, 0);
  const int side = compact ? 48 : 34;
  picturePreview_ = new QLabel;
  picturePreview_->setObjectName(QStringLiteral("picturePreview"));
  picturePreview_->setFixedSize(side, side);
  // The picture is stretched to the square, so one that is not square looks distorted in the
  // preview.
  picturePreview_->setScaledContents(true);
  picturePreview_->setStyleSheet(
      QStringLiteral("QLabel#picturePreview { border: 1px solid %1; border-radius: 4px; }").arg(theme::kBorder.name()));
  shown->addWidget(picturePreview_);
  pictureName_ = new QLabel;
  pictureName_->setObjectName(QStringLiteral("pictureName"));
  // A small minimum lets the layout squeeze a long file name instead of widening the dialog.
  pictureName_->setMinimumWidth(20);
  shown->addWidget(pictureName_, 1);
  if (compact) {
    auto* change = new QPushButton(QStringLiteral("Change"));
    change->setObjectName(QStringLiteral("changePicture"));
    change->setAutoDefault(false);
    connect(change, &QPushButton::clicked, this, [this] { pickPicture(); });
    shown->addWidget(change);
  } else {
    auto* edit = item_form::glyphButton(QStringLiteral("✎"), QStringLiteral("Change Image"), QStringLiteral("changePicture"));
    connect(edit, &QToolButton::clicked, this, [this] { pickPicture(); });
    shown->addWidget(edit);
  }
  auto* remove = symbolButton(Symbol::trash, QStringLiteral("Remove Image"), QStringLiteral("removePicture"), 16);
  connect(remove, &QToolButton::clicked, this, [this] {
    draft_.dropPicture();
    refresh();
  });
  shown->addWidget(remove);
  layout->addWidget(shownPicture_);
  return box;
}

void AddItemDialog::pickPicture() {
  const bool compact = geometry_.layout == Layout::compact;
  pickItemImage(
      this,
      [this, compact](const ItemPicture& picture) {
        // Bytes, text form and file name are replaced together, so the draft does not mix parts of
        // two pictures.
        draft_.pictureBytes = picture.bytes;
        draft_.pictureText = picture.base64;
        draft_.pictureFileName = picture.fileName;
        refresh();
        // In the compact layout choosing a picture also starts a smart fill. The picture is
        // already in the draft, so runSmartFill does not have to ask for a name.
        if (compact) runSmartFill();
      },
      hooks_.pickFile);
}

void AddItemDialog::drawCode(bool assign) {
  const Clock& clock = hooks_.clock ? *hooks_.clock : systemClock();
  // The code is drawn against the current items, with the clock's time as input, and replaces
  // whatever code the draft held. The flag selects only the form of the code.
  draft_.itemCode = item_editor::drawUniqueCode(
      state_.items(), clock.nowMs(), assign ? item_editor::assignedCodeForm : item_editor::generatedBarcodeForm);
  refresh();
}

void AddItemDialog::scanCode() {
  // The dialog may be destroyed while the scan is waiting, so self is tested before any member is
  // used. A scan without a result leaves the old code alone.
  QPointer<AddItemDialog> self(this);
  const auto code = BarcodeHelper::scanBarcodeHalfScreen(this, QStringLiteral("Scan Barcode"));
  if (!self || !code) return;
  draft_.itemCode = *code;
  refresh();
}

// ---- Showing the draft ---------------------------------------------------------------

void AddItemDialog::refresh() {
  // Setting the product switch below emits toggled, whose handler calls refresh again. This flag
  // turns that inner call into a no-op, so the widgets are not walked again halfway through.
  if (refreshing_) return;
  refreshing_ = true;
  for (const Binding& b : bindings_) {
    const QString& value = draft_.*b.value;
    const QString shown = b.shownAsDate && !value.isEmpty() ? shownDate(value) : value;
    // Equal text is left alone because setText moves the cursor to the end and clears the
    // selection and undo history.
    if (b.field->text() != shown) b.field->setText(shown);
  }
  for (QComboBox* picker : taxPickers_) {
    const int index = picker->findData(draft_.taxRate);
    if (index >= 0) {
      picker->setCurrentIndex(index);
    } else {
      // A rate smart fill set that the list lacks (3 % jewellery) is shown as it is.
      picker->addItem(item_editor::taxLabel(draft_.taxRate, editorLayout()), draft_.taxRate);
      // The added entry stays in the picker, so the next refresh finds the rate by its data and
      // does not add it twice.
      picker->setCurrentIndex(picker->count() - 1);
    }
  }
  for (QComboBox* picker : categoryPickers_) {
    // Rebuilt each time because the modal and smart fill can add categories while the dialog is
    // open. Neither clearing nor filling emits activated, so the draft's category is not
    // disturbed.
    picker->clear();
    QStringList names;
    for (const QString& name : state_.categories()) names << name;
    // "General" is offered when there are no categories at all. With Grocery and Dairy known and
    // Snacks in the draft, the list reads Snacks, Grocery, Dairy.
    if (names.isEmpty()) names << QStringLiteral("General");
    // The working category is what gets saved, so the list always shows it; none is asked for.
    if (draft_.category.isEmpty()) picker->addItem(QStringLiteral("Select Category"), QString());
    else if (!names.contains(draft_.category)) names.prepend(draft_.category);
    for (const QString& name : names) picker->addItem(name, name);
    if (picker->property("withCreate").toBool()) picker->addItem(QStringLiteral("+ Add Category"), kAddNewCategory);
    // Selecting by data works in both cases: a chosen category is in the list by now, and an empty
    // one matches the "Select Category" entry.
    picker->setCurrentIndex(picker->findData(draft_.category));
  }
  if (unitButton_) unitButton_->setText(QStringLiteral("Unit (") + draft_.unit + QLatin1Char(')'));
  if (unitPicker_) {
    unitPicker_->clear();
    QStringList units = item_editor::unitChoices(Layout::compact);
    // On a combo box that is not editable, setCurrentText can only select an existing entry, so a
    // unit outside the compact choices has to be put in the list first.
    if (!units.contains(draft_.unit)) units.prepend(draft_.unit);
    unitPicker_->addItems(units);
    unitPicker_->setCurrentText(draft_.unit);
  }
  if (secondaryPicker_) {
    // findText gives -1 for a unit not in the list, and max turns that into 0, the same entry as
    // for no secondary unit. The draft keeps its value in that case.
    secondaryPicker_->setCurrentIndex(
        draft_.secondaryUnit ? std::max(0, static_cast<int>(secondaryPicker_->findText(*draft_.secondaryUnit))) : 0);
    if (draft_.secondaryUnit) {
      // With Box as secondary unit and Pcs as unit the label reads "1 Box = ? Pcs", and the rate
      // field below it answers the question mark.
      conversionLabel_->setText(QStringLiteral("1 ") + *draft_.secondaryUnit + QStringLiteral(" = ? ") + draft_.unit);
    }
  }
  emptyPicture_->setVisible(!draft_.hasPicture());
  shownPicture_->setVisible(draft_.hasPicture());
  if (draft_.hasPicture()) {
    QPixmap preview;
    // Bytes that cannot be decoded leave the pixmap null, so the preview is blank while the name
    // and the buttons still show.
    preview.loadFromData(draft_.pictureBytes);
    picturePreview_->setPixmap(preview);
    const bool compact = editorLayout() == Layout::compact;
    pictureName_->setText(!draft_.pictureFileName.isEmpty() ? draft_.pictureFileName
                          : compact                         ? QStringLiteral("Photo selected")
                                                            : QStringLiteral("Attached"));
  }
  if (productSwitch_) productSwitch_->setChecked(draft_.isProduct);
  // header creates both labels together, so testing one covers the other.
  if (productLabel_) {
    const QString active = QStringLiteral("color: %1; font-weight: 700;").arg(theme::kPrimary.name());
    const QString idle = QStringLiteral("color: %1;").arg(theme::kMutedText.name());
    productLabel_->setStyleSheet(draft_.isProduct ? active : idle);
    serviceLabel_->setStyleSheet(draft_.isProduct ? idle : active);
  }
  // The toggle, its labels and the section are built together by the compact layout, so this one
  // test covers them.
  if (extraToggle_) {
    extraToggleText_->setText(draft_.extraDetailsOpen ? QStringLiteral("Hide Extra Details")
                                                      : QStringLiteral("+ Add Tax, HSN & Category (Optional)"));
    extraToggleHint_->setText(draft_.extraDetailsOpen ? QStringLiteral("Optional") : QStringLiteral("More"));
    extraSection_->setVisible(draft_.extraDetailsOpen);
  }
  // A widget inside a closed section keeps its own shown or hidden state and appears accordingly
  // when the section opens.
  for (const auto& [widget, shown] : conditional_) widget->setVisible(shown());
  // Has to come after every text and visibility change, because hidden widgets do not count in the
  // size hints it measures.
  fitHeight();
  refreshing_ = false;
}

// ---- Smart fill and save -------------------------------------------------------------

void AddItemDialog::runSmartFill() {
  QPointer<AddItemDialog> self(this);
  // A name, a picture or a picture's file name is enough to start. With none of them the user is
  // asked for a name, and cancelling or typing only spaces ends here with the draft unchanged.
  if (draft_.name.trimmed().isEmpty() && !draft_.hasPicture() && draft_.pictureFileName.isEmpty()) {
    const auto typed = promptForSmartFillName(this);
    if (!self || !typed || typed->trimmed().isEmpty()) return;
    draft_.name = typed->trimmed();
    refresh();
  }
  // Counted up only after the prompt, so a cancelled prompt does not invalidate a fill already
  // running. If fill 4 is under way and a second one starts, the counter becomes 5; the answer to
  // 4 then no longer matches and is dropped.
  const int generation = ++fillGeneration_;
  // Sources given in the hooks take precedence over those read from the settings.
  const SmartItemFillerService::Sources sources =
      hooks_.smartFill ? *hooks_.smartFill : SmartItemFillerService::Sources::fromSettings(state_);
  const SmartItemFillerService::Input input{draft_.itemCode, draft_.name, draft_.pictureFileName, QString()};
  // The answer comes through a callback, by which time the dialog may be gone, so the callback
  // holds the guarded pointer instead of using this directly.
  SmartItemFillerService::analyze(input, sources, this, [self, generation](const SmartItemFillResult& result) {
    // A fill overtaken by a later one is dropped, whichever answers first.
    if (!self || generation != self->fillGeneration_) return;
    self->applyFillResult(result);
  });
}

void AddItemDialog::applyFillResult(const SmartItemFillResult& result) {
  const auto& known = state_.categories();
  // A suggested category is added only if it is not known yet and the user may create items.
  // Without that right, or if adding fails, the fill still goes on.
  if (!result.category.isEmpty() && std::find(known.begin(), known.end(), result.category) == known.end() &&
      state_.canAccess(QStringLiteral("Items"), QStringLiteral("create"))) {
    try {
      state_.addCategory(result.category);
    } catch (const std::exception& error) {
      debugLog(QStringLiteral("Error adding category: "), error);
    }
  }
  // Returns the expiry text when it could not be read as a date, so the message below can quote it
  // and send the user to the picker.
  const auto unreadExpiry = item_editor::applyFill(draft_, result);
  // The compact layout opens its extra details, so that values filled into them are not hidden
  // behind the toggle.
  if (editorLayout() == Layout::compact) draft_.extraDetailsOpen = true;
  refresh();
  QString message = item_editor::autoFilledMessage(result);
  if (unreadExpiry) {
    message += QStringLiteral(" Expiry \"%1\" could not be read: pick it in Expiry Date.").arg(*unreadExpiry);
  }
  // The message is shown on the page behind the dialog, which is null when the dialog was opened
  // without a context.
  if (page_) showMessageBar(page_, message, MessageKind::Info);
}

// Each check returns early with the draft untouched, so the user can correct it and try again.
// With andNew the dialog stays open for another item; without it the dialog closes after a
// successful save.
void AddItemDialog::save(bool andNew) {
  const item_editor::Built built = item_editor::buildItem(draft_, editorLayout(), state_.items());
  if (!built.item) {
    // A refusal marked silent shows nothing on save-and-new, but a plain save still gives its
    // message.
    if (!(andNew && built.silent)) showMessageBar(this, built.message, MessageKind::Error);
    return;
  }
  if (!state_.canAccess(QStringLiteral("Items"), QStringLiteral("create"))) {
    showMessageBar(this, accessDeniedMessage(QStringLiteral("Add Item")), MessageKind::Error);
    return;
  }
  Item stored = *built.item;
  try {
    // The id exists only after the add, so the item is then looked up in the list by that id and
    // used as it stands there. If it is not found, the local copy with the id filled in serves
    // instead.
    const qint64 id = state_.addItem(stored);
    stored.id = id;
    for (const Item& item : state_.items()) {
      if (item.id == id) {
        stored = item;
        break;
      }
    }
    // An item left without a code, or with only spaces, gets one made from its id in a second
    // write: id 42 gives ITM42.
    if (!stored.itemCode || stored.itemCode->trimmed().isEmpty()) {
      Item coded = stored;
      coded.itemCode = QStringLiteral("ITM") + QString::number(id);
      state_.updateItem(coded);
      stored = coded;
    }
  } catch (const std::exception& error) {
    // The dialog stays open with the draft intact, and onItemCreated is not called.
    debugLog(QStringLiteral("Error saving item: "), error);
    showMessageBar(this, QStringLiteral("Could not save the item: ") + QString::fromUtf8(error.what()),
                   MessageKind::Error);
    return;
  }
  // onItemCreated may close and destroy the dialog, so self is tested right after it. The message
  // is put together beforehand because it reads draft_.
  QPointer<AddItemDialog> self(this);
  const QString message = item_editor::savedMessage(stored.name, draft_.category);
  if (options_.onItemCreated) options_.onItemCreated(stored);
  if (!self) return;
  if (andNew) {
    // Also raises the fill generation, so a smart fill still running for the item just saved
    // cannot land in the new one.
    startFresh(QString());
    if (auto* name = findChild<QLineEdit*>(QStringLiteral("itemName"))) name->setFocus();
    showMessageBar(this, message, MessageKind::Success);
    return;
  }
  // accept() ends this dialog, so the success message goes to the page behind it, through a local
  // guarded pointer that does not depend on the dialog's members.
  QPointer<QWidget> page = page_;
  accept();
  if (page) showMessageBar(page, message, MessageKind::Success);
}

}  // namespace zelk

#include "moc_add_item_dialog.cpp"
