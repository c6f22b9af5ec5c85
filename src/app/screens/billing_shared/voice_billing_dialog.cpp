/*
 * Turns spoken or typed text into bill lines and hands them to the caller's callback. Text from
 * the recogniser, the example chips and the keyboard all lands in `text_`, whose change signal
 * parses it into `parsed_` and redraws, so the lines follow the text by one path. A final spoken
 * result can start a short countdown that ends in confirmAndAdd, the same step the confirm button
 * takes. The recogniser first needs a grammar, which is made on a worker and then kept for later
 * listens. Worker, recogniser and timer answer late, so their callbacks check that the dialog
 * still exists and that `closed_` is not set.
 */
#include "screens/billing_shared/voice_billing_dialog.h"

#include "core/utils/clock.h"
#include "core/utils/run_on_worker.h"
#include "services/voice_billing_grammar.h"
#include "services/voice_billing_parser.h"
#include "services/voice_recognition_service.h"
#include "utils/money_format.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace zelk {
namespace {

// The button is 24 pixels larger than this (108), and the icon rests at half of it (42).
constexpr int kMicSide = 84;

QString quantityWords(double value) { return quantityText(value); }

QLabel* pill(const QString& text, const QColor& color) {
  auto* l = new QLabel(text);
  l->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:8px;padding:1px 8px;font-size:%3px;")
                       .arg(theme::tint(color, 0.15).name(), color.name())
                       .arg(theme::kFontSmall));
  return l;
}

}  // namespace

