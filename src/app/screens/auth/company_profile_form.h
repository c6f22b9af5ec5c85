#pragma once

#include "screens/auth/company_profile.h"

#include <QHash>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zelk {

// Step 3 of sign-in: "Business Profile & Company Details". Shows and edits a profile; the
// screen saves it. The phone is the owner's number and cannot be edited here.
class CompanyProfileForm : public QWidget {
  Q_OBJECT
 public:
  explicit CompanyProfileForm(const CompanyProfile& initial, QWidget* parent = nullptr);

  CompanyProfile profile() const;
  void setLogo(const std::optional<QString>& logoBase64);
  void setBusy(bool busy);
  // A field by the record field it fills ("name", "email", "terms", ...), for tests.
  QWidget* field(const QString& key) const { return fields_.value(key); }

 signals:
  void saveRequested();
  void pickLogoRequested();

 private:
  QLineEdit* addLine(const QString& key, const QString& value, const QString& placeholder);

  QHash<QString, QWidget*> fields_;
  QComboBox* state_ = nullptr;
  QPlainTextEdit* terms_ = nullptr;
  std::optional<QString> logo_;
  QLabel* logoImage_ = nullptr;
  QLabel* logoCaption_ = nullptr;
  QPushButton* logoButton_ = nullptr;
  QPushButton* saveButton_ = nullptr;
};

}  // namespace zelk
