#pragma once

#include "models/invoice.h"
#include "widgets/bottom_sheet.h"

#include <functional>

class QCheckBox;
class QPushButton;

namespace zelk {

// A read-only summary of one document: kind, number and status, party and payment rows, the
// lines and the totals, with "Print PDF" and "WhatsApp". It opens at 70 % of the window and its
// handle drags it between 40 % and 95 %.
class TransactionDetailsSheet : public BottomSheet {
  Q_OBJECT
 public:
  static constexpr double kOpen = 0.70, kLowest = 0.40, kHighest = 0.95;
  // `interState` is the document's supply as the one place-of-supply rule decides it.
  TransactionDetailsSheet(QWidget* window, const Invoice& document, bool interState, std::function<void()> print,
                          std::function<void()> whatsApp);
  // Drags the handle to `y` in the window's coordinates.
  void dragHandleTo(int y);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool dragging_ = false;
};

// "Share as Image" or "Share as PDF", with the box that makes the choice the default format.
class TransactionShareSheet : public BottomSheet {
  Q_OBJECT
 public:
  enum class Format { image, pdf };
  // `chosen` gets the format and whether the box was ticked, after the sheet closed. The box
  // starts unticked: a format stored as the default skips the sheet.
  TransactionShareSheet(QWidget* window, std::function<void(Format, bool)> chosen);
  QCheckBox* defaultBox() const { return box_; }

 protected:
  int contentHeight(int width) const override;

 private:
  QCheckBox* box_ = nullptr;
};

}  // namespace zelk
