#pragma once

#include "models/business.h"
#include "screens/shared/company_branding.h"

#include <QDialog>
#include <QPointer>
#include <QSize>

#include <optional>

class AppProvider;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zelk {

class BrandImageBlock;

// What the profile form holds, untrimmed, one text per field.
struct ProfileFields {
  QString name, tagline, phone, email, address, gstin, state, invoicePrefix, upiId, bankName, bankAccountNo, bankIfsc,
      terms;
};
inline constexpr const char* kProfileDefaultTerms =
    "1. Goods once sold will not be returned.\n2. Payment terms: Due on receipt.";
// The form as it opens for `company`, or for a new firm when none is given.
ProfileFields profileFieldsOf(const std::optional<Business>& company);
// The record a save hands over, without id and owner number: every text trimmed, empty
// optional fields absent, an empty name, state, prefix or terms replaced by its default.
Business businessFromProfile(const ProfileFields& fields);

// Below 800 px the dialog fills the window; from 800 it is at most 1000 wide and 95 % high,
// keeping 40 px at the sides and 24 above and below.
struct BusinessProfileLayout {
  bool narrow = false;
  QSize size;
};
BusinessProfileLayout businessProfileLayoutFor(const QSize& window);

// Opens the profile editor over `context` and returns at once: the active company's profile
// for `company`, or a new firm without one. The settings screen calls this from its hub and its
// General page. Refused with a message when the team user may not change the settings.
void showBusinessProfileDialog(QWidget* context, AppProvider& state, const std::optional<Business>& company,
                               CompanyBranding::PickFile pickFile = {});

// The company profile editor. A company with an id is updated; without one (or without a
// company) the form is stored as a new firm, which becomes the active company and then gets
// the logo picked in the form.
class BusinessProfileDialog : public QDialog {
  Q_OBJECT
 public:
  BusinessProfileDialog(QWidget* context, AppProvider& state, const std::optional<Business>& company,
                        CompanyBranding::PickFile pickFile = {});

  bool isNarrow() const { return layout_.narrow; }
  bool isNewFirm() const { return !company_ || !company_->id; }
  BrandImageBlock* logoBlock() const { return logo_; }
  ProfileFields fields() const;
  // Stores the form; true when stored (the dialog then closes). A failure shows "Error saving
  // company profile: " with the reason, and the form stays as it is.
  bool save();

 private:
  QWidget* buildBody();

  AppProvider& state_;
  QPointer<QWidget> context_;
  std::optional<Business> company_;
  BusinessProfileLayout layout_;
  CompanyBranding::PickFile pickFile_;

  QLineEdit *name_ = nullptr, *tagline_ = nullptr, *phone_ = nullptr, *email_ = nullptr, *address_ = nullptr,
            *gstin_ = nullptr, *prefix_ = nullptr, *upi_ = nullptr, *bankName_ = nullptr,
            *account_ = nullptr, *ifsc_ = nullptr;
  QComboBox* stateBox_ = nullptr;
  QPlainTextEdit* terms_ = nullptr;
  BrandImageBlock* logo_ = nullptr;
  QPushButton* saveButton_ = nullptr;
};

}  // namespace zelk
