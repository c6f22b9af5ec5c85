/*
 * Builds the print settings page, with the settings beside a live invoice preview on desktop and
 * above it otherwise, and keeps both in step with the stored values. The constructor creates the
 * widgets once, then sets built_ and runs the first refresh; before that, the refresh methods do
 * nothing. Edits go to session_, and valueShown brings stored values back into the widgets.
 * refreshTheme redraws what depends on the theme and printer type, refresh what depends on the
 * settings, and both end by redrawing the preview. The custom branding fields are written after a
 * pause in typing, so code that needs their stored text must flush them first.
 */
#include "screens/settings/print_settings_page.h"

#include "providers/app_provider.h"
#include "screens/settings/live_invoice_preview.h"
#include "screens/settings/print_themes.h"
#include "screens/settings/settings_session.h"
#include "screens/shared/brand_image_block.h"
#include "widgets/checkbox_row.h"
#include "widgets/chip.h"
#include "widgets/message_bar.h"
#include "widgets/section_card.h"
#include "widgets/snack_bar.h"
#include "widgets/sub_feature_button.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zelk {

namespace {

// Pixels the theme strip moves for one tap on an arrow, before scrollThemes limits the move to the
// ends of the strip.
constexpr int kStripStep = 130;
constexpr int kStripAnimationMs = 250;
// The keys syncImagesFromState compares with the state. A key that can change in the state without
// passing through session_ has to be listed here, or the page goes on using its old value.
const QString kImageKeys[] = {QStringLiteral("company_logo_base64"), QStringLiteral("print_company_logo"),
                              QStringLiteral("signature_image_base64"), QStringLiteral("print_signature"),
                              QStringLiteral("print_signature_text")};

// Returned without a parent, as from the other helpers here; the layout that takes the widget
// gives it one and with it an owner.
QFrame* divider() {
  auto* line = new QFrame;
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(theme::kBorder.name()));
  return line;
}

QLabel* muted(const QString& text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  theme::setRole(label, "muted");
  return label;
}

// A label that reports a tap, for the chips that open a dialog.
class TapLabel : public QLabel {
 public:
  explicit TapLabel(std::function<void()> onTap) : onTap_(std::move(onTap)) { setCursor(Qt::PointingHandCursor); }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLabel::mouseReleaseEvent(event);
    // Counts as a tap only when the left button is released inside the label, so pressing and then
    // dragging off cancels it, as with a push button. An empty callback is allowed and does
    // nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

// Two parts side by side from `from` logical pixels, else one above the other.
class FlipBox : public QWidget {
 public:
  FlipBox(int from, QWidget* first, QWidget* second, int spacing = 8)
      : from_(from), first_(first), second_(second), layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(spacing);
    // The box may always become as narrow as its stacked form, or it could never flip.
    layout_->setSizeConstraint(QLayout::SetNoConstraint);
    // Equal stretch gives both parts the same share of the width while they stand side by side.
    layout_->addWidget(first, 1);
    layout_->addWidget(second, 1);
  }
  // Asks for the width of the wider part, not the sum of both, since that is all the stacked form
  // needs. Parts with minimum widths of 120 and 200 give 200; the sum of 320 would stop the box
  // from shrinking to where it stacks.
  QSize minimumSizeHint() const override {
    const QSize a = first_->minimumSizeHint();
    const QSize b = second_->minimumSizeHint();
    return {std::max(a.width(), b.width()), std::max(a.height(), b.height())};
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // The limit itself still counts as wide: with from_ at 420, a width of 420 puts the parts side
    // by side and 419 stacks them.
    const auto direction = event->size().width() >= from_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (direction != layout_->direction()) layout_->setDirection(direction);
  }

 private:
  int from_;
  QWidget* first_;
  QWidget* second_;
  QBoxLayout* layout_;
};

QString chipText(const QString& label, const QString& value) {
  return label + QStringLiteral(": ") + value;
}

// The texts and values of a drop-down of whole numbers.
struct NumberChoices {
  QStringList texts;
  QVariantList values;
};
// Fills both lists in the same pass, so the text and the number at one index belong together. The
// numbers 0 and 5 with the unit " mm" give the texts "0 mm" and "5 mm" and the values 0 and 5,
// which keeps the unit out of the value.
NumberChoices numberChoices(std::initializer_list<int> numbers, const QString& unit) {
  NumberChoices choices;
  for (int n : numbers) {
    choices.texts << QString::number(n) + unit;
    choices.values << n;
  }
  return choices;
}

}  // namespace

PrintSettingsPage::PrintSettingsPage(SettingsSession& session, bool desktop, Services services, QWidget* parent)
    : SettingsPage(session, parent),
      services_(std::move(services)),
      desktop_(desktop),
      printerType_(QString::fromLatin1(PrintThemes::kRegular)),
      theme_(QString::fromLatin1(PrintThemes::kDefaultRegular)) {
  setObjectName(QStringLiteral("settingsPage:PRINT"));
  // The default from the initializer list stands only when the state names no theme. The printer
  // type isn't derived from the theme: the page opens on the regular tab either way.
  if (!session_.state().selectedPrintTheme().isEmpty()) theme_ = session_.state().selectedPrintTheme();

  QWidget* settings = buildSettings();
  auto* previewCard = new QFrame;
  previewCard->setObjectName(QStringLiteral("print:previewPanel"));
  theme::setRole(previewCard, "card");
  auto* previewColumn = new QVBoxLayout(previewCard);
  previewColumn->setContentsMargins(12, 12, 12, 12);
  preview_ = new LiveInvoicePreview;
  previewColumn->addWidget(preview_);

  if (desktop_) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The scroll area takes ownership of the content and, being resizable, keeps it as wide as the
    // viewport. With the horizontal bar switched off, content that insists on more width would be
    // cut off, which is why the chips and the FlipBox rows below are built to shrink.
    const auto scrolled = [](QWidget* content, const char* name) {
      auto* scroll = new QScrollArea;
      scroll->setObjectName(QString::fromLatin1(name));
      scroll->setFrameShape(QFrame::NoFrame);
      scroll->setWidgetResizable(true);
      scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      scroll->setWidget(content);
      return scroll;
    };
    auto* previewHolder = new QWidget;
    auto* holderColumn = new QVBoxLayout(previewHolder);
    holderColumn->setContentsMargins(14, 16, 16, 16);
    holderColumn->addWidget(previewCard);
    holderColumn->addStretch(1);
    // The stretch factors 5 and 6 split the width left beside the one-pixel rule. A page 1101
    // pixels wide gives the settings 500 and the preview 600, as long as neither side's minimum is
    // larger.
    row->addWidget(scrolled(settings, "print:settingsScroll"), 5);
    auto* rule = new QFrame;
    rule->setFixedWidth(1);
    rule->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(theme::kBorder.name()));
    row->addWidget(rule);
    row->addWidget(scrolled(previewHolder, "print:previewScroll"), 6);
  } else {
    // The stacked form adds no scroll area of its own, so the page is as tall as the settings and
    // the preview together.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(10);
    column->addWidget(settings);
    column->addWidget(divider());
    auto* heading = new QLabel(QStringLiteral("Live Invoice Preview"));
    heading->setObjectName(QStringLiteral("print:previewHeading"));
    theme::setRole(heading, "heading");
    heading->setContentsMargins(16, 0, 16, 0);
    column->addWidget(heading);
    auto* holder = new QWidget;
    auto* holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(16, 0, 16, 0);
    holderColumn->addWidget(previewCard);
    column->addWidget(holder);
  }

  // Connected only after the widgets exist, because the slot ends in refresh, which touches nearly
  // all of them.
  connect(&session_.state(), &AppProvider::changed, this, &PrintSettingsPage::syncImagesFromState);
  // Must come after both the settings and the preview are built and before the two calls below.
  // refresh and refreshPreview return early while this is false, so setting it later would leave
  // the page without its first texts and preview.
  built_ = true;
  refreshTheme();
  refresh();
}

