#pragma once

#include "core/billing/standard_choices.h"
#include "models/item.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The working values of the items page's edit dialog and the rule that writes them onto the
// item as it is stored at save time. Nothing here needs a window.
namespace item_edit {

inline const QStringList& kUnits = billing::itemUnits();
inline const QList<double>& kTaxRates = billing::gstRates();

// Which optional inputs the dialog shows (the item feature settings).
struct Shown {
  bool itemCode = true;
  bool hsnCode = true;
  bool category = true;
  bool description = true;
};

struct Form {
  QString name;
  QString itemCode;
  QString hsnCode;
  QString batchNumber;
  QString expiryDate;
  QString description;
  QString salePrice;
  QString purchasePrice;
  QString mrp;
  QString unit;
  double taxRate = 0;
  // The category picked in the dialog; none until the user picks one, so the stored one stays.
  std::optional<QString> category;
  std::optional<QString> image;  // Base64; none after "Remove Image"
};

Form formFor(const Item& item);

// The drop-down's first shown category: the item's when listed, else the first listed, else
// "General".
QString shownCategory(const Item& item, const std::vector<QString>& categories);

struct Saved {
  std::optional<Item> item;
  QString message;  // why the form was refused
};
// `stored` is the item as the state holds it when "Save Changes" is pressed: the fields the
// dialog does not show (stock, threshold, wholesale price, secondary unit, serials, and the
// inputs hidden by `shown`) keep its values, never those of the copy the dialog opened with.
// A blank name or a price that is not a number is refused; an empty MRP is 0.
Saved applyForm(const Form& form, const Item& stored, const Shown& shown);

QString updatedMessage(const QString& name);

}  // namespace item_edit
