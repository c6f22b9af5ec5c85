#pragma once

#include <QDialog>
#include <QList>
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
// display. It holds no state of its own: everything shown comes from the settings at the
// latest refresh().
class LanguageSelectorSheet : public QDialog {
  Q_OBJECT

 public:
  LanguageSelectorSheet(LanguageSettings& settings, QWidget* parent);

  // Reads the settings again and redraws; connect the application state's change
  // notification here.
  void refresh();

 protected:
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
  void placeOverParent();

  LanguageSettings& settings_;
  bool dual_ = false;
  QString primary_;
  QString secondary_;

  QFrame* card_ = nullptr;
  QLabel* cardLine_ = nullptr;
  QAbstractButton* switch_ = nullptr;
  QLabel* prompt_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QList<Row> rows_;
};

// Opens the language sheet as a modal sheet over `context`'s window and returns at once;
// the sheet deletes itself when it closes.
LanguageSelectorSheet* showLanguageSelectorDialog(QWidget* context, LanguageSettings& settings);