PrintSettingsPage::~PrintSettingsPage() {
  // Typing that has not paused yet is still written: leaving the page loses nothing.
  disconnect(&session_, nullptr, this, nullptr);
  // Both sources are disconnected before the flush, because the writes it makes can signal a
  // change, and the page would then refresh itself while it is being destroyed.
  disconnect(&session_.state(), nullptr, this, nullptr);
  flushBranding();
}

// A timer source handed in through the services wins over the system's, so the delay on branding
// writes can be driven from outside. A source handed in must outlive the page's use of it, as only
// a reference is passed on.
TimerSource& PrintSettingsPage::timers() const { return services_.timers ? *services_.timers : systemTimers(); }

// Worked out afresh on each call and not cached, so a new override or another current company
// shows at the next refresh. The lambda may capture this because resolve uses it only while it
// runs.
PrintDetails PrintSettingsPage::details() const {
  return PrintDetails::resolve([this](const QString& key) { return session_.text(key); },
                               session_.state().currentBusiness());
}

// ---- building

QWidget* PrintSettingsPage::buildSettings() {
  // The order of the calls is the order on screen, and it also fills the lists and widget pointers
  // that the refresh methods rely on. details_ and branding_ are read by position later, so moving
  // a row or field inside its section affects more than the layout.
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("print:settings"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);
  column->addWidget(buildPrinterTabs());
  designChips_ = new ChipRow({QStringLiteral("CHANGE LAYOUT"), QStringLiteral("CHANGE COLORS")});
  designChips_->setObjectName(QStringLiteral("print:designChips"));
  column->addWidget(designChips_);
  column->addWidget(buildThemeBar());
  column->addWidget(buildThemeStrip());
  column->addWidget(buildHeaderSection());
  column->addWidget(buildItemTableSection());
  column->addWidget(buildTotalsSection());
  column->addWidget(buildFooterSection());
  column->addWidget(buildBrandingSection());
  auto* note = muted(QStringLiteral("All print preferences and themes auto-save in real-time."));
  note->setObjectName(QStringLiteral("print:note"));
  column->addWidget(note);
  auto* save = new QPushButton(symbolIcon(Symbol::check, Qt::white, 16), QStringLiteral("Save Print Settings"));
  save->setObjectName(QStringLiteral("print:save"));
  save->setMinimumHeight(40);
  theme::setRole(save, "primary");
  connect(save, &QPushButton::clicked, this, &PrintSettingsPage::saveAll);
  column->addWidget(save);
  column->addStretch(1);
  return content;
}

QWidget* PrintSettingsPage::buildPrinterTabs() {
  auto* tabs = new QWidget;
  auto* row = new QHBoxLayout(tabs);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // The loop runs over the very pointers the constants hold, so comparing pointers at its end is
  // enough to decide which member keeps the tab. Any name that isn't the regular one would land in
  // the thermal member.
  for (const char* type : {PrintThemes::kRegular, PrintThemes::kThermal}) {
    auto* tab = new QPushButton(QString::fromLatin1(type));
    tab->setObjectName(QStringLiteral("print:printer:") + QString::fromLatin1(type));
    tab->setFlat(true);
    tab->setCursor(Qt::PointingHandCursor);
    const QString name = QString::fromLatin1(type);
    connect(tab, &QPushButton::clicked, this, [this, name] { choosePrinterType(name); });
    row->addWidget(tab, 1);
    (type == PrintThemes::kRegular ? regularTab_ : thermalTab_) = tab;
  }
  return tabs;
}

QWidget* PrintSettingsPage::buildThemeBar() {
  auto* bar = new QFrame;
  bar->setObjectName(QStringLiteral("print:themeBar"));
  // The colon in the object name has to be escaped in the selector, since a bare colon starts a
  // pseudo-state in a style sheet. Selecting by name also keeps the border and background off the
  // labels inside the bar.
  bar->setStyleSheet(QStringLiteral("QFrame#print\\:themeBar { background: %1; border: 1px solid %2; border-radius: 8px; }")
                         .arg(theme::tint(theme::kAccent, 0.08).name(), theme::tint(theme::kAccent, 0.4).name()));
  auto* lead = new QWidget;
  auto* leadRow = new QHBoxLayout(lead);
  leadRow->setContentsMargins(0, 0, 0, 0);
  leadRow->setSpacing(6);
  auto* mark = new QLabel;
  mark->setPixmap(symbolPixmap(Symbol::tools, theme::kInfo, 18, devicePixelRatioF()));
  leadRow->addWidget(mark);
  auto* label = new QLabel(QStringLiteral("Active Theme:"));
  label->setStyleSheet(QStringLiteral("font-weight: 600;"));
  leadRow->addWidget(label);
  activeTheme_ = new QLabel;
  activeTheme_->setObjectName(QStringLiteral("print:activeTheme"));
  // Plain text, so a theme name is shown as it is and never read as markup.
  activeTheme_->setTextFormat(Qt::PlainText);
  activeTheme_->setStyleSheet(QStringLiteral("background: %1; color: white; font-weight: 700; border-radius: 8px;"
                                             " padding: 2px 10px;")
                                  .arg(theme::kPrimary.name()));
  leadRow->addWidget(activeTheme_);
  leadRow->addStretch(1);
  auto* hint = new QLabel(QStringLiteral("Click below to switch theme"));
  hint->setObjectName(QStringLiteral("print:themeHint"));
  hint->setStyleSheet(QStringLiteral("font-style: italic; color: %1;").arg(theme::kMutedText.name()));
  hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // From 420 pixels the hint stands to the right of the theme name; below that it moves under it.
  auto* flip = new FlipBox(420, lead, hint, 4);
  auto* inner = new QVBoxLayout(bar);
  inner->setContentsMargins(10, 8, 10, 8);
  inner->addWidget(flip);
  return bar;
}

