/*
 * Turns an invoice and its business into a PDF, and then prints, shares or downloads it. The path
 * runs through prepare, which gathers settings, images, party data, copies, titles and addresses
 * into one PreparedInvoiceDocument, and layoutFor, which picks the generator that draws it.
 * Settings and parties are read through one replaceable set of sources shared by the whole
 * service, by default the database. Failed setting reads, party lookups and image decodes are
 * logged and give way to defaults, so they do not stop a document. Naming helpers and the amount
 * in words complete it.
 */
#include "services/pdf_invoice_service.h"

#include "utils/upi_link.h"
#include "services/private_share_folder.h"

#include "core/billing/notes_tags.h"
#include "core/database/db_helper.h"
#include "core/pdf/pdf_document.h"
#include "core/utils/debug_log.h"
#include "platform/platform_plugin.h"
#include "services/file_download_service.h"

#include <QImage>
#include <QMutex>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Indexed directly by the number, so the order is the meaning. Entry 0 is empty because zero has
// no word inside a larger number.
const char* const kUnits[] = {"",        "One",     "Two",       "Three",    "Four",
                              "Five",    "Six",     "Seven",     "Eight",    "Nine",
                              "Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                              "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
// Entries 0 and 1 are empty: numbers below twenty are taken from kUnits and do not reach this
// table.
const char* const kTens[] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

// Words of 0..1999 (the crore group reaches 1999 before the wider rule takes over).
QString convertLessThanOneThousand(long long n) {
  // The hundreds digit is looked up in kUnits, which ends at nineteen, so 1999 is the highest
  // input: it reads "Nineteen Hundred Ninety Nine". 2000 would read past the table. Zero gives an
  // empty text, and callers have to supply their own word for it.
  QString s;
  if (n >= 100) {
    s += QString::fromLatin1(kUnits[n / 100]) + " Hundred ";
    n %= 100;
  }
  if (n >= 20) {
    s += QString::fromLatin1(kTens[n / 10]) + " ";
    n %= 10;
  }
  if (n > 0) s += QString::fromLatin1(kUnits[n]) + " ";
  return s.trimmed();
}

// Peels off crore, lakh and thousand from the top and leaves the rest for the last step. 12345678
// splits into 1 crore, 23 lakh, 45 thousand and 678, giving "One Crore Twenty Three Lakh Forty
// Five Thousand Six Hundred Seventy Eight". Empty groups are skipped, and zero returns an empty
// text.
QString rupeeWords(long long rupees) {
  QString s;
  if (rupees >= 10000000) {
    // With amounts kept below 1e15 by numberToWords, the crore count stays below 100000000. The
    // inner call then has at most 9 crore of its own, so the recursion goes one level deep.
    const long long crore = rupees / 10000000;
    // Up to 1999 crore the group reads "Fifteen Hundred Crore"; beyond that the crore count
    // is itself named in lakh and thousand.
    s += (crore < 2000 ? convertLessThanOneThousand(crore) : rupeeWords(crore)) + " Crore ";
    rupees %= 10000000;
  }
  if (rupees >= 100000) {
    s += convertLessThanOneThousand(rupees / 100000) + " Lakh ";
    rupees %= 100000;
  }
  if (rupees >= 1000) {
    s += convertLessThanOneThousand(rupees / 1000) + " Thousand ";
    rupees %= 1000;
  }
  if (rupees > 0) s += convertLessThanOneThousand(rupees);
  return s.trimmed();
}

QString internationalWords(long long amount) {
  // Must stay sorted from largest to smallest, as each step works on what the one before left
  // over. The trillion group stays under 1000 because the caller rejects amounts from 1e15 up.
  // 1500000 gives "One Million Five Hundred Thousand".
  static const std::pair<long long, const char*> groups[] = {
      {1000000000000LL, " Trillion "}, {1000000000LL, " Billion "}, {1000000LL, " Million "}, {1000LL, " Thousand "}};
  QString s;
  for (const auto& [size, name] : groups) {
    if (amount < size) continue;
    s += convertLessThanOneThousand(amount / size) + QLatin1String(name);
    amount %= size;
  }
  if (amount > 0) s += convertLessThanOneThousand(amount);
  return s.trimmed();
}

}  // namespace

