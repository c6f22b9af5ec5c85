#pragma once

#include "models/cheque.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace zelk {

// "Pending", "Deposited", "Cleared", "Bounced", "Cancelled".
QString chequeStatusLabel(ChequeStatus status);

// The register's tabs, in order.
enum class ChequeTab { all, pending, cleared, bouncedOrCancelled };
inline constexpr const char* kChequeTabTitles[] = {"All Cheques", "Pending / Open", "Cleared", "Bounced / Cancelled"};
// A deposited cheque is listed only under "All Cheques".
bool chequeTabAccepts(ChequeTab tab, ChequeStatus status);

struct ChequeRow {
  qint64 id = -1;
  QString number;
  ChequeType type = ChequeType::received;
  QString partyName, bankName;
  double amount = 0;
  QString issueDate;
  QString dueDate;  // empty when none
  ChequeStatus status = ChequeStatus::pending;

  bool operator==(const ChequeRow&) const = default;
};

std::vector<ChequeRow> chequeRows(const std::vector<Cheque>& cheques);
// "<issue> / <due>", "-" for a missing due date.
QString chequeDatesText(const ChequeRow& row);
// "Date: <issue>", then " | Due: <due>" when there is one.
QString chequeCardDateText(const ChequeRow& row);

// What the add dialog collects, as typed.
struct ChequeEntry {
  bool issued = false;
  QString number, partyName, bankName, amount;
};
// The cheque to store, or none when the number or party is blank or the amount is not above 0.
std::optional<Cheque> chequeFromEntry(const ChequeEntry& entry, const QDateTime& now);

}  // namespace zelk
