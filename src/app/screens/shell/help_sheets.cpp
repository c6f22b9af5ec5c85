/*
 * Shows the application's about dialog and two bottom sheets, one for help and support and one
 * about the desktop program. Small factories make the labels, symbols, link buttons and rows, and
 * ScrollingSheet gives both sheets a fixed header above scrolling content. Each public function
 * builds its widgets, connects them and opens the window without waiting for it to close. Actions
 * therefore run later, and they reach the caller's widget through a guarded pointer, skipping the
 * message when that widget is gone. Contact details and addresses come from the product constants,
 * so the texts shown and copied share one source.
 */
#include "screens/shell/help_sheets.h"

#include "core/utils/asset_path.h"
#include "core/utils/product_info.h"
#include "services/file_download_service.h"
#include "services/update_service.h"
#include "services/whatsapp_service.h"
#include "widgets/bottom_sheet.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace zelk {
namespace {

QString website() { return QString::fromLatin1(product::kWebsite); }
// The path is appended as it stands, with no separator added, so callers pass it with its leading
// slash, as in "/terms".
QString websitePath(const char* path) { return website() + QLatin1String(path); }
QString helplineDisplay() { return QString::fromLatin1(product::kHelplineDisplay); }
QString supportEmail() { return QString::fromLatin1(product::kSupportEmail); }

QString supportChatLink() {
  return WhatsAppService::supportChatLink(QStringLiteral("Hello ZelkBooks Support, I need help with my account."));
}

// The empty strings in the list become blank lines once the parts are joined, which sets the link,
// the website and the closing sentence apart.
QString desktopShareText() {
  return QStringList{QStringLiteral("Download ZelkBooks for PC / Laptop:"),
                     QStringLiteral("Link: ") + websitePath(product::kInstallerPath),
                     QString(),
                     QStringLiteral("Website: ") + website(),
                     QString(),
                     QStringLiteral("Install and log in with your registered phone number to start fast POS counter "
                                    "billing on your computer!")}
      .join('\n');
}

void copyToClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

// Plain text format keeps Qt from guessing at rich text, so characters such as < and & in a text
// are shown as they are. The label has no parent yet; the layout it is added to hands it to the
// widget that owns that layout.
QLabel* text(const QString& content, const char* role = nullptr, bool wrap = false) {
  auto* label = new QLabel(content);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(wrap);
  if (role) theme::setRole(label, role);
  return label;
}

// The pixmap is drawn for the pixel ratio of the given widget, which keeps it sharp on scaled
// displays. Without a widget the ratio is taken as 1.
QLabel* symbol(Symbol s, const QColor& color, int size, const QWidget* screen) {
  auto* label = new QLabel;
  label->setPixmap(symbolPixmap(s, color, size, screen ? screen->devicePixelRatioF() : 1.0));
  label->setFixedSize(size, size);
  return label;
}

// A symbol on a round tint of its colour, as the rows and headers lead with.
QLabel* symbolBadge(Symbol s, const QColor& color, int size, const QWidget* screen) {
  // The symbol takes a little over half of the badge: a badge of 44 holds a symbol of 24. The
  // fixed size set by symbol() is then widened to the full badge, and a radius of half the size
  // makes the square a circle.
  auto* label = symbol(s, color, size / 2 + 2, screen);
  label->setFixedSize(size, size);
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;").arg(theme::tint(color).name()).arg(size / 2));
  return label;
}

// The name becomes the object name, by which the button can be found or styled from outside. The
// caller connects the click.
QPushButton* linkButton(const QString& label, const QString& name) {
  auto* button = new QPushButton(label);
  button->setObjectName(name);
  button->setCursor(Qt::PointingHandCursor);
  button->setFlat(true);
  button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; font-weight: 700;"
                                       " padding: 2px 4px; } QPushButton:hover { text-decoration: underline; }")
                            .arg(theme::kPrimary.name()));
  return button;
}

// A frame with a background and a fixed height of one pixel, so the line takes the theme's border
// colour rather than a frame style's shading.
QFrame* divider() {
  auto* line = new QFrame;
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1;").arg(theme::kBorder.name()));
  return line;
}

