#pragma once

#include "screens/settings/settings_page.h"

#include <QHash>

class QComboBox;
class QLabel;
class QPushButton;

namespace zelk {

class CheckboxRow;
class ElidedLabel;
class ShareFormatRow;
class ThreeSectionView;

// "TRANSACTION": header fields, features, the items table's columns, the document-number
// prefixes, taxes and round-off, and the billing type, in three sections arranged by the
// page's width. Switches write at once; values that need more than a tap go through the
// dialogs it opens.
class TransactionSettingsPage : public SettingsPage {
  Q_OBJECT
 public:
  explicit TransactionSettingsPage(SettingsSession& session, QWidget* parent = nullptr);

  ThreeSectionView* sections() const { return sections_; }
  // The prefix a kind's box shows: its value, for Sale the company's prefix or "INV-" when
  // that value is empty.
  QString shownPrefix(const QString& kind) const;

  // Opens the prefix dialog of a kind (a label of prefixKinds()).
  void editPrefix(const QString& kind);
  // Keeps a saved prefix. For Sale the company's invoice prefix goes first, then the
  // setting; when either is refused both stay as they were and a red message says why.
  // Answers whether it was kept.
  bool savePrefix(const QString& kind, const QString& value);

  void editCountText();
  void editPaymentTerms();
  void editTerms();
  void editAdditionalFields();
  void editTransportation();
  void editCharges();

 protected:
  void valueShown(const QString& key) override;

 private:
  QWidget* buildColumnA();
  QWidget* buildColumnB();
  QWidget* buildColumnC();
  QWidget* buildPrefixes();
  QWidget* radioRow(const QString& label);
  void showFirm();
  void open(QDialog* dialog);

  ThreeSectionView* sections_ = nullptr;
  CheckboxRow* printTime_ = nullptr;
  CheckboxRow* countRow_ = nullptr;
  QPushButton* paymentTermsLink_ = nullptr;
  QPushButton* termsLink_ = nullptr;
  QWidget* roundOff_ = nullptr;
  QComboBox* firm_ = nullptr;
  QHash<QString, ElidedLabel*> prefixValues_;  // by kind
  QHash<QString, QPushButton*> billingRows_;
  ShareFormatRow* shareFormat_ = nullptr;
};

}  // namespace zelk
