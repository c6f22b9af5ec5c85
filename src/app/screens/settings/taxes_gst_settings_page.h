#pragma once

#include "screens/settings/settings_page.h"

namespace zelk {

// "TAXES & GST": the GST switches of the books and the list of GST rates.
class TaxesGstSettingsPage : public SettingsPage {
  Q_OBJECT
 public:
  explicit TaxesGstSettingsPage(SettingsSession& session, QWidget* parent = nullptr);
  void showTaxList();
};

}  // namespace zelk
