/*
 * Builds a modal card for one attachment, either a photo preview or a document panel with its
 * size, above a shared pair of Remove and Change buttons. The dialog changes nothing itself: a
 * button records the choice and accepts, and the static helper runs the dialog and hands that
 * choice back. Closing it any other way leaves the choice at none, so the caller has one value to
 * act on.
 */
#include "screens/billing_shared/attachment_dialog.h"

#include "utils/file_size_text.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

// The picture fitted into 250 px of height, with rounded corners; none when it is no picture.
QPixmap roundedPreview(const QByteArray& bytes) {
  QPixmap source;
  // Bytes that can't be decoded, empty ones included, give a null pixmap, which the constructor
  // replaces with a camera symbol.
  if (!source.loadFromData(bytes)) return {};
  // The width follows the height in proportion, so 1000 x 500 becomes 500 x 250. A picture lower
  // than 250 px is enlarged.
  const QPixmap fitted = source.scaledToHeight(250, Qt::SmoothTransformation);
  QPixmap rounded(fitted.size());
  // A new pixmap starts with undefined content. The corners outside the clip are never painted, so
  // they have to be made transparent first.
  rounded.fill(Qt::transparent);
  QPainter painter(&rounded);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rounded.rect()), theme::kRadius, theme::kRadius);
  painter.setClipPath(clip);
  painter.drawPixmap(0, 0, fitted);
  return rounded;
}

}  // namespace

// The kind is fixed here and picks the title, symbols, button texts and middle part. The bytes are
// used only during construction, for the preview or the size, and are not kept.
AttachmentDialog::AttachmentDialog(Kind kind, const QString& name, const QByteArray& bytes, QWidget* parent)
    : QDialog(parent) {
  const bool photo = kind == Kind::photo;
  setObjectName(photo ? QStringLiteral("sale:photoDialog") : QStringLiteral("sale:documentDialog"));
  const QString titleText = photo ? QStringLiteral("Attached Photo Preview") : QStringLiteral("Attached Document");
  setWindowTitle(titleText);
  auto* layout = new QVBoxLayout(this);
  auto* titleRow = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(photo ? Symbol::camera : Symbol::document, theme::kPrimary, 20));
  auto* title = new QLabel(titleText);
  theme::setRole(title, "title");
  titleRow->addWidget(icon);
  titleRow->addWidget(title, 1);
  if (photo) {
    auto* close = symbolButton(Symbol::close, QStringLiteral("Close"), QStringLiteral("sale:photoClose"), 16);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(close);
  }
  layout->addLayout(titleRow);

  if (photo) {
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("sale:photoPreview"));
    picture->setAlignment(Qt::AlignCenter);
    const QPixmap shown = roundedPreview(bytes);
    // An unreadable photo still opens the dialog, so it can be removed or changed from here.
    if (shown.isNull()) picture->setPixmap(symbolPixmap(Symbol::camera, theme::kMutedText, 96));
    else picture->setPixmap(shown);
    layout->addWidget(picture);
    auto* caption = new QLabel(name.isEmpty() ? QStringLiteral("Attached Photo") : name);
    caption->setAlignment(Qt::AlignCenter);
    caption->setStyleSheet(QStringLiteral("font-weight: 700;"));
    layout->addWidget(caption);
  } else {
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("sale:documentPanel"));
    // The colon in the object name is escaped because a style sheet would otherwise read it as the
    // start of a pseudo-state. Selecting by name keeps the background off the labels inside, since
    // QLabel is itself a QFrame.
    panel->setStyleSheet(QStringLiteral("QFrame#sale\\:documentPanel { background: %1; border-radius: %2px; }")
                             .arg(theme::kBorder.name())
                             .arg(theme::kRadius));
    auto* column = new QVBoxLayout(panel);
    auto* big = new QLabel;
    big->setAlignment(Qt::AlignCenter);
    big->setPixmap(symbolPixmap(Symbol::document, theme::kMutedText, 64));
    auto* fileName = new QLabel(name);
    fileName->setAlignment(Qt::AlignCenter);
    fileName->setStyleSheet(QStringLiteral("font-weight: 700;"));
    // Set for documents only; with a photo the pointer stays null, so users of sizeLabel() must
    // check it.
    size_ = new QLabel(kilobytesText(bytes.size()));
    size_->setObjectName(QStringLiteral("sale:documentSize"));
    size_->setAlignment(Qt::AlignCenter);
    theme::setRole(size_, "muted");
    column->addWidget(big);
    column->addWidget(fileName);
    column->addWidget(size_);
    layout->addWidget(panel);
    setMinimumWidth(320);
  }

  auto* actions = new QHBoxLayout;
  remove_ = new QPushButton(symbolIcon(Symbol::trash, theme::kDanger, 16),
                            photo ? QStringLiteral("Remove Photo") : QStringLiteral("Remove Document"));
  remove_->setObjectName(QStringLiteral("sale:attachmentRemove"));
  remove_->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kDanger.name()));
  change_ = new QPushButton(symbolIcon(photo ? Symbol::camera : Symbol::upload, Qt::white, 16),
                            photo ? QStringLiteral("Change Photo") : QStringLiteral("Change Document"));
  change_->setObjectName(QStringLiteral("sale:attachmentChange"));
  change_->setProperty("role", "primary");
  actions->addWidget(remove_);
  actions->addStretch(1);
  actions->addWidget(change_);
  layout->addLayout(actions);
  // The choice is stored before accept(), because accepting ends exec() and ask() reads the choice
  // right after.
  connect(remove_, &QPushButton::clicked, this, [this] {
    choice_ = Choice::remove;
    accept();
  });
  connect(change_, &QPushButton::clicked, this, [this] {
    choice_ = Choice::change;
    accept();
  });
}

// Blocks until the dialog closes. The result of exec() is not needed: a rejected dialog still
// holds Choice::none, while both buttons set their own value before accepting.
AttachmentDialog::Choice AttachmentDialog::ask(QWidget* parent, Kind kind, const QString& name,
                                               const QByteArray& bytes) {
  AttachmentDialog dialog(kind, name, bytes, parent);
  dialog.exec();
  return dialog.choice();
}

}  // namespace zelk

#include "moc_attachment_dialog.cpp"
