/*
 * Draws a sheet of languages at the bottom of a window and writes what the user picks to a
 * settings interface. The constructor builds the widgets once, the list rows among them, and ends
 * with refresh(), which turns the settings into texts, colours and check marks. A tap on a row or
 * a flip of the switch goes the other way: the handler writes the settings, then calls refresh()
 * to read them back. The panel is in no layout, so showing or resizing the sheet places it by
 * hand. The small classes at the top paint what the sheet needs beyond the stock widgets.
 */
#include "widgets/language_selector.h"

#include "widgets/snack_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The colours held as QColor are handed to painters and icons, the ones held as text go straight
// into style sheets.
const QColor kAccent("#0A2540");
const QColor kSuccess("#2E7D32");
const char* const kText = "#0F172A";
const char* const kMuted = "#64748B";
const char* const kBorder = "#E2E8F0";
constexpr int kMaxWidth = 640;
constexpr double kMaxHeightShare = 0.85;

// The body is a fragment drawn on a 24 by 24 grid. It inherits stroke and fill from the svg
// element around it, so one fragment can be had in any colour and size. QColor::name() gives
// #rrggbb, so an alpha value in the colour is lost.
QPixmap icon(const char* svgBody, const QColor& colour, int size) {
  const QByteArray svg = QByteArray(
                             "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' "
                             "stroke-width='2' stroke-linecap='round' stroke-linejoin='round' stroke='") +
                         colour.name().toLatin1() + "'>" + svgBody + "</svg>";
  // The pixmap is made in device pixels and told its ratio only after the painting, so the drawing
  // fills all of it. A size of 24 at a ratio of 2 gives 48 by 48 pixels that still take up 24 by
  // 24 in a layout.
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  QPixmap pixmap(QSize(size, size) * ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  QSvgRenderer(svg).render(&painter);
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

const char* const kGlobe =
    "<circle cx='12' cy='12' r='9'/><ellipse cx='12' cy='12' rx='4' ry='9'/>"
    "<path d='M3 12h18M4.5 7.5h15M4.5 16.5h15'/>";
const char* const kTranslate =
    "<path d='M3 5h9M7.5 3v2M5 9c1.5 2.5 3.5 4 6 5M10 5c-.5 4-3 7.5-6.5 9'/>"
    "<path d='M12 21l4.5-10 4.5 10M13.6 17.5h5.8'/>";
const char* const kClose = "<path d='M6 6l12 12M18 6L6 18'/>";

// A filled disc with a white tick needs two paints, which icon() cannot give with its single
// stroke colour and no fill, so this has an svg of its own.
QPixmap checkCircle(const QColor& colour, int size) {
  const QByteArray svg = QByteArray("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>"
                                    "<circle cx='12' cy='12' r='10' fill='") +
                         colour.name().toLatin1() +
                         "'/><path d='M7.5 12.5l3 3 6-6.5' fill='none' stroke='white' stroke-width='2.2' "
                         "stroke-linecap='round' stroke-linejoin='round'/></svg>";
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  QPixmap pixmap(QSize(size, size) * ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  QSvgRenderer(svg).render(&painter);
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

// Badge letters: the code in capitals, at most two of them, so "hi" and "hi_en" share "HI".
QString badgeText(const QString& code) { return code.left(2).toUpper(); }

// An on/off switch in the style of the rest of the interface; Qt Widgets has none.
class ToggleSwitch : public QAbstractButton {
 public:
  explicit ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(46, 26);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of one pixel leaves room for the smoothed edge. In the fixed 46 by 26 box the
    // track is 44 by 24, from x 1 to 45, and its ends are half circles of radius 12.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? kSuccess : QColor("#CBD5E1"));
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The knob keeps 3 pixels from the track on all sides: its diameter is 24 - 6 = 18, and its
    // left edge is at 1 + 3 = 4 when off and at 45 - 3 - 18 = 24 when on.
    const qreal d = track.height() - 6;
    const qreal x = isChecked() ? track.right() - 3 - d : track.left() + 3;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 3, d, d));
  }
};

// A language row: the whole row is the tap target.
class RowFrame : public QFrame {
 public:
  RowFrame(std::function<void()> onTap, QWidget* parent) : QFrame(parent), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // A tap counts on release and only inside the row, so the user can still back out by dragging
    // off it before letting go. The callback may close the sheet, yet the base call after it is
    // sound, because Qt defers a delete-on-close to the event loop.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onTap_();
    QFrame::mouseReleaseEvent(event);
  }

 private:
  std::function<void()> onTap_;
};