// Without a parent the sizes are worked out for a 1024 by 768 window. The microphone is not opened
// here but on the first show.
VoiceBillingDialog::VoiceBillingDialog(std::vector<Item> items, Confirmed onItemsConfirmed, TimerSource& timers,
                                       QWidget* parent)
    : QDialog(parent),
      items_(std::move(items)),
      makeGrammar_(&VoiceBillingGrammar::forCatalogue),
      onConfirmed_(std::move(onItemsConfirmed)),
      timers_(timers) {
  setObjectName(QStringLiteral("voice:dialog"));
  setWindowTitle(QStringLiteral("Smart Voice Billing"));
  setMaximumWidth(580);
  const QWidget* host = parent ? parent->window() : nullptr;
  const int windowWidth = host ? host->width() : 1024;
  const int windowHeight = host ? host->height() : 768;
  const bool small = windowWidth < 600;
  setMaximumHeight(static_cast<int>(windowHeight * 0.9));
  // The width is the window's less 32, held between 320 and 580: a 400-pixel window gives 368, a
  // 1024-pixel one 580. The height of 10 is a mere start, as the minimum height given to the
  // scroll area at the end makes the dialog grow to its content.
  resize(std::min(580, std::max(320, windowWidth - 32)), 10);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll);
  auto* body = new QWidget;
  scroll->setWidget(body);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(20, small ? 16 : 24, 20, small ? 16 : 24);
  layout->setSpacing(10);

  // Header.
  auto* header = new QHBoxLayout;
  badge_ = new QLabel;
  badge_->setFixedSize(40, 40);
  badge_->setAlignment(Qt::AlignCenter);
  header->addWidget(badge_);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  auto* titleRow = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("Smart Voice Billing"));
  theme::setRole(title, "title");
  titleRow->addWidget(title);
  titleRow->addWidget(pill(QStringLiteral("AI Voice 100% Free"), theme::kSuccess));
  titleRow->addStretch(1);
  titles->addLayout(titleRow);
  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("voice:status"));
  titles->addWidget(status_);
  header->addLayout(titles, 1);
  auto* close = new QToolButton;
  close->setObjectName(QStringLiteral("voice:close"));
  close->setIcon(symbolIcon(Symbol::close, theme::kMutedText, 18));
  close->setAutoRaise(true);
  close->setToolTip(QStringLiteral("Close"));
  connect(close, &QToolButton::clicked, this, &QDialog::reject);
  header->addWidget(close, 0, Qt::AlignTop);
  layout->addLayout(header);

  // The microphone.
  mic_ = new QPushButton;
  mic_->setObjectName(QStringLiteral("voice:mic"));
  mic_->setFixedSize(kMicSide + 24, kMicSide + 24);
  mic_->setIconSize(QSize(kMicSide / 2, kMicSide / 2));
  // One button for both directions; `listening_` is also true while the grammar is still being
  // prepared, so a tap then cancels the coming listen.
  connect(mic_, &QPushButton::clicked, this, [this] { listening_ ? stopListening() : startListening(); });
  layout->addWidget(mic_, 0, Qt::AlignHCenter);
  micCaption_ = new QLabel;
  micCaption_->setObjectName(QStringLiteral("voice:micCaption"));
  micCaption_->setAlignment(Qt::AlignCenter);
  layout->addWidget(micCaption_);
  // Drives the icon size and not the button size, so the layout stays still. The icon goes from 42
  // pixels to 49 (42 * 1.18, cut to a whole number) and back, looping until refresh() stops it.
  pulse_ = new QVariantAnimation(this);
  pulse_->setDuration(1800);  // 900 ms out and 900 ms back
  pulse_->setStartValue(1.0);
  pulse_->setKeyValueAt(0.5, 1.18);
  pulse_->setEndValue(1.0);
  pulse_->setEasingCurve(QEasingCurve::InOutQuad);
  pulse_->setLoopCount(-1);
  connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    const int side = static_cast<int>(kMicSide / 2 * v.toDouble());
    mic_->setIconSize(QSize(side, side));
  });

  // The text.
  auto* textRow = new QHBoxLayout;
  text_ = new QPlainTextEdit;
  text_->setObjectName(QStringLiteral("voice:text"));
  text_->setPlaceholderText(QStringLiteral("Recognized speech appears here (or type manually)..."));
  const int line = text_->fontMetrics().lineSpacing();
  text_->setFixedHeight(line * 2 + 16);
  // Runs for typing, chips, recognised words and clearing alike. The parse goes first because
  // refresh() reads `parsed_`.
  connect(text_, &QPlainTextEdit::textChanged, this, [this] {
    reparse();
    refresh();
  });
  textRow->addWidget(text_, 1);
  clear_ = new QToolButton;
  clear_->setObjectName(QStringLiteral("voice:clear"));
  clear_->setIcon(symbolIcon(Symbol::close, theme::kMutedText, 16));
  clear_->setAutoRaise(true);
  clear_->setToolTip(QStringLiteral("Clear"));
  // The countdown is ended before the text goes, so nothing is added after the user has wiped the
  // sentence.
  connect(clear_, &QToolButton::clicked, this, [this] {
    cancelAutoAdd();
    text_->clear();
  });
  textRow->addWidget(clear_);
  layout->addLayout(textRow);

  auto* options = new QHBoxLayout;
  autoAdd_ = new QCheckBox(QStringLiteral("Auto-add to bill on speak"));
  autoAdd_->setObjectName(QStringLiteral("voice:autoAdd"));
  // Set before the signal is connected, so the handler below does not run for it; the initial
  // value of `autoAddEnabled_` has to agree with this tick.
  autoAdd_->setChecked(true);
  // Unticking also stops a countdown already running. Ticking starts none for lines already shown;
  // that takes another final result.
  connect(autoAdd_, &QCheckBox::toggled, this, [this](bool on) {
    autoAddEnabled_ = on;
    if (!on) cancelAutoAdd();
  });
  options->addWidget(autoAdd_);
  options->addStretch(1);
  unsupported_ = new QLabel(QStringLiteral("Mic not supported (use keyboard)"));
  unsupported_->setObjectName(QStringLiteral("voice:micUnsupported"));
  unsupported_->setStyleSheet(QStringLiteral("color:%1;").arg(theme::kDanger.name()));
  options->addWidget(unsupported_);
  layout->addLayout(options);

  // Example chips in one scrolling row.
  auto* chipArea = new QScrollArea;
  chipArea->setFrameShape(QFrame::NoFrame);
  chipArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipArea->setWidgetResizable(true);
  auto* chips = new QWidget;
  auto* chipRow = new QHBoxLayout(chips);
  chipRow->setContentsMargins(0, 0, 0, 0);
  const char* const examples[] = {"2 packet biscuit", "2 Bnc Connector", "1 HDMI Cable", "5 CCTV Power Supply",
                                  "2 Bnc Connector and 1 HDMI Cable", "10 piece Soap"};
  int chipIndex = 0;
  for (const char* phrase : examples) {
    auto* chip = new QPushButton(QString::fromLatin1(phrase));
    chip->setObjectName(QStringLiteral("voice:example:%1").arg(chipIndex++));
    theme::setRole(chip, "chip");
    // The phrase is captured by value, as the click comes long after the loop. A chip goes through
    // setText and not onResult, so it fills in the lines without starting the countdown.
    connect(chip, &QPushButton::clicked, this, [this, p = QString::fromLatin1(phrase)] { setText(p); });
    chipRow->addWidget(chip);
  }
  chipArea->setWidget(chips);
  // Vertical scrolling is off, so the area has to be as tall as the chips; the extra 14 pixels
  // leave space for the horizontal bar.
  chipArea->setFixedHeight(chips->sizeHint().height() + 14);
  layout->addWidget(chipArea);

  results_ = new QScrollArea;
  results_->setObjectName(QStringLiteral("voice:results"));
  results_->setWidgetResizable(true);
  results_->setMinimumHeight(small ? 100 : 120);
  results_->setMaximumHeight(small ? 180 : 220);
  theme::setRole(results_, "card");
  layout->addWidget(results_);

  confirm_ = new QPushButton;
  confirm_->setObjectName(QStringLiteral("voice:confirm"));
  confirm_->setMinimumHeight(44);
  confirm_->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border-radius:8px;font-weight:bold;}"
                                         "QPushButton:disabled{background:%2;color:%3;}")
                              .arg(theme::kSuccess.name(), theme::kBorder.name(), theme::kMutedText.name()));
  connect(confirm_, &QPushButton::clicked, this, &VoiceBillingDialog::confirmAndAdd);
  layout->addWidget(confirm_);

  // Both calls need the widgets above to exist. They also come before the height is measured
  // below, because they fill in the texts and hide the parts not in use.
  rebuildLines();
  refresh();
  // The whole content when it fits, else 90 % of the window with the rest scrolled.
  scroll->setMinimumHeight(std::min(body->sizeHint().height(), static_cast<int>(windowHeight * 0.9)));
}

