/*
 * Builds the common frame of a cash or bank dialog and guards its confirming press. A subclass
 * fills the form with addField() and then calls addButtons(), which relies on the column layout
 * installed by the constructor. A press on the confirming button first looks for a marked number
 * field and reports it through tell(); otherwise it goes on to the subclass's confirm(). run()
 * wraps the work itself, turning a thrown standard exception into a log entry, a message and a
 * false result.
 */
#include "screens/cash_bank/cash_bank_dialog.h"

#include "core/utils/debug_log.h"
#include "widgets/message_bar.h"
#include "widgets/theme.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace zelk {

CashBankDialog::CashBankDialog(QWidget* parent, const QString& title, Symbol symbol, const QColor& color)
    : QDialog(parent), form_(new QVBoxLayout) {
  setWindowTitle(title);
  setModal(true);
  // 440 wide, or 90 % of a narrower window.
  const int windowWidth = parent ? parent->window()->width() : 1024;
  // Whole-number arithmetic with a floor of 240: a window 400 wide gives 360, one 250 wide gives
  // 240 rather than 225. Without a parent the assumed 1024 gives 440.
  setFixedWidth(windowWidth > 440 ? 440 : std::max(240, windowWidth * 9 / 10));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(22, 18, 22, 16);
  outer->setSpacing(12);
  auto* head = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(symbol, color, 24, devicePixelRatioF()));
  auto* heading = new QLabel(title);
  heading->setObjectName(QStringLiteral("dialogTitle"));
  heading->setWordWrap(true);
  theme::setRole(heading, "heading");
  head->addWidget(icon, 0, Qt::AlignTop);
  head->addWidget(heading, 1);
  outer->addLayout(head);
  // The fields scroll when the window is too short for them.
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* fields = new QWidget;
  // form_ was created without a parent; this hands it to the scrolled widget. Rows added later
  // therefore scroll, while the buttons, added to the outer layout, stay in place below.
  fields->setLayout(form_);
  form_->setContentsMargins(0, 0, 0, 0);
  form_->setSpacing(10);
  scroll->setWidget(fields);
  // The fields sit on the dialog's white, not on the page colour behind scroll areas.
  scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget"
                     " { background: transparent; }"));
  outer->addWidget(scroll, 1);
}

QLineEdit* CashBankDialog::field(const QString& objectName) const { return findChild<QLineEdit*>(objectName); }

QLineEdit* CashBankDialog::addField(const QString& label, const QString& objectName, const QString& hint,
                                    const QString& start, const QString& note) {
  auto* box = new QVBoxLayout;
  box->setSpacing(4);
  auto* caption = new QLabel(label);
  caption->setStyleSheet(QStringLiteral("font-weight: 600;"));
  auto* edit = new QLineEdit(start);
  edit->setObjectName(objectName);
  edit->setPlaceholderText(hint);
  // The label text decides whether a field is numeric: only one containing "(₹)" or "(%)" is
  // watched and listed for the check before confirming.
  if (label.contains(QStringLiteral("(₹)")) || label.contains(QLatin1String("(%)"))) {
    // An opening balance may be an overdraft; every other amount and rate is at least 0.
    watchNumberField(edit, objectName == QLatin1String("field:opening"));
    // The listed name drops the asterisk, so "Amount (₹) *" is kept as "Amount (₹)".
    QString name = label;
    numberFields_.push_back({name.remove(QLatin1Char('*')).trimmed(), edit});
  }
  box->addWidget(caption);
  box->addWidget(edit);
  if (!note.isEmpty()) {
    auto* line = new QLabel(note);
    theme::setRole(line, "muted");
    box->addWidget(line);
  }
  form_->addLayout(box);
  return edit;
}

void CashBankDialog::addButtons(const QString& confirmLabel, const QColor& color) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  cancel_ = new QPushButton(QStringLiteral("Cancel"));
  cancel_->setObjectName(QStringLiteral("dialogCancel"));
  confirm_ = new QPushButton(confirmLabel);
  confirm_->setObjectName(QStringLiteral("dialogConfirm"));
  // With auto-default off on both buttons, Enter in a field presses neither of them.
  confirm_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  row->addWidget(cancel_);
  row->addWidget(confirm_);
  static_cast<QVBoxLayout*>(layout())->addLayout(row);
  // Has to come after confirm_ is created, since setConfirmColor() does nothing while it is null.
  setConfirmColor(color);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(confirm_, &QPushButton::clicked, this, [this] {
    if (const QString bad = markedFieldMessage(numberFields_); !bad.isEmpty()) return tell(bad);
    confirm();
  });
}

void CashBankDialog::setConfirmColor(const QColor& color) {
  if (!confirm_) return;
  confirm_->setStyleSheet(
      QStringLiteral("background: %1; color: white; font-weight: bold; border: none;").arg(color.name()));
}

void CashBankDialog::tell(const QString& text, bool error) {
  showMessageBar(this, text, error ? MessageKind::Error : MessageKind::Success);
}

bool CashBankDialog::run(const char* logPrefix, const std::function<void()>& operation) {
  // A second call while the operation is still running, possible if it spins a nested event loop,
  // does nothing and returns false, just as a failure does.
  if (busy_) return false;
  busy_ = true;
  if (confirm_) confirm_->setEnabled(false);
  bool done = false;
  try {
    operation();
    done = true;
  } catch (const std::exception& error) {
    debugLog(QString::fromLatin1(logPrefix), error);
    tell(QString::fromUtf8(error.what()));
  }
  busy_ = false;
  if (confirm_) confirm_->setEnabled(true);
  return done;
}

}  // namespace zelk

#include "moc_cash_bank_dialog.cpp"