QString PdfInvoiceService::numberToWords(double amount, bool international) {
  // Comes before the conversion to an integer, which has no defined result for NaN, infinity or
  // values too large. Below 1e15 the amount in paise stays under 1e17 and fits a long long. Large
  // negative amounts throw here too, while smaller ones read as zero below.
  if (std::isnan(amount) || std::isinf(amount) || std::fabs(amount) >= 1e15) {
    throw std::out_of_range("amount cannot be written in words");
  }
  if (amount <= 0) return QStringLiteral("Zero Rupees Only");
  // Whole paise first: 1.999 is 200 paise, two rupees, never "One Hundred Paise".
  const long long paiseTotal = std::llround(amount * 100);
  // 1250.75 becomes 125075 paise, which splits into 1250 rupees and 75 paise: "One Thousand Two
  // Hundred Fifty Rupees and Seventy Five Paise Only".
  const long long rupees = paiseTotal / 100;
  const long long paise = paiseTotal % 100;
  QString words = international ? internationalWords(rupees) : rupeeWords(rupees);
  // Reached by amounts under one rupee: 0.50 reads "Zero Rupees and Fifty Paise Only".
  if (words.isEmpty()) words = QStringLiteral("Zero");
  QString result = words + " Rupees";
  if (paise > 0) result += " and " + convertLessThanOneThousand(paise) + " Paise";
  return result + " Only";
}

namespace {

PdfInvoiceService::Sources databaseSources() {
  PdfInvoiceService::Sources s;
  // The database is looked up inside the call and not captured, so building the sources does not
  // touch it yet.
  s.setting = [](const QString& key) { return DBHelper::instance().getSetting(key); };
  // The store has no party reads of its own yet; these are the two single reads the
  // documents need, by id across all companies and by company ordered by name.
  s.partyById = [](qint64 id) -> std::optional<Party> {
    const RowMap row = DBHelper::instance().database().queryOne("SELECT * FROM parties WHERE id = ? LIMIT 1", {id});
    // An id without a row is a normal result and leaves the caller to try other ways, not an
    // error.
    if (row.is_null() || row.empty()) return std::nullopt;
    return Party::fromMap(row);
  };
  s.allParties = [] {
    DBHelper& db = DBHelper::instance();
    // Read again on each call, so the list follows a change of the active company.
    const long long business = db.getActiveBusinessId();
    std::vector<Party> parties;
    for (const RowMap& row : db.database().query("SELECT * FROM parties WHERE business_id = ? ORDER BY name ASC", {business})) {
      parties.push_back(Party::fromMap(row));
    }
    return parties;
  };
  return s;
}

// Created on first use, which avoids depending on start-up order. Everything in this file reads
// through this one object, so replacing it changes the source of settings and parties for all
// later documents until it is replaced again.
PdfInvoiceService::Sources& sources() {
  static PdfInvoiceService::Sources current = databaseSources();
  return current;
}

// A missing reader, an exception and an unset key look the same to the caller: no value. Each
// caller therefore applies its own default, and a failing store yields a document with default
// choices.
std::optional<QString> readSetting(const QString& key) {
  try {
    return sources().setting ? sources().setting(key) : std::nullopt;
  } catch (const std::exception& e) {
    debugLog("PdfInvoiceService setting read failed: ", e);
    return std::nullopt;
  }
}

// Print details of one company: its own copy of a key ("<key>_<id>") first; the plain key
// belongs to the active company and so applies only to it, never to another company's
// document.
class CompanySettings {
 public:
  explicit CompanySettings(const Business& business) : id_(business.id) {
    if (id_) {
      const std::optional<QString> active = readSetting("active_business_id");
      bool ok = false;
      const qint64 activeId = active ? active->toLongLong(&ok) : 0;
      // A company counts as active when its id matches, but also when no active id is stored or
      // the stored text is not a number, so the plain keys still apply then.
      isActive_ = !active || !ok || activeId == *id_;
    }
  }
  std::optional<QString> get(const QString& key) const {
    // For company 3 the key "print_phone" is first looked up as "print_phone_3". If that is unset
    // and another company is active, the result is no value, so the caller's default applies. An
    // own value that is empty text still counts as set. A business without an id goes straight to
    // the plain key.
    if (id_) {
      if (auto own = readSetting(key + "_" + QString::number(*id_))) return own;
      if (!isActive_) return std::nullopt;
    }
    return readSetting(key);
  }