// The sheet's surface: white, with only the top corners rounded.
class SheetSurface : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal r = 20;
    const QRectF box = rect();
    QPainterPath path;
    // The path runs one pixel below the widget, so the bottom edge is cut off straight and not
    // smoothed into a pale line. The top corners stay outside the path, and the scrim shows
    // through there.
    path.moveTo(box.left(), box.bottom() + 1);
    path.lineTo(box.left(), box.top() + r);
    path.quadTo(box.topLeft(), QPointF(box.left() + r, box.top()));
    path.lineTo(box.right() - r, box.top());
    path.quadTo(box.topRight(), QPointF(box.right(), box.top() + r));
    path.lineTo(box.right(), box.bottom() + 1);
    path.closeSubpath();
    p.fillPath(path, Qt::white);
  }
};

QFrame* divider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(kBorder));
  return line;
}

}  // namespace

const QList<AppLanguage>& appLanguages() {
  // Built at the first call and kept until the program ends, so the reference stays valid. The
  // code is the key: it is what the settings store, what refresh() compares and what names the
  // row's widget. Codes must therefore differ from each other, and "en" has a meaning of its own
  // in the handlers below.
  static const QList<AppLanguage> languages{
      {"en", "English", "English", "Sale"},
      {"hi", "Hindi", QStringLiteral("हिन्दी"), QStringLiteral("बिक्री")},
      {"hi_en", "Hinglish", "Hinglish", "Bikri"},
      {"gu", "Gujarati", QStringLiteral("ગુજરાતી"), QStringLiteral("વેચાણ")},
      {"mr", "Marathi", QStringLiteral("मराठी"), QStringLiteral("विक्री")},
      {"bn", "Bengali", QStringLiteral("বাংলা"), QStringLiteral("বিক্রয়")},
      {"ta", "Tamil", QStringLiteral("தமிழ்"), QStringLiteral("விற்பனை")},
      {"te", "Telugu", QStringLiteral("తెలుగు"), QStringLiteral("అమ్మకం")},
      {"kn", "Kannada", QStringLiteral("ಕನ್ನಡ"), QStringLiteral("ಮಾರಾಟ")},
      {"ml", "Malayalam", QStringLiteral("മലയാളം"), QStringLiteral("വിൽപന")},
      {"pa", "Punjabi", QStringLiteral("ਪੰਜਾਬੀ"), QStringLiteral("ਵਿਕਰੀ")},
      {"or", "Odia", QStringLiteral("ଓଡ଼ିଆ"), QStringLiteral("ବିକ୍ରୟ")},
  };
  return languages;
}

