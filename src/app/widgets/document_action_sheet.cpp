/*
 * Builds a bottom sheet with a document's summary on top and a column of action buttons below. The
 * constructor lays out the header and divider, each addEntry() appends a button, and present()
 * ends the column and opens the sheet, so it has to come after the last entry. A click dismisses
 * the sheet first and then queues the action.
 */
#include "widgets/document_action_sheet.h"

#include "widgets/plain_label.h"

#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

DocumentActionSheet::DocumentActionSheet(QWidget* window, const QString& objectName, const QString& number,
                                         const QString& party, const QString& amount, const QColor& amountColour)
    : BottomSheet(window, 0.62, 600) {
  setObjectName(objectName);
  auto* header = new QHBoxLayout;
  auto* names = new QVBoxLayout;
  auto* numberLabel = new QLabel(number);
  numberLabel->setObjectName(QStringLiteral("sheet:number"));
  numberLabel->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 15px;"));
  auto* partyLabel = new QLabel(party);
  partyLabel->setObjectName(QStringLiteral("sheet:party"));
  theme::setRole(partyLabel, "muted");
  names->addWidget(numberLabel);
  names->addWidget(partyLabel);
  header->addLayout(names, 1);
  auto* amountLabel = new QLabel(amount);
  amountLabel->setObjectName(QStringLiteral("sheet:amount"));
  amountLabel->setStyleSheet(
      QStringLiteral("color: %1; font-weight: 800; font-size: 15px;").arg(amountColour.name()));
  header->addWidget(amountLabel);
  body()->addLayout(header);
  auto* divider = new QFrame;
  divider->setFrameShape(QFrame::HLine);
  body()->addWidget(divider);
}

QPushButton* DocumentActionSheet::addEntry(Symbol symbol, const QString& text, const QString& subtitle,
                                           const QString& objectName, const QColor& colour, QObject* context,
                                           std::function<void()> run) {
  // A button reads a single "&" as a shortcut mark, hence literalAmpersands(). "Share" with the
  // subtitle "As PDF" becomes two lines of one button text.
  const QString shown = literalAmpersands(subtitle.isEmpty() ? text : text + QStringLiteral("\n") + subtitle);
  auto* button = new QPushButton(symbolIcon(symbol, colour, 20), shown);
  button->setObjectName(objectName);
  button->setFlat(true);
  button->setStyleSheet(QStringLiteral("text-align: left; padding: 10px; color: %1;").arg(colour.name()));
  connect(button, &QPushButton::clicked, this, [this, context, run = std::move(run)] {
    dismiss();
    // Queued, so the action starts after this click handler has returned. Without a context or an
    // action the entry only closes the sheet.
    if (context && run) QMetaObject::invokeMethod(context, run, Qt::QueuedConnection);
  });
  body()->addWidget(button);
  return button;
}

void DocumentActionSheet::present() {
  // The stretch takes the spare height and keeps the entries packed under the header; an entry
  // added later would land below it.
  body()->addStretch(1);
  open();
}

}  // namespace zelk

#include "moc_document_action_sheet.cpp"