// Covers a dialog destroyed without passing through done(), for example along with its parent.
// `closed_` is set before the recogniser is stopped: the guarded pointers in the callbacks are not
// yet null at this point, so the flag is what turns away a callback made during the stop.
VoiceBillingDialog::~VoiceBillingDialog() {
  if (!closed_) {
    closed_ = true;
    autoAddTimer_.reset();
    VoiceRecognitionService::instance().stopListening();
  }
}

void VoiceBillingDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog gets a show event each time it is shown again; the microphone opens by itself on the
  // first one alone.
  if (started_) return;
  started_ = true;
  // After the first frame: the dialog is on screen before the microphone opens.
  QPointer<VoiceBillingDialog> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && !self->closed_) self->startListening();
  });
}

// Shows the listening state at once, even if the grammar is not ready. With a grammar it listens
// directly; with one on its way it does nothing more, since the worker's answer sees `listening_`
// and goes on; otherwise it starts the preparation. Three taps during preparation thus switch the
// flag off, on and off again without a second worker run.
void VoiceBillingDialog::startListening() {
  if (closed_) return;
  cancelAutoAdd();
  listening_ = true;
  // Each new attempt takes back the "not supported" note; listen() brings it up again if the start
  // fails.
  speechAvailable_ = true;
  refresh();
  if (grammar_)
    listen();
  else if (!preparing_)
    prepareGrammar();
}