LanguageSelectorSheet::LanguageSelectorSheet(LanguageSettings& settings, QWidget* window)
    : QWidget(window), settings_(settings) {
  setObjectName("language_selector_sheet");
  setFocusPolicy(Qt::StrongFocus);
  // The sheet is a child of the window and not in its layout, so it learns of a new window size
  // only through this filter. Without a window there is nothing to follow.
  if (window) window->installEventFilter(this);

  auto* surface = new SheetSurface(this);
  surface->setObjectName("sheet_surface");
  // The surface paints itself; a window-wide style sheet must not fill its square corners.
  surface->setStyleSheet(QStringLiteral("QWidget#sheet_surface { background: transparent; }"));
  panel_ = surface;

  auto* column = new QVBoxLayout(surface);
  column->setContentsMargins(20, 14, 20, 16);
  column->setSpacing(12);

  // Header.
  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  auto* globe = new QLabel(surface);
  globe->setStyleSheet(QStringLiteral("background: transparent;"));
  globe->setPixmap(icon(kGlobe, kAccent, 24));
  auto* title = new QLabel(QStringLiteral("Language / भाषा चुनें"), surface);
  title->setObjectName("title");
  title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: %1; background: transparent;").arg(kText));
  auto* close = new QToolButton(surface);
  close->setObjectName("close_button");
  close->setIcon(QIcon(icon(kClose, QColor(kMuted), 22)));
  close->setIconSize(QSize(22, 22));
  close->setAutoRaise(true);
  close->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; padding: 4px; }"
                                      "QToolButton:hover { background: #F1F5F9; border-radius: 16px; }"));
  close->setCursor(Qt::PointingHandCursor);
  close->setToolTip(QStringLiteral("Close"));
  // Closing only hides the sheet unless Qt::WA_DeleteOnClose is set, which
  // showLanguageSelectorDialog() does and this constructor does not.
  connect(close, &QToolButton::clicked, this, &QWidget::close);
  header->addWidget(globe);
  header->addWidget(title, 1);
  header->addWidget(close);
  column->addLayout(header);

  // Dual display card.
  card_ = new QFrame(surface);
  card_->setObjectName("dual_card");
  auto* cardRow = new QHBoxLayout(card_);
  cardRow->setContentsMargins(14, 12, 14, 12);
  cardRow->setSpacing(12);
  auto* translate = new QLabel(card_);
  translate->setObjectName("translate_icon");
  translate->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
  auto* cardText = new QVBoxLayout;
  cardText->setSpacing(2);
  auto* cardTitle = new QLabel(QStringLiteral("Dual Language Display (द्विभाषी)"), card_);
  cardTitle->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: %1; background: transparent; border: none;").arg(kText));
  cardLine_ = new QLabel(card_);
  cardLine_->setObjectName("dual_line");
  cardLine_->setWordWrap(true);
  cardText->addWidget(cardTitle);
  cardText->addWidget(cardLine_);
  switch_ = new ToggleSwitch(card_);
  switch_->setObjectName("dual_switch");
  // The toggled signal also fires when code changes the switch, which is why refresh() blocks
  // signals around its own change.
  connect(switch_, &QAbstractButton::toggled, this, &LanguageSelectorSheet::onSwitchToggled);
  cardRow->addWidget(translate, 0, Qt::AlignTop);
  cardRow->addLayout(cardText, 1);
  cardRow->addWidget(switch_, 0, Qt::AlignVCenter);
  column->addWidget(card_);

  prompt_ = new QLabel(surface);
  prompt_->setObjectName("prompt");
  prompt_->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 600; color: %1; background: transparent;").arg(kMuted));
  column->addWidget(prompt_);

  // The language list scrolls inside whatever height is left.
  auto* scroll = scroll_ = new QScrollArea(surface);
  scroll->setObjectName("language_list");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral(
      "QScrollArea, QScrollArea > QWidget > QWidget { background: white; }"
      "QScrollBar:vertical { width: 6px; background: transparent; margin: 0; }"
      "QScrollBar::handle:vertical { background: #CBD5E1; border-radius: 3px; min-height: 32px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
  auto* listHost = new QWidget;
  auto* list = new QVBoxLayout(listHost);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(0);
  // The layout already belongs to listHost, so buildRows() can take list->parentWidget() as the
  // parent of the rows and dividers.
  buildRows(list);
  list->addStretch();
  scroll->setWidget(listHost);
  column->addWidget(scroll, 1);

  // Icons on the card depend on its tint, so they are set in refresh().
  translate->setPixmap(icon(kTranslate, kAccent, 24));
  // This has to come after buildRows(), as it styles the rows in rows_. The prompt and the card's
  // second line have no text until it runs.
  refresh();
}

void LanguageSelectorSheet::buildRows(QVBoxLayout* list) {
  const QList<AppLanguage>& languages = appLanguages();
  for (int i = 0; i < languages.size(); ++i) {
    // A copy, so that the tap callback captures its own language and does not depend on the loop.
    const AppLanguage language = languages[i];
    if (i > 0) list->addWidget(divider(list->parentWidget()));
    Row row;
    row.language = language;
    row.frame = new RowFrame([this, language] { onLanguageTapped(language); }, list->parentWidget());
    // The name must be unique, because refresh() uses it as the style sheet selector for this one
    // frame.
    row.frame->setObjectName("language_row_" + language.code);
    auto* layout = new QHBoxLayout(row.frame);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(14);

    row.badge = new QLabel(badgeText(language.code), row.frame);
    row.badge->setObjectName("badge");
    row.badge->setFixedSize(40, 40);
    row.badge->setAlignment(Qt::AlignCenter);

    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    row.nativeName = new QLabel(language.nativeName, row.frame);
    row.nativeName->setObjectName("native_name");
    auto* detail = new QLabel(language.englishName + QStringLiteral(" • e.g. ") + language.sampleWord, row.frame);
    detail->setObjectName("detail");
    detail->setStyleSheet(QStringLiteral("font-size: 12px; color: %1; background: transparent;").arg(kMuted));
    names->addWidget(row.nativeName);
    names->addWidget(detail);

    row.check = new QLabel(row.frame);
    row.check->setObjectName("check");
    row.check->setPixmap(checkCircle(kAccent, 22));
    row.check->setFixedSize(22, 22);
    row.check->setStyleSheet(QStringLiteral("background: transparent;"));

    layout->addWidget(row.badge);
    layout->addLayout(names, 1);
    layout->addWidget(row.check);
    list->addWidget(row.frame);
    // The row holds plain pointers to widgets that Qt's parent chain owns, so copying it into the
    // list is harmless and rows_ must not delete them.
    rows_.append(row);
  }
}

