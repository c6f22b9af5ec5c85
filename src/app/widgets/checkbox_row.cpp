/*
 * Draws one switch row and turns clicks on the box or the row into the toggled signal, which
 * carries the value asked for. The state lives in value_ and changes in setValue alone, so an
 * owner that ignores the signal leaves the row as it was.
 */
#include "widgets/checkbox_row.h"

#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace zelk {

CheckboxRow::CheckboxRow(const QString& label, bool small, QWidget* parent) : QFrame(parent) {
  setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(small ? 24 : 0, 2, 0, 2);
  row->setSpacing(8);
  box_ = new QCheckBox;
  box_->setObjectName(QStringLiteral("checkboxRowBox"));
  // Qt has already flipped the box here, so it is put back to value_ first. With value_ false, a
  // click ticks the box, setValue(false) clears it and toggled(true) goes out.
  connect(box_, &QCheckBox::clicked, this, [this](bool on) {
    setValue(value_);
    emit toggled(on);
  });
  row->addWidget(box_);
  label_ = new QLabel(label);
  label_->setObjectName(QStringLiteral("checkboxRowLabel"));
  label_->setWordWrap(true);
  label_->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(theme::kText.name()).arg(small ? 12 : 13));
  row->addWidget(label_, 1);
  auto* info = new QLabel;
  info->setObjectName(QStringLiteral("checkboxRowInfo"));
  info->setPixmap(symbolPixmap(Symbol::info, theme::kMutedText, 14, devicePixelRatioF()));
  info->setToolTip(QStringLiteral("Configure ") + label);
  row->addWidget(info);
}

void CheckboxRow::setValue(bool on) {
  value_ = on;
  // Listeners on box() must not take a value set by the owner for a user's change.
  const QSignalBlocker quiet(box_);
  box_->setChecked(on);
}

QString CheckboxRow::label() const { return label_->text(); }

void CheckboxRow::setLabel(const QString& label) {
  label_->setText(label);
  if (auto* info = findChild<QLabel*>(QStringLiteral("checkboxRowInfo")))
    info->setToolTip(QStringLiteral("Configure ") + label);
}

// Replaces the "Configure" tooltip; a later setLabel writes that one back on the info mark.
void CheckboxRow::setInfo(const QString& text) {
  setToolTip(text);
  if (auto* info = findChild<QLabel*>(QStringLiteral("checkboxRowInfo"))) info->setToolTip(text);
}

void CheckboxRow::mousePressEvent(QMouseEvent* event) {
  // Taken, so that the release comes back to the row.
  if (event->button() == Qt::LeftButton) event->accept();
  else QFrame::mousePressEvent(event);
}

void CheckboxRow::mouseReleaseEvent(QMouseEvent* event) {
  // A press dragged off the row and released outside asks for nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit toggled(!value_);
    return;
  }
  QFrame::mouseReleaseEvent(event);
}

}  // namespace zelk

#include "moc_checkbox_row.cpp"
