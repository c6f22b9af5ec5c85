#pragma once

#include <QList>
#include <QWidget>
#include <QString>

class QAbstractButton;
class QFrame;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// One language the interface can be shown in.
struct AppLanguage {
  QString code;
  QString englishName;
  QString nativeName;
  QString sampleWord;  // the word for "Sale", shown as an example
};

// The twelve languages in the order the sheet lists them.
const QList<AppLanguage>& appLanguages();

// What the sheet reads and writes; the application state implements it. Every setter
// writes the setting and notifies, after which the sheet's refresh() is expected.
class LanguageSettings {
 public:
  virtual ~LanguageSettings() = default;
  virtual bool isDualLanguageMode() const = 0;
  virtual QString appLanguage() const = 0;
  virtual QString secondaryLanguage() const = 0;
  virtual void setAppLanguage(const QString& code) = 0;
  virtual void setSecondaryLanguage(const QString& code) = 0;
  virtual void setDualLanguageMode(bool on) = 0;
};

// The bottom sheet in which the user picks the interface language and switches dual
// display. It covers its window with a dimmed scrim that takes every click, so the screen
// behind cannot be used while it is open; a click on the scrim or Escape dismisses it. It
// holds no state of its own: everything shown comes from the settings at the latest
// refresh().
class LanguageSelectorSheet : public QWidget {
  Q_OBJECT

 public:
  // `window` is the window the sheet covers.
  LanguageSelectorSheet(LanguageSettings& settings, QWidget* window);

  // Reads the settings again and redraws; connect the application state's change
  // notification here.
  void refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  struct Row {
    AppLanguage language;
    QFrame* frame = nullptr;
    QLabel* badge = nullptr;
    QLabel* nativeName = nullptr;
    QLabel* check = nullptr;
  };

  void buildRows(QVBoxLayout* list);
  void onLanguageTapped(const AppLanguage& language);
  void onSwitchToggled(bool on);
  void layoutPanel();

  LanguageSettings& settings_;
  bool dual_ = false;
  QString primary_;
  QString secondary_;

  QWidget* panel_ = nullptr;
  QFrame* card_ = nullptr;
  QLabel* cardLine_ = nullptr;
  QAbstractButton* switch_ = nullptr;
  QLabel* prompt_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QList<Row> rows_;
};

// Opens the language sheet over `context`'s window and returns at once; the sheet deletes
// itself when it closes.
LanguageSelectorSheet* showLanguageSelectorDialog(QWidget* context, LanguageSettings& settings);
