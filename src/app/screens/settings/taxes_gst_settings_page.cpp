/*
 * Builds a page of GST switches, each made by switchRow() from a label and a setting key, with a
 * button below them that opens the table of tax rates. The constructor keeps no values of its own.
 * The TDS row is made apart from the others because it gets an extra mark. showTaxList() makes a
 * new dialog for each click.
 */
#include "screens/settings/taxes_gst_settings_page.h"

#include "screens/settings/tax_list_dialog.h"
#include "widgets/checkbox_row.h"
#include "widgets/click_beside.h"
#include "widgets/section_card.h"
#include "widgets/sub_feature_button.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zelk {

TaxesGstSettingsPage::TaxesGstSettingsPage(SettingsSession& session, QWidget* parent) : SettingsPage(session, parent) {
  setObjectName(QStringLiteral("settingsPage:TAXES & GST"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 16, 16, 16);
  SectionCard* card = section(QStringLiteral("GST Settings"));
  card->setMaximumWidth(800);
  // The HSN and cess switches are the item keys' partners; the state keeps both equal.
  const std::pair<const char*, const char*> rows[] = {
      {"Enable GST", "enable_gst"},
      {"Enable HSN/SAC Code", "enable_hsn_sac"},
      {"Additional Cess On Item", "additional_cess"},
      {"Reverse Charge", "reverse_charge"},
      {"Enable Place of Supply", "enable_place_of_supply"},
      {"Composite Scheme", "composite_scheme"},
      {"Enable TCS", "enable_tcs"},
  };
  // The order of the array is the order on the page. The second text is the key the switch is tied
  // to, so a label can be reworded without touching the stored value.
  for (const auto& [label, key] : rows)
    card->content()->addWidget(switchRow(QString::fromUtf8(label), QString::fromLatin1(key)));
  CheckboxRow* tds = switchRow(QStringLiteral("Enable TDS"), QStringLiteral("enable_tds"));
  // The info label is looked up by its object name and loses its tooltip; a row without such a
  // label is left as it is.
  if (auto* info = tds->findChild<QLabel*>(QStringLiteral("checkboxRowInfo"))) info->setToolTip(QString());
  auto* video = new QLabel(QStringLiteral("▶"));
  video->setObjectName(QStringLiteral("tdsVideoMark"));
  video->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme::kDanger.name()));
  // Added to the row's own layout, so the mark sits in the row as its last item and not on a line
  // below it.
  tds->layout()->addWidget(video);
  card->content()->addWidget(tds);
  card->content()->addSpacing(10);
  auto* list = new SubFeatureButton(QStringLiteral("Tax List >"));
  list->setObjectName(QStringLiteral("taxListButton"));
  connect(list, &QPushButton::clicked, this, &TaxesGstSettingsPage::showTaxList);
  card->content()->addWidget(list);
  outer->addWidget(card);
  outer->addStretch(1);
}

void TaxesGstSettingsPage::showTaxList() {
  auto* dialog = new TaxListDialog(this);
  // The page is the dialog's parent, so without this each closed dialog would stay in memory until
  // the page itself goes.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  openClosingBeside(dialog);
}

}  // namespace zelk

#include "moc_taxes_gst_settings_page.cpp"
