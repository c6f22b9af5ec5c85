#pragma once

#include <QDialog>

namespace zelk {

// Asked once after the first company is saved: accepted is "Yes, Set Passcode Now", rejected
// is "Skip for Now" (also Escape). A click outside does not close it.
class PasscodeOfferDialog : public QDialog {
  Q_OBJECT
 public:
  // `codeReset`: a forgotten PIN can be reset with a code on WhatsApp on this PC.
  explicit PasscodeOfferDialog(bool codeReset, QWidget* parent = nullptr);
};

}  // namespace zelk