void LanguageSelectorSheet::refresh() {
  dual_ = settings_.isDualLanguageMode();
  primary_ = settings_.appLanguage();
  secondary_ = settings_.secondaryLanguage();
  // In dual display the app language is English and the regional one is the secondary, so that one
  // is marked: with "en" and "ta" the check is on Tamil. In single display it is the app language.
  // A code that is not in the list leaves all rows unmarked.
  const QString selected = dual_ ? secondary_ : primary_;

  card_->setStyleSheet(dual_ ? QStringLiteral("QFrame#dual_card { background: #E8F5E9; border: 1px solid #A5D6A7; border-radius: 14px; }")
                             : QStringLiteral("QFrame#dual_card { background: #F8FAFC; border: 1px solid %1; border-radius: 14px; }").arg(kBorder));
  cardLine_->setText(dual_ ? QStringLiteral("Enabled: Sale (बिक्री जोड़ें) / Customer (ग्राहक)")
                           : QStringLiteral("Single language: Full app in selected language"));
  cardLine_->setStyleSheet(QStringLiteral("font-size: 12px; color: %1; background: transparent; border: none;")
                               .arg(dual_ ? kSuccess.name() : QString(kMuted)));
  {
    // Without the blocker, setChecked() would emit toggled and run onSwitchToggled(), which would
    // write settings while they are merely being shown.
    const QSignalBlocker block(switch_);
    switch_->setChecked(dual_);
  }
  switch_->update();
  prompt_->setText(dual_ ? QStringLiteral("Select Regional Language (क्षेत्रीय भाषा चुनें):")
                         : QStringLiteral("Select Primary Language (मुख्य भाषा चुनें):"));

  for (Row& row : rows_) {
    const bool on = row.language.code == selected;
    row.frame->setProperty("selected", on);
    // The rule names the frame, because QLabel is a QFrame too and a general rule would also reach
    // the labels inside the row.
    row.frame->setStyleSheet(on ? QStringLiteral("QFrame#%1 { background: #EEF2F7; border-radius: 10px; }").arg(row.frame->objectName())
                                : QStringLiteral("QFrame#%1 { background: transparent; }").arg(row.frame->objectName()));
    row.badge->setStyleSheet(on ? QStringLiteral("background: %1; color: white; border-radius: 20px; font-weight: bold; font-size: 13px;").arg(kAccent.name())
                                : QStringLiteral("background: #F1F5F9; color: %1; border-radius: 20px; font-weight: bold; font-size: 13px;").arg(kText));
    row.nativeName->setStyleSheet(on ? QStringLiteral("font-size: 15px; font-weight: bold; color: %1; background: transparent;").arg(kAccent.name())
                                     : QStringLiteral("font-size: 15px; color: %1; background: transparent;").arg(kText));
    row.check->setVisible(on);
  }
}

// Writes the choice according to the mode found at the latest refresh(). In single display both
// languages get the same code, so a later switch to dual display starts from it: tapping Gujarati
// stores "gu" twice, and turning the switch on then makes it "en" with "gu" beside it. In dual
// display the app language stays "en" and the tap sets only the secondary.
void LanguageSelectorSheet::onLanguageTapped(const AppLanguage& language) {
  if (!dual_) {
    settings_.setAppLanguage(language.code);
    settings_.setSecondaryLanguage(language.code);
  } else if (language.code == QLatin1String("en")) {
    // English has nothing to show in parentheses, so picking it leaves dual display.
    settings_.setDualLanguageMode(false);
    settings_.setAppLanguage("en");
    settings_.setSecondaryLanguage("en");
  } else {
    settings_.setAppLanguage("en");
    settings_.setSecondaryLanguage(language.code);
  }
  refresh();
  // On a sheet that is not on screen the tap still changes the settings, but there is nothing to
  // close and no message to show.
  if (!isVisible()) return;
  // Taken before close() and guarded, since the message belongs to the window, which outlives the
  // sheet, and there may be no window at all. The language refers to the copy in the row's
  // callback, which remains until the deferred deletion.
  QPointer<QWidget> host = parentWidget();
  close();
  if (host) {
    showSnackBar(host, QStringLiteral("✓ Language set to ") + language.nativeName + QStringLiteral(" (") +
                           language.englishName + QStringLiteral(")"),
                 kSuccess, 2000);
  }
}

