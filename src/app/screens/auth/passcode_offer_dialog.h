#pragma once

#include <QDialog>

namespace zelk {

// Asked once after the first company is saved: accepted is "Yes, Set Passcode Now", rejected
// is "Skip for Now" (also Escape). A click outside does not close it.
class PasscodeOfferDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PasscodeOfferDialog(QWidget* parent = nullptr);
};

}  // namespace zelk