// A frame that acts on a left click released over it.
class TapFrame : public QFrame {
 public:
  // May be left empty; a release then goes on to QFrame as usual.
  std::function<void()> onTap;

 protected:
  // Qt keeps sending the mouse to the widget that was pressed, so the release can arrive from
  // outside the frame. The rect test turns that into a way to cancel: press, drag off and let go,
  // and nothing happens. Plain labels inside the frame ignore the mouse, so a tap on them arrives
  // here as well.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap) {
      // Nothing of the frame is used after this call, since the action may close the sheet the
      // frame sits in.
      onTap();
      return;
    }
    QFrame::mouseReleaseEvent(event);
  }
};

// A sheet whose panel is as tall as its content, up to 85 % of the window, and scrolls past
// that. The header stays put above the scrolling part.
class ScrollingSheet : public BottomSheet {
 public:
  explicit ScrollingSheet(QWidget* window) : BottomSheet(window, 0.85, 720) {
    // Made here without a parent so that content() can be filled, but it joins the sheet in
    // setHeader(). A sheet whose header is never set would not show its content.
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    // The inner widget follows the width of the viewport, so long texts wrap instead of running
    // out to the side, where no scroll bar is offered.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Clears the scroll area, its viewport and the inner widget, so the panel's own background
    // shows through all three layers.
    scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* inner = new QWidget;
    content_ = new QVBoxLayout(inner);
    content_->setContentsMargins(0, 4, 0, 8);
    content_->setSpacing(12);
    scroll_->setWidget(inner);
  }

  // The header goes above the scrolling part; call once, before content().
  void setHeader(Symbol s, const QString& title, const QString& subtitle, const QString& closeName) {
    // Besides the header row this places the scroll area in the body. A second call would add
    // another header below the first.
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(symbolBadge(s, theme::kPrimary, 44, this));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(text(title, "heading"));
    titles->addWidget(text(subtitle, "muted"));
    row->addLayout(titles, 1);
    auto* close = new QToolButton;
    close->setObjectName(closeName);
    theme::setRole(close, "icon");
    close->setIcon(symbolIcon(Symbol::close, theme::kText));
    close->setToolTip(QStringLiteral("Close"));
    connect(close, &QToolButton::clicked, this, &BottomSheet::dismiss);
    row->addWidget(close, 0, Qt::AlignTop);
    body()->addLayout(row);
    // The stretch gives the scroll area the height left over by the header, so it is the part that
    // shrinks and scrolls when the panel reaches its limit.
    body()->addWidget(scroll_, 1);
  }

  QVBoxLayout* content() const { return content_; }
  // To be called after a change that alters the height of the content, such as an answer being
  // opened, since the panel's height is derived from it.
  void refit() { layoutPanel(); }

 protected:
  // Adds up the height the body would need at the given width if nothing had to scroll. With
  // margins of 16 above and below, a header of 44, spacing of 12 and content of 500, the result is
  // 32 + 44 + 12 + 500 = 588.
  int contentHeight(int width) const override {
    const QMargins margins = body()->contentsMargins();
    // Wrapped texts are measured at the width left between the margins; the full width would give
    // them too few lines and a panel that is too short.
    const int inner = width - margins.left() - margins.right();
    int total = margins.top() + margins.bottom();
    for (int i = 0; i < body()->count(); ++i) {
      QLayoutItem* item = body()->itemAt(i);
      // Spacing lies between items, so the first one adds none.
      if (i > 0) total += body()->spacing();
      if (item->widget() == scroll_) {
        // A scroll area's own size hint is bounded and says little about what it holds, so the
        // widget inside it is measured instead.
        QWidget* w = scroll_->widget();
        total += w->hasHeightForWidth() ? w->heightForWidth(inner) : w->sizeHint().height();
      } else {
        total += item->hasHeightForWidth() ? item->heightForWidth(inner) : item->sizeHint().height();
      }
    }
    return total;
  }

