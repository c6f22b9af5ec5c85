/*
 * Decides which settings cards share a row at a given page width and how wide they are relative to
 * each other, and writes the sample text for decimal places; no widgets are involved.
 */
#include "screens/settings/general_settings_layout.h"

#include <algorithm>

namespace zelk {

std::vector<std::vector<CardSlot>> generalCardRows(int width) {
  using C = GeneralCard;
  if (width >= 1050) {
    return {{{C::application, 4}, {C::multiFirm, 5}, {C::historyAudit, 4}},
            {{C::moreTransactions, 4}, {C::stockTransfer, 5}, {C::customizeView, 4}},
            {{C::dataBackup, 4}, {C::dangerZone, 4}, {C::space, 9}}};
  }
  if (width >= 650) {
    return {{{C::application, 1}, {C::multiFirm, 1}},
            {{C::historyAudit, 1}, {C::moreTransactions, 1}},
            {{C::stockTransfer, 1}, {C::customizeView, 1}},
            {{C::dataBackup, 1}, {C::dangerZone, 1}, {C::space, 1}}};
  }
  std::vector<std::vector<CardSlot>> column;
  for (C card : {C::application, C::multiFirm, C::moreTransactions, C::stockTransfer, C::customizeView, C::dataBackup,
                 C::historyAudit, C::dangerZone})
    column.push_back({{card, 1}});
  return column;
}

// decimalHint(3) gives "e.g. 0.000"; 0 is raised to 1 and gives "e.g. 0.0", so the text does not
// end at the point.
QString decimalHint(int places) { return QStringLiteral("e.g. 0.") + QString(std::max(1, places), QLatin1Char('0')); }

}  // namespace zelk