// Makes the grammar from the catalogue away from the interface thread, then stores it in
// `grammar_`. `preparing_` stays set until the answer arrives, which keeps startListening from
// launching a second run.
void VoiceBillingDialog::prepareGrammar() {
  preparing_ = true;
  // The worker holds copies only, so a dialog closed meanwhile leaves it nothing to touch; the
  // watcher goes with the dialog, and a closed dialog ignores the answer.
  runOnWorker<SpeechGrammar>(
      this,
      [items = items_, make = makeGrammar_, prepare = VoiceRecognitionService::instance().grammarPreparer()] {
        // With no maker set the grammar is empty, and the preparing step is skipped for an empty
        // one.
        SpeechGrammar grammar = make ? make(items) : SpeechGrammar{};
        try {
          if (prepare && !grammar.isEmpty()) prepare(grammar);
        } catch (const std::exception&) {
          // The listen takes the grammar in itself.
        }
        return grammar;
      },
      [self = QPointer<VoiceBillingDialog>(this)](SpeechGrammar grammar) {
        // The pointer is tested first, then the flag: a closed dialog may still exist for a while,
        // and its members are readable only if it does.
        if (!self || self->closed_) return;
        self->preparing_ = false;
        self->grammar_ = std::move(grammar);
        // A tap on the microphone while preparing stopped the listen it was for.
        if (self->listening_) self->listen();
      });
}

// `grammar_` must hold a value, as it is dereferenced below; both callers make sure of that. The
// three callbacks receive words, an error and a stop, in that order.
void VoiceBillingDialog::listen() {
  QPointer<VoiceBillingDialog> self(this);
  const bool started = VoiceRecognitionService::instance().startListening(
      [self](const QString& words, bool final) {
        if (self && !self->closed_) self->onResult(words, final);
      },
      [self](const QString&) {
        // An error ends this session's listening state; the text stays for typing.
        if (self && !self->closed_ && self->listening_) {
          // Tested on `listening_` above, so an error that comes after a final result or a manual
          // stop changes nothing.
          self->listening_ = false;
          self->refresh();
        }
      },
      [self](const QString&) {
        // Stopped without a final result (the pause or the time limit passed).
        if (self && !self->closed_ && self->listening_) {
          self->listening_ = false;
          self->refresh();
        }
      },
      *grammar_);
  // A callback may run before startListening returns and could close or destroy the dialog, so no
  // member is touched until this check has passed.
  if (!self || closed_) return;
  // A failed start ends the listening state and shows the keyboard hint; the text field goes on
  // working.
  if (!started) {
    listening_ = false;
    speechAvailable_ = false;
    refresh();
  }
}

// Ends a pending countdown too, so stopping the microphone also holds back the automatic add.
void VoiceBillingDialog::stopListening() {
  cancelAutoAdd();
  QPointer<VoiceBillingDialog> self(this);
  VoiceRecognitionService::instance().stopListening();
  // Stopping may call back into this dialog, hence the second look before its members are used.
  if (!self || closed_) return;
  listening_ = false;
  refresh();
}

// Interim results replace the whole text as well, so the lines update while the user speaks; a
// final one ends the listening state and may start the countdown.
void VoiceBillingDialog::onResult(const QString& words, bool final) {
  setText(words);
  if (!final) return;
  listening_ = false;
  // The redraw set off by setText still saw `listening_` as true, so another is needed now. That
  // same signal has already parsed the words, which is why `parsed_` can be tested on the next
  // line.
  refresh();
  if (!parsed_.empty() && autoAddEnabled_) startAutoAddCountdown();
}

void VoiceBillingDialog::setText(const QString& text) {
  text_->setPlainText(text);
  // setPlainText leaves the cursor at the start. Moving it to the end keeps the latest words in
  // view in the two-line field and lets the user type on from there.
  QTextCursor cursor = text_->textCursor();
  cursor.movePosition(QTextCursor::End);
  text_->setTextCursor(cursor);
}

// Drops an earlier timer first, so a new final result restarts the wait and does not add a second
// one. The lines are not captured: confirmAndAdd takes `parsed_` as it is when the time is up,
// including edits made during the wait.
void VoiceBillingDialog::startAutoAddCountdown() {
  autoAddTimer_.reset();
  autoAddPending_ = 1;
  QPointer<VoiceBillingDialog> self(this);
  autoAddTimer_ = timers_.singleShot(kAutoAddDelayMs, [self] {
    if (self && !self->closed_) self->confirmAndAdd();
  });
}