 private:
  QScrollArea* scroll_;
  QVBoxLayout* content_;
};

// A question that shows its answer while it is open; it starts closed.
QWidget* faqEntry(const QString& question, const QString& answer, ScrollingSheet* sheet) {
  auto* entry = new QFrame;
  entry->setObjectName(QStringLiteral("faqEntry"));
  entry->setStyleSheet(QStringLiteral("QFrame#faqEntry { background: white; border: 1px solid %1; border-radius: %2px; }")
                           .arg(theme::kBorder.name())
                           .arg(theme::kRadius));
  auto* column = new QVBoxLayout(entry);
  column->setContentsMargins(14, 10, 14, 10);
  auto* header = new TapFrame;
  header->setObjectName(QStringLiteral("faqQuestion"));
  header->setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  auto* questionLabel = text(question, nullptr, true);
  questionLabel->setStyleSheet(QStringLiteral("font-weight: 600;"));
  row->addWidget(questionLabel, 1);
  auto* chevron = symbol(Symbol::chevronDown, theme::kMutedText, 18, sheet);
  row->addWidget(chevron, 0, Qt::AlignVCenter);
  auto* answerLabel = text(answer, "muted", true);
  answerLabel->setObjectName(QStringLiteral("faqAnswer"));
  // A hidden widget takes no room in its layout, so a closed entry is just as tall as its
  // question.
  answerLabel->setVisible(false);
  column->addWidget(header);
  column->addWidget(answerLabel);
  // The plain pointers hold because this closure is stored in the header, which lives in the same
  // entry as the label and the chevron, inside the sheet.
  header->onTap = [answerLabel, chevron, sheet] {
    // isVisibleTo asks whether the answer itself was hidden, whatever the state of the windows
    // around it. The new state is the opposite of the current one.
    const bool open = !answerLabel->isVisibleTo(answerLabel->parentWidget());
    answerLabel->setVisible(open);
    chevron->setPixmap(
        symbolPixmap(open ? Symbol::chevronUp : Symbol::chevronDown, theme::kMutedText, 18, sheet->devicePixelRatioF()));
    sheet->refit();
  };
  return entry;
}

// One row of the help sheet's list: it closes the sheet, then acts.
QWidget* supportRow(const QString& name, Symbol s, const QColor& color, const QString& title, const QString& subtitle,
                    BottomSheet* sheet, std::function<void()> act) {
  auto* row = new TapFrame;
  row->setObjectName(name);
  row->setCursor(Qt::PointingHandCursor);
  // The two-text arg() fills %1 and %2 in one pass, and the number then goes to %3. The id
  // selector keeps the hover tint off the labels inside, which are frames too.
  row->setStyleSheet(QStringLiteral("QFrame#%1:hover { background: %2; border-radius: %3px; }")
                         .arg(name, theme::kBackground.name())
                         .arg(theme::kRadiusSmall));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(4, 10, 4, 10);
  line->setSpacing(12);
  line->addWidget(symbolBadge(s, color, 38, sheet));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  auto* titleLabel = text(title);
  titleLabel->setStyleSheet(QStringLiteral("font-weight: 700;"));
  titles->addWidget(titleLabel);
  titles->addWidget(text(subtitle, "muted", true));
  line->addLayout(titles, 1);
  line->addWidget(symbol(Symbol::chevronRight, theme::kMutedText, 18, sheet));
  // The action is held by the row, a descendant of the sheet, so the sheet must still exist when
  // dismiss() returns. Closing first means that a message shown by the action is not raised behind
  // an open sheet.
  row->onTap = [sheet, act = std::move(act)] {
    sheet->dismiss();
    act();
  };
  return row;
}

}  // namespace

