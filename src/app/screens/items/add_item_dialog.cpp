#include "screens/items/add_item_dialog.h"

#include "core/utils/clock.h"
#include "models/date_format.h"
#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "screens/items/create_category_modal.h"
#include "utils/barcode_helper.h"
#include "utils/item_settings_keys.h"
#include "widgets/dialog_keys.h"
#include "widgets/message_bar.h"
#include "widgets/number_field_mark.h"
#include "widgets/price_tax_mode_box.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace zelk {

using item_editor::Draft;
using item_editor::Layout;

namespace {

const QString kAddNewCategory = QStringLiteral("__add_new__");
constexpr int kTabContentHeight = 250;

// A frame that runs `onTap` when clicked anywhere outside its own buttons.
class TapFrame final : public QFrame {
 public:
  explicit TapFrame(std::function<void()> onTap) : onTap_(std::move(onTap)) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onTap_();
    QFrame::mouseReleaseEvent(event);
  }

 private:
  std::function<void()> onTap_;
};

// One line of text cut with an ellipsis at whatever width it is given.
class ElidedLabel final : public QLabel {
 public:
  explicit ElidedLabel(const QString& text) : full_(text) {
    setToolTip(text);
    setMinimumWidth(40);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  const QString& fullText() const { return full_; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    setText(fontMetrics().elidedText(full_, Qt::ElideRight, width()));
  }

 private:
  QString full_;
};

QLabel* mutedLabel(const QString& text) {
  auto* label = new QLabel(text);
  theme::setRole(label, "muted");
  return label;
}

QToolButton* textToolButton(const QString& text, const QString& tooltip, const QString& name) {
  auto* button = new QToolButton;
  button->setText(text);
  button->setToolTip(tooltip);
  button->setObjectName(name);
  button->setCursor(Qt::PointingHandCursor);
  theme::setRole(button, "icon");
  theme::withSymbolFonts(button);
  return button;
}

QWidget* row(std::initializer_list<QWidget*> widgets, std::initializer_list<int> stretches = {}) {
  auto* box = new QWidget;
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(theme::kSpacing * 1.5);
  auto stretch = stretches.begin();
  for (QWidget* w : widgets) {
    layout->addWidget(w, stretch != stretches.end() ? *stretch++ : 1);
  }
  return box;
}

// The prompt of a smart fill with nothing to go on; none when cancelled.
std::optional<QString> promptForName(QWidget* parent) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("smartFillPrompt"));
  dialog.setWindowTitle(QStringLiteral("✨ Smart AI Auto-Fill"));
  dialog.setMinimumWidth(420);
  auto* root = new QVBoxLayout(&dialog);
  auto* title = new QLabel(QStringLiteral("✨ Smart AI Auto-Fill"));
  theme::setRole(title, "heading");
  theme::withSymbolFonts(title);
  root->addWidget(title);
  root->addWidget(new QLabel(QStringLiteral("Enter the product model or name to auto-fill its details:")));
  auto* field = new QLineEdit;
  field->setObjectName(QStringLiteral("smartFillName"));
  field->setPlaceholderText(QStringLiteral("e.g. Samsung M14 5G, Tata Salt 1kg, Men T-Shirt L, Dolo 650"));
  root->addWidget(field);
  root->addWidget(mutedLabel(QStringLiteral("Quick Suggestions:")));
  QString answer;
  bool answered = false;
  auto* chips = new QGridLayout;
  const QStringList suggestions = {"iPhone 15 128GB", "Tata Salt 1kg",    "Surf Excel 1kg",    "Nike Shoes UK 9",
                                   "Men T-Shirt M",   "Asian Paints 20L", "Ceiling Fan 1200mm"};
  for (int i = 0; i < suggestions.size(); ++i) {
    auto* chip = new QPushButton(suggestions[i]);
    chip->setObjectName(QStringLiteral("suggestion:") + suggestions[i]);
    chip->setAutoDefault(false);
    QObject::connect(chip, &QPushButton::clicked, &dialog, [&, text = suggestions[i]] {
      answer = text;
      answered = true;
      dialog.accept();
    });
    chips->addWidget(chip, i / 4, i % 4);
  }
  root->addLayout(chips);
  auto* actions = new QHBoxLayout;
  actions->addStretch();
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setAutoDefault(false);
  auto* fill = new QPushButton(QStringLiteral("Auto-Fill ✨"));
  fill->setObjectName(QStringLiteral("smartFillGo"));
  fill->setAutoDefault(false);
  theme::setRole(fill, "primary");
  actions->addWidget(cancel);
  actions->addWidget(fill);
  root->addLayout(actions);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  auto takeField = [&] {
    answer = field->text().trimmed();
    answered = true;
    dialog.accept();
  };
  QObject::connect(fill, &QPushButton::clicked, &dialog, takeField);
  QObject::connect(field, &QLineEdit::returnPressed, &dialog, takeField);
  field->setFocus();
  dialog.exec();
  if (!answered) return std::nullopt;
  return answer;
}

}  // namespace

