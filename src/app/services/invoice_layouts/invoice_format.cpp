#include "services/invoice_layouts/invoice_document.h"
#include "services/pdf_invoice_service.h"
#include "utils/money_format.h"

#include <QRegularExpression>

#include <cmath>

using namespace zelk::pdf;

namespace invoice_layouts {

namespace {

// The books' one rounding rule, so a printed amount never differs from the screen's.
QString fixed(double value, int decimals) { return fixedDecimals(value, decimals); }

QString trimmedDecimals(double value, int minDecimals) {
  QString s = fixed(value, 3);
  while (s.contains('.') && s.endsWith('0')) s.chop(1);
  if (s.endsWith('.')) s.chop(1);
  if (minDecimals > 0 && !s.contains('.')) s += ".0";
  if (s == "-0" || s == "-0.0") s.remove(0, 1);
  return s;
}

}  // namespace

QString amount2(double value) {
  QString s = fixed(value, 2);
  return s == "-0.00" ? QStringLiteral("0.00") : s;
}

QString amount1(double value) {
  QString s = fixed(value, 1);
  return s == "-0.0" ? QStringLiteral("0.0") : s;
}
QString whole(double value) {
  QString s = fixed(value, 0);
  return s == "-0" ? QStringLiteral("0") : s;
}
QString defaultTermsText() {
  return QStringLiteral("1. Goods once sold will not be returned.\n2. Subject to local jurisdiction.");
}

NodePtr gst4SummaryRow(const QString& label, const QString& value, bool isBold, const QColor& color, double fontSize) {
  TextStyle s;
  s.size = fontSize;
  s.bold = isBold;
  return row({flexed(text(label, s), 1), text(value, s.withColor(color))}, RowStyle{6, MainAlign::Start, CrossAlign::Center});
}

PaymentNotes parsePaymentNotes(const std::optional<QString>& notes) {
  PaymentNotes out;
  if (!notes || notes->trimmed().isEmpty()) return out;
  std::optional<QString> settledText;
  for (const QString& raw : notes->split(QStringLiteral(" | "))) {
    const QString piece = raw.trimmed();
    if (piece.startsWith("Bank:")) out.bank = piece.mid(5).trimmed();
    else if (piece.startsWith("Ref:")) out.reference = piece.mid(4).trimmed();
    else if (piece.startsWith("Settled Invoices:")) settledText = piece.mid(17).trimmed();
    else if (piece.startsWith("Settled Bills:")) settledText = piece.mid(14).trimmed();
    else if (!piece.isEmpty()) out.remarks << piece;
  }
  if (settledText && !settledText->isEmpty()) {
    static const QRegularExpression entryPattern(QStringLiteral("^(.+?)\\s*\\((.+?)\\)$"));
    for (const QString& entry : settledText->split(QRegularExpression(QStringLiteral(",\\s*")))) {
      const QString trimmed = entry.trimmed();
      const auto m = entryPattern.match(trimmed);
      if (m.hasMatch()) out.settled.push_back({m.captured(1), m.captured(2)});
      else out.settled.push_back({trimmed, QString()});
    }
  }
  return out;
}

QString inr(double value) { return QStringLiteral("INR ") + amount2(value); }

zelk::pdf::TextStyle sized(double size, bool bold, Qt::Alignment align) {
  zelk::pdf::TextStyle s;
  s.size = size;
  s.bold = bold;
  s.align = align;
  return s;
}

QString rupees(double value) { return QStringLiteral("Rs. ") + amount2(value); }

QString amountInWords(const PreparedInvoiceDocument& doc) {
  return PdfInvoiceService::numberToWords(doc.invoice.grandTotal, doc.print.internationalWords);
}
QString quantity(double value) { return trimmedDecimals(value, 0); }
QString rate(double value) { return trimmedDecimals(value, 1); }
bool hasText(const std::optional<QString>& text) { return text && !text->trimmed().isEmpty(); }

NodePtr buildZelkBooksFooterAd(const QString& brandingType, const QString& businessName,
                               const QString& customBrandingBadge, const std::optional<QImage>& companyLogo,
                               const QString& customBrandingSubtitle, const QString& customBrandingTitle,
                               const std::optional<QImage>& productLogo, bool isThermal) {
  const bool custom = brandingType == "custom";
  const std::optional<QImage>& logo = custom && companyLogo ? companyLogo : productLogo;
  const QString ownTitle =
      QStringLiteral("Powered by ") + (businessName.isEmpty() ? QStringLiteral("Our Business") : businessName);
  const QColor navy("#1E293B");
  const QColor grey("#64748B");
  TextStyle base;
  base.size = isThermal ? 7 : 8;

  if (isThermal) {
    std::vector<NodePtr> items{rule(0.6, grey, true)};
    ColumnStyle centred{2, CrossAlign::Center, false};
    if (logo && !logo->isNull()) items.push_back(image(*logo, 40, 12, ImageFit::Contain));
    const QString line1 = custom ? (customBrandingTitle.isEmpty() ? ownTitle : customBrandingTitle)
                                 : QStringLiteral("Powered by ") + kMakerName;
    const QString line2 = custom ? (customBrandingSubtitle.isEmpty()
                                        ? QStringLiteral("Thank you for your business! Visit again.")
                                        : customBrandingSubtitle)
                                 : QStringLiteral("ZelkBooks GST Billing & Accounting Software");
    items.push_back(text(line1, base.withBold().withAlign(Qt::AlignHCenter)));
    items.push_back(text(line2, base.withSize(6).withColor(grey).withAlign(Qt::AlignHCenter)));
    // The rule spans the roll; the rest is centred under it.
    NodePtr centredPart = column(std::vector<NodePtr>(items.begin() + 1, items.end()), centred);
    return column({items.front(), centredPart}, ColumnStyle{3, CrossAlign::Stretch, false});
  }

  NodePtr line1;
  if (custom) {
    line1 = text(customBrandingTitle.isEmpty() ? ownTitle : customBrandingTitle, base.withBold().withColor(navy).oneLine());
  } else {
    line1 = row({text("Powered by ", base.withColor(grey)), text(kMakerName, base.withBold().withColor(navy))});
  }
  QString line2Text;
  if (custom) {
    line2Text = customBrandingSubtitle.isEmpty() ? QStringLiteral("Thank you for your business! Visit again.")
                                                 : customBrandingSubtitle;
  } else {
    line2Text = QStringLiteral("ZelkBooks Billing Software | ") + kMakerWebAddress;
  }
  QString badge = QStringLiteral("ZelkBooks");
  if (custom) {
    if (!customBrandingBadge.isEmpty()) badge = customBrandingBadge;
    else if (businessName.isEmpty()) badge = QStringLiteral("Verified");
    else badge = businessName.left(14);
  }
  std::vector<NodePtr> left;
  if (logo && !logo->isNull()) left.push_back(image(*logo, 14, 14, ImageFit::Contain));
  left.push_back(flexed(column({line1, text(line2Text, base.withSize(6.5).withColor(grey).oneLine())}), 1));
  NodePtr badgeBox = box(text(badge, base.withSize(7).withBold().withColor(Qt::white)),
                         BoxStyle{navy, navy, 0, 3, Insets::symmetric(6, 2)});
  NodePtr content = row({flexed(row(left, RowStyle{6, MainAlign::Start, CrossAlign::Center}), 1), badgeBox},
                        RowStyle{8, MainAlign::Start, CrossAlign::Center});
  return box(content, BoxStyle{QColor("#F8FAFC"), QColor("#E2E8F0"), 0.6, 5, Insets::symmetric(8, 5)});
}

}  // namespace invoice_layouts