 private:
  std::optional<qint64> id_;
  bool isActive_ = true;
};

struct PrintPage {
  QString paperSize = QStringLiteral("A4");
  bool landscape = false;
};

// Names are compared exactly after trimming, and anything but A5 or Letter falls back to A4, so an
// unknown stored value cannot produce an unknown sheet.
PrintPage printPage(const std::optional<QString>& paper, const std::optional<QString>& orientation) {
  PrintPage page;
  const QString name = paper.value_or(QString()).trimmed();
  if (name == QLatin1String("A5") || name == QLatin1String("Letter")) page.paperSize = name;
  page.landscape = orientation.value_or(QString()).trimmed() == QLatin1String("Landscape");
  return page;
}

// An unset or unknown size name means normal size.
double textScale(const QString& name, std::initializer_list<std::pair<const char*, double>> sizes) {
  for (const auto& [label, scale] : sizes) {
    if (name == QLatin1String(label)) return scale;
  }
  return 1.0;
}

// A type of its own lets prepare catch picture problems alone, while other exceptions still reach
// its caller.
struct DecodeFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

QImage decodeImage(const QString& base64) {
  // The strict option refuses stray characters instead of skipping them, so a line break inside
  // the text or a "data:" prefix counts as a failure. Only space around the text is removed.
  const auto decoded = QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) throw DecodeFailure("image text is not Base64");
  QImage img = QImage::fromData(*decoded);
  if (img.isNull()) throw DecodeFailure("image bytes are not a picture");
  return img;
}

std::optional<QImage> productLogo() {
  // The picture is loaded once and then shared, with the lock covering both the check and the
  // load. A failed load is not remembered, so the next document tries again.
  static QMutex mutex;
  static std::optional<QImage> kept;
  QMutexLocker lock(&mutex);
  if (kept) return kept;
  // The one logo the product ships.
  QImage img(QStringLiteral(":/assets/images/zelkbooks_official_logo.png"));
  if (img.isNull()) return std::nullopt;
  kept = img;
  return kept;
}

bool blank(const std::optional<QString>& s) { return !s || s->trimmed().isEmpty(); }

QString titleFor(const Invoice& invoice) {
  switch (invoice.type) {
    case InvoiceType::expense: return "EXPENSE VOUCHER";
    case InvoiceType::paymentIn: return "PAYMENT RECEIPT";
    case InvoiceType::paymentOut: return "PAYMENT VOUCHER";
    case InvoiceType::purchase: return "PURCHASE BILL";
    case InvoiceType::purchaseReturn: return "DEBIT NOTE";
    case InvoiceType::saleReturn: return "CREDIT NOTE";
    case InvoiceType::estimate: return "ESTIMATE / QUOTATION";
    case InvoiceType::proforma: return "PROFORMA INVOICE";
    case InvoiceType::deliveryChallan: return "DELIVERY CHALLAN";
    case InvoiceType::purchaseOrder: return "PURCHASE ORDER";
    case InvoiceType::saleOrder: return "SALE ORDER";
    case InvoiceType::sale:
    case InvoiceType::jobWork: break;
  }
  // Sales and job work are named by the tax settings. GST counts as on unless the setting is
  // "false", and the composite scheme as off unless it is "true", so with neither set the title is
  // "TAX INVOICE".
  const bool gstOn = readSetting("enable_gst").value_or("") != "false";
  const bool composite = readSetting("composite_scheme").value_or("") == "true";
  return gstOn && !composite ? "TAX INVOICE" : "BILL OF SUPPLY";
}

// Fills the two addresses in order of trust: the invoice's own, then the party by id, then a party
// found by name. The list of parties is read only if something is still blank after the id lookup.
// A failure is logged, and addresses found before it stay.
void resolveAddresses(const Invoice& invoice, PreparedInvoiceDocument& doc) {
  doc.billToAddress = invoice.billingAddress;
  doc.shipToAddress = invoice.shippingAddress;
  if (!blank(doc.billToAddress) && !blank(doc.shipToAddress)) return;
  try {
    if (invoice.partyId && sources().partyById) {
      if (auto party = sources().partyById(*invoice.partyId)) {
        if (blank(doc.billToAddress)) doc.billToAddress = party->address;
        // The party's main address stands in when it has no shipping address.
        if (blank(doc.shipToAddress)) doc.shipToAddress = party->shippingAddress ? party->shippingAddress : party->address;
      }
    }
    if ((blank(doc.billToAddress) || blank(doc.shipToAddress)) && sources().allParties) {
      // Names are compared trimmed and in lower case, so "Ravi Stores " matches "ravi stores". The
      // search stops at the first match, which with the default sources is the first by name.
      const QString wanted = invoice.partyName.trimmed().toLower();
      for (const Party& party : sources().allParties()) {
        if (party.name.trimmed().toLower() != wanted) continue;
        if (!doc.billToAddress) doc.billToAddress = party.address;
        if (!doc.shipToAddress) doc.shipToAddress = party.shippingAddress ? party.shippingAddress : party.address;
        break;
      }
    }
  } catch (const std::exception& e) {
    debugLog("PdfInvoiceService party lookup failed: ", e);
  }
}

}  // namespace