// Builds the frame of the strip only. The tiles are added by refreshThemeStrip, which needs
// stripTiles_ to have the horizontal layout made here.
QWidget* PrintSettingsPage::buildThemeStrip() {
  auto* holder = new QWidget;
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  auto* previous = symbolButton(Symbol::chevronRight, QStringLiteral("Previous Themes"), QStringLiteral("print:themesPrevious"), 18);
  previous->setIcon(symbolIcon(Symbol::arrowLeft, theme::kText, 18));
  auto* next = symbolButton(Symbol::arrowRight, QStringLiteral("Next Themes"), QStringLiteral("print:themesNext"), 18);
  connect(previous, &QToolButton::clicked, this, [this] { scrollThemes(-1); });
  connect(next, &QToolButton::clicked, this, [this] { scrollThemes(1); });
  strip_ = new QScrollArea;
  strip_->setObjectName(QStringLiteral("print:themeStrip"));
  strip_->setFrameShape(QFrame::NoFrame);
  strip_->setWidgetResizable(true);
  strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Hiding the bar doesn't remove it: its value still holds the scroll position, and scrollThemes
  // animates that value.
  strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Tiles are 60 pixels high and the margins add 4 above and 4 below, so 68 of the 76 pixels are
  // used and nothing is cut off at the bottom.
  strip_->setFixedHeight(76);
  stripTiles_ = new QWidget;
  auto* tiles = new QHBoxLayout(stripTiles_);
  tiles->setContentsMargins(2, 4, 2, 4);
  tiles->setSpacing(8);
  strip_->setWidget(stripTiles_);
  row->addWidget(previous);
  row->addWidget(strip_, 1);
  row->addWidget(next);
  return holder;
}

// The label takes the spare width and wraps, which keeps the box at its own size at the right
// edge.
QWidget* PrintSettingsPage::dropdownRow(const QString& label, QWidget* box) {
  auto* line = new QWidget;
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(4, 0, 0, 0);
  auto* text = new QLabel(label);
  text->setWordWrap(true);
  row->addWidget(text, 1);
  row->addWidget(box);
  return line;
}

// Shared by the company detail rows and the copy rows: a check box for the flag, a chip with the
// text and a pen. Chip and pen run the same edit callback. The chip is returned without text,
// which refresh fills in later, and the layout is returned so that a caller can add to the end of
// the row.
std::pair<QHBoxLayout*, QLabel*> PrintSettingsPage::chipRow(QFrame* line, const QString& flagKey, const ChipLook& look,
                                                            const std::function<void()>& edit) {
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(look.margins);
  row->setSpacing(8);
  auto* box = new QCheckBox;
  box->setObjectName(QStringLiteral("setting:") + flagKey);
  // The flag is saved as soon as the box is toggled. The key is captured by value because the
  // caller's string may be gone by the time of the click.
  connect(box, &QCheckBox::toggled, this, [this, flagKey](bool on) { session_.save(flagKey, on); });
  track(flagKey, box);
  row->addWidget(box);
  auto* chip = new TapLabel(edit);
  chip->setObjectName(look.chipName);
  chip->setTextFormat(Qt::PlainText);
  chip->setWordWrap(look.wraps);
  chip->setMinimumWidth(60);
  // With the Ignored policy the text's length has no say in the chip's width, so a long address
  // can't push the row wider than the page. The chip gets what the layout leaves, at least 60
  // pixels, and refresh shortens the text to fit.
  chip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // The first arg call fills the two colours in one pass; the second then fills the remaining
  // place with the padding.
  chip->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: 8px; padding: %3px 8px;")
                          .arg(theme::kBackground.name(), theme::kBorder.name())
                          .arg(look.padding));
  row->addWidget(chip, 1);
  auto* pen = new TapLabel(edit);
  pen->setText(QStringLiteral("✎"));
  pen->setToolTip(look.penTip);
  row->addWidget(pen);
  return {row, chip};
}

QWidget* PrintSettingsPage::detailRow(const QString& label, const QString& flagKey, const QString& textKey) {
  auto* line = new QFrame;
  line->setObjectName(QStringLiteral("print:row:") + label);
  // Wrapping is on here because refresh gives these chips room for two lines; the copy rows leave
  // it off and get one.
  const ChipLook look{
      QStringLiteral("print:edit:") + textKey, {4, 2, 0, 2}, true, 4, QStringLiteral("Edit Print ") + label};
  const auto [row, chip] = chipRow(line, flagKey, look, [this, textKey] { editDetail(textKey); });
  auto* info = new QLabel;
  info->setPixmap(symbolPixmap(Symbol::info, theme::kMutedText, 16, devicePixelRatioF()));
  info->setToolTip(QStringLiteral("Configure ") + label + QStringLiteral(" display on printed invoice"));
  row->addWidget(info);
  // The position in this list matters: refresh pairs entry i with the i-th of name, address,
  // email, phone and GSTIN. Rows must therefore be built in that order, or a chip would show
  // another field's text.
  details_.push_back({label, flagKey, textKey, chip});
  return line;
}

QWidget* PrintSettingsPage::copyRow(const QString& label, const QString& flagKey, const QString& textKey) {
  auto* line = new QFrame;
  line->setObjectName(QStringLiteral("print:copy:") + label);
  // The empty pen tip leaves the pen without a tooltip. The label serves as the lookup key in
  // editWatermark, so no two copies may share one.
  const ChipLook look{QStringLiteral("print:watermark:") + label, {0, 0, 0, 0}, false, 3, QString()};
  QLabel* chip = chipRow(line, flagKey, look, [this, label] { editWatermark(label); }).second;
  copies_.push_back({label, flagKey, textKey, chip});
  return line;
}

