#pragma once

#include "core/billing/standard_choices.h"
#include "models/item.h"

#include <QByteArray>
#include <QDate>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

struct SmartItemFillResult;

// The item editor's working values and the rules that turn them into an Item. The layouts
// are views over one draft; smart fill writes into it; nothing here needs a window.
namespace item_editor {

enum class Layout { full, compact };

inline constexpr int kCompactBelowWidth = 760;
inline constexpr int kFullDialogWidth = 860;

// Fixed when the editor opens, from the window's size at that moment.
struct Geometry {
  Layout layout = Layout::full;
  int dialogWidth = kFullDialogWidth;
  int maxHeight = 0;
};
Geometry geometryFor(const QSize& window);

inline const QList<double>& kTaxRates = billing::gstRates();
// "18% GST" in the full layout; "GST@18.0%" or "Exempt / None (0%)" in the compact one.
QString taxLabel(double rate, Layout layout);
QStringList unitChoices(Layout layout);
// "None" first: the choice that clears the secondary unit.
QStringList secondaryUnitChoices();

struct Draft {
  QString name;
  QString hsnCode;
  QString itemCode;
  QString batchNumber;
  QString expiryDate;  // yyyy-MM-dd or empty
  QString description;
  QString mrp;
  QString saleDiscountOnMrp;  // shown, never stored
  // The full layout's wholesale discount on MRP in per cent; the compact layout's price.
  QString wholesale;
  QString salePrice;
  QString purchasePrice;
  QString openingStock = QStringLiteral("0");
  QString minimumStock = QStringLiteral("5");
  QString conversionRate = QStringLiteral("1.0");
  QString serialNumbers;
  std::optional<QString> secondaryUnit;
  QString unit = QStringLiteral("Pcs");
  double taxRate = 18;
  QString category = QStringLiteral("General");
  QByteArray pictureBytes;
  std::optional<QString> pictureText;  // Base64
  QString pictureFileName;
  bool isProduct = true;
  bool extraDetailsOpen = false;

  bool hasPicture() const { return pictureText.has_value(); }
  void dropPicture();
};

// A new draft: the name given, in "General"; every other value as the item settings start it.
Draft initialDraft(const QString& initialName);

// A number typed into a field: trimmed, Indian or western digit grouping allowed ("1,500").
// None for text that does not read as a finite number; an empty text is `emptyValue`.
std::optional<double> readNumber(const QString& text, double emptyValue);

// Wholesale price for a discount on MRP, rounded to paise; 0 without an MRP above 0.
double wholesaleFromDiscount(double mrp, double discountPercent);

// The draft as the record to store, or the message that refuses it. `silent` marks the
// refusal that "Save & New" shows nothing for (a blank name or sale price).
struct Built {
  std::optional<Item> item;
  QString message;
  bool silent = false;
};
Built buildItem(const Draft& draft, Layout layout, const std::vector<Item>& existing);

// The item that already answers to `code` (as its own code or as its implicit "ITM<id>"),
// ignoring case and surrounding blanks; null when none.
const Item* itemWithCode(const std::vector<Item>& items, const QString& code);
// `form` of the given milliseconds, counted up until no item carries the result.
QString drawUniqueCode(const std::vector<Item>& items, qint64 nowMs, const std::function<QString(qint64)>& form);
// "ITM-" and the last five digits of the milliseconds (Assign Code).
QString assignedCodeForm(qint64 ms);
// The milliseconds without their first digit (Generate Unique Barcode).
QString generatedBarcodeForm(qint64 ms);

// An expiry as smart fill finds it ("12/2026", "Mar 26", "31/12/2026") as yyyy-MM-dd; a
// month names its last day and two-digit years are 20yy. None when it names no real date.
std::optional<QString> expiryAsIsoDate(const QString& written);

// Writes a fill result into the draft. Answers the expiry text that could not be read, if
// any (the field is then left empty).
std::optional<QString> applyFill(Draft& draft, const SmartItemFillResult& result);
// "✨ Auto-filled! HSN: … | GST: …% | Unit: …. Now enter Sale Price!"
QString autoFilledMessage(const SmartItemFillResult& result);

// "Item "<name>" saved successfully in "<category>"!"; without a category "Item "<name>" saved
// successfully!"
QString savedMessage(const QString& name, const QString& category);

}  // namespace item_editor
