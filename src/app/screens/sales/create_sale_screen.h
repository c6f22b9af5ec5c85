#pragma once

#include "screens/sales/create_sale_screen_state.h"
#include "widgets/unsaved_changes_prompt.h"

#include <QWidget>

class AppProvider;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace zelk {

// The full page on which every sale-side document is written or edited. Its header is a tab
// strip from 750 px of window width and an application bar below; its body is the desktop
// form from 960 px of its own width and the narrow form below. The sections live in slots
// that the section widgets fill; all values are in `state()`.
class CreateSaleScreen : public QWidget, public LeaveGuard {
  Q_OBJECT

 public:
  static constexpr int kHeaderBreakpoint = 750;
  static constexpr int kBodyBreakpoint = 960;

  enum class Slot {
    party,         // desktop card, left (6 parts)
    details,       // desktop card, right (4 parts)
    items,         // the items grid
    remarks,       // vehicle, terms and notes (3 parts)
    payment,       // payment type, copy label, reference, attachments (3 parts)
    totals,        // the totals panel (4 parts)
    narrowTop,     // top strip, godown row and party details
    narrowItems,   // items section with its cards
    narrowTotals,  // totals, payment and remarks
    narrowBar,     // the narrow bottom bar
  };

  CreateSaleScreen(AppProvider& app, SaleEditorInputs inputs, SaleEditorServices services = {},
                   QWidget* parent = nullptr);

  CreateSaleScreenState& state() { return *state_; }
  // The container of a section; sections add themselves to its layout.
  QWidget* slot(Slot which) const;
  QVBoxLayout* slotLayout(Slot which) const;

  bool showsTabStrip() const;
  bool showsDesktopBody() const;
  QString tabText() const;

  // The finishing actions of both bars; the page closes (or starts anew) after a save.
  void runSaveAction(CreateSaleScreenState::SaveAction action);
  // The "Start New Invoice?" question; true when the user chose "Start New".
  bool confirmStartNew();
  // Starts a new document after "Start New"; a number that cannot be read is shown as an error.
  void startNew();
  // Leaves the page; with unsaved changes it asks first (Save, Discard or Cancel).
  void closePage();
  bool mayLeave() override;
  // The header's "Calculator" and "Settings" (Invoice Settings) dialogs.
  void openCalculator();
  void openSettings();

 signals:
  // The page is done; whoever pushed it takes it away.
  void closeRequested();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildTabStrip();
  QWidget* buildAppBar();
  QWidget* buildDesktopBody();
  QWidget* buildNarrowBody();
  QWidget* buildTitleRow();
  QWidget* buildActionBar();
  QWidget* makeSlot(Slot which, const char* name);
  QWidget* cashCreditSwitch(const QString& name);
  void refresh();
  void updateForms();
  void showOutcome(const CreateSaleScreenState::SaveOutcome& outcome);

  AppProvider& app_;
  CreateSaleScreenState* state_;
  QWidget* tabStrip_ = nullptr;
  QWidget* appBar_ = nullptr;
  QLabel* tabLabel_ = nullptr;
  QLabel* appBarTitle_ = nullptr;
  QLabel* pageTitle_ = nullptr;
  QToolButton* godownButton_ = nullptr;
  QStackedWidget* body_ = nullptr;
  QWidget* desktopBody_ = nullptr;
  QWidget* narrowBody_ = nullptr;
  std::vector<std::pair<Slot, QWidget*>> slots_;
  std::vector<QPushButton*> cashButtons_;
  std::vector<QPushButton*> creditButtons_;
  bool closing_ = false;
  std::function<LeaveChoice(QWidget*)> askToLeave_;
  bool shownOnce_ = false;
};

}  // namespace zelk
