#pragma once

#include "screens/settings/settings_page.h"

#include <QList>

namespace zelk {

class ElidedLabel;
class ThreeSectionView;

// "PARTY": party preferences with the payment reminder's lead time, four named additional
// party fields with their print switches, and loyalty points, in three sections arranged by
// the page's width.
class PartySettingsPage : public SettingsPage {
  Q_OBJECT
 public:
  // The lead times offered, in days.
  static const QList<int>& reminderDays();

  explicit PartySettingsPage(SettingsSession& session, QWidget* parent = nullptr);

  ThreeSectionView* sections() const { return sections_; }
  // Opens the name dialog of an additional field (1 to 4).
  void editFieldName(int field);
  void showReminderMessage();

 protected:
  void valueShown(const QString& key) override;

 private:
  QWidget* buildPartySettings();
  QWidget* buildAdditionalFields();
  QWidget* buildLoyalty();
  QWidget* fieldRow(int field);

  ThreeSectionView* sections_ = nullptr;
  QWidget* reminderRows_ = nullptr;
  QList<ElidedLabel*> names_;
};

}  // namespace zelk