// ---- Opening -------------------------------------------------------------------------

AddItemDialog* showAddItemDialog(QWidget* context, AppProvider& state, AddItemOptions options, ItemEditorHooks hooks) {
  QWidget* window = context ? context->window() : nullptr;
  const QSize size = window ? window->size() : QSize(1200, 800);
  auto* dialog = new AddItemDialog(state, size, std::move(options), std::move(hooks), context);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
  return dialog;
}

AddItemDialog::AddItemDialog(AppProvider& state, const QSize& windowSize, AddItemOptions options, ItemEditorHooks hooks,
                             QWidget* parent)
    : QDialog(parent),
      state_(state),
      geometry_(item_editor::geometryFor(windowSize)),
      options_(std::move(options)),
      hooks_(std::move(hooks)),
      draft_(item_editor::initialDraft(options_.initialName)),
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
  refresh();
}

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
  bindings_.push_back({field, value});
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
  if (numbers.contains(objectName)) watchNumberField(field, true);
  return bind(field, value);
}

QWidget* AddItemDialog::labelled(const QString& label, QWidget* field) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  auto* caption = new QLabel(label);
  theme::setRole(caption, "muted");
  layout->addWidget(caption);
  layout->addWidget(field);
  return box;
}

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
    toggle->setObjectName(QStringLiteral("productSwitch"));
    toggle->setChecked(true);
    toggle->setToolTip(QStringLiteral("On for a product, off for a service"));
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
  auto* frame = new TapFrame([this] { runSmartFill(); });
  frame->setObjectName(QStringLiteral("smartFillBanner"));
  frame->setCursor(Qt::PointingHandCursor);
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
  QLabel* detail = compact ? new QLabel(line) : new ElidedLabel(line);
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

static QToolButton* smartFillIcon(AddItemDialog* dialog) {
  auto* button =
      symbolButton(Symbol::star, QStringLiteral("✨ Smart Auto-Fill details"), QStringLiteral("nameSmartFill"), 16);
  QObject::connect(button, &QToolButton::clicked, dialog, [dialog] { dialog->runSmartFill(); });
  return button;
}

QWidget* AddItemDialog::expiryInput() {
  auto* box = new QWidget;
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  auto* field = textField(QStringLiteral("expiryDate"), &Draft::expiryDate, QStringLiteral("YYYY-MM-DD"));
  field->setReadOnly(true);
  layout->addWidget(field, 1);
  auto* calendar =
      textToolButton(QStringLiteral("▦"), QStringLiteral("Pick expiry date"), QStringLiteral("pickExpiry"));
  connect(calendar, &QToolButton::clicked, this, [this] { pickExpiry(); });
  layout->addWidget(calendar);
  return labelled(QStringLiteral("Expiry Date"), box);
}

void AddItemDialog::pickExpiry() {
  const Clock& clock = hooks_.clock ? *hooks_.clock : systemClock();
  const QDate today = QDateTime::fromMSecsSinceEpoch(clock.nowMs()).date();
  QDialog picker(this);
  picker.setObjectName(QStringLiteral("expiryPicker"));
  picker.setWindowTitle(QStringLiteral("Expiry Date"));
  auto* layout = new QVBoxLayout(&picker);
  auto* calendar = new QCalendarWidget;
  calendar->setObjectName(QStringLiteral("expiryCalendar"));
  calendar->setMinimumDate(QDate(2020, 1, 1));
  calendar->setMaximumDate(QDate(2040, 1, 1));
  calendar->setSelectedDate(today.addDays(90));
  layout->addWidget(calendar);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, &picker, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &picker, &QDialog::reject);
  connect(calendar, &QCalendarWidget::activated, &picker, &QDialog::accept);
  layout->addWidget(buttons);
  if (picker.exec() != QDialog::Accepted) return;
  draft_.expiryDate = formatIsoDate(calendar->selectedDate());
  refresh();
}

QComboBox* AddItemDialog::taxPicker(Layout layout) {
  auto* picker = new QComboBox;
  picker->setObjectName(QStringLiteral("taxRate"));
  for (double rate : item_editor::kTaxRates) picker->addItem(item_editor::taxLabel(rate, layout), rate);
  connect(picker, &QComboBox::activated, this, [this, picker](int index) {
    draft_.taxRate = picker->itemData(index).toDouble();
    refresh();
  });
  taxPickers_.push_back(picker);
  return picker;
}