void PdfInvoiceService::setSources(Sources s) { sources() = std::move(s); }
void PdfInvoiceService::resetSources() { sources() = databaseSources(); }

// The order of the tests decides. Narrow rolls come first, so a payment on 58mm paper gets the
// narrow layout; other payments go to the wide roll or the receipt page whatever GST theme is set.
// Unknown theme names end at GST Theme 2.
PdfInvoiceService::Layout PdfInvoiceService::layoutFor(InvoiceType type, const QString& theme) {
  const bool payment = type == InvoiceType::paymentIn || type == InvoiceType::paymentOut;
  const bool roll = theme.contains("Thermal") || theme.contains("Roll");
  // The width words count only together with a roll word: "Thermal 2-Inch (58mm)" qualifies on
  // both.
  if (roll && (theme.contains("58mm") || theme.contains("2-Inch"))) return Layout::thermalReceipt58;
  if (payment && roll) return Layout::thermalReceipt;
  if (payment) return Layout::paymentReceipt;
  if (theme == "GST Theme 4") return Layout::gstTheme4;
  if (theme == "GST Theme 3") return Layout::gstTheme3;
  if (theme == "GST Theme 1") return Layout::gstTheme1;
  if (theme.contains("Landscape")) return Layout::gstTheme2Landscape;
  if (roll) return Layout::thermalReceipt;
  return Layout::gstTheme2;
}

std::optional<QString> PdfInvoiceService::upiPaymentLink(const Business& business, const Invoice& invoice) {
  if (!business.upiId || business.upiId->isEmpty()) return std::nullopt;
  // A cancelled document is owed nothing.
  if (invoice.isCancelled) return std::nullopt;
  // A settled document asks for nothing more, so it carries no payment code at all.
  if (invoice.balanceDue <= 0.001) return std::nullopt;
  return zelk::upiPaymentUri(*business.upiId, business.name, invoice.balanceDue,
                       QStringLiteral("Bill ") + invoice.invoiceNumber);
}

