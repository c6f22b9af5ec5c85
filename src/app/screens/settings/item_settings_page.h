#pragma once

#include "screens/settings/settings_page.h"

#include <QHash>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace zelk {

class CheckboxRow;
class ElidedLabel;
class ThreeSectionView;

// "ITEM" of the settings hub: the item features, the extra item fields with their display
// labels and date formats, and the four custom item attributes. It shares the item
// catalogue's keys (utils/item_settings_keys.h); the state keeps alias partners equal, so the
// catalogue's own settings screen shows the same values.
class ItemSettingsPage : public SettingsPage {
  Q_OBJECT
 public:
  explicit ItemSettingsPage(SettingsSession& session, QWidget* parent = nullptr);

  ThreeSectionView* sections() const { return sections_; }
  // Opens the label dialog of a label key (item_mrp_text, item_description_text …).
  void editLabel(const QString& key);
  void editCustomFields();

 protected:
  void valueShown(const QString& key) override;

 private:
  QWidget* buildItemSettings();
  QWidget* buildAdditionalFields();
  QWidget* buildCustomFields();
  QWidget* labelChip(const QString& key);
  QWidget* dateRow(const QString& label, const QString& key, const QString& formatKey, const QStringList& formats,
                   const QString& labelKey);
  QWidget* boxOnlyRow(const QString& label, const QString& key);
  // The line of `row`: the switch `key`'s bare box and `label`; the caller adds what follows.
  QHBoxLayout* boxLine(QWidget* row, const QString& label, const QString& key);

  ThreeSectionView* sections_ = nullptr;
  CheckboxRow* description_ = nullptr;
  QLabel* quantityPlaces_ = nullptr;
  QHash<QString, ElidedLabel*> chips_;          // by label key
  QHash<QString, QToolButton*> formatButtons_;  // by format key
};

}  // namespace zelk