QComboBox* AddItemDialog::categoryPicker(bool withCreate) {
  auto* picker = new QComboBox;
  picker->setObjectName(QStringLiteral("category"));
  picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  picker->setMinimumContentsLength(8);
  picker->setProperty("withCreate", withCreate);
  connect(picker, &QComboBox::activated, this, [this, picker](int index) {
    const QString value = picker->itemData(index).toString();
    if (value == kAddNewCategory) {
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
  showCreateCategoryModal(this, state_, [this](const QString& name) {
    draft_.category = name;
    refresh();
  });
}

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
    texts->addWidget(mutedLabel(QStringLiteral("Visible in online store & catalog")));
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
  picturePreview_->setScaledContents(true);
  picturePreview_->setStyleSheet(
      QStringLiteral("QLabel#picturePreview { border: 1px solid %1; border-radius: 4px; }").arg(theme::kBorder.name()));
  shown->addWidget(picturePreview_);
  pictureName_ = new QLabel;
  pictureName_->setObjectName(QStringLiteral("pictureName"));
  pictureName_->setMinimumWidth(20);
  shown->addWidget(pictureName_, 1);
  if (compact) {
    auto* change = new QPushButton(QStringLiteral("Change"));
    change->setObjectName(QStringLiteral("changePicture"));
    change->setAutoDefault(false);
    connect(change, &QPushButton::clicked, this, [this] { pickPicture(); });
    shown->addWidget(change);
  } else {
    auto* edit = textToolButton(QStringLiteral("✎"), QStringLiteral("Change Image"), QStringLiteral("changePicture"));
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
        draft_.pictureBytes = picture.bytes;
        draft_.pictureText = picture.base64;
        draft_.pictureFileName = picture.fileName;
        refresh();
        if (compact) runSmartFill();
      },
      hooks_.pickFile);
}

void AddItemDialog::drawCode(bool assign) {
  const Clock& clock = hooks_.clock ? *hooks_.clock : systemClock();
  draft_.itemCode = item_editor::drawUniqueCode(
      state_.items(), clock.nowMs(), assign ? item_editor::assignedCodeForm : item_editor::generatedBarcodeForm);
  refresh();
}

void AddItemDialog::scanCode() {
  QPointer<AddItemDialog> self(this);
  const auto code = BarcodeHelper::scanBarcodeHalfScreen(this, QStringLiteral("Scan Barcode"));
  if (!self || !code) return;
  draft_.itemCode = *code;
  refresh();
}

// ---- Full layout ---------------------------------------------------------------------

QWidget* AddItemDialog::buildFullLayout() {
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  header_ = header(QStringLiteral("Add Item"), true);
  outer->addWidget(header_);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(20, 16, 20, 16);
  column->setSpacing(14);
  column->addWidget(banner(
      QStringLiteral("Enter model name or upload packaging photo to auto-fill title, HSN code, GST rate & unit!"),
      QStringLiteral("Auto-Fill Details ✨"), false));

  // First row: name, HSN, code, unit.
  auto* nameBox = new QWidget;
  auto* nameRow = new QHBoxLayout(nameBox);
  nameRow->setContentsMargins(0, 0, 0, 0);
  nameRow->setSpacing(2);
  nameRow->addWidget(textField(QStringLiteral("itemName"), &Draft::name), 1);
  nameRow->addWidget(smartFillIcon(this));

  auto* hsnBox = new QWidget;
  auto* hsnRow = new QHBoxLayout(hsnBox);
  hsnRow->setContentsMargins(0, 0, 0, 0);
  hsnRow->setSpacing(2);
  hsnRow->addWidget(textField(QStringLiteral("hsnCode"), &Draft::hsnCode), 1);
  hsnRow->addWidget(symbolButton(Symbol::search, QStringLiteral("Search HSN"), QStringLiteral("hsnSearch"), 16));

  auto* codeBox = new QWidget;
  auto* codeRow = new QHBoxLayout(codeBox);
  codeRow->setContentsMargins(0, 0, 0, 0);
  codeRow->setSpacing(2);
  codeRow->addWidget(textField(QStringLiteral("itemCode"), &Draft::itemCode), 1);
  auto* assign = new QPushButton(QStringLiteral("Assign Code"));
  assign->setObjectName(QStringLiteral("assignCode"));
  assign->setAutoDefault(false);
  assign->setFlat(true);
  assign->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; font-weight: 600; padding: 4px 6px; }")
                            .arg(theme::kPrimary.name()));
  connect(assign, &QPushButton::clicked, this, [this] { drawCode(true); });
  codeRow->addWidget(assign);

  unitButton_ = new QPushButton;
  unitButton_->setObjectName(QStringLiteral("unitButton"));
  unitButton_->setAutoDefault(false);
  theme::setRole(unitButton_, "outline");
  unitButton_->setStyleSheet(QStringLiteral("QPushButton::menu-indicator { image: none; width: 0; }"));
  unitMenu_ = new QMenu(QStringLiteral("Select Unit"), unitButton_);
  unitMenu_->setObjectName(QStringLiteral("unitMenu"));
  unitMenu_->addSection(QStringLiteral("Select Unit"));
  for (const QString& unit : item_editor::unitChoices(Layout::full)) {
    unitMenu_->addAction(unit, this, [this, unit] {
      draft_.unit = unit;
      refresh();
    });
  }
  unitButton_->setMenu(unitMenu_);
  auto* unitBox = new QWidget;
  auto* unitColumn = new QVBoxLayout(unitBox);
  unitColumn->setContentsMargins(0, 0, 0, 0);
  unitColumn->setSpacing(4);
  unitColumn->addWidget(new QLabel(QStringLiteral(" ")));
  unitColumn->addWidget(unitButton_);

  column->addWidget(row({labelled(QStringLiteral("Item Name *"), nameBox), labelled(QStringLiteral("Item HSN"), hsnBox),
                         labelled(QStringLiteral("Item Code"), codeBox), unitBox},
                        {5, 3, 4, 2}));

  // Second row: category, description, picture.
  auto* categoryBox = new QWidget;
  auto* categoryRow = new QHBoxLayout(categoryBox);
  categoryRow->setContentsMargins(0, 0, 0, 0);
  categoryRow->setSpacing(2);
  categoryRow->addWidget(categoryPicker(true), 1);
  auto* addCategory = symbolButton(Symbol::plus, QStringLiteral("Add New Category"), QStringLiteral("addCategory"), 16);
  connect(addCategory, &QToolButton::clicked, this, [this] { openCategoryModal(); });
  categoryRow->addWidget(addCategory);
  auto* pictureColumn = new QWidget;
  auto* pictureLayout = new QVBoxLayout(pictureColumn);
  pictureLayout->setContentsMargins(0, 0, 0, 0);
  pictureLayout->setSpacing(4);
  pictureLayout->addWidget(new QLabel(QStringLiteral(" ")));
  pictureLayout->addWidget(pictureBox(false));
  column->addWidget(
      row({labelled(QStringLiteral("Category"), categoryBox),
           labelled(QStringLiteral("Description"), textField(QStringLiteral("description"), &Draft::description)),
           pictureColumn},
          {4, 5, 3}));

  // Tabs.
  auto* tabs = new QTabWidget;
  tabs->setObjectName(QStringLiteral("editorTabs"));
  tabs->setDocumentMode(true);
  auto scrolled = [](QWidget* content) {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setFixedHeight(kTabContentHeight);
    area->setWidget(content);
    return area;
  };
  auto group = [](const QString& title, QWidget* content) {
    auto* frame = new QFrame;
    theme::setRole(frame, "card");
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 10, 12, 12);
    auto* caption = new QLabel(title);
    caption->setStyleSheet(QStringLiteral("font-weight: 700;"));
    layout->addWidget(caption);
    layout->addWidget(content);
    return frame;
  };

  auto* pricing = new QWidget;
  auto* pricingLayout = new QVBoxLayout(pricing);
  pricingLayout->setContentsMargins(0, 12, 0, 0);
  pricingLayout->setSpacing(12);
  auto* mrpField = textField(QStringLiteral("mrp"), &Draft::mrp);
  auto* mrpInfo = mrpField->addAction(symbolIcon(Symbol::info, theme::kMutedText, 14), QLineEdit::TrailingPosition);
  mrpInfo->setToolTip(QStringLiteral("Maximum retail price"));
  pricingLayout->addWidget(group(
      QStringLiteral("MRP"), row({labelled(QStringLiteral("MRP"), mrpField),
                                  labelled(QStringLiteral("Disc. On MRP For Sale (%)"),
                                           textField(QStringLiteral("saleDiscountOnMrp"), &Draft::saleDiscountOnMrp)),
                                  labelled(QStringLiteral("Disc. On MRP For Wholesale (%)"),
                                           textField(QStringLiteral("wholesale"), &Draft::wholesale))})));
  auto* saleBox =
      row({labelled(QStringLiteral("Sale Price *"), textField(QStringLiteral("salePrice"), &Draft::salePrice)),
           labelled(QStringLiteral(" "), priceTaxModeBox())},
          {3, 2});
  pricingLayout->addWidget(group(QStringLiteral("Sale Price"), saleBox));
  pricingLayout->addWidget(
      row({group(QStringLiteral("Purchase Price"),
                 labelled(QStringLiteral("Purchase Price"),
                          textField(QStringLiteral("purchasePrice"), &Draft::purchasePrice))),
           group(QStringLiteral("Taxes"), labelled(QStringLiteral("Taxes"), taxPicker(Layout::full)))}));
  pricingLayout->addStretch();
  tabs->addTab(scrolled(pricing), QStringLiteral("Pricing"));

  auto* stock = new QWidget;
  auto* stockLayout = new QVBoxLayout(stock);
  stockLayout->setContentsMargins(0, 12, 0, 0);
  stockLayout->setSpacing(12);
  auto* stockHeading = new QLabel(QStringLiteral("Inventory Stock Settings"));
  stockHeading->setStyleSheet(QStringLiteral("font-weight: 700;"));
  stockLayout->addWidget(stockHeading);
  stockLayout->addWidget(
      row({labelled(QStringLiteral("Opening Stock Quantity"),
                    textField(QStringLiteral("openingStock"), &Draft::openingStock, QStringLiteral("0"))),
           labelled(QStringLiteral("Minimum Stock Alert Limit"),
                    textField(QStringLiteral("minimumStock"), &Draft::minimumStock, QStringLiteral("5")))}));
  stockLayout->addWidget(row(
      {labelled(QStringLiteral("Batch Number (Optional)"),
                textField(QStringLiteral("batchNumber"), &Draft::batchNumber, QStringLiteral("e.g. BATCH-2026-01"))),
       expiryInput()}));
  stockLayout->addWidget(
      mutedLabel(QStringLiteral("Opening stock is the quantity in hand when the item is added; it is counted for the whole "
                                 "business, not per godown.")));
  stockLayout->addStretch();
  tabs->addTab(scrolled(stock), QStringLiteral("Stock"));
  auto textTab = [&](const QString& text) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 16, 0, 0);
    layout->addWidget(mutedLabel(text));
    layout->addStretch();
    return scrolled(content);
  };
  tabs->addTab(textTab(QStringLiteral("Online catalog publishing options")), QStringLiteral("Online Store"));
  tabs->addTab(textTab(QStringLiteral("Raw material and Bill of Materials (BOM)")), QStringLiteral("Manufacturing"));
  column->addWidget(tabs);
  column->addStretch();
  scroll->setWidget(body);
  outer->addWidget(scroll, 1);
  scroll_ = scroll;
  body_ = body;

  // Bottom row.
  auto* bottom = new QFrame;
  bottom->setStyleSheet(
      QStringLiteral("QFrame#editorActions { border-top: 1px solid %1; }").arg(theme::kBorder.name()));
  bottom->setObjectName(QStringLiteral("editorActions"));
  auto* actions = new QHBoxLayout(bottom);
  actions->setContentsMargins(20, 12, 20, 12);
  auto* learn = mutedLabel(QStringLiteral("Learn how to use Manufacturing  "));
  actions->addWidget(learn);
  auto* video = new QLabel(QStringLiteral("Watch Video"));
  video->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(theme::kPrimary.name()));
  actions->addWidget(video);
  actions->addStretch();
  auto* saveNew = new QPushButton(QStringLiteral("Save && New"));
  saveNew->setObjectName(QStringLiteral("saveAndNew"));
  saveNew->setAutoDefault(false);
  theme::setRole(saveNew, "outline");
  auto* saveButton = new QPushButton(QStringLiteral("Save"));
  saveButton->setObjectName(QStringLiteral("save"));
  saveButton->setAutoDefault(false);
  theme::setRole(saveButton, "primary");
  connect(saveNew, &QPushButton::clicked, this, [this] { save(true); });
  connect(saveButton, &QPushButton::clicked, this, [this] { save(false); });
  actions->addWidget(saveNew);
  actions->addWidget(saveButton);
  outer->addWidget(bottom);
  actions_ = bottom;
  return page;
}