QWidget* PrintSettingsPage::unavailableButton(const QString& text, const QString& name, const QString& message) {
  auto* button = new SubFeatureButton(text);
  button->setObjectName(name);
  connect(button, &QPushButton::clicked, this, [this, message] { showMessageBar(this, message, MessageKind::Info); });
  return button;
}

QWidget* PrintSettingsPage::buildHeaderSection() {
  SectionCard* card = section(QStringLiteral("Print Company Info / Header"));
  QVBoxLayout* body = card->content();
  body->addWidget(switchRow(QStringLiteral("Make Regular Printer Default"), QStringLiteral("print_make_regular_default")));
  body->addWidget(switchRow(QStringLiteral("Print repeat header in all pages"), QStringLiteral("print_repeat_header")));
  const auto& rows = printDetailRows();
  // The first row is added on its own so that the logo block can stand between the company name
  // and the address. The loop below starts at 1 for that reason, and the two together keep
  // details_ in table order.
  body->addWidget(detailRow(QString::fromLatin1(rows[0].label), QString::fromLatin1(rows[0].flagKey),
                            QString::fromLatin1(rows[0].textKey)));
  // This block stores the logo through the state and not through session_, so its changes come
  // back to the page by way of syncImagesFromState.
  logoBlock_ = new BrandImageBlock(session_.state(), BrandImageBlock::Kind::printLogo,
                                   BrandImageBlock::Storage::immediate, services_.pickFile);
  body->addWidget(logoBlock_);
  for (size_t i = 1; i < rows.size(); ++i)
    body->addWidget(detailRow(QString::fromLatin1(rows[i].label), QString::fromLatin1(rows[i].flagKey),
                              QString::fromLatin1(rows[i].textKey)));
  body->addWidget(dropdownRow(QStringLiteral("Paper Size"),
                              choiceBox(QStringLiteral("print_paper_size"), {"A4", "A5", "Letter"})));
  body->addWidget(dropdownRow(QStringLiteral("Orientation"),
                              choiceBox(QStringLiteral("print_orientation"), {"Portrait", "Landscape"})));
  body->addWidget(dropdownRow(QStringLiteral("Company Name Text Size"),
                              choiceBox(QStringLiteral("print_company_name_size"),
                                        {"Small", "Medium", "Large", "Extra Large"})));
  body->addWidget(dropdownRow(QStringLiteral("Invoice Text Size"),
                              choiceBox(QStringLiteral("print_invoice_text_size"), {"Small", "Medium", "Large"})));
  body->addWidget(switchRow(QStringLiteral("Print Original/Duplicate"), QStringLiteral("print_original_duplicate")));
  // Held as one widget so that refresh can show or hide all the copy rows at once with the switch
  // above them.
  copyBlock_ = new QWidget;
  copyBlock_->setObjectName(QStringLiteral("print:copies"));
  auto* copies = new QVBoxLayout(copyBlock_);
  copies->setContentsMargins(28, 0, 0, 4);
  copies->setSpacing(6);
  copies->addWidget(muted(QStringLiteral("Choose default no.of copies")));
  copies->addWidget(copyRow(QStringLiteral("Original"), QStringLiteral("print_copy_original"),
                            QStringLiteral("print_copy_original_text")));
  copies->addWidget(copyRow(QStringLiteral("Duplicate"), QStringLiteral("print_copy_duplicate"),
                            QStringLiteral("print_copy_duplicate_text")));
  copies->addWidget(copyRow(QStringLiteral("Triplicate"), QStringLiteral("print_copy_triplicate"),
                            QStringLiteral("print_copy_triplicate_text")));
  body->addWidget(copyBlock_);
  // The box shows "10 mm" but is given the number 10 as the value of that choice.
  const NumberChoices spaces = numberChoices({0, 5, 10, 15, 20, 25, 30, 40, 50}, QStringLiteral(" mm"));
  body->addWidget(dropdownRow(QStringLiteral("Extra space on Top of PDF"),
                              choiceBox(QStringLiteral("print_extra_space_top"), spaces.texts, spaces.values)));
  // Aligned left so the button keeps its own width and isn't stretched across the card.
  body->addWidget(
      unavailableButton(QStringLiteral("Change Transaction Names >"), QStringLiteral("print:transactionNames"),
                        QStringLiteral("Changing transaction names is not available yet.")),
      0, Qt::AlignLeft);
  return card;
}

QWidget* PrintSettingsPage::buildItemTableSection() {
  SectionCard* card = section(QStringLiteral("Item Table"));
  QVBoxLayout* body = card->content();
  body->addWidget(
      switchRow(QStringLiteral("Expand table to print on whole page"), QStringLiteral("print_expand_table_whole_page")));
  const NumberChoices rows = numberChoices({0, 5, 8, 10, 12, 15, 20}, QString());
  body->addWidget(dropdownRow(QStringLiteral("Min No. of Rows in Item Table"),
                              choiceBox(QStringLiteral("print_min_rows_item_table"), rows.texts, rows.values)));
  body->addWidget(
      unavailableButton(QStringLiteral("Item Table Customization >"), QStringLiteral("print:itemTableColumns"),
                        QStringLiteral("Item table customization is not available yet.")),
      0, Qt::AlignLeft);
  return card;
}

QWidget* PrintSettingsPage::buildTotalsSection() {
  SectionCard* card = section(QStringLiteral("Totals & Taxes"));
  QVBoxLayout* body = card->content();
  const std::pair<const char*, const char*> switches[] = {
      {"Total Item Quantity", "print_total_qty"},
      {"Amount with Decimal e.g. 0.00", "print_amount_decimal"},
      {"Received Amount", "print_received_amount"},
      {"Balance Amount", "print_balance_amount"},
      {"Current Balance of Party", "print_current_balance_party"},
      {"Tax Details", "print_tax_details"},
      {"You Saved", "print_you_saved"},
      {"Print Amount with Grouping", "print_amount_grouping"},
  };
  // One switch per pair, in the order of the table; a new total needs only a new line there.
  for (const auto& [label, key] : switches) body->addWidget(switchRow(QString::fromUtf8(label), QString::fromLatin1(key)));
  body->addWidget(dropdownRow(QStringLiteral("Amount in Words"),
                              choiceBox(QStringLiteral("print_amount_in_words"), {"Indian", "International"})));
  return card;
}

