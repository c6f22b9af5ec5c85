#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The GST rates and units the product offers, each list written once. Screens that offer a
// different list name it here rather than spelling their own.
namespace billing {

// Every GST rate a line or an item may carry, the one list every rate drop-down offers:
// 0, 0.25, 3, 5, 12, 18, 28.
const QList<double>& gstRates();
// The five common slabs the GST reports always show a row for, sold or not: 0, 5, 12, 18, 28.
const QList<double>& gstSlabRates();

// The add-item pages' units, 13 of them, "Pcs" first and "Doz" last.
const QStringList& addItemUnits();
// The sale grid's units: "Pcs", "Box", "Bag" … "Pack", "NONE".
const QStringList& saleGridUnits();
// The same eleven units in the purchase grid's order: "Pcs", "NONE", "Bag", "Box" … "Pack".
const QStringList& purchaseGridUnits();
// The item editors' units (plural "Bags"): "Pcs", "Box", "Kg", "Ltr", "Mtr", "Bags", "Doz".
const QStringList& itemUnits();
// The items page's fixed list of standard units: the item units, then "Gms" … "Btl".
const QStringList& standardUnits();

}  // namespace billing