// Builds a frameless card in a dialog over the caller's window and returns while it is open. A
// null context shows nothing.
void showAboutUsDialog(QWidget* context) {
  if (!context) return;
  // The buttons are clicked later, when the widget that asked for the dialog may be gone; the
  // guarded pointer then reads as null and the message is skipped.
  QPointer<QWidget> anchor(context);
  auto* dialog = new QDialog(context->window(), Qt::Dialog | Qt::FramelessWindowHint);
  dialog->setObjectName(QStringLiteral("aboutUsDialog"));
  // open() returns at once and no one keeps the pointer, so the dialog has to delete itself when
  // it closes.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Without a translucent window the corners outside the card's rounded edge would be painted as a
  // square.
  dialog->setAttribute(Qt::WA_TranslucentBackground);
  dialog->setWindowTitle(QStringLiteral("About ZelkBooks"));
  auto* outer = new QVBoxLayout(dialog);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("aboutCard"));
  card->setStyleSheet(QStringLiteral("QFrame#aboutCard { background: white; border-radius: 20px; }"));
  outer->addWidget(card);
  const int windowWidth = context->window()->width();
  // At most 480 wide, with 32 less than the window on narrower ones: a window of 1000 gives 480
  // and one of 400 gives 368. A width of 64 or less is not taken as a guide, and 480 is used.
  dialog->setFixedWidth(std::min(480, windowWidth > 64 ? windowWidth - 32 : 480));

  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(24, 24, 24, 20);
  column->setSpacing(10);

  auto* logo = new QLabel;
  logo->setObjectName(QStringLiteral("aboutLogo"));
  logo->setFixedSize(64, 64);
  logo->setAlignment(Qt::AlignCenter);
  logo->setStyleSheet(QStringLiteral("background: %1; border-radius: 14px;").arg(theme::tint(theme::kPrimary, 0.08).name()));
  const QPixmap image(assetPath(QStringLiteral("images/zelkbooks_official_logo.png")));
  if (!image.isNull()) {
    // Scaled in device pixels and then marked with the ratio: at a ratio of 2 the image is fitted
    // into 80 by 80 and drawn as 40 by 40. Without the mark below it would appear twice as large.
    QPixmap scaled = image.scaled(QSize(40, 40) * dialog->devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(dialog->devicePixelRatioF());
    logo->setPixmap(scaled);
  } else {
    // Stands in when the image cannot be loaded, at the same size so the card keeps its layout.
    logo->setPixmap(symbolPixmap(Symbol::shield, theme::kPrimary, 40, dialog->devicePixelRatioF()));
  }
  column->addWidget(logo, 0, Qt::AlignHCenter);

  auto* title = text(QStringLiteral("ZelkBooks Billing & Accounting"), "heading", true);
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  auto* tagline = text(QStringLiteral("Fastest 100% Offline-First GST Billing & POS Software"), "muted", true);
  tagline->setAlignment(Qt::AlignCenter);
  column->addWidget(tagline);
  const AppVersion running = AppVersion::current();
  auto* version = text(QStringLiteral("Version %1 (Build %2)").arg(running.version).arg(running.buildNumber));
  version->setObjectName(QStringLiteral("aboutVersion"));
  version->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 10px; padding: 3px 12px;"
                                        " font-size: %3px; font-weight: 700;")
                             .arg(theme::tint(theme::kPrimary, 0.08).name(), theme::kPrimary.name())
                             .arg(theme::kFontSmall));
  // Keeps the label at the size of its text, so the tinted background reads as a small pill rather
  // than a bar across the card.
  version->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  column->addWidget(version, 0, Qt::AlignHCenter);

  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("aboutPanel"));
  panel->setStyleSheet(QStringLiteral("QFrame#aboutPanel { background: %1; border: 1px solid %2; border-radius: %3px; }")
                           .arg(theme::kBackground.name(), theme::kBorder.name())
                           .arg(theme::kRadius));
  auto* panelColumn = new QVBoxLayout(panel);
  panelColumn->setContentsMargins(16, 14, 16, 10);
  panelColumn->setSpacing(6);
  auto* maker = new QHBoxLayout;
  maker->setSpacing(12);
  maker->addWidget(symbolBadge(Symbol::company, theme::kPrimary, 36, dialog));
  auto* makerText = new QVBoxLayout;
  makerText->setSpacing(0);
  makerText->addWidget(text(QStringLiteral("Developed & Owned by"), "muted"));
  auto* makerName = text(QString::fromLatin1(product::kMakerName));
  makerName->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
  makerText->addWidget(makerName);
  maker->addLayout(makerText, 1);
  panelColumn->addLayout(maker);
  panelColumn->addWidget(divider());

  // Adds a line of symbol, value and link to the panel and returns the link for the caller to
  // connect. The link takes the given name and the value the same name with "Value" added:
  // "aboutCopyPhone" goes with "aboutCopyPhoneValue".
  auto contactRow = [&](Symbol s, const QString& value, const QString& name, const QString& linkText) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(symbol(s, theme::kMutedText, 18, dialog));
    auto* valueLabel = text(value);
    valueLabel->setObjectName(name + QStringLiteral("Value"));
    // Lets the user mark the value and copy part of it by hand, apart from the link beside it.
    valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(valueLabel, 1);
    auto* link = linkButton(linkText, name);
    row->addWidget(link);
    panelColumn->addLayout(row);
    return link;
  };
  auto* copyPhone = contactRow(Symbol::phone, helplineDisplay(), QStringLiteral("aboutCopyPhone"), QStringLiteral("Copy"));
  // The copied number is a constant of its own, separate from the one displayed, so a change of
  // helpline has to reach both. The dialog stays open after copying.
  QObject::connect(copyPhone, &QPushButton::clicked, dialog, [anchor] {
    copyToClipboard(QString::fromLatin1(product::kHelplineCopy));
    if (anchor) showMessageBar(anchor, QStringLiteral("Helpline copied to clipboard!"), MessageKind::Info);
  });
  auto* copyEmail = contactRow(Symbol::mail, supportEmail(), QStringLiteral("aboutCopyEmail"), QStringLiteral("Copy"));
  QObject::connect(copyEmail, &QPushButton::clicked, dialog, [anchor] {
    copyToClipboard(supportEmail());
    if (anchor) showMessageBar(anchor, QStringLiteral("Email copied to clipboard!"), MessageKind::Info);
  });
  auto* visit = contactRow(Symbol::language, website(), QStringLiteral("aboutVisitWebsite"), QStringLiteral("Visit"));
  QObject::connect(visit, &QPushButton::clicked, dialog, [] { FileDownloadService::openUrl(website()); });
  column->addWidget(panel);

  auto* legal = new QHBoxLayout;
  legal->setSpacing(4);
  legal->addStretch(1);
  auto* privacy = linkButton(QStringLiteral("Privacy Policy"), QStringLiteral("aboutPrivacyPolicy"));
  QObject::connect(privacy, &QPushButton::clicked, dialog, [] { FileDownloadService::openUrl(websitePath("/privacy-policy")); });
  legal->addWidget(privacy);
  legal->addWidget(text(QStringLiteral("•"), "muted"));
  auto* terms = linkButton(QStringLiteral("Terms of Service"), QStringLiteral("aboutTermsOfService"));
  QObject::connect(terms, &QPushButton::clicked, dialog, [] { FileDownloadService::openUrl(websitePath("/terms")); });
  legal->addWidget(terms);
  legal->addStretch(1);
  column->addLayout(legal);

  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("aboutClose"));
  theme::setRole(close, "primary");
  close->setMinimumHeight(40);
  // accept() closes the dialog, which also deletes it through the attribute set above.
  QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
  column->addWidget(close);

  // Wrapped texts would otherwise get the height of their narrowest guess.
  const int height = dialog->heightForWidth(dialog->width());
  if (height > 0) dialog->resize(dialog->width(), height);
  dialog->open();
}