QWidget* PrintSettingsPage::buildFooterSection() {
  SectionCard* card = section(QStringLiteral("Footer"));
  QVBoxLayout* body = card->content();
  body->addWidget(switchRow(QStringLiteral("Print Description"), QStringLiteral("print_description")));
  body->addWidget(switchRow(QStringLiteral("Print Terms and Conditions"), QStringLiteral("print_terms")));
  body->addWidget(switchRow(QStringLiteral("Print Received by details"), QStringLiteral("print_received_by")));
  body->addWidget(switchRow(QStringLiteral("Print Delivered by details"), QStringLiteral("print_delivered_by")));
  signatureBlock_ = new BrandImageBlock(session_.state(), BrandImageBlock::Kind::printSignature,
                                        BrandImageBlock::Storage::immediate, services_.pickFile);
  // The block only asks for the edit. The page opens the dialog and saves the answer, so this text
  // goes through session_ like the other texts.
  connect(signatureBlock_, &BrandImageBlock::designationEditRequested, this, &PrintSettingsPage::editDesignation);
  body->addWidget(signatureBlock_);
  body->addWidget(switchRow(QStringLiteral("Payment Mode"), QStringLiteral("print_payment_mode")));
  body->addWidget(switchRow(QStringLiteral("Print Acknowledgement"), QStringLiteral("print_acknowledgement")));
  return card;
}

QWidget* PrintSettingsPage::brandingField(const QString& label, const QString& hint, const QString& key) {
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(3);
  auto* caption = new QLabel(label);
  caption->setStyleSheet(QStringLiteral("font-weight: 600;"));
  column->addWidget(caption);
  auto* editor = new QLineEdit;
  editor->setObjectName(QStringLiteral("setting:") + key);
  editor->setPlaceholderText(hint);
  // Setting the text from code doesn't emit textEdited, so filling the field here starts no write.
  editor->setText(session_.text(key));
  column->addWidget(editor);
  branding_.push_back({key, editor, nullptr});
  // The index is captured and not a reference, since adding the next field may move the entries of
  // branding_ and leave a reference dangling. Entries are only ever appended, so the index stays
  // right.
  const size_t index = branding_.size() - 1;
  connect(editor, &QLineEdit::textEdited, this, [this, index] {
    BrandingField& field = branding_[index];
    // The footer preview follows each keystroke; the key is written once typing pauses,
    // since every write notifies every listening page.
    refreshFooterPreview();
    // Each keystroke replaces the handle, so the wait begins again. While the handle is set it
    // marks text that isn't stored yet: valueShown leaves such a field alone, and flushBranding
    // writes it at once.
    field.pending = timers().singleShot(kBrandingWriteDelayMs, [this, index] {
      BrandingField& f = branding_[index];
      // Cleared before the write, because the write can lead back into valueShown, and the field
      // should no longer count as being typed in by then.
      f.pending.reset();
      writeBranding(f);
    });
  });
  return holder;
}

QWidget* PrintSettingsPage::buildBrandingSection() {
  SectionCard* card = section(QStringLiteral("PDF Invoice Footer Branding"));
  QVBoxLayout* body = card->content();
  body->addWidget(muted(QStringLiteral("Choose branding to print at the bottom of all sales invoices & bills.")));
  body->addWidget(switchRow(QStringLiteral("Show Branding on PDF Print"), QStringLiteral("print_branding")));
  brandingBody_ = new QWidget;
  brandingBody_->setObjectName(QStringLiteral("print:brandingBody"));
  auto* column = new QVBoxLayout(brandingBody_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  const auto cardButton = [this](const QString& name, const QString& title, const QString& tag, const QString& text,
                                 const QString& type) {
    auto* button = new QPushButton;
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    // A push button takes its size from its own text and icon, not from a layout placed inside it.
    // This button has neither, so the height for its labels is set by hand.
    button->setMinimumHeight(64);
    auto* lines = new QVBoxLayout(button);
    lines->setContentsMargins(12, 8, 12, 8);
    lines->setSpacing(2);
    // The title is escaped but the tag goes into the markup as it is, so a tag must not contain
    // characters that mean something in HTML.
    auto* head = new QLabel(QStringLiteral("<b>%1</b>  <span style=\"color:%2; font-size:10px;\">%3</span>")
                                .arg(title.toHtmlEscaped(), theme::kInfo.name(), tag));
    // Without this the labels would take the mouse events themselves, and a click on the text
    // would not reach the button.
    head->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* description = new QLabel(text);
    description->setWordWrap(true);
    description->setAttribute(Qt::WA_TransparentForMouseEvents);
    theme::setRole(description, "muted");
    lines->addWidget(head);
    lines->addWidget(description);
    connect(button, &QPushButton::clicked, this, [this, type] { chooseBranding(type); });
    return button;
  };
  productCard_ = cardButton(QStringLiteral("print:branding:zelkbooks"), QStringLiteral("ZelkBooks Branding"),
                            QStringLiteral("Default"),
                            QStringLiteral("Powered by Brenvale • ZelkBooks Software"), QStringLiteral("zelkbooks"));
  customCard_ = cardButton(QStringLiteral("print:branding:custom"), QStringLiteral("Your Branding"),
                           QStringLiteral("Custom"), QStringLiteral("Customize your own company name & footer message"),
                           QStringLiteral("custom"));
  column->addWidget(new FlipBox(420, productCard_, customCard_));

  customFields_ = new QFrame;
  customFields_->setObjectName(QStringLiteral("print:customBranding"));
  theme::setRole(customFields_, "card");
  auto* fields = new QVBoxLayout(customFields_);
  fields->setContentsMargins(12, 10, 12, 10);
  auto* fieldsTitle = new QLabel(QStringLiteral("Custom Branding Details"));
  fieldsTitle->setStyleSheet(QStringLiteral("font-weight: 700;"));
  fields->addWidget(fieldsTitle);
  // The three fields must be added as title, subtitle and badge. chooseBranding and
  // refreshFooterPreview address them as entries 0, 1 and 2 of branding_, not by key.
  fields->addWidget(brandingField(QStringLiteral("Branding Header Text"), QStringLiteral("e.g. Powered by My Business"),
                                  QStringLiteral("print_custom_branding_title")));
  fields->addWidget(brandingField(QStringLiteral("Tagline / Subtext / Website"),
                                  QStringLiteral("e.g. Quality Service | www.mybusiness.in"),
                                  QStringLiteral("print_custom_branding_subtitle")));
  fields->addWidget(brandingField(QStringLiteral("Badge / Tag Text"), QStringLiteral("e.g. Verified or Short Brand"),
                                  QStringLiteral("print_custom_branding_badge")));
  column->addWidget(customFields_);

  auto* footer = new QFrame;
  footer->setObjectName(QStringLiteral("print:footerPreview"));
  footer->setStyleSheet(QStringLiteral("QFrame#print\\:footerPreview { border: 1px dashed %1; border-radius: 8px; background: %2; }")
                            .arg(theme::kBorder.name(), theme::kSurface.name()));
  auto* footerColumn = new QVBoxLayout(footer);
  footerColumn->setContentsMargins(10, 8, 10, 10);
  auto* heading = new QLabel(QStringLiteral("PDF PRINT FOOTER PREVIEW"));
  theme::setRole(heading, "caption");
  footerColumn->addWidget(heading);
  auto* stripFrame = new QFrame;
  stripFrame->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(theme::kBackground.name()));
  auto* stripRow = new QHBoxLayout(stripFrame);
  stripRow->setContentsMargins(10, 6, 10, 6);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  footerTitle_ = new QLabel;
  footerTitle_->setObjectName(QStringLiteral("print:footerTitle"));
  // The footer labels show what the user types, so plain text keeps a typed tag such as <b>
  // visible instead of turning it into formatting.
  footerTitle_->setTextFormat(Qt::PlainText);
  footerTitle_->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(theme::kPrimary.name()));
  footerSubtitle_ = new QLabel;
  footerSubtitle_->setObjectName(QStringLiteral("print:footerSubtitle"));
  footerSubtitle_->setTextFormat(Qt::PlainText);
  footerSubtitle_->setStyleSheet(QStringLiteral("font-size: 10px; color: %1;").arg(theme::kMutedText.name()));
  // Lets a long title or tagline be cut at the label's edge instead of widening the whole settings
  // column. The badge isn't included and keeps its natural width.
  for (QLabel* l : {footerTitle_, footerSubtitle_}) {
    l->setMinimumWidth(40);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  texts->addWidget(footerTitle_);
  texts->addWidget(footerSubtitle_);
  stripRow->addLayout(texts, 1);
  footerBadge_ = new QLabel;
  footerBadge_->setObjectName(QStringLiteral("print:footerBadge"));
  footerBadge_->setTextFormat(Qt::PlainText);
  footerBadge_->setStyleSheet(QStringLiteral("background: %1; color: white; font-weight: 700; border-radius: 6px;"
                                             " padding: 2px 8px;")
                                  .arg(theme::kPrimary.name()));
  stripRow->addWidget(footerBadge_);
  footerColumn->addWidget(stripFrame);
  column->addWidget(footer);
  body->addWidget(brandingBody_);
  return card;
}

