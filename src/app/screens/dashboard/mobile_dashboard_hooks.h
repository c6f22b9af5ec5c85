#pragma once

#include "models/party.h"
#include "screens/parties/party_document_actions.h"
#include "services/report_date_filter.h"

#include <functional>
#include <optional>

class QWidget;

namespace zelk {

// What the narrow dashboard opens besides the wide one's hooks; the shell fills these in,
// tests record them. Empty openers open nothing; the document pieces default to the shared
// services as on the party pages.
struct MobileDashboardHooks {
  // The editors, the print preview, the PDF share, the click-to-chat link and the questions.
  PartyDocumentHooks documents;
  // The period picker; the date filter dialog when empty. None: dismissed.
  std::function<std::optional<ReportDateFilter>(QWidget* context, const ReportDateFilter& current)> choosePeriod;
  std::function<void(const Party& party)> openPartyDetail;
  std::function<void()> openParties;
  // The party import and export of the shell's utilities: "import_parties_excel",
  // "export_parties_excel".
  std::function<void(const QString& key)> runUtility;
  // The party settings page (groups, payment reminders).
  std::function<void()> openPartySettings;
  // The party editor for a new customer; the shared dialog when empty.
  std::function<void()> addParty;
  std::function<void()> openInsights;
  // The companion staff app's store page, through the shell's one opener.
  std::function<void()> openCompanionApp;
};

}  // namespace zelk
