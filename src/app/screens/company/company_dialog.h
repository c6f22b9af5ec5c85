#pragma once

#include "models/business.h"
#include "screens/company/company_form.h"
#include "screens/shared/company_branding.h"

#include <QDialog>
#include <QPointer>

#include <optional>

class AppProvider;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zelk {

// The dialog of the companies page that adds a company or edits any listed one, with its
// business type, invoice logo and signature. Nothing is stored before "Create Company" or
// "Save Changes"; a refused save keeps the dialog open with the reason in red.
class CompanyDialog : public QDialog {
  Q_OBJECT
 public:
  // What the dialog opens with beside the record.
  struct Branding {
    QString businessType = QStringLiteral("Retail");
    QString logo;
    QString signature;
  };
  // The stored type and images of a listed company; the current company falls back to the
  // images documents print when it has none of its own.
  static Branding brandingOf(const AppProvider& state, const Business& company);

  CompanyDialog(QWidget* page, AppProvider& state, const QString& ownerNumber, const std::optional<Business>& existing,
                CompanyBranding::PickFile pickFile = {});

  bool isEditing() const { return existing_.has_value(); }
  bool isFullWindow() const { return fullWindow_; }
  CompanyFields fields() const;
  const QString& image(BrandImage image) const { return image == BrandImage::logo ? logo_ : signature_; }
  // The tiles' links: a picked picture replaces the image, "Remove" empties it.
  void pickImage(BrandImage image);
  void removeImage(BrandImage image);
  // Stores the company and its settings, starts the cloud push and closes; false (the dialog
  // stays open) when a check or the books refused.
  bool save();

 private:
  QWidget* buildBody(const Branding& branding);
  QWidget* buildTile(BrandImage image);
  void refreshTiles();
  void refuse(const QString& message);

  AppProvider& state_;
  QPointer<QWidget> page_;
  QString ownerNumber_;
  std::optional<Business> existing_;
  CompanyBranding branding_;
  bool fullWindow_ = false;
  QString logo_;
  QString signature_;

  QLineEdit *name_ = nullptr, *phone_ = nullptr, *email_ = nullptr, *prefix_ = nullptr, *gstin_ = nullptr,
            *address_ = nullptr, *tagline_ = nullptr, *bankName_ = nullptr, *account_ = nullptr, *ifsc_ = nullptr,
            *upi_ = nullptr;
  QComboBox* type_ = nullptr;
  QComboBox* stateBox_ = nullptr;
  QPlainTextEdit* terms_ = nullptr;
  struct Tile {
    QLabel* preview = nullptr;
    QLabel* caption = nullptr;
    QPushButton* upload = nullptr;
    QPushButton* remove = nullptr;
  };
  Tile logoTile_, signatureTile_;
};

}  // namespace zelk