// Does all reading and deciding before drawing, so the layouts receive finished values. The order
// matters in places: copies before their label, the invoice's terms before the company's, and both
// addresses before the shipping fallback at the end.
PreparedInvoiceDocument PdfInvoiceService::prepare(const Business& business, const Invoice& invoice,
                                                   const std::optional<QString>& documentTitle,
                                                   const std::optional<QString>& copy) {
  PreparedInvoiceDocument doc;
  doc.invoice = invoice;
  // Starts as the business itself, so the details are complete even if the replacements further
  // down are skipped.
  doc.printBusiness = business;

  // The branding choices use the plain keys, not the per-company lookup that the print details
  // below go through.
  doc.showBranding = readSetting("print_branding").value_or("") != "false";
  doc.brandingType = readSetting("print_branding_type").value_or("") == "custom" ? "custom" : "zelkbooks";
  doc.customBrandingTitle = readSetting("print_custom_branding_title").value_or("");
  doc.customBrandingSubtitle = readSetting("print_custom_branding_subtitle").value_or("");
  doc.customBrandingBadge = readSetting("print_custom_branding_badge").value_or("");

  doc.productLogo = productLogo();
  doc.upiPaymentLink = upiPaymentLink(business, invoice);
  // Works from the business as passed in, before printed details are hidden or replaced, so
  // switching off the printed GSTIN does not alter the place of supply.
  doc.supply = ReportEngine::placeOfSupply(business.gstin.value_or(QString()), business.state, invoice);

  const CompanySettings company(business);
  // The two readers differ in their default. With on, an unset key means yes and only "false"
  // turns it off; with ticked, an unset key means no and only "true" turns it on. Picking the
  // wrong one changes documents of users who have not set the key.
  const auto on = [&company](const char* key) { return company.get(QString::fromLatin1(key)).value_or("") != "false"; };
  const auto ticked = [&company](const char* key) { return company.get(QString::fromLatin1(key)).value_or("") == "true"; };
  const auto choice = [&company](const char* key) { return company.get(QString::fromLatin1(key)).value_or(QString()).trimmed(); };
  PrintChoices& choices = doc.print;
  const bool payment = invoice.type == InvoiceType::paymentIn || invoice.type == InvoiceType::paymentOut;
  if (on("print_original_duplicate") && !payment) {
    struct Copy {
      const char* name;  // as the editors' copy choice names it
      const char* key;
      bool byDefault;
      const char* textKey;
      const char* mark;
    };
    // The order here is the order in which the copies are printed, and the first one chosen also
    // becomes the label. The flag says which reader applies: the original is on until switched
    // off, the other two must be ticked.
    static const Copy copies[] = {
        {"Original", "print_copy_original", true, "print_copy_original_text", "ORIGINAL FOR RECIPIENT"},
        {"Duplicate", "print_copy_duplicate", false, "print_copy_duplicate_text", "DUPLICATE FOR TRANSPORTER"},
        {"Triplicate", "print_copy_triplicate", false, "print_copy_triplicate_text", "TRIPLICATE FOR SUPPLIER"},
    };
    // A company's own wording replaces the standard mark, and a blank one counts as none.
    const auto markOf = [&choice](const Copy& c) {
      const QString mark = choice(c.textKey);
      return mark.isEmpty() ? QString::fromLatin1(c.mark) : mark;
    };
    // A copy named by the caller wins over the ticked settings and is printed alone, so
    // "duplicate" gives one page set marked as the duplicate even when that copy is not ticked. An
    // empty or unknown name finds no match and falls back to the settings.
    const QString chosen = copy.value_or(QString()).trimmed();
    const auto picked = std::find_if(std::begin(copies), std::end(copies), [&chosen](const Copy& c) {
      return chosen.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0;
    });
    if (picked != std::end(copies)) {
      choices.copies.push_back(markOf(*picked));
    } else {
      for (const Copy& c : copies) {
        if (c.byDefault ? on(c.key) : ticked(c.key)) choices.copies.push_back(markOf(c));
      }
    }
    // With every copy unticked the original is still printed, marked as such.
    if (choices.copies.empty()) {
      const QString mark = choice("print_copy_original_text");
      choices.copies.push_back(mark.isEmpty() ? QStringLiteral("ORIGINAL FOR RECIPIENT") : mark);
    }
    // The list holds at least one entry at this point, so front is valid. Payments, and documents
    // with copy marking switched off, skip the block and keep an empty list.
    choices.copyLabel = choices.copies.front();
  }
  const PrintPage page = printPage(company.get(QStringLiteral("print_paper_size")), company.get(QStringLiteral("print_orientation")));
  choices.paperSize = page.paperSize;
  choices.landscape = page.landscape;
  // Text that is not a number reads as 0, and the clamp keeps the rest within range: "-5" becomes
  // 0 and "250" becomes 100.
  choices.extraTopMm = std::clamp(choice("print_extra_space_top").toInt(), 0, 100);
  choices.companyNameScale = textScale(choice("print_company_name_size"),
                                       {{"Small", 0.7}, {"Medium", 0.85}, {"Large", 1.0}, {"Extra Large", 1.25}});
  choices.textScale = textScale(choice("print_invoice_text_size"), {{"Small", 0.85}, {"Medium", 0.92}, {"Large", 1.0}});
  // The upper bound keeps a mistyped number from filling the document with pages of empty rows.
  choices.minimumRows = std::clamp(choice("print_min_rows_item_table").toInt(), 0, 200);
  choices.expandTable = ticked("print_expand_table_whole_page");
  choices.repeatHeader = on("print_repeat_header");
  choices.amountDecimals = on("print_amount_decimal");
  choices.amountGrouping = on("print_amount_grouping");
  // Receipts and vouchers for payments leave out the goods lines for received, delivered and
  // acknowledged, whatever the settings say.
  choices.receivedBy = on("print_received_by") && !payment;
  choices.deliveredBy = on("print_delivered_by") && !payment;
  choices.acknowledgement = ticked("print_acknowledgement") && !payment;
  // This is the balance the party record holds at the time of printing, not at the date of the
  // invoice. Without a party id or after a failed read it stays unset.
  if (ticked("print_current_balance_party") && invoice.partyId && sources().partyById) {
    try {
      if (auto party = sources().partyById(*invoice.partyId)) choices.partyBalance = party->currentBalance;
    } catch (const std::exception& e) {
      debugLog("PdfInvoiceService party balance read failed: ", e);
    }
  }
  choices.totalQuantity = on("print_total_qty");
  choices.taxDetails = on("print_tax_details");
  choices.receivedAmount = on("print_received_amount");
  choices.balanceAmount = on("print_balance_amount");
  choices.youSaved = on("print_you_saved");
  choices.paymentMode = on("print_payment_mode");
  choices.terms = on("print_terms");
  choices.description = on("print_description");
  choices.internationalWords =
      company.get(QStringLiteral("print_amount_in_words")).value_or(QString()) == QLatin1String("International");

  // Tells the handler below which picture failed. The logo is decoded first; if the signature
  // fails after it, the logo and any signature text already taken are kept.
  bool logoDone = false;
  try {
    const std::optional<QString> logo = company.get("company_logo_base64");
    if (company.get("print_company_logo").value_or("") != "false" && logo && !logo->isEmpty()) {
      doc.companyLogo = decodeImage(*logo);
    }
    logoDone = true;
    const std::optional<QString> signature = company.get("signature_image_base64");
    const bool printSignature = company.get("print_signature").value_or("") != "false";
    const std::optional<QString> designation = company.get("print_signature_text");
    // A blank text leaves the document's default signature wording in place.
    if (designation && !designation->trimmed().isEmpty()) doc.signatureText = *designation;
    if (printSignature && signature && !signature->isEmpty()) doc.signatureImage = decodeImage(*signature);

    // Chooses one printed detail: switched off gives an empty text, no replacement or a blank one
    // gives the business's own value, and anything else gives the replacement, trimmed. With own
    // phone "98" and replacement " 99 " the result is "99".
    auto printed = [&](const char* switchKey, const char* textKey, const QString& own) {
      if (company.get(switchKey).value_or("") == "false") return QString();
      const std::optional<QString> replacement = company.get(textKey);
      if (!replacement) return own;
      const QString trimmed = replacement->trimmed();
      return trimmed.isEmpty() ? own : trimmed;
    };
    Business::Changes changes;
    changes.name = printed("print_company_name", "print_company_name_text", business.name);
    changes.address = printed("print_address", "print_address_text", business.address.value_or(QString()));
    changes.phone = printed("print_phone", "print_phone_text", business.phone);
    changes.gstin = printed("print_gstin", "print_gstin_text", business.gstin.value_or(QString()));
    changes.email = printed("print_email", "print_email_text", business.email.value_or(QString()));
    // Comes after both pictures, so a picture that fails skips these changes and the business
    // prints with its own details.
    doc.printBusiness = business.copyWith(changes);
  } catch (const DecodeFailure& e) {
    debugLog("PdfInvoiceService print images: ", e);
    // What was prepared before the failure stays; a failing logo takes the signature with it.
    if (!logoDone) {
      // Sets the signature back to its plain state, since nothing about it was read yet when the
      // logo failed.
      doc.signatureImage.reset();
      doc.signatureText = QStringLiteral("Authorized Signatory");
    }
    doc.printBusiness = business;
  }

  // The document's own terms print in the company's place, so no document prints two.
  const QString ownTerms = billing::splitReadableNotes(invoice.notes.value_or(QString())).terms;
  doc.terms = ownTerms.isEmpty() ? business.terms : ownTerms;

  // A title from the caller replaces the one derived from the type, and the cancelled mark is
  // added to either, so it cannot be lost by passing a title.
  QString title = documentTitle ? *documentTitle : titleFor(invoice);
  if (invoice.isCancelled) title += " (CANCELLED)";
  doc.documentTitle = title;

  resolveAddresses(invoice, doc);
  // Runs last because the bill-to address may have been found only in the lookup just before.
  if (blank(doc.shipToAddress)) doc.shipToAddress = doc.billToAddress;
  return doc;
}