// ---- Compact layout ------------------------------------------------------------------

QWidget* AddItemDialog::buildCompactLayout() {
  using namespace item_settings;
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  header_ = header(QStringLiteral("Add New Item"), false);
  outer->addWidget(header_);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(16, 12, 16, 12);
  column->setSpacing(12);
  column->addWidget(
      banner(QStringLiteral("Type Model or Photo: Auto-fills Details, HSN & GST!"), QStringLiteral("Fill ✨"), true));

  auto* nameBox = new QWidget;
  auto* nameRow = new QHBoxLayout(nameBox);
  nameRow->setContentsMargins(0, 0, 0, 0);
  nameRow->setSpacing(2);
  auto* name = textField(QStringLiteral("itemName"), &Draft::name,
                         QStringLiteral("e.g. Parle-G 100g, Tata Salt 1kg, iPhone 15"));
  nameRow->addWidget(name, 1);
  nameRow->addWidget(smartFillIcon(this));
  column->addWidget(labelled(QStringLiteral("Item Name *"), nameBox));

  column->addWidget(pictureBox(true));
  column->addWidget(
      row({labelled(QStringLiteral("Sale Price (₹) *"),
                    textField(QStringLiteral("salePrice"), &Draft::salePrice, QStringLiteral("0"))),
           labelled(QStringLiteral(" "), priceTaxModeBox()),
           labelled(QStringLiteral("Purchase Price (₹)"),
                    textField(QStringLiteral("purchasePrice"), &Draft::purchasePrice, QStringLiteral("0")))}));

  auto on = [this](BoolKey key) { return [this, key] { return setting(key.key, key.defaultValue); }; };
  auto both = [this](BoolKey a, BoolKey b) {
    return [this, a, b] { return setting(a.key, a.defaultValue) && setting(b.key, b.defaultValue); };
  };

  unitPicker_ = new QComboBox;
  unitPicker_->setObjectName(QStringLiteral("unit"));
  connect(unitPicker_, &QComboBox::activated, this, [this](int index) {
    draft_.unit = unitPicker_->itemText(index);
    refresh();
  });
  auto* unitBox = labelled(QStringLiteral("Unit"), unitPicker_);
  conditional_.push_back({unitBox, both(kStockMaintenance, kUnits)});
  auto* stockRow = row({labelled(QStringLiteral("Opening Stock"),
                                 textField(QStringLiteral("openingStock"), &Draft::openingStock, QStringLiteral("0"))),
                        unitBox});
  conditional_.push_back({stockRow, on(kStockMaintenance)});
  column->addWidget(stockRow);

  extraToggle_ = new QPushButton;
  extraToggle_->setObjectName(QStringLiteral("extraDetailsToggle"));
  extraToggle_->setAutoDefault(false);
  extraToggle_->setMinimumHeight(40);
  auto* toggleRow = new QHBoxLayout(extraToggle_);
  toggleRow->setContentsMargins(14, 0, 14, 0);
  extraToggleText_ = new QLabel;
  extraToggleText_->setObjectName(QStringLiteral("extraDetailsText"));
  extraToggleText_->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(theme::kPrimary.name()));
  extraToggleHint_ = mutedLabel(QString());
  for (QLabel* label : {extraToggleText_, extraToggleHint_}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
  toggleRow->addWidget(extraToggleText_);
  toggleRow->addStretch();
  toggleRow->addWidget(extraToggleHint_);
  connect(extraToggle_, &QPushButton::clicked, this, [this] {
    draft_.extraDetailsOpen = !draft_.extraDetailsOpen;
    refresh();
  });
  column->addWidget(extraToggle_);

  extraSection_ = new QWidget;
  extraSection_->setObjectName(QStringLiteral("extraDetails"));
  auto* extra = new QVBoxLayout(extraSection_);
  extra->setContentsMargins(0, 0, 0, 0);
  extra->setSpacing(12);
  auto add = [&](QWidget* w, std::function<bool()> shown = {}) {
    if (shown) conditional_.push_back({w, std::move(shown)});
    extra->addWidget(w);
    return w;
  };
  add(labelled(QStringLiteral("GST Tax Rate (%)"), taxPicker(Layout::compact)), on(kItemWiseTax));

  auto* hsn = labelled(QStringLiteral("HSN Code"),
                       textField(QStringLiteral("hsnCode"), &Draft::hsnCode, QStringLiteral("e.g. 1905")));
  conditional_.push_back({hsn, on(kHsnSacCode)});
  auto* codeBox = new QWidget;
  auto* codeRow = new QHBoxLayout(codeBox);
  codeRow->setContentsMargins(0, 0, 0, 0);
  codeRow->setSpacing(2);
  codeRow->addWidget(textField(QStringLiteral("itemCode"), &Draft::itemCode, QStringLiteral("e.g. ITM-01")), 1);
  auto* generate =
      textToolButton(QStringLiteral("⟳"), QStringLiteral("Generate Unique Barcode"), QStringLiteral("generateBarcode"));
  connect(generate, &QToolButton::clicked, this, [this] { drawCode(false); });
  auto* scan =
      textToolButton(QStringLiteral("⌗"), QStringLiteral("Scan Barcode with Camera"), QStringLiteral("scanBarcode"));
  connect(scan, &QToolButton::clicked, this, [this] { scanCode(); });
  codeRow->addWidget(generate);
  codeRow->addWidget(scan);
  auto* code = labelled(QStringLiteral("Item Code"), codeBox);
  conditional_.push_back({code, on(kBarcodeScanning)});
  add(row({hsn, code}), [this] {
    return setting(item_settings::kHsnSacCode.key, true) || setting(item_settings::kBarcodeScanning.key, true);
  });

  auto* category = labelled(QStringLiteral("Category"), categoryPicker(false));
  conditional_.push_back({category, on(kCategory)});
  auto* minimum = labelled(QStringLiteral("Min Stock Alert"),
                           textField(QStringLiteral("minimumStock"), &Draft::minimumStock, QStringLiteral("5")));
  conditional_.push_back({minimum, on(kStockMaintenance)});
  add(row({category, minimum}), [this] {
    return setting(item_settings::kCategory.key, true) || setting(item_settings::kStockMaintenance.key, true);
  });

  secondaryPicker_ = new QComboBox;
  secondaryPicker_->setObjectName(QStringLiteral("secondaryUnit"));
  secondaryPicker_->addItems(item_editor::secondaryUnitChoices());
  connect(secondaryPicker_, &QComboBox::activated, this, [this](int index) {
    if (index == 0)
      draft_.secondaryUnit.reset();
    else
      draft_.secondaryUnit = secondaryPicker_->itemText(index);
    refresh();
  });
  auto* conversionBox = new QWidget;
  auto* conversionColumn = new QVBoxLayout(conversionBox);
  conversionColumn->setContentsMargins(0, 0, 0, 0);
  conversionColumn->setSpacing(4);
  conversionLabel_ = mutedLabel(QString());
  conversionColumn->addWidget(conversionLabel_);
  conversionColumn->addWidget(
      textField(QStringLiteral("conversionRate"), &Draft::conversionRate, QStringLiteral("10")));
  conditional_.push_back({conversionBox, [this] { return draft_.secondaryUnit.has_value(); }});
  add(row({labelled(QStringLiteral("Secondary Unit (Optional)"), secondaryPicker_), conversionBox}), on(kUnits));

  add(labelled(QStringLiteral("Wholesale Price (₹) (Optional)"),
               textField(QStringLiteral("wholesale"), &Draft::wholesale)),
      on(kWholesalePrice));
  add(labelled(QStringLiteral("Item Description (Optional)"),
               textField(QStringLiteral("description"), &Draft::description)),
      on(kDescription));
  add(row(
      {labelled(QStringLiteral("Batch No. (Optional)"), textField(QStringLiteral("batchNumber"), &Draft::batchNumber)),
       expiryInput()}));
  add(labelled(
      QStringLiteral("Serial Numbers / IMEI (Optional)"),
      textField(QStringLiteral("serialNumbers"), &Draft::serialNumbers, QStringLiteral("e.g. SN1001, SN1002"))));
  column->addWidget(extraSection_);
  column->addStretch();
  scroll->setWidget(body);
  outer->addWidget(scroll, 1);
  scroll_ = scroll;
  body_ = body;

  auto* bottom = new QFrame;
  bottom->setObjectName(QStringLiteral("editorActions"));
  bottom->setStyleSheet(
      QStringLiteral("QFrame#editorActions { border-top: 1px solid %1; }").arg(theme::kBorder.name()));
  auto* actions = new QHBoxLayout(bottom);
  actions->setContentsMargins(16, 10, 16, 10);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("cancel"));
  cancel->setAutoDefault(false);
  auto* saveButton = new QPushButton(QStringLiteral("Save Item"));
  saveButton->setObjectName(QStringLiteral("save"));
  saveButton->setAutoDefault(false);
  theme::setRole(saveButton, "primary");
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(saveButton, &QPushButton::clicked, this, [this] { save(false); });
  actions->addWidget(cancel, 1);
  actions->addWidget(saveButton, 1);
  outer->addWidget(bottom);
  actions_ = bottom;
  return page;
}

