#pragma once

#include "widgets/bottom_sheet.h"

namespace zelk {

// The terms of service or the privacy policy, read-only, over the sign-in screen. Every way of
// closing it (the cross, "I Understand & Agree", a click outside, Escape) changes nothing.
class LegalSheet : public BottomSheet {
  Q_OBJECT
 public:
  LegalSheet(QWidget* window, bool privacy);
  bool isPrivacy() const { return privacy_; }

 private:
  bool privacy_;
};

// Opens the sheet over `anchor`'s window and answers it (it deletes itself when closed).
LegalSheet* showLegalSheet(QWidget* anchor, bool privacy);

}  // namespace zelk