// ---- actions

void PrintSettingsPage::choosePrinterType(const QString& type) {
  // A value comes back only when the theme has to change along with the printer type. Permission
  // is asked just in that case, and before anything is altered, so a refusal leaves both the tab
  // and the theme as they were.
  const std::optional<QString> next = PrintThemes::afterPrinterType(type, theme_);
  if (next && !session_.mayChange(QStringLiteral("Change Print Theme"))) return;
  // Any type other than thermal is taken as regular, so printerType_ holds one of the two known
  // names.
  printerType_ = type == QLatin1String(PrintThemes::kThermal) ? QString::fromLatin1(PrintThemes::kThermal)
                                                                : QString::fromLatin1(PrintThemes::kRegular);
  if (next) {
    // theme_ is set before the state is told, because a change in the state can refresh the
    // preview, which draws theme_.
    theme_ = *next;
    session_.state().setSelectedPrintTheme(theme_);
    keepTheme();
  }
  // The strip goes back to its start for the new set of tiles. A running animation is stopped
  // before the bar is reset, or its next step would move the bar away again.
  stripTarget_ = 0;
  if (stripAnimation_) stripAnimation_->stop();
  strip_->horizontalScrollBar()->setValue(0);
  refreshTheme();
}

// Permission comes first, so a refused choice changes nothing. After that theme_ is set before the
// redraw, which reads it to mark the tile and to draw the preview. The choice is then stored
// twice: in the state as the selected theme and in the session through keepTheme.
void PrintSettingsPage::chooseTheme(const QString& name) {
  if (!session_.mayChange(QStringLiteral("Change Print Theme"))) return;
  theme_ = name;
  refreshTheme();
  session_.state().setSelectedPrintTheme(name);
  keepTheme();
  showSnackBar(this, name + QStringLiteral(" applied to invoice preview and printing!"), theme::kAccent, 1000);
}

// The theme chosen here is the one every print takes after a restart too, as the preview's
// "Set Default" keeps it.
void PrintSettingsPage::keepTheme() { session_.save(QStringLiteral("print_theme"), theme_); }

std::optional<QString> PrintSettingsPage::ask(const PrintTextDialog::Form& form) {
  // A handler given in the services replaces the dialog entirely. Both ways answer with no value
  // when nothing is to be saved, which the callers tell apart from an empty text.
  if (services_.askText) return services_.askText(this, form);
  return PrintTextDialog::ask(this, form);
}

void PrintSettingsPage::editDetail(const QString& textKey) {
  // Rows are found by their text key; a key with no row ends the call before any dialog opens.
  const auto found =
      std::find_if(details_.begin(), details_.end(), [&](const SwitchedText& r) { return r.textKey == textKey; });
  if (found == details_.end()) return;
  const QString label = found->label;
  PrintTextDialog::Form form;
  form.title = QStringLiteral("Edit Print ") + label;
  form.fieldLabel = label;
  // The stored override, so that saving it unchanged never freezes the company's value, and
  // an emptied field brings the company's own value back.
  form.text = session_.text(textKey);
  // Shows what will print if the field is left empty, so the user can see the company's value
  // without it being taken for an override.
  form.hint = companyValueFor(textKey, session_.state().currentBusiness());
  // Only the address may hold line breaks; Enter in the others saves.
  form.lines = label == QLatin1String("Address") ? 6 : 1;
  const std::optional<QString> entered = ask(form);
  // Cancelling or leaving the text as it was writes nothing. An empty answer is written on
  // purpose: with the override "Shop A" cleared, the stored text is "" and PrintDetails::resolve
  // falls back to the company's name.
  if (!entered || *entered == session_.text(textKey)) return;
  session_.save(textKey, *entered);
}

void PrintSettingsPage::editWatermark(const QString& copy) {
  const auto found =
      std::find_if(copies_.begin(), copies_.end(), [&](const SwitchedText& r) { return r.label == copy; });
  if (found == copies_.end()) return;
  // Looked up by label but saved under the text key, which lives in the row's entry.
  const QString key = found->textKey;
  askAndSave(key, QStringLiteral("Edit ") + copy + QStringLiteral(" Copy Watermark"),
             copy + QStringLiteral(" Copy Watermark Text"));
}