// ---- Showing the draft ---------------------------------------------------------------

void AddItemDialog::refresh() {
  if (refreshing_) return;
  refreshing_ = true;
  for (const Binding& b : bindings_) {
    if (b.field->text() != draft_.*b.value) b.field->setText(draft_.*b.value);
  }
  for (QComboBox* picker : taxPickers_) {
    const int index = picker->findData(draft_.taxRate);
    if (index >= 0) {
      picker->setCurrentIndex(index);
    } else {
      // A rate smart fill set that the list lacks (3 % jewellery) is shown as it is.
      picker->addItem(item_editor::taxLabel(draft_.taxRate, editorLayout()), draft_.taxRate);
      picker->setCurrentIndex(picker->count() - 1);
    }
  }
  for (QComboBox* picker : categoryPickers_) {
    picker->clear();
    QStringList names;
    for (const QString& name : state_.categories()) names << name;
    if (names.isEmpty()) names << QStringLiteral("General");
    // The working category is what gets saved, so the list always shows it; none is asked for.
    if (draft_.category.isEmpty()) picker->addItem(QStringLiteral("Select Category"), QString());
    else if (!names.contains(draft_.category)) names.prepend(draft_.category);
    for (const QString& name : names) picker->addItem(name, name);
    if (picker->property("withCreate").toBool()) picker->addItem(QStringLiteral("+ Add Category"), kAddNewCategory);
    picker->setCurrentIndex(picker->findData(draft_.category));
  }
  if (unitButton_) unitButton_->setText(QStringLiteral("Unit (") + draft_.unit + QLatin1Char(')'));
  if (unitPicker_) {
    unitPicker_->clear();
    QStringList units = item_editor::unitChoices(Layout::compact);
    if (!units.contains(draft_.unit)) units.prepend(draft_.unit);
    unitPicker_->addItems(units);
    unitPicker_->setCurrentText(draft_.unit);
  }
  if (secondaryPicker_) {
    secondaryPicker_->setCurrentIndex(
        draft_.secondaryUnit ? std::max(0, static_cast<int>(secondaryPicker_->findText(*draft_.secondaryUnit))) : 0);
    if (draft_.secondaryUnit) {
      conversionLabel_->setText(QStringLiteral("1 ") + *draft_.secondaryUnit + QStringLiteral(" = ? ") + draft_.unit);
    }
  }
  emptyPicture_->setVisible(!draft_.hasPicture());
  shownPicture_->setVisible(draft_.hasPicture());
  if (draft_.hasPicture()) {
    QPixmap preview;
    preview.loadFromData(draft_.pictureBytes);
    picturePreview_->setPixmap(preview);
    const bool compact = editorLayout() == Layout::compact;
    pictureName_->setText(!draft_.pictureFileName.isEmpty() ? draft_.pictureFileName
                          : compact                         ? QStringLiteral("Photo selected")
                                                            : QStringLiteral("Attached"));
  }
  if (productLabel_) {
    const QString active = QStringLiteral("color: %1; font-weight: 700;").arg(theme::kPrimary.name());
    const QString idle = QStringLiteral("color: %1;").arg(theme::kMutedText.name());
    productLabel_->setStyleSheet(draft_.isProduct ? active : idle);
    serviceLabel_->setStyleSheet(draft_.isProduct ? idle : active);
  }
  if (extraToggle_) {
    extraToggleText_->setText(draft_.extraDetailsOpen ? QStringLiteral("Hide Extra Details")
                                                      : QStringLiteral("+ Add Tax, HSN & Category (Optional)"));
    extraToggleHint_->setText(draft_.extraDetailsOpen ? QStringLiteral("Optional") : QStringLiteral("More"));
    extraSection_->setVisible(draft_.extraDetailsOpen);
  }
  for (const auto& [widget, shown] : conditional_) widget->setVisible(shown());
  fitHeight();
  refreshing_ = false;
}

