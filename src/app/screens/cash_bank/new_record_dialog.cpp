/*
 * Common base for dialogs that record one of two kinds: it puts the kind's chips into the form
 * first, so fields added by a subclass follow them.
 */
#include "screens/cash_bank/new_record_dialog.h"

#include "core/utils/clock.h"
#include "widgets/chip.h"
#include "widgets/theme.h"

#include <QVBoxLayout>

namespace zelk {

NewRecordDialog::NewRecordDialog(QWidget* parent, const QString& title, Symbol symbol, AppProvider& state,
                                 Clock& clock, const QStringList& kinds, const QString& kindObject)
    : CashBankDialog(parent, title, symbol, theme::kPrimary), state_(state), clock_(clock), kind_(new ChipRow(kinds)) {
  kind_->setObjectName(kindObject);
  form()->addWidget(kind_);
}

// An index other than 1 counts as the first kind.
bool NewRecordDialog::secondKind() const { return kind_->selectedIndex() == 1; }

QDateTime NewRecordDialog::now() const { return QDateTime::fromMSecsSinceEpoch(clock_.nowMs()); }

}  // namespace zelk

#include "moc_new_record_dialog.cpp"
