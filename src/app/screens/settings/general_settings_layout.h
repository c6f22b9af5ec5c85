#pragma once

#include <QString>

#include <vector>

namespace zelk {

// The eight cards of the general settings page, in page order, and the empty space of a row.
enum class GeneralCard {
  application, multiFirm, historyAudit, moreTransactions, stockTransfer, customizeView, dataBackup, dangerZone, space
};

struct CardSlot {
  GeneralCard card;
  int stretch;
};

// The rows of cards for the width the page has (not the window's): three a row from 1050,
// two from 650, else one column with "History & Audit" next to last.
std::vector<std::vector<CardSlot>> generalCardRows(int width);

// "e.g. 0." and as many zeros as places, at least one.
QString decimalHint(int places);

// The Drive buttons share a row from this inner card width on; below it they stack.
inline constexpr int kDriveButtonsRowWidth = 340;
inline bool driveButtonsSideBySide(int innerWidth) { return innerWidth >= kDriveButtonsRowWidth; }

}  // namespace zelk
