/*
 * Shows one passbook row in a read-only modal dialog. The lines come ready-made from
 * passbookDetailLines(), so a change to what is listed belongs there, while this code only lays
 * them out. The row is read during construction and not kept.
 */
#include "screens/cash_bank/passbook_detail_dialog.h"

#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

PassbookDetailDialog::PassbookDetailDialog(QWidget* parent, const PassbookRow& row) : QDialog(parent) {
  setObjectName(QStringLiteral("passbookDetailDialog"));
  setWindowTitle(bankTxTypeLabel(row.type));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(22, 18, 22, 16);
  auto* title = new QLabel(bankTxTypeLabel(row.type));
  title->setObjectName(QStringLiteral("dialogTitle"));
  theme::setRole(title, "heading");
  layout->addWidget(title);
  // All lines share one object name, so a lookup by name has to collect them as a list.
  for (const QString& line : passbookDetailLines(row)) {
    auto* label = new QLabel(line);
    label->setObjectName(QStringLiteral("detailLine"));
    label->setWordWrap(true);
    // Lets the user copy a reference or a note.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("dialogClose"));
  buttons->addWidget(close);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  setMinimumWidth(340);
}

}  // namespace zelk

#include "moc_passbook_detail_dialog.cpp"