// Fills a scrolling sheet with the helpline panel, the ways to get in touch and the common
// questions, in that order. A null context shows nothing.
void showHelpAndSupportSheet(QWidget* context) {
  if (!context) return;
  QPointer<QWidget> anchor(context);
  auto* sheet = new ScrollingSheet(context->window());
  sheet->setObjectName(QStringLiteral("helpAndSupportSheet"));
  // The header comes first because this call also puts the scrolling part into the sheet.
  sheet->setHeader(Symbol::headset, QStringLiteral("Help & Customer Support"),
                   QStringLiteral("ZelkBooks Official Care & Assistance"), QStringLiteral("helpSheetClose"));
  QVBoxLayout* content = sheet->content();

  auto* helpline = new QFrame;
  helpline->setObjectName(QStringLiteral("helplinePanel"));
  helpline->setStyleSheet(QStringLiteral("QFrame#helplinePanel { background: %1; border: 1px solid %2; border-radius: %3px; }")
                              .arg(theme::tint(theme::kSuccess, 0.08).name(), theme::tint(theme::kSuccess, 0.35).name())
                              .arg(theme::kRadius));
  auto* helplineRow = new QHBoxLayout(helpline);
  helplineRow->setContentsMargins(14, 12, 10, 12);
  auto* helplineText = new QVBoxLayout;
  helplineText->setSpacing(4);
  auto* number = text(QStringLiteral("Helpline: ") + helplineDisplay());
  number->setObjectName(QStringLiteral("helplineNumber"));
  number->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
  helplineText->addWidget(number);
  auto* hours = text(QStringLiteral("Email: ") + supportEmail() + QStringLiteral(" • Mon-Sat 9:30 AM - 7:30 PM"), "muted", true);
  hours->setObjectName(QStringLiteral("helplineEmail"));
  helplineText->addWidget(hours);
  helplineRow->addLayout(helplineText, 1);
  auto* copy = new QToolButton;
  copy->setObjectName(QStringLiteral("helpCopyNumber"));
  theme::setRole(copy, "icon");
  copy->setIcon(symbolIcon(Symbol::copy, theme::kSuccess));
  copy->setToolTip(QStringLiteral("Copy Number"));
  // This button leaves the sheet open, unlike the rows below, which close it before they act.
  QObject::connect(copy, &QToolButton::clicked, sheet, [anchor] {
    copyToClipboard(QString::fromLatin1(product::kHelplineCopy));
    if (anchor) showMessageBar(anchor, QStringLiteral("✓ Support helpline copied to clipboard!"), MessageKind::Success);
  });
  helplineRow->addWidget(copy, 0, Qt::AlignVCenter);
  content->addWidget(helpline);

  auto* list = new QVBoxLayout;
  list->setSpacing(0);
  // Copied into the rows' actions together with its guarded pointer, so it stays valid after this
  // function returns and does nothing once the caller's widget is gone.
  auto message = [anchor](const QString& text) {
    if (anchor) showMessageBar(anchor, text, MessageKind::Info);
  };
  list->addWidget(supportRow(QStringLiteral("helpWhatsAppChat"), Symbol::chat, theme::kSuccess,
                             QStringLiteral("WhatsApp Chat Support"),
                             helplineDisplay() + QStringLiteral(" • Instant WhatsApp solutions"), sheet, [message] {
                               FileDownloadService::openUrl(supportChatLink());
                               message(QStringLiteral("Opening WhatsApp Support chat..."));
                             }));
  list->addWidget(divider());
  list->addWidget(supportRow(QStringLiteral("helpCallCustomerCare"), Symbol::phone, theme::kIndigo,
                             QStringLiteral("Call Customer Care"),
                             helplineDisplay() + QStringLiteral(" (Mon-Sat 9:30 AM - 7:30 PM)"), sheet, [message] {
                               // The row does not place a call: it puts the number on the
                               // clipboard, and the message says so while showing the readable
                               // form.
                               copyToClipboard(QString::fromLatin1(product::kHelplineCopy));
                               message(QStringLiteral("Helpline number copied: ") + helplineDisplay());
                             }));
  list->addWidget(divider());
  list->addWidget(supportRow(QStringLiteral("helpEmailSupport"), Symbol::mail, theme::kWarning,
                             QStringLiteral("Email Support"), supportEmail() + QStringLiteral(" (Replies within 24 hours)"),
                             sheet, [message] {
                               copyToClipboard(supportEmail());
                               message(QStringLiteral("Support email copied: ") + supportEmail());
                             }));
  list->addWidget(divider());
  // Opens the site without a message, so this action needs no link to the caller's widget.
  list->addWidget(supportRow(QStringLiteral("helpOfficialWebsite"), Symbol::language, theme::kPrimary,
                             QStringLiteral("Official Website"), website(), sheet,
                             [] { FileDownloadService::openUrl(website()); }));
  content->addLayout(list);

  auto* faqHeading = text(QStringLiteral("Popular Help & FAQs:"));
  faqHeading->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px; margin-top: 4px;"));
  content->addWidget(faqHeading);
  const std::pair<const char*, const char*> faqs[] = {
      {"How to create & share GST Sales Invoices?",
       "Tap the + button on Home or go to Sales > Add Sale. Select party, items, tax rate and click Save & Share via "
       "WhatsApp or PDF."},
      {"How does Multi-device & Google Drive backup work?",
       "Go to Menu > Sync & Backup to enable live multi-company sync or take instant local / Google Drive backups "
       "anytime."},
      {"Printer setup for Thermal (2-inch, 3-inch) or A4/A5?",
       "Go to Settings > PRINT to select thermal paper width, thermal themes, or standard desktop printer layouts with "
       "company logo & signature."},
  };
  // The texts are plain byte literals, hence the conversion from UTF-8. Each entry gets the sheet
  // so that it can ask for a new height when it opens or closes.
  for (const auto& [question, answer] : faqs) {
    content->addWidget(faqEntry(QString::fromUtf8(question), QString::fromUtf8(answer), sheet));
  }
  // Takes up spare height at the end, so the entries stay together at the top instead of being
  // spread apart.
  content->addStretch(1);
  sheet->open();
}