// ---- Smart fill and save -------------------------------------------------------------

void AddItemDialog::runSmartFill() {
  QPointer<AddItemDialog> self(this);
  if (draft_.name.trimmed().isEmpty() && !draft_.hasPicture() && draft_.pictureFileName.isEmpty()) {
    const auto typed = promptForName(this);
    if (!self || !typed || typed->trimmed().isEmpty()) return;
    draft_.name = typed->trimmed();
    refresh();
  }
  const int generation = ++fillGeneration_;
  const SmartItemFillerService::Sources sources =
      hooks_.smartFill ? *hooks_.smartFill : SmartItemFillerService::Sources::fromSettings(state_);
  const SmartItemFillerService::Input input{draft_.itemCode, draft_.name, draft_.pictureFileName, QString()};
  SmartItemFillerService::analyze(input, sources, this, [self, generation](const SmartItemFillResult& result) {
    // A fill overtaken by a later one is dropped, whichever answers first.
    if (!self || generation != self->fillGeneration_) return;
    self->applyFillResult(result);
  });
}

void AddItemDialog::applyFillResult(const SmartItemFillResult& result) {
  const auto& known = state_.categories();
  if (!result.category.isEmpty() && std::find(known.begin(), known.end(), result.category) == known.end() &&
      state_.canAccess(QStringLiteral("Items"), QStringLiteral("create"))) {
    try {
      state_.addCategory(result.category);
    } catch (const std::exception& error) {
      debugLog(QStringLiteral("Error adding category: "), error);
    }
  }
  const auto unreadExpiry = item_editor::applyFill(draft_, result);
  if (editorLayout() == Layout::compact) draft_.extraDetailsOpen = true;
  refresh();
  QString message = item_editor::autoFilledMessage(result);
  if (unreadExpiry) {
    message += QStringLiteral(" Expiry \"%1\" could not be read: pick it in Expiry Date.").arg(*unreadExpiry);
  }
  if (page_) showMessageBar(page_, message, MessageKind::Info);
}

