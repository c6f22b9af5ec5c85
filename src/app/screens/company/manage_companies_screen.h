#pragma once

#include "models/business.h"
#include "screens/shared/company_branding.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AppProvider;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace zelk {

class CompanyDialog;

// The owner's companies, at most five: which one bills, how many places are used, and
// switching, adding, editing and deleting them, with the two-way cloud sync. Everything shown
// comes from the state at each rebuild.
class ManageCompaniesScreen : public QWidget {
  Q_OBJECT
 public:
  struct Services {
    // "Cut Bill": a new sale invoice of the active company (the shell's create path).
    std::function<void()> openSaleEditor;
    // The picture picker of the company dialog's tiles; the desktop's file dialog when empty.
    CompanyBranding::PickFile pickFile;
  };

  explicit ManageCompaniesScreen(AppProvider& state, Services services = {}, QWidget* parent = nullptr);

  // The add button: the dialog for a new company, or the limit message at five.
  void addCompany();
  void editCompany(const Business& company);
  // "Switch & Bill": the company becomes the active one; a failure shows its reason in red.
  void switchTo(const Business& company);
  // Asks first; "Delete" removes the company with all its records.
  void confirmDelete(const Business& company);
  void deleteCompany(const Business& company);
  // "Sync Cloud" reports its outcome; the refresh icon runs the same sync quietly.
  void syncWithCloud(bool report);
  // The company dialog while it is open.
  CompanyDialog* dialog() const;

 signals:
  // The back control of the title bar.
  void closeRequested();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void scheduleRebuild();
  void rebuild();
  QWidget* buildCard(const Business& company, bool deletable, bool active, const QString& ownerNumber);
  void placeAddButton();

  AppProvider& state_;
  Services services_;
  bool rebuildPending_ = false;
  QPointer<CompanyDialog> dialog_;

  QLabel* counter_ = nullptr;
  QLabel* owner_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QLabel* activeLine_ = nullptr;
  QLabel* slots_ = nullptr;
  QVBoxLayout* list_ = nullptr;
  QWidget* listHost_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* sync_ = nullptr;
};

}  // namespace zelk
