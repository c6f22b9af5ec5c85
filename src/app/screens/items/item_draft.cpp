/*
 * Holds the logic of the item editor apart from its widgets: sizes and choices for the two
 * layouts, the draft of raw field texts, and the step from draft to item. A draft starts in
 * initialDraft(), may be changed by applyFill(), and is checked and turned into an Item by
 * buildItem(), which returns either the item or a message. Code lookup is shared: itemWithCode()
 * decides both whether a typed code is taken and whether a drawn one is free.
 */
#include "screens/items/item_draft.h"

#include "core/billing/standard_choices.h"
#include "models/date_format.h"
#include "services/smart_item_filler_service.h"
#include "utils/money_format.h"
#include "utils/number_field.h"

#include <QRegularExpression>

#include <cmath>

namespace item_editor {

// Compact takes the window's width less 32, so a compact window of 400 by 800 gives a dialog 368
// wide and at most 680 high. Full takes 95% of the width until the window is wider than
// kFullDialogWidth, which then caps it.
Geometry geometryFor(const QSize& window) {
  Geometry g;
  if (window.width() < kCompactBelowWidth) {
    g.layout = Layout::compact;
    g.dialogWidth = window.width() - 32;
    g.maxHeight = static_cast<int>(window.height() * 0.85);
  } else {
    g.layout = Layout::full;
    g.dialogWidth = window.width() > kFullDialogWidth ? kFullDialogWidth : static_cast<int>(window.width() * 0.95);
    g.maxHeight = static_cast<int>(window.height() * 0.88);
  }
  return g;
}

QString taxLabel(double rate, Layout layout) {
  // Every rate reads as itself: 0.25 is never rounded into a rate the list also offers.
  if (layout == Layout::full) return quantityText(rate) + QStringLiteral("% GST");
  if (rate == 0) return QStringLiteral("Exempt / None (0%)");
  return QStringLiteral("GST@") + shortestDecimal(rate) + QLatin1Char('%');
}

QStringList unitChoices(Layout layout) {
  QStringList units = billing::itemUnits();
  if (layout == Layout::compact)
    units << "Gm"
          << "Pack";
  return units;
}

QStringList secondaryUnitChoices() { return {"None", "Box", "Carton", "Pack", "Case", "Pcs", "Bags", "Doz"}; }

// The three picture fields are cleared together so that no file name or text outlives its bytes.
// buildItem() reads pictureText, so resetting it is what leaves the saved item without an image.
void Draft::dropPicture() {
  pictureBytes.clear();
  pictureText.reset();
  pictureFileName.clear();
}

Draft initialDraft(const QString& initialName) {
  Draft draft;
  draft.name = initialName;
  // "General", the category the reports count an item without one under; the first of the
  // list ("Electronics") would be a guess.
  draft.category = QStringLiteral("General");
  return draft;
}

// An empty result means the text could not be read as a number, which buildItem() reports to the
// user. emptyValue stands in for a field left blank.
std::optional<double> readNumber(const QString& text, double emptyValue) {
  return readNumberField(text, true, emptyValue).value;
}

// An MRP of 200 with 15 percent off gives 170. Without a positive MRP there is nothing to
// discount, so the result is 0.
double wholesaleFromDiscount(double mrp, double discountPercent) {
  if (mrp <= 0) return 0;
  return roundTo2(mrp * (1 - discountPercent / 100));
}

// Compares codes trimmed and without regard to case. An item without a code answers to "itm" and
// its id, so "ITM7" finds item 7 as long as that item has no code of its own. A blank code matches
// nothing. The pointer refers into the given vector and is valid while that stays unchanged.
const Item* itemWithCode(const std::vector<Item>& items, const QString& code) {
  const QString wanted = code.trimmed().toLower();
  if (wanted.isEmpty()) return nullptr;
  for (const Item& item : items) {
    const QString own = item.itemCode ? item.itemCode->trimmed().toLower() : QString();
    if (!own.isEmpty()) {
      if (own == wanted) return &item;
    } else if (item.id && QStringLiteral("itm") + QString::number(*item.id) == wanted) {
      return &item;
    }
  }
  return nullptr;
}

// Moves the time on by one millisecond until the code is free, so form must give different codes
// for different times or the loop may not end. If ITM-12345 is taken, ITM-12346 is tried next.
QString drawUniqueCode(const std::vector<Item>& items, qint64 nowMs, const std::function<QString(qint64)>& form) {
  for (qint64 ms = nowMs;; ++ms) {
    const QString code = form(ms);
    if (!itemWithCode(items, code)) return code;
  }
}

// Drops the first eight digits: 1700000012345 becomes ITM-12345. Such codes repeat every 100
// seconds, so they need the check in drawUniqueCode().
QString assignedCodeForm(qint64 ms) {
  const QString digits = QString::number(ms);
  return QStringLiteral("ITM-") + (digits.size() > 8 ? digits.mid(8) : digits);
}

// Drops the leading digit, which turns a 13-digit millisecond time into 12 digits.
QString generatedBarcodeForm(qint64 ms) { return QString::number(ms).mid(1); }

namespace {

// Ties a field's text to the variable its number goes into. Both are bare pointers, into the draft
// and to locals of buildItem(), so an entry must not outlive that call.
struct NumberField {
  const QString* text;
  QString label;
  double emptyValue;
  double* target;
};

// Both values go into one arg() call, so a "%1" or "%2" typed by the user is not replaced in turn.
QString numberMessage(const QString& label, const QString& text) {
  return QStringLiteral("%1 must be a number (\"%2\")").arg(label, text.trimmed());
}

std::optional<QString> optionalText(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

// Two digits count as this century: "26" is 2026 and "99" is 2099.
int fullYear(const QString& digits) {
  const int year = digits.toInt();
  return digits.size() == 2 ? 2000 + year : year;
}

}  // namespace

// Checks run in a fixed order and the first failure returns its message with no item set: required
// texts, then the numbers in field order, then the item code. The item is filled in after all of
// them have passed.
Built buildItem(const Draft& d, Layout layout, const std::vector<Item>& existing) {
  Built built;
  if (d.name.trimmed().isEmpty() || d.salePrice.trimmed().isEmpty()) {
    built.message = QStringLiteral("Please enter Item Name and Sale Price");
    // Of the refusals here, this one alone sets silent; the message is filled in all the same.
    built.silent = true;
    return built;
  }
  const bool full = layout == Layout::full;
  double sale = 0, purchase = 0, stock = 0, minimum = 5, mrp = 0, wholesale = 0, conversion = 1;
  std::vector<NumberField> fields = {
      {&d.salePrice, QStringLiteral("Sale Price"), 0, &sale},
      {&d.purchasePrice, QStringLiteral("Purchase Price"), 0, &purchase},
      {&d.openingStock, full ? QStringLiteral("Opening Stock Quantity") : QStringLiteral("Opening Stock"), 0, &stock},
      {&d.minimumStock, full ? QStringLiteral("Minimum Stock Alert Limit") : QStringLiteral("Min Stock Alert"), 5,
       &minimum},
      {&d.wholesale, full ? QStringLiteral("Disc. On MRP For Wholesale (%)") : QStringLiteral("Wholesale Price"), 0,
       &wholesale},
  };
  if (full)
    fields.push_back({&d.mrp, QStringLiteral("MRP"), 0, &mrp});
  else
    fields.push_back({&d.conversionRate, QStringLiteral("Conversion Rate"), 1, &conversion});
  for (const NumberField& field : fields) {
    const auto value = readNumber(*field.text, field.emptyValue);
    if (!value) {
      built.message = numberMessage(field.label, *field.text);
      return built;
    }
    *field.target = *value;
  }
  // An unreadable MRP becomes 0 instead of stopping the save.
  if (!full) {
    // The compact layout has no MRP input; smart fill may still have put one in.
    mrp = readNumber(d.mrp, 0).value_or(0);
  }
  if (const Item* holder = itemWithCode(existing, d.itemCode)) {
    built.message =
        QStringLiteral("Item code \"%1\" is already used by \"%2\"").arg(d.itemCode.trimmed(), holder->name);
    return built;
  }

  Item item;
  item.name = d.name.trimmed();
  item.itemCode = optionalText(d.itemCode);
  item.hsnCode = optionalText(d.hsnCode);
  item.unit = d.unit;
  item.salePrice = sale;
  item.purchasePrice = purchase;
  item.taxRate = d.taxRate;
  item.stockQuantity = stock;
  item.lowStockThreshold = minimum;
  item.category = d.category;
  item.description = optionalText(d.description);
  item.image = d.pictureText;
  item.mrp = mrp;
  // The same draft field means different things: a discount percentage on the MRP in the full
  // layout, the price itself in the compact one.
  item.wholesalePrice = full ? wholesaleFromDiscount(mrp, wholesale) : wholesale;
  item.batchNumber = optionalText(d.batchNumber);
  item.expiryDate = optionalText(d.expiryDate);
  if (!full) {
    item.secondaryUnit = d.secondaryUnit;
    item.conversionRate = conversion;
    item.serialNumbers = optionalText(d.serialNumbers);
  }
  built.item = item;
  return built;
}

// Reads three forms, day first: "5/3/26" is 5 March 2026, while "12/26" and "Feb 2028" name a
// month and give its last day, 31 December 2026 and 29 February 2028. Impossible dates such as
// "31/02/2026" and other forms give an empty result.
std::optional<QString> expiryAsIsoDate(const QString& written) {
  static const QRegularExpression dayMonthYear(QStringLiteral(R"(^(\d{1,2})[/\-](\d{1,2})[/\-](\d{2}|\d{4})$)"));
  static const QRegularExpression monthYear(QStringLiteral(R"(^(\d{1,2})[/\-](\d{2}|\d{4})$)"));
  static const QRegularExpression namedMonth(QStringLiteral(R"(^([A-Za-z]{3})[/\-\s]*(\d{2}|\d{4})$)"));
  static const QStringList months = {"jan", "feb", "mar", "apr", "may", "jun",
                                     "jul", "aug", "sep", "oct", "nov", "dec"};
  const QString t = written.trimmed();
  QDate date;
  auto lastDay = [](int year, int month) {
    const QDate first(year, month, 1);
    return first.isValid() ? QDate(year, month, first.daysInMonth()) : QDate();
  };
  if (const auto m = dayMonthYear.match(t); m.hasMatch()) {
    date = QDate(fullYear(m.captured(3)), m.captured(2).toInt(), m.captured(1).toInt());
  } else if (const auto m = monthYear.match(t); m.hasMatch()) {
    date = lastDay(fullYear(m.captured(2)), m.captured(1).toInt());
  } else if (const auto m = namedMonth.match(t); m.hasMatch()) {
    // indexOf() gives -1 for an unknown name, which becomes 0 here and leaves the date invalid.
    const int month = static_cast<int>(months.indexOf(m.captured(1).toLower())) + 1;
    if (month > 0) date = lastDay(fullYear(m.captured(2)), month);
  }
  if (!date.isValid()) return std::nullopt;
  return formatIsoDate(date);
}

// HSN code, tax rate and unit are overwritten every time; name, category, description and MRP just
// when the result has something usable, so the user's own entry survives otherwise. The sale price
// is left alone. Returns the expiry text that could not be read, or nothing.
std::optional<QString> applyFill(Draft& draft, const SmartItemFillResult& result) {
  if (!result.name.isEmpty()) draft.name = result.name;
  draft.hsnCode = result.hsnCode;
  draft.taxRate = result.taxRate;
  draft.unit = result.unit;
  if (!result.category.isEmpty()) draft.category = result.category;
  if (result.description && !result.description->isEmpty()) draft.description = *result.description;
  if (result.mrp && *result.mrp > 0) draft.mrp = smart_fill::mrpFieldText(*result.mrp);
  if (result.batchNumber) draft.batchNumber = *result.batchNumber;
  if (result.expiryDate) {
    const auto iso = expiryAsIsoDate(*result.expiryDate);
    // An unreadable expiry clears the field instead of keeping the old date, and the original
    // wording goes back to the caller.
    draft.expiryDate = iso.value_or(QString());
    if (!iso) return *result.expiryDate;
  }
  return std::nullopt;
}

QString autoFilledMessage(const SmartItemFillResult& result) {
  return QStringLiteral("✨ Auto-filled! HSN: ") + result.hsnCode + QStringLiteral(" | GST: ") +
         QString::number(result.taxRate, 'f', 0) + QStringLiteral("% | Unit: ") + result.unit +
         QStringLiteral(". Now enter Sale Price!");
}

QString savedMessage(const QString& name, const QString& category) {
  if (category.isEmpty()) return QStringLiteral("Item \"%1\" saved successfully!").arg(name);
  return QStringLiteral("Item \"%1\" saved successfully in \"%2\"!").arg(name, category);
}

}  // namespace item_editor