void AddItemDialog::save(bool andNew) {
  const item_editor::Built built = item_editor::buildItem(draft_, editorLayout(), state_.items());
  if (!built.item) {
    if (!(andNew && built.silent)) showMessageBar(this, built.message, MessageKind::Error);
    return;
  }
  if (!state_.canAccess(QStringLiteral("Items"), QStringLiteral("create"))) {
    showMessageBar(this, accessDeniedMessage(QStringLiteral("Add Item")), MessageKind::Error);
    return;
  }
  Item stored = *built.item;
  try {
    const qint64 id = state_.addItem(stored);
    stored.id = id;
    for (const Item& item : state_.items()) {
      if (item.id == id) {
        stored = item;
        break;
      }
    }
    if (!stored.itemCode || stored.itemCode->trimmed().isEmpty()) {
      Item coded = stored;
      coded.itemCode = QStringLiteral("ITM") + QString::number(id);
      state_.updateItem(coded);
      stored = coded;
    }
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error saving item: "), error);
    showMessageBar(this, QStringLiteral("Could not save the item: ") + QString::fromUtf8(error.what()),
                   MessageKind::Error);
    return;
  }
  QPointer<AddItemDialog> self(this);
  const QString message = item_editor::savedMessage(stored.name, draft_.category);
  if (options_.onItemCreated) options_.onItemCreated(stored);
  if (!self) return;
  if (andNew) {
    draft_.clearForNextItem();
    refresh();
    showMessageBar(this, message, MessageKind::Success);
    return;
  }
  QPointer<QWidget> page = page_;
  accept();
  if (page) showMessageBar(page, message, MessageKind::Success);
}

}  // namespace zelk

#include "moc_add_item_dialog.cpp"
