#pragma once

#include "screens/settings/settings_services.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AppProvider;
class QLabel;
class QScrollArea;

namespace zelk {

class SettingsSession;

// The settings page of the shell: the hub of the ten categories and one category page at a
// time. Wide windows show the categories in a dark column beside the page; narrow ones show
// the hub (with the company card and the log-out) or one category page. The values load once
// when the screen is made; every control writes its key at once.
class BusinessProfileScreen : public QWidget {
  Q_OBJECT
 public:
  enum class Layout { desktop, hub, categoryPage };

  // `initialCategory` none or empty opens the hub (GENERAL on wide windows); `onBack` leaves
  // the screen.
  BusinessProfileScreen(AppProvider& state, std::optional<QString> initialCategory, std::function<void()> onBack,
                        SettingsServices services = {}, QWidget* parent = nullptr);
  ~BusinessProfileScreen() override;

  Layout layoutShown() const { return layout_; }
  const QString& selectedCategory() const { return selected_; }
  bool showsCategoryPage() const { return showCategoryPage_; }
  SettingsSession& session() const { return *session_; }
  // The category page shown now; none on the narrow hub.
  QWidget* categoryPage() const { return page_; }

  // A tap on a row of the wide column: the page changes, the narrow page flag does not.
  void selectCategory(const QString& name);
  // A tap on a row of the narrow hub: that category's page.
  void openCategory(const QString& name);
  void backToCategories();
  void showHelp();
  void editCompanyProfile();
  void logOut();

 signals:
  // Another category's page is shown (`name` as the category list names it).
  void categoryShown(const QString& name);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Layout chooseLayout() const;
  void rebuild();
  QWidget* buildDesktop();
  QWidget* buildHub();
  QWidget* buildCategoryPage();
  QWidget* buildAppBar(const QString& title, const QString& backTip, std::function<void()> back);
  QWidget* buildCategoryContent(const QString& name);
  QScrollArea* scrolling(QWidget* content);
  void showCompany();
  void deny(const QString& action);

  AppProvider& state_;
  std::function<void()> onBack_;
  SettingsServices services_;
  std::unique_ptr<SettingsSession> session_;
  QString selected_ = QStringLiteral("GENERAL");
  bool showCategoryPage_ = false;
  Layout layout_ = Layout::hub;
  bool built_ = false;
  QWidget* frame_ = nullptr;
  QPointer<QWidget> page_;
  QLabel* companyName_ = nullptr;
  QLabel* companyPhone_ = nullptr;
};

}  // namespace zelk
