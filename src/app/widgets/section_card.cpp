/*
 * Builds a card from a heading row, a thin divider and an empty layout for the owner to fill. The
 * optional check box follows checked_, which changes only through setChecked; a click merely asks
 * for a change through toggled.
 */
#include "widgets/section_card.h"

#include "widgets/theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zelk {

SectionCard::SectionCard(const QString& title, bool hasCheckbox, QWidget* parent) : Card(parent, 14) {
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  if (hasCheckbox) {
    checkbox_ = new QCheckBox;
    checkbox_->setObjectName(QStringLiteral("sectionCheckbox"));
    connect(checkbox_, &QCheckBox::clicked, this, [this](bool checked) {
      // Qt has already flipped the box when clicked arrives, so the stored value is put back
      // first. With checked_ false, a click leaves the box clear and emits toggled(true).
      setChecked(checked_);
      emit toggled(checked);
    });
    head->addWidget(checkbox_);
  }
  title_ = new QLabel(title);
  title_->setObjectName(QStringLiteral("sectionTitle"));
  title_->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 14px; color: %1;").arg(theme::kText.name()));
  head->addWidget(title_, 1);
  body()->addLayout(head);
  auto* divider = new QFrame;
  divider->setFixedHeight(1);
  divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(theme::kBorder.name()));
  body()->addWidget(divider);
  content_ = new QVBoxLayout;
  content_->setSpacing(6);
  body()->addLayout(content_);
}

void SectionCard::setChecked(bool checked) {
  checked_ = checked;
  if (!checkbox_) return;
  // checkbox() hands the box out, so its own signals are held back from whoever listens to it.
  const QSignalBlocker quiet(checkbox_);
  checkbox_->setChecked(checked);
}

}  // namespace zelk

#include "moc_section_card.cpp"
