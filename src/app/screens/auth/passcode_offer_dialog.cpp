/*
 * Builds a modal question that offers to set a passcode, and reports the answer as the dialog's
 * result. The constructor does the whole job: it stacks an icon, the question, a framed list made
 * with `featureBullet` and two buttons wired straight to `accept` and `reject`. Nothing is stored
 * here, so acting on the answer is up to the caller.
 */
#include "screens/auth/passcode_offer_dialog.h"

#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {
namespace {

// Returns a row without a parent; the layout it is added to gives it one. The tick is aligned to
// the top, so it stays beside the first line when the text wraps.
QWidget* featureBullet(const QString& text) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 2, 0, 2);
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(Symbol::check, theme::kSuccess, 18));
  layout->addWidget(icon, 0, Qt::AlignTop);
  // The dialog is of fixed width: a longer line wraps rather than run past its edge.
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(theme::kText.name()));
  layout->addWidget(label, 1);
  return row;
}

}  // namespace

PasscodeOfferDialog::PasscodeOfferDialog(bool codeReset, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("passcodeOfferDialog"));
  setWindowTitle(QStringLiteral("Set Passcode Protection?"));
  setModal(true);
  // Only the width is fixed; the height follows from how the texts wrap.
  setFixedWidth(400);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 24, 24, 18);
  layout->setSpacing(12);

  auto* icon = new QLabel;
  // The style's radius of 32 is half of this size, which makes the background a circle. Change
  // both together.
  icon->setFixedSize(64, 64);
  icon->setAlignment(Qt::AlignCenter);
  icon->setPixmap(symbolPixmap(Symbol::lockPerson, theme::kIndigo, 32, devicePixelRatioF()));
  icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 32px;").arg(theme::tint(theme::kIndigo).name()));
  layout->addWidget(icon, 0, Qt::AlignHCenter);

  auto* title = new QLabel(QStringLiteral("Set Passcode Protection?"));
  title->setAlignment(Qt::AlignCenter);
  theme::setRole(title, "heading");
  layout->addWidget(title);
  auto* text = new QLabel(QStringLiteral("Would you like to set a 4-digit passcode to lock and unlock your app & protect "
                                         "sensitive business features?"));
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignCenter);
  theme::setRole(text, "muted");
  layout->addWidget(text);

  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("passcodeOfferBullets"));
  // The rule names the frame because `QLabel` is a `QFrame` too: a plain `QFrame` selector would
  // draw the border around each tick and line as well.
  box->setStyleSheet(QStringLiteral("QFrame#passcodeOfferBullets { background: %1; border: 1px solid %2; border-radius: 10px; }")
                         .arg(theme::kBackground.name(), theme::kBorder.name()));
  auto* bullets = new QVBoxLayout(box);
  bullets->setContentsMargins(12, 8, 12, 8);
  for (const char* line : {"Require 4-digit PIN on app launch", "Protect transactions, reports & party balances"}) {
    bullets->addWidget(featureBullet(QString::fromUtf8(line)));
  }
  // Resetting needs a code, which only a cloud address and a confirmed number can send.
  bullets->addWidget(featureBullet(codeReset ? QStringLiteral("Reset anytime via WhatsApp OTP")
                                             : QStringLiteral("Keep the PIN safe: without a cloud address it cannot be "
                                                              "reset by a code")));
  layout->addWidget(box);

  auto* yes = new QPushButton(QStringLiteral("Yes, Set Passcode Now"));
  yes->setObjectName(QStringLiteral("passcodeOfferYes"));
  yes->setIcon(symbolIcon(Symbol::shield, Qt::white, 18));
  yes->setMinimumHeight(44);
  theme::setRole(yes, "primary");
  // Enter accepts the offer while no other button has the focus.
  yes->setDefault(true);
  connect(yes, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(yes);
  auto* skip = new QPushButton(QStringLiteral("Skip for Now"));
  skip->setObjectName(QStringLiteral("passcodeOfferSkip"));
  skip->setFlat(true);
  skip->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; font-weight: 600; }").arg(theme::kMutedText.name()));
  connect(skip, &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(skip);
}

}  // namespace zelk

#include "moc_passcode_offer_dialog.cpp"