// Presents the desktop program in a banner and a list of points, followed by three ways to get it
// or pass it on: send the link, download the setup or copy the website. A null context shows
// nothing.
void showDesktopSoftwareSheet(QWidget* context) {
  if (!context) return;
  QPointer<QWidget> anchor(context);
  auto* sheet = new ScrollingSheet(context->window());
  sheet->setObjectName(QStringLiteral("desktopSoftwareSheet"));
  sheet->setHeader(Symbol::desktop, QStringLiteral("ZelkBooks for Desktop"),
                   QStringLiteral("Windows PC & Laptop Billing Software"), QStringLiteral("desktopSheetClose"));
  QVBoxLayout* content = sheet->content();

  auto* banner = new QFrame;
  banner->setObjectName(QStringLiteral("desktopBanner"));
  // The gradient is tied to the banner's id because labels are frames too and would otherwise each
  // paint their own. The second rule turns the labels within the banner white and lets the
  // gradient show behind them.
  banner->setStyleSheet(QStringLiteral("QFrame#desktopBanner { background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                                       " stop:0 %1, stop:1 %2); border-radius: %3px; }"
                                       " QFrame#desktopBanner QLabel { color: white; background: transparent; }")
                            .arg(theme::kPrimary.name(), theme::kIndigo.name())
                            .arg(theme::kRadiusLarge));
  auto* bannerColumn = new QVBoxLayout(banner);
  bannerColumn->setContentsMargins(18, 16, 18, 18);
  bannerColumn->setSpacing(8);
  auto* badgeRow = new QHBoxLayout;
  auto* badge = text(QStringLiteral("100% OFFLINE + CLOUD SYNC"));
  badge->setObjectName(QStringLiteral("desktopBadge"));
  // A style set on the label itself takes precedence over the banner's, so the badge keeps its own
  // colours instead of white on the gradient.
  badge->setStyleSheet(QStringLiteral("QLabel#desktopBadge { background: %1; color: %2; border-radius: 8px; padding: 2px 8px;"
                                      " font-size: 10px; font-weight: 800; }")
                           .arg(theme::kAccent.name(), theme::kPrimary.name()));
  badgeRow->addWidget(badge);
  badgeRow->addStretch(1);
  // The program's own version, on the desktop it runs on.