void VoiceBillingDialog::cancelAutoAdd() {
  autoAddTimer_.reset();
  if (autoAddPending_ > 0) autoAddPending_ = 0;
}

// Reached from the button and from the timer. Ending the countdown first keeps a click during the
// wait from being followed by a second add, and `closed_` turns away a call after closing. With no
// lines it returns and leaves the dialog open.
void VoiceBillingDialog::confirmAndAdd() {
  cancelAutoAdd();
  if (parsed_.empty() || closed_) return;
  // The callback works on a copy, so a change of text while it runs cannot alter the list it is
  // reading. It runs before accept(), with the dialog still open.
  const std::vector<VoiceParsedItem> lines = parsed_;
  if (onConfirmed_) onConfirmed_(lines);
  accept();
}

// accept() and reject() both end here, so the confirm, the close button and Escape share this
// clean-up. `closed_` is set first, so that a callback made while the recogniser stops is ignored,
// and it keeps the clean-up from running twice, here or in the destructor.
void VoiceBillingDialog::done(int result) {
  if (!closed_) {
    closed_ = true;
    cancelAutoAdd();
    pulse_->stop();
    VoiceRecognitionService::instance().stopListening();
  }
  QDialog::done(result);
}

// Parses the full text each time and replaces `parsed_` as a whole; nothing of an earlier parse is
// carried over.
void VoiceBillingDialog::reparse() {
  parsed_ = VoiceBillingParser::parseSpeech(text_->toPlainText(), items_);
  rebuildLines();
}

// Builds a new body for the results area from `parsed_`, or a hint when there are no lines. The
// hint's wording depends on `listening_`, which is why refresh() calls this again while the list
// is empty.
void VoiceBillingDialog::rebuildLines() {
  // A sentence holds a handful of lines: widgets per line are cheap here.
  auto* body = new QWidget;
  auto* list = new QVBoxLayout(body);
  list->setContentsMargins(10, 8, 10, 8);
  list->setSpacing(6);
  if (parsed_.empty()) {
    auto* empty = new QLabel(listening_ ? QStringLiteral("Listening for speech...\nSay \"BNC Connector\" or \"1 HDMI Cable\"")
                                        : QStringLiteral("Speak or type product name to match from inventory."));
    empty->setObjectName(QStringLiteral("voice:empty"));
    empty->setAlignment(Qt::AlignCenter);
    theme::setRole(empty, "muted");
    list->addStretch(1);
    list->addWidget(empty);
    list->addStretch(1);
  }
  for (int i = 0; i < static_cast<int>(parsed_.size()); ++i) {
    const VoiceParsedItem& line = parsed_[i];
    if (i > 0) {
      auto* divider = new QFrame;
      divider->setFrameShape(QFrame::HLine);
      divider->setStyleSheet(QStringLiteral("color:%1;").arg(theme::kBorder.name()));
      list->addWidget(divider);
    }
    auto* row = new QHBoxLayout;
    auto* mark = new QLabel;
    // `line.item` is set when the line matched the catalogue. Without it the line gets a plus sign
    // and "New Item" in place of the stock, and must not be read for stock or unit.
    mark->setPixmap(symbolPixmap(line.item ? Symbol::check : Symbol::plus, line.item ? theme::kSuccess : theme::kInfo, 18));
    row->addWidget(mark);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* nameRow = new QHBoxLayout;
    auto* name = new QLabel;
    name->setObjectName(QStringLiteral("voice:lineName:%1").arg(i));
    name->setText(name->fontMetrics().elidedText(line.name, Qt::ElideRight, 260));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    nameRow->addWidget(name);
    if (line.item) {
      QString stock = QStringLiteral("Stock: ") + quantityText(line.item->stockQuantity);
      if (!line.item->unit.isEmpty()) stock += QLatin1Char(' ') + line.item->unit;
      nameRow->addWidget(pill(stock, theme::kSuccess));
    } else {
      nameRow->addWidget(pill(QStringLiteral("New Item"), theme::kWarning));
    }
    nameRow->addStretch(1);
    texts->addLayout(nameRow);
    QString detail = QStringLiteral("Qty: ") + quantityWords(line.quantity) + QLatin1Char(' ') + line.unit;
    // The rate is left out unless it is above zero, and the total below then falls back to "-"
    // under the same kind of test, so a line without a price does not show as costing nothing.
    if (line.unitRate() > 0) detail += QStringLiteral(" @ ") + formatRupees(line.unitRate(), u"₹");
    auto* info = new QLabel(detail);
    info->setObjectName(QStringLiteral("voice:lineInfo:%1").arg(i));
    theme::setRole(info, "muted");
    texts->addWidget(info);
    row->addLayout(texts, 1);
    const double total = line.estimatedTotal();
    auto* amount = new QLabel(total > 0 ? formatRupees(total) : QStringLiteral("-"));
    amount->setObjectName(QStringLiteral("voice:lineTotal:%1").arg(i));
    amount->setFont(bold);
    row->addWidget(amount);
    list->addLayout(row);
  }
  // Takes up the spare height, so that one or two lines sit at the top of the area; the hint is
  // centred by its own stretches.
  if (!parsed_.empty()) list->addStretch(1);
  results_->setWidget(body);  // deletes the previous body
  resultsBody_ = body;
}