void PrintSettingsPage::editDesignation() {
  askAndSave(QStringLiteral("print_signature_text"), QStringLiteral("Change Signature Designation"),
             QStringLiteral("Designation Text (e.g. Authorized Signatory)"));
}

void PrintSettingsPage::askAndSave(const QString& key, const QString& title, const QString& fieldLabel) {
  PrintTextDialog::Form form;
  form.title = title;
  form.fieldLabel = fieldLabel;
  form.text = session_.text(key);
  const std::optional<QString> entered = ask(form);
  // An empty answer is dropped here, unlike in editDetail. These texts have no company value to
  // fall back on, so clearing the field leaves the stored text as it was.
  if (entered && !entered->isEmpty()) session_.save(key, *entered);
}

void PrintSettingsPage::chooseBranding(const QString& type) {
  // Text still waiting for its timer is stored first, so no late write lands after the branding
  // type has changed.
  flushBranding();
  // Any type but "custom" selects the product's own branding. The custom texts are left in place,
  // so they are there again when the user switches back.
  if (type != QLatin1String("custom")) {
    session_.save(QStringLiteral("print_branding_type"), QStringLiteral("zelkbooks"));
    return;
  }
  // Checked before the fields are filled, since setText below changes them on screen even if the
  // saves were then refused.
  if (!session_.mayChange(QStringLiteral("Change Settings"))) return;
  const FooterBranding fill = FooterBranding::filling(details().name);
  // Listed in the order of branding_, because the loop pairs them by index. A further branding
  // field needs a further entry here, or the loop reads past the end of the array.
  const QString values[] = {fill.title, fill.subtitle, fill.badge};
  for (size_t i = 0; i < branding_.size(); ++i) {
    BrandingField& field = branding_[i];
    // A field holding only blanks counts as empty and gets the suggested text; anything else the
    // user entered is kept.
    if (!field.editor->text().trimmed().isEmpty()) continue;
    // This doesn't emit textEdited, so no delayed write is started, and the value has to be saved
    // directly on the next line.
    field.editor->setText(values[i]);
    session_.save(field.key, values[i]);
  }
  // Saved last, so that the three texts are already stored when the page and the preview turn to
  // custom branding.
  session_.save(QStringLiteral("print_branding_type"), QStringLiteral("custom"));
}

void PrintSettingsPage::saveAll() {
  showMessageBar(this, QStringLiteral("✓ Print preferences saved successfully!"), MessageKind::Success, 2000);
}

void PrintSettingsPage::scrollThemes(int direction) {
  QScrollBar* bar = strip_->horizontalScrollBar();
  // A maximum of zero means that all tiles fit, and there is nothing to scroll.
  if (bar->maximum() <= 0) return;
  // Taps during a move go on from where that move is heading.
  const bool moving = stripAnimation_ && stripAnimation_->state() == QAbstractAnimation::Running;
  const int from = moving ? stripTarget_ : bar->value();
  // Limited to the ends of the strip: from 200 with a maximum of 260, a tap to the right aims at
  // 330 and settles for 260. A second tap during a move from 0 to 130 aims at 260, wherever the
  // bar happens to be at that moment.
  stripTarget_ = std::clamp(from + direction * kStripStep, bar->minimum(), bar->maximum());
  // Already at the end in that direction, so a move still running towards it is left to finish.
  if (stripTarget_ == from) return;
  if (moving) stripAnimation_->stop();
  auto* animation = new QPropertyAnimation(bar, "value", this);
  stripAnimation_ = animation;
  animation->setDuration(kStripAnimationMs);
  // Starts from where the bar is now and not from the old target, so taking over from a stopped
  // animation shows no jump.
  animation->setStartValue(bar->value());
  animation->setEndValue(stripTarget_);
  animation->setEasingCurve(QEasingCurve::OutCubic);
  // The animation deletes itself when it stops, whether it ran to its end or was stopped early. It
  // must not be used after a stop call.
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PrintSettingsPage::writeBranding(BrandingField& field) {
  // Written as typed: blanks around the text are the user's.
  const QString text = field.editor->text();
  // Comparing first avoids a write, and the notifications that come with it, when the text ended
  // up as it was before.
  if (text != session_.text(field.key)) session_.save(field.key, text);
}

void PrintSettingsPage::flushBranding() {
  for (BrandingField& field : branding_) {
    // Fields without a waiting timer have nothing unsaved. For the others the handle is cleared
    // before the write, as in the timer's own callback, so the text isn't written a second time.
    if (!field.pending) continue;
    field.pending.reset();
    writeBranding(field);
  }
}

void PrintSettingsPage::syncImagesFromState() {
  // The logo and signature blocks write through the state; the page's values follow them.
  for (const QString& key : kImageKeys) {
    const SettingKey* entry = findSettingKey(key);
    // A key unknown to the settings table is skipped, as there is no entry to load its value by.
    if (!entry) continue;
    // The state reports changes of many kinds, so only a value that really differs is reloaded;
    // reloading each time would cause needless work on every signal.
    if (loadSettingValue(*entry, session_.state()) != session_.value(key)) session_.reload(key);
  }
  // Runs even if no image changed, because the company texts and the preview also come from the
  // state.
  refresh();
}

// ---- showing

void PrintSettingsPage::valueShown(const QString& key) {
  // Values may be reported while the sections are still being built, when the widgets used below
  // don't all exist yet.
  if (!built_) return;
  // An empty key stands for all keys. A field with a waiting timer is passed over, or a stored
  // value would overwrite what the user is typing; a field that already shows the stored text is
  // passed over too, as setting it again would move the cursor.
  for (BrandingField& field : branding_) {
    if ((key.isEmpty() || key == field.key) && !field.pending && field.editor->text() != session_.text(field.key))
      field.editor->setText(session_.text(field.key));
  }
  refresh();
}

void PrintSettingsPage::refreshTheme() {
  activeTheme_->setText(theme_);
  const auto styleTab = [this](QPushButton* tab, bool selected) {
    tab->setProperty("selected", selected);
    // The selected tab gets a three-pixel line in the accent colour, the other a one-pixel line in
    // the border colour.
    tab->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-bottom: %1px solid %2; padding: 10px; font-weight: 700;"
                       " color: %3; background: transparent; }")
            .arg(selected ? 3 : 1)
            .arg(selected ? theme::kInfo.name() : theme::kBorder.name(),
                 selected ? theme::kInfo.name() : theme::kMutedText.name()));
  };
  styleTab(regularTab_, printerType_ == QLatin1String(PrintThemes::kRegular));
  styleTab(thermalTab_, printerType_ == QLatin1String(PrintThemes::kThermal));
  refreshThemeStrip();
  refreshPreview();
}