// Turning dual display on forces the app language to "en" and keeps the secondary, so "ta" alone
// becomes English with Tamil. Turning it off makes the secondary the app language again. When the
// secondary is "en", the app language is left as it is.
void LanguageSelectorSheet::onSwitchToggled(bool on) {
  settings_.setDualLanguageMode(on);
  if (on) {
    settings_.setAppLanguage("en");
  } else if (secondary_ != QLatin1String("en")) {
    // Leaving dual display brings the whole interface back to the last language picked.
    settings_.setAppLanguage(secondary_);
  }
  refresh();
}

bool LanguageSelectorSheet::eventFilter(QObject* watched, QEvent* event) {
  // The window already has its new size when the resize event arrives, so its rect() can be used
  // here. The event is passed on, since the window must still handle it itself.
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

void LanguageSelectorSheet::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Labels and rows ignore a mouse press, so Qt hands it up to the sheet even when it began inside
// the panel. The geometry test is what keeps such a press from closing the sheet.
void LanguageSelectorSheet::mousePressEvent(QMouseEvent* event) {
  // Clicks inside the panel are the panel's; anything reaching here fell on the scrim.
  if (event->button() == Qt::LeftButton && !panel_->geometry().contains(event->position().toPoint())) {
    close();
    return;
  }
  // Accepting the press ends its way up, otherwise it would go on to the window behind.
  event->accept();
}

void LanguageSelectorSheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // An alpha of 96 out of 255 lets the window show through at a little over 60 percent. The panel
  // is a child and is painted on top of this.
  p.fillRect(rect(), QColor(15, 23, 42, 96));
}

void LanguageSelectorSheet::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutPanel();
}

void LanguageSelectorSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The filter reports only later resizes, so the window's present size is taken here. If the
  // geometry is already right, no resize event follows, hence the direct call to layoutPanel().
  // Focus is needed for Escape to arrive.
  if (parentWidget()) setGeometry(parentWidget()->rect());
  layoutPanel();
  raise();
  setFocus(Qt::PopupFocusReason);
  // A language far down the list would otherwise open hidden below the fold.
  for (const Row& row : rows_) {
    // isVisibleTo() asks whether the check was hidden by refresh(), whatever the state of the
    // sheet itself, and so finds the selected row.
    if (row.check->isVisibleTo(this)) scroll_->ensureWidgetVisible(row.frame, 0, 0);
  }
}

// Places the panel at the bottom centre. A window 1000 wide and 800 high gives a width of 640 at x
// 180. If the panel asks for 400, of which 200 for the scroll area, and the list needs 600, the
// content is 800. The limit is 0.85 of 800, so the panel is 680 high at y 120 and the list
// scrolls.
void LanguageSelectorSheet::layoutPanel() {
  const int width = qMin(this->width(), kMaxWidth);
  // As tall as the whole list would need, so the list scrolls only when that exceeds the
  // share of the window a sheet may take.
  const int content = panel_->sizeHint().height() - scroll_->sizeHint().height() + scroll_->widget()->sizeHint().height();
  const int height = qMin(content, int(this->height() * kMaxHeightShare));
  panel_->setGeometry((this->width() - width) / 2, this->height() - height, width, height);
}

LanguageSelectorSheet* showLanguageSelectorDialog(QWidget* context, LanguageSettings& settings) {
  // The sheet keeps a reference to the settings, so they must outlive it. Without a context it
  // becomes a window of its own. A caller that keeps the returned pointer must expect it to dangle
  // once the sheet has closed.
  auto* sheet = new LanguageSelectorSheet(settings, context ? context->window() : nullptr);
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  sheet->show();
  return sheet;
}

#include "moc_language_selector.cpp"
