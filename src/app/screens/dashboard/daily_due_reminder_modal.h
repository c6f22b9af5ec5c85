#pragma once

#include "models/party.h"
#include "widgets/bottom_sheet.h"

#include <functional>

class AppProvider;
class QLabel;
class QVBoxLayout;

namespace zelk {

// Every party that owes the business, largest amount first, with the total outstanding and a
// "Remind" button that opens a ready-written WhatsApp reminder. It follows the state while open.
class DailyDueReminderModal : public BottomSheet {
  Q_OBJECT
 public:
  // Opens the link of one reminder; answers whether it was handed on.
  using Sender = std::function<bool(const QString& text, const QString& phone)>;

  DailyDueReminderModal(QWidget* window, AppProvider& state, Sender send);
  // Opens the sheet over `context`'s window when some party owes money; otherwise nothing
  // (answers null). A user without the parties' view right gets the refusal and no sheet.
  // `send` defaults to the click-to-chat link.
  static DailyDueReminderModal* show(QWidget* context, AppProvider& state, Sender send = {});

  // Sends the reminder to the party at `row` of the list; refused without the parties' share right.
  void remind(int row);

 private:
  void rebuild();

  AppProvider& state_;
  Sender send_;
  std::vector<Party> parties_;
  QLabel* total_ = nullptr;
  QVBoxLayout* rows_ = nullptr;
};

}  // namespace zelk