void PrintSettingsPage::refreshThemeStrip() {
  QLayout* tiles = stripTiles_->layout();
  const QStringList names = PrintThemes::namesFor(printerType_);
  QList<QPushButton*> shown;
  // The cast leaves out the stretch at the end of the row, whose item has no widget, so shown
  // holds just the tiles.
  for (int i = 0; i < tiles->count(); ++i) {
    if (auto* tile = qobject_cast<QPushButton*>(tiles->itemAt(i)->widget())) shown << tile;
  }
  // The sizes are compared first, so the loop below can't index past the shorter list. Tiles are
  // rebuilt only when a name or the order differs; otherwise they are just restyled.
  bool same = shown.size() == names.size();
  for (int i = 0; same && i < names.size(); ++i) same = shown[i]->text() == names[i];
  if (!same) {
    // Only a printer tab changes the names, never a tile, so no tapped tile goes here.
    while (QLayoutItem* item = tiles->takeAt(0)) {
      // Taking an item out of a layout hands over the item but doesn't delete its widget, so both
      // are deleted here. For the stretch the widget is null, which delete accepts.
      delete item->widget();
      delete item;
    }
    // The pointers collected above now refer to deleted tiles and must be dropped before the new
    // ones are added.
    shown.clear();
    for (const QString& name : names) {
      auto* tile = new QPushButton(name);
      tile->setObjectName(QStringLiteral("print:theme:") + name);
      tile->setCursor(Qt::PointingHandCursor);
      tile->setFixedSize(150, 60);
      tile->setToolTip(name);
      connect(tile, &QPushButton::clicked, this, [this, name] { chooseTheme(name); });
      tiles->addWidget(tile);
      shown << tile;
    }
    // The cast relies on buildThemeStrip having given stripTiles_ a QHBoxLayout. The stretch keeps
    // a short row of tiles at the left.
    static_cast<QHBoxLayout*>(tiles)->addStretch(1);
  }
  // Runs for kept and new tiles alike, since a change of theme moves the mark without changing the
  // names.
  for (QPushButton* tile : shown) {
    const bool selected = tile->text() == theme_;
    tile->setProperty("selected", selected);
    tile->setIcon(symbolIcon(selected ? Symbol::check : Symbol::receipt, selected ? theme::kInfo : theme::kMutedText, 20));
    tile->setStyleSheet(
        selected ? QStringLiteral("QPushButton { background: %1; border: 2px solid %2; border-radius: 10px; font-weight: 700;"
                                  " color: %3; text-align: left; padding: 6px; }")
                       .arg(theme::tint(theme::kInfo, 0.08).name(), theme::kInfo.name(), theme::kText.name())
                 : QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 10px; color: %3;"
                                  " text-align: left; padding: 6px; } QPushButton:hover { border-color: %4; }")
                       .arg(theme::kSurface.name(), theme::kBorder.name(), theme::kText.name(), theme::kInfo.name()));
  }
}

void PrintSettingsPage::refresh() {
  if (!built_) return;
  const PrintDetails d = details();
  // The order must match the one in which the detail rows were added to details_.
  const QString shown[] = {d.name, d.address, d.email, d.phone, d.gstin};
  for (size_t i = 0; i < details_.size(); ++i) {
    const QString full = chipText(details_[i].label, shown[i]);
    details_[i].chip->setToolTip(full);
    const QFontMetrics metrics(details_[i].chip->font());
    // The 20 pixels cover the chip's padding of 8 and border of 1 on each side, with 2 to spare.
    // The floor of 80 keeps the text readable when the chip is very narrow or hasn't been laid out
    // yet.
    const int room = std::max(80, details_[i].chip->width() - 20);
    // At most two lines: what does not fit ends in an ellipsis.
    details_[i].chip->setText(metrics.elidedText(full, Qt::ElideRight, room * 2 - metrics.averageCharWidth() * 2));
  }
  for (SwitchedText& copy : copies_) {
    const QString full = chipText(copy.label, session_.text(copy.textKey));
    copy.chip->setToolTip(full);
    // These chips don't wrap, so the text is cut to the width of a single line.
    copy.chip->setText(copy.chip->fontMetrics().elidedText(full, Qt::ElideRight, std::max(80, copy.chip->width() - 20)));
  }
  copyBlock_->setVisible(session_.flag(QStringLiteral("print_original_duplicate")));
  brandingBody_->setVisible(session_.flag(QStringLiteral("print_branding")));
  // Any stored type but "custom", an empty one included, shows as the product's branding, in line
  // with chooseBranding.
  const bool custom = session_.text(QStringLiteral("print_branding_type")) == QLatin1String("custom");
  customFields_->setVisible(custom);
  const auto markCard = [](QPushButton* card, bool marked) {
    card->setProperty("marked", marked);
    card->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: %2px solid %3; border-radius: 10px; }")
                            .arg(marked ? theme::tint(theme::kInfo, 0.06).name() : theme::kSurface.name())
                            .arg(marked ? 2 : 1)
                            .arg(marked ? theme::kInfo.name() : theme::kBorder.name()));
  };
  markCard(productCard_, !custom);
  markCard(customCard_, custom);
  refreshFooterPreview();
  refreshPreview();
}

// Reads the three texts from the editors and not from session_, so the footer follows typing that
// isn't stored yet. It needs all three branding fields to exist, which holds once the sections are
// built.
void PrintSettingsPage::refreshFooterPreview() {
  const FooterBranding footer =
      FooterBranding::shown(session_.text(QStringLiteral("print_branding_type")), details().name,
                            branding_[0].editor->text(), branding_[1].editor->text(), branding_[2].editor->text());
  footerTitle_->setText(footer.title);
  footerSubtitle_->setText(footer.subtitle);
  footerBadge_->setText(footer.badge);
}

void PrintSettingsPage::refreshPreview() {
  // refreshTheme has no check of its own, so this one covers calls made before the page is
  // complete.
  if (!built_ || !preview_) return;
  PreviewInputs inputs;
  inputs.details = details();
  inputs.company = session_.state().currentBusiness();
  // The choices are read from the session by key on each call, so the preview shows the values as
  // they stand now. Branding text still waiting for its timer isn't in the session yet and reaches
  // the preview after the write.
  inputs.choices = PreviewChoices::from([this](const QString& key) { return session_.value(key); });
  preview_->showTheme(theme_, inputs);
}

}  // namespace zelk

#include "moc_print_settings_page.cpp"
