#pragma once

#include "models/business.h"
#include "services/private_share_folder.h"
#include "services/report_engine.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace zelk {

// Hands a GST return to the business's accountant: a chat summary of the return, a
// click-to-chat link to the accountant's number and the return's workbook through the
// desktop's share hand-over (`CaShareSheet` asks for the number and calls it). Static; keeps
// nothing between calls.
class GstCaShareService {
 public:
  GstCaShareService() = delete;

  // The summaries for a chat application (asterisks are its bold marks), each line ending in
  // a line break. Without a company the GSTR-1 summary names the report's legal name and GSTIN,
  // the GSTR-3B summary "My Business" and "-".
  static QString formatGstr1Summary(const std::optional<Business>& business, const Gstr1DetailedReport& report);
  static QString formatGstr3BSummary(const std::optional<Business>& business, const QString& period,
                                     const Gstr3BReportData& data);

  // Writes the workbook into the run's private folder (a new owner-only file), puts `text` on
  // the clipboard and shows the file once in its folder. Throws when the file cannot be written.
  static private_share_folder::Shared shareGstrReportFileAndText(const QByteArray& workbook, const QString& fileName,
                                                                 const QString& text);

  // Opens the click-to-chat link to `phone` with `text` filled in (ten digits get "91").
  // False when it could not be handed on.
  static bool openWhatsAppChat(const QString& text, const QString& phone);

  // "₹23,45,678.50".
  static QString cur(double amount);
};

}  // namespace zelk