// The choice of layout and the content are independent: theme picks the drawing function, while
// prepare does not see it. Standard GST Theme 2 leaves the switch and is drawn by the last line.
QByteArray PdfInvoiceService::generateTaxInvoicePdf(const Business& business, const Invoice& invoice, const QString& theme,
                                                    const std::optional<QString>& documentTitle,
                                                    const std::optional<QString>& copy) {
  const PreparedInvoiceDocument doc = prepare(business, invoice, documentTitle, copy);
  switch (layoutFor(invoice.type, theme)) {
    case Layout::thermalReceipt: return invoice_layouts::generateThermalReceiptPdf(doc);
    case Layout::thermalReceipt58: return invoice_layouts::generateThermal58ReceiptPdf(doc);
    case Layout::paymentReceipt: return invoice_layouts::generatePaymentReceiptOrVoucherPdf(doc);
    case Layout::gstTheme2Landscape: return invoice_layouts::generateLandscapeTheme2Pdf(doc);
    case Layout::gstTheme1: return invoice_layouts::generateGstTheme1Pdf(doc);
    case Layout::gstTheme3: return invoice_layouts::generateGstTheme3Pdf(doc);
    case Layout::gstTheme4: return invoice_layouts::generateGstTheme4Pdf(doc);
    case Layout::gstTheme2: break;
  }
  return invoice_layouts::generateGstTheme2Pdf(doc);
}