#if defined(Q_OS_WIN)
  const QString desktop = QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
  const QString desktop = QStringLiteral("macOS");
#else
  // Reached by each build that is neither Windows nor macOS, whatever the system.
  const QString desktop = QStringLiteral("Linux");
#endif
  auto* edition = text(QStringLiteral("v%1 (%2)").arg(AppVersion::current().version, desktop));
  edition->setObjectName(QStringLiteral("desktopEdition"));
  edition->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 600;").arg(theme::kFontSmall));
  badgeRow->addWidget(edition);
  bannerColumn->addLayout(badgeRow);
  auto* bannerTitle = text(QStringLiteral("Power Your Billing Counter on PC"), nullptr, true);
  bannerTitle->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 800;").arg(theme::kFontTitle));
  bannerColumn->addWidget(bannerTitle);
  bannerColumn->addWidget(text(QStringLiteral("Superfast POS keyboard billing, thermal and barcode label printing, "
                                              "godowns with logged stock transfers & cloud sync between your PCs."),
                               nullptr, true));
  content->addWidget(banner);

  for (const char* point : {"High-Speed Counter POS with Keyboard Shortcuts (F2, F3, F4)",
                            "Thermal (2 inch / 3 inch) & Barcode Label Sticker Printing",
                            "Godowns with Logged Stock Transfers",
                            "Cloud Sync: changes made on one PC reach your other PCs with the next sync"}) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // Aligned to the top so that the check mark stays beside the first line when a point wraps.
    row->addWidget(symbol(Symbol::check, theme::kSuccess, 18, sheet), 0, Qt::AlignTop);
    row->addWidget(text(QString::fromUtf8(point), nullptr, true), 1);
    content->addLayout(row);
  }

  auto* share = new QPushButton(QStringLiteral("Send PC Download Link on WhatsApp"));
  share->setObjectName(QStringLiteral("desktopShareWhatsApp"));
  theme::setRole(share, "primary");
  share->setIcon(symbolIcon(Symbol::chat, Qt::white));
  share->setMinimumHeight(44);
  // The sheet closes first, so the message appears over the caller's window and not beneath the
  // sheet. Using the sheet as the context object ties the connection to its lifetime.
  QObject::connect(share, &QPushButton::clicked, sheet, [sheet, anchor] {
    sheet->dismiss();
    WhatsAppService::sendDirectWhatsApp(desktopShareText(), QString());
    if (anchor) showMessageBar(anchor, QStringLiteral("Opening WhatsApp to share PC download link..."), MessageKind::Success);
  });
  content->addSpacing(4);
  content->addWidget(share);

  auto* download = new QPushButton(QStringLiteral("Direct Download Setup (.exe)"));
  download->setObjectName(QStringLiteral("desktopDirectDownload"));
  theme::setRole(download, "outline");
  download->setIcon(symbolIcon(Symbol::download, theme::kPrimary));
  download->setMinimumHeight(44);
  // Follows the same order as sharing: close, hand the address over, then tell the user. The
  // address is built from the same installer path as the link in the shared text.
  QObject::connect(download, &QPushButton::clicked, sheet, [sheet, anchor] {
    sheet->dismiss();
    FileDownloadService::openUrl(websitePath(product::kInstallerPath));
    if (anchor) showMessageBar(anchor, QStringLiteral("Starting ZelkBooks Setup download..."), MessageKind::Info);
  });
  content->addWidget(download);

  auto* copySite = linkButton(QStringLiteral("Copy Official Website: ") + product::kWebsiteDomain,
                              QStringLiteral("desktopCopyWebsite"));
  copySite->setIcon(symbolIcon(Symbol::copy, theme::kPrimary, 16));
  // Copies the full website address although the label shows the bare domain, and leaves the sheet
  // open.
  QObject::connect(copySite, &QPushButton::clicked, sheet, [anchor] {
    copyToClipboard(website());
    if (anchor) showMessageBar(anchor, QStringLiteral("✓ Official website link copied to clipboard!"), MessageKind::Success);
  });
  content->addWidget(copySite, 0, Qt::AlignHCenter);
  content->addStretch(1);
  sheet->open();
}

}  // namespace zelk
