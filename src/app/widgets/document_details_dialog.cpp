/*
 * Shows a document as a column of rows that scrolls between a fixed title and a fixed button row.
 * The constructor builds that frame, the add methods fill it in call order, and openFor() comes
 * last because it measures the rows and settles the Enter button from what was added. A button
 * closes the dialog before its action is queued. The dialog deletes itself on closing, so it has
 * to be created with new and not used afterwards.
 */
#include "widgets/document_details_dialog.h"

#include "widgets/click_beside.h"
#include "widgets/dialog_keys.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zelk {

DocumentDetailsDialog::DocumentDetailsDialog(QWidget* parent, const QString& objectName, const QString& title,
                                             std::optional<Symbol> icon)
    : QDialog(parent) {
  setObjectName(objectName);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  auto* titleRow = new QHBoxLayout;
  if (icon) {
    auto* mark = new QLabel;
    mark->setPixmap(symbolPixmap(*icon, theme::kPrimary, 22, devicePixelRatioF()));
    titleRow->addWidget(mark);
  }
  auto* heading = new QLabel(title);
  heading->setObjectName(QStringLiteral("details:title"));
  theme::setRole(heading, "title");
  titleRow->addWidget(heading, 1);
  layout->addLayout(titleRow);
  scroll_ = new QScrollArea;
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  body_ = new QWidget;
  rows_ = new QVBoxLayout(body_);
  rows_->setContentsMargins(0, 4, 0, 4);
  // Keeps short content at the top; it has to stay the last item, since insertRow() places rows
  // just before it.
  rows_->addStretch(1);
  scroll_->setWidget(body_);
  // The content sits on the dialog's own ground.
  scroll_->viewport()->setAutoFillBackground(false);
  body_->setAutoFillBackground(false);
  layout->addWidget(scroll_, 1);
  buttons_ = new QHBoxLayout;
  buttons_->addStretch(1);
  layout->addLayout(buttons_);
}

namespace {

// Rows go above the closing stretch.
void insertRow(QVBoxLayout* rows, QWidget* widget) { rows->insertWidget(rows->count() - 1, widget); }

}  // namespace

// Placed like the other rows, so it stands at the top only when added before them.
void DocumentDetailsDialog::addBanner(const QString& text, const QString& objectName) {
  auto* banner = new QLabel(text);
  banner->setObjectName(objectName);
  banner->setWordWrap(true);
  banner->setStyleSheet(QStringLiteral("background: %1; color: %2; padding: 8px; border-radius: 6px; font-weight: 700;")
                            .arg(theme::tint(theme::kDanger, 0.12).name(), theme::kDanger.name()));
  insertRow(rows_, banner);
}

void DocumentDetailsDialog::addLine(const QString& text, bool wrap) {
  auto* line = new QLabel(text);
  line->setWordWrap(wrap);
  insertRow(rows_, line);
}

void DocumentDetailsDialog::addHeading(const QString& text) {
  auto* line = new QLabel(text);
  QFont font = line->font();
  font.setBold(true);
  line->setFont(font);
  insertRow(rows_, line);
}

void DocumentDetailsDialog::addPair(const QString& left, const QString& right) {
  auto* line = new QWidget;
  auto* layout = new QHBoxLayout(line);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(left), 1);
  auto* value = new QLabel(right);
  value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(value);
  insertRow(rows_, line);
}

void DocumentDetailsDialog::addRule() {
  auto* divider = new QFrame;
  divider->setFrameShape(QFrame::HLine);
  insertRow(rows_, divider);
}

QPushButton* DocumentDetailsDialog::addButton(const QString& text, const QString& objectName, QObject* context,
                                              std::function<void()> run) {
  auto* button = new QPushButton(text);
  button->setObjectName(objectName);
  // Only a button without an action can become the Enter button, and the first one keeps that
  // role.
  if (!run && !closer_) closer_ = button;
  connect(button, &QPushButton::clicked, this, [this, context, run = std::move(run)] {
    accept();
    // Runs on a later turn of the event loop, after this handler has returned.
    if (context && run) QMetaObject::invokeMethod(context, run, Qt::QueuedConnection);
  });
  buttons_->addWidget(button);
  return button;
}

void DocumentDetailsDialog::openFor(QWidget* window, int maxWidth) {
  const int limit = window ? int(window->height() * 0.75) : 560;
  // The scroll area's own hint is capped, so it is swapped for the full height of the rows. With
  // hints of 300 for the layout, 180 for the scroll area and 500 for the rows, 620 is wanted; a
  // window 800 high allows 600, and the rest scrolls.
  const int wanted = layout()->sizeHint().height() - scroll_->sizeHint().height() + body_->sizeHint().height();
  setMaximumWidth(maxWidth);
  resize(maxWidth, std::min(wanted, limit));
  // closer_ is null when every button carries an action, and Enter then presses nothing.
  setMainButton(*this, closer_);
  // A look at a document: a click beside it closes it, as Close does.
  openClosingBeside(this);
}

}  // namespace zelk

#include "moc_document_details_dialog.cpp"
