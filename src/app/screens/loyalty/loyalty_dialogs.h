#pragma once

#include "models/party.h"

#include <QString>

#include <functional>
#include <optional>

class AppProvider;
class QWidget;

namespace zelk {

// The loyalty programme's two dialogs: its rules, and a manual change of a customer's points.
namespace loyalty {

struct Rules {
  bool enabled = true;
  double earnRate = 100;
  double redeemRate = 1;
  double minimumPoints = 10;
};
// What "Save Rules" stores from the fields: an earning or redemption rate that is no finite
// number above 0 becomes 100 or 1, a minimum that is no finite number of 0 or more becomes 10.
Rules rulesFromFields(bool enabled, const QString& earn, const QString& redeem, const QString& minimum);
// The signed points of an adjustment; none unless the amount is a finite number above 0.
std::optional<double> adjustmentPoints(const QString& amount, bool deduct);

// Opens the rules dialog; refused with "Access Denied" without the "Settings" edit right.
// `onSaved` runs after the rules were stored and the dialog closed.
void showRulesDialog(QWidget* page, AppProvider& state, std::function<void()> onSaved = {});
// Opens the adjustment dialog for a customer; refused without the "Parties" edit right.
// `onAdjusted` gets the party as the state holds it after the change.
void showAdjustmentDialog(QWidget* page, AppProvider& state, const Party& party,
                          std::function<void(const Party&)> onAdjusted = {});

}  // namespace loyalty

}  // namespace zelk