// Sets the look of the dialog from `listening_`, `speechAvailable_`, `parsed_` and the text. It
// changes none of them, so code that does has to call it afterwards.
void VoiceBillingDialog::refresh() {
  const QColor micColor = listening_ ? theme::kDanger : theme::kInfo;
  badge_->setPixmap(symbolPixmap(Symbol::microphone, listening_ ? QColor(Qt::white) : theme::kInfo, 22));
  badge_->setStyleSheet(listening_ ? QStringLiteral("background:%1;border-radius:20px;").arg(theme::kDanger.name())
                                   : QStringLiteral("border:2px solid %1;border-radius:20px;").arg(theme::kInfo.name()));
  status_->setText(listening_ ? QStringLiteral("Listening... Speak product name")
                              : QStringLiteral("Tap mic button to speak product name"));
  status_->setStyleSheet(listening_ ? QStringLiteral("color:%1;font-weight:bold;").arg(theme::kDanger.name())
                                    : QStringLiteral("color:%1;").arg(theme::kMutedText.name()));
  mic_->setIcon(symbolIcon(Symbol::microphone, Qt::white, kMicSide));
  // The radius is half the button's side, (84 + 24) / 2 = 54, which makes the square button a
  // circle; the badge does the same with 20 for its side of 40.
  mic_->setStyleSheet(QStringLiteral("QPushButton{background:%1;border-radius:%2px;}")
                          .arg(micColor.name())
                          .arg((kMicSide + 24) / 2));
  micCaption_->setText(listening_ ? QStringLiteral("🔴 Recording... Tap to Stop") : QStringLiteral("Tap Mic to Speak"));
  if (listening_ && pulse_->state() != QAbstractAnimation::Running) pulse_->start();
  // Stopping freezes the icon at whatever size the pulse had reached, so the resting 42 pixels are
  // put back by hand.
  if (!listening_ && pulse_->state() == QAbstractAnimation::Running) {
    pulse_->stop();
    mic_->setIconSize(QSize(kMicSide / 2, kMicSide / 2));
  }
  clear_->setVisible(!text_->toPlainText().isEmpty());
  unsupported_->setVisible(!speechAvailable_);
  if (parsed_.empty()) {
    rebuildLines();  // the empty text follows the listening state
    // confirmAndAdd would do nothing without lines, so the button is disabled and its text repeats
    // the listening state; with lines it shows their number.
    confirm_->setEnabled(false);
    confirm_->setText(listening_ ? QStringLiteral("Listening...") : QStringLiteral("Tap Mic to Speak"));
  } else {
    confirm_->setEnabled(true);
    confirm_->setText(QStringLiteral("✓ Auto-Add (%1) / बिल में जोड़ें").arg(parsed_.size()));
  }
}

}  // namespace zelk

#include "moc_voice_billing_dialog.cpp"
