/*
 * Lets the user pick one of six payment terms as chips and stores the pick as the default. A click
 * goes through choose, which changes only chosen_, and showChosen then redraws all the chips from
 * it. The session is written to in save alone.
 */
#include "screens/settings/payment_terms_dialog.h"

#include "screens/settings/settings_dialog_parts.h"
#include "screens/settings/settings_session.h"
#include "widgets/message_bar.h"
#include "widgets/theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {
namespace {
const QString kKey = QStringLiteral("default_payment_term");
}

// These texts are labels, stored values and parts of the chips' object names at once, so rewording
// one also changes what is saved.
const QStringList& PaymentTermsDialog::terms() {
  static const QStringList all{QStringLiteral("Due on Receipt"), QStringLiteral("Net 7 Days"),
                               QStringLiteral("Net 15 Days"),    QStringLiteral("Net 30 Days"),
                               QStringLiteral("Net 45 Days"),    QStringLiteral("Net 60 Days")};
  return all;
}

// Starts from the stored term. If that matches none of the offered ones, no chip is marked, and
// saving without a click writes the same text back.
PaymentTermsDialog::PaymentTermsDialog(QWidget* parent, SettingsSession& session)
    : QDialog(parent), session_(session), chosen_(session.text(kKey)) {
  setObjectName(QStringLiteral("paymentTermsDialog"));
  setWindowTitle(QStringLiteral("Set Payment Terms"));
  setFixedWidth(settingsDialogWidth(parent, 420));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(settingsDialogTitle(QStringLiteral("Set Payment Terms")));
  layout->addWidget(new QLabel(QStringLiteral("Select default due days from invoice date:")));
  auto* chips = new QGridLayout;
  for (int i = 0; i < terms().size(); ++i) {
    const QString term = terms()[i];
    auto* chip = new QPushButton(term);
    chip->setObjectName(QStringLiteral("term:") + term);
    chip->setCheckable(true);
    chip->setCursor(Qt::PointingHandCursor);
    theme::setRole(chip, "chip");
    connect(chip, &QPushButton::clicked, this, [this, term] { choose(term); });
    // Three chips to a row: index 4, "Net 45 Days", lands in row 1, column 1.
    chips->addWidget(chip, i / 3, i % 3);
  }
  layout->addLayout(chips);
  QPushButton* save =
      settingsDialogButtons(this, layout, QStringLiteral("Save Terms"), QStringLiteral("paymentTermsSave"));
  connect(save, &QPushButton::clicked, this, &PaymentTermsDialog::save);
  // Must follow addLayout, which makes the chips children of the dialog; findChild could not find
  // them before.
  showChosen();
}

void PaymentTermsDialog::choose(const QString& term) {
  chosen_ = term;
  showChosen();
}

void PaymentTermsDialog::showChosen() {
  for (const QString& term : terms()) {
    auto* chip = findChild<QPushButton*>(QStringLiteral("term:") + term);
    // A checkable button toggles itself when clicked, so a second click on the chosen chip would
    // clear it; setting the state from chosen_ puts it back.
    chip->setChecked(term == chosen_);
    QFont font = chip->font();
    font.setBold(term == chosen_);
    chip->setFont(font);
  }
}

void PaymentTermsDialog::save() {
  // If the session does not save, the dialog stays open with the choice intact.
  if (!session_.save(kKey, chosen_)) return;
  // Shown on the parent because the dialog closes right after.
  if (QWidget* page = parentWidget())
    showMessageBar(page, QStringLiteral("✓ Default payment term set to: ") + chosen_, MessageKind::Success);
  accept();
}

}  // namespace zelk

#include "moc_payment_terms_dialog.cpp"