QByteArray PdfInvoiceService::generateDeliveryChallanPdf(const Business& business, const Invoice& invoice) {
  // Goes through the general path with the title fixed, so the challan follows the same settings
  // and still gets the cancelled mark.
  return generateTaxInvoicePdf(business, invoice, kDefaultTheme, QStringLiteral("Delivery Challan"));
}

QString PdfInvoiceService::printJobName(const Invoice& invoice) {
  return printJobName(QStringLiteral("Invoice_"), invoice.invoiceNumber);
}

// Number "INV/7" with the prefix "Invoice_" gives "Invoice_INV_7.pdf".
QString PdfInvoiceService::printJobName(const QString& prefix, const QString& number) {
  return prefix + cleanFileStem(number) + QStringLiteral(".pdf");
}

// Replaces one unit by one underscore, so the length is kept, but different texts can end up
// equal: "A/1" and "A 1" both become "A_1". The hyphen survives only on request.
QString PdfInvoiceService::cleanFileStem(const QString& text, bool keepHyphen) {
  QString cleaned = text;
  for (QChar& c : cleaned) {
    const char16_t u = c.unicode();
    const bool kept = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
                      (keepHyphen && u == '-');
    if (!kept) c = QLatin1Char('_');
  }
  return cleaned;
}

QString PdfInvoiceService::sharedFileName(const Invoice& invoice) {
  QString cleaned = invoice.invoiceNumber;
  // Milder than cleanFileStem: only characters that file systems refuse are replaced, so spaces,
  // hyphens and other scripts stay readable. "INV/24-25" becomes "INV_24-25.pdf".
  cleaned.replace(QRegularExpression(QStringLiteral(R"([/\\:?*"<>|])")), QStringLiteral("_"));
  return cleaned + QStringLiteral(".pdf");
}

zelk::PrintFormat PdfInvoiceService::printFormatFor(const QString& theme) {
  // Converts millimetres to points, 72 to the inch: a 58 mm roll is about 164.4 points wide.
  constexpr double mm = 72.0 / 25.4;
  if (layoutFor(InvoiceType::sale, theme) == Layout::thermalReceipt58) return {QStringLiteral("Roll 58mm"), QSizeF(58 * mm, 0), 5 * mm};
  if (theme.contains("Thermal")) return {QStringLiteral("Roll 80mm"), QSizeF(80 * mm, 0), 5 * mm};
  // The sheet the documents are laid out on, as the print settings name it.
  const PrintPage page = printPage(readSetting(QStringLiteral("print_paper_size")), readSetting(QStringLiteral("print_orientation")));
  // Either the theme or the print setting can turn the sheet; the name and the size both follow
  // this one result.
  const bool sideways = theme.contains("Landscape") || page.landscape;
  const QSizeF sheet = zelk::pdf::PageSetup::sheet(page.paperSize, sideways, 0).size;
  return {page.paperSize + (sideways ? QStringLiteral(" Landscape") : QString()), sheet, 20 * mm};
}

const std::vector<PdfInvoiceService::PreviewTheme>& PdfInvoiceService::previewThemes() {
  // The first text is the id that layoutFor understands and the second is the label to show. An id
  // changed here must still lead layoutFor to the same layout.
  static const std::vector<PreviewTheme> themes{
      {"GST Theme 2", "GST Theme 2 (Standard)"},         {"GST Theme 1", "GST Theme 1 (Modern Blue)"},
      {"GST Theme 3", "GST Theme 3 (Clean / Tally)"},    {"GST Theme 4", "GST Theme 4 (Detailed GST)"},
      {"Thermal Receipt", "Thermal Receipt (POS 3-Inch)"}, {"Thermal 2-Inch (58mm)", "Thermal Receipt (POS 2-Inch)"},
      {"GST Theme 2 (Landscape)", "GST Theme 2 (Landscape)"},
  };
  return themes;
}

// Returns an id from the list above, so the preview's choice has something to select. Unknown
// names open the default theme.
QString PdfInvoiceService::previewThemeFor(const QString& theme) {
  for (const PreviewTheme& t : previewThemes()) {
    if (t.id == theme) return t.id;
  }
  // The print settings name the same layouts in their own words; each opens the layout it
  // prints with.
  if (theme == "Landscape Theme 2") return QStringLiteral("GST Theme 2 (Landscape)");
  if (theme == "Thermal 3-Inch (80mm)" || theme == "Thermal Roll") {
    return QStringLiteral("Thermal Receipt");
  }
  return QString::fromLatin1(kDefaultTheme);
}

void PdfInvoiceService::printInvoice(const Business& business, const Invoice& invoice, const QString& theme,
                                     const std::optional<QString>& copy) {
  // The document is built before the printer is looked for, so a failure in building it is
  // reported first.
  const QByteArray pdf = generateTaxInvoicePdf(business, invoice, theme, std::nullopt, copy);
  auto* printing = zelk::platformRegistry().get<zelk::PrintingPlugin>(zelk::channels::kPrinting);
  if (!printing) throw std::runtime_error("printing is not available");
  // A cancelled dialog is the user's choice, not a failure to report.
  zelk::throwIfFailed(printing->printPdf(pdf, printJobName(invoice), printFormatFor(theme)));
}

private_share_folder::Shared PdfInvoiceService::shareInvoice(const Business& business, const Invoice& invoice,
                                                             const QString& theme) {
  // Draws the document afresh; sharePdf takes bytes already at hand, so a caller holding the PDF
  // need not build it twice.
  return sharePdf(invoice, generateTaxInvoicePdf(business, invoice, theme));
}

private_share_folder::Shared PdfInvoiceService::sharePdf(const Invoice& invoice, const QByteArray& pdf) {
  // The desktop shares files, not bytes: the document goes to the run's private folder first.
  return private_share_folder::shareFile(sharedFileName(invoice), pdf, shareText(invoice));
}

QString PdfInvoiceService::shareText(const Invoice& invoice) {
  // The document's own kind: a receipt or a bill is no invoice.
  const auto word = [&invoice]() -> QString {
    switch (invoice.type) {
      case InvoiceType::sale:
      case InvoiceType::jobWork: return QStringLiteral("Invoice");
      case InvoiceType::paymentIn: return QStringLiteral("Payment Receipt");
      case InvoiceType::paymentOut: return QStringLiteral("Payment Voucher");
      case InvoiceType::expense: return QStringLiteral("Expense Voucher");
      case InvoiceType::purchase: return QStringLiteral("Purchase Bill");
      case InvoiceType::purchaseReturn: return QStringLiteral("Debit Note");
      case InvoiceType::saleReturn: return QStringLiteral("Credit Note");
      case InvoiceType::estimate: return QStringLiteral("Estimate");
      case InvoiceType::proforma: return QStringLiteral("Proforma Invoice");
      case InvoiceType::deliveryChallan: return QStringLiteral("Delivery Challan");
      case InvoiceType::purchaseOrder: return QStringLiteral("Purchase Order");
      case InvoiceType::saleOrder: return QStringLiteral("Sale Order");
    }
    return QStringLiteral("Invoice");
  };
  return word() + QStringLiteral(" #") + invoice.invoiceNumber;
}

QString PdfInvoiceService::shareMessage(const Invoice& invoice, const private_share_folder::Shared& shared) {
  // Puts the same text as the share itself into the message, in quotes, for example: The text
  // "Payment Receipt #12".
  return shared.message(QStringLiteral("The text \"") + shareText(invoice) + '"');
}

QString PdfInvoiceService::downloadInvoice(const Business& business, const Invoice& invoice, const QString& theme) {
  return downloadPdf(invoice, generateTaxInvoicePdf(business, invoice, theme));
}

QString PdfInvoiceService::downloadPdf(const Invoice& invoice, const QByteArray& pdf) {
  // Uses the print job's name, so downloaded receipts and bills also start with "Invoice_".
  return zelk::FileDownloadService::downloadPdf(pdf, printJobName(invoice));
}
