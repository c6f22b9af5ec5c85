/*
 * Finds documents that carry one number and turns the provider's in-memory state into notices.
 * Hashes of kind and number are kept in a sorted list plus a short unsorted tail;
 * findSharedNumbers merges the two and regroups the runs of equal hashes into sharedNumbers_.
 * buildLocalNotifications reads those groups, the stock and expiry analysis, party balances, due
 * counts and the backup setting, and hands a fresh list to notificationInbox_. A refresh does that
 * first, then asks the sync service for an announcement and replaces the inbox once more when the
 * answer is in. Documents renumbered since the last grouping therefore show only after
 * findSharedNumbers has run again.
 */
#include "providers/app_provider.h"

#include "services/sync_service.h"
#include "utils/counted_noun.h"
#include "utils/money_format.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <set>

namespace {

// Written by the automatic backup (AutoBackupScheduler::kFailureKey).
constexpr const char* kFailedBackupKey = "auto_backup_failure";

QString kindWord(InvoiceType type) {
  switch (type) {
    case InvoiceType::sale: return QStringLiteral("Sale");
    case InvoiceType::purchase: return QStringLiteral("Purchase");
    case InvoiceType::estimate: return QStringLiteral("Estimate");
    case InvoiceType::proforma: return QStringLiteral("Proforma invoice");
    case InvoiceType::paymentIn: return QStringLiteral("Payment-in");
    case InvoiceType::saleOrder: return QStringLiteral("Sale order");
    case InvoiceType::deliveryChallan: return QStringLiteral("Delivery challan");
    case InvoiceType::saleReturn: return QStringLiteral("Credit note");
    case InvoiceType::jobWork: return QStringLiteral("Job work");
    case InvoiceType::paymentOut: return QStringLiteral("Payment-out");
    case InvoiceType::purchaseOrder: return QStringLiteral("Purchase order");
    case InvoiceType::purchaseReturn: return QStringLiteral("Debit note");
    case InvoiceType::expense: return QStringLiteral("Expense");
  }
  // Reached only by a value outside the listed kinds. The switch has no default, so a compiler can
  // warn when a new kind is added without a word here.
  return QStringLiteral("Document");
}

// A document number as numbers are compared: trimmed, in lower case.
QString foldedNumber(const QString& number) { return number.trimmed().toLower(); }

// A hash of the kind and the folded number; none for a number that folds to nothing. Numbers
// are nearly always ASCII and are folded as they are read, without making a text.
std::optional<std::uint64_t> numberHash(InvoiceType type, const QString& number) {
  // Works on the characters in place, trimming by moving the two ends inwards. Both branches below
  // feed the same trimmed, lower-case units to the hash, so numbers with equal folded texts always
  // hash alike, which the grouping relies on.
  const QChar* begin = number.constData();
  const QChar* end = begin + number.size();
  while (begin < end && begin->isSpace()) ++begin;
  while (end > begin && (end - 1)->isSpace()) --end;
  if (begin == end) return std::nullopt;
  // The kind goes into the starting value, so sale 12 and purchase 12 start from different states
  // and do not count as one number.
  std::uint64_t hash = 1469598103934665603ULL ^ static_cast<std::uint64_t>(type);
  const auto add = [&hash](char16_t unit) { hash = (hash ^ unit) * 1099511628211ULL; };
  bool ascii = true;
  for (const QChar* at = begin; at < end && ascii; ++at) ascii = at->unicode() < 0x80;
  if (ascii) {
    for (const QChar* at = begin; at < end; ++at) {
      const char16_t unit = at->unicode();
      // Lower-cases A to Z by adding 32, so 'A' (65) becomes 'a' (97). This has to agree with
      // foldedNumber for ASCII, or "INV-1" and "inv-1" would land in different runs.
      add(unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit);
    }
  } else {
    const QString folded = foldedNumber(number);
    if (folded.isEmpty()) return std::nullopt;
    for (const QChar unit : folded) add(unit.unicode());
  }
  return hash;
}

}  // namespace

// The grouping needs equal hashes side by side, so the recent entries are merged into the sorted
// list first. Afterwards recent is empty and sharedNumbers_ and sharedNumberIds_ are rebuilt from
// nothing.
void AppProvider::findSharedNumbers() {
  orderNumberHashes(numberHashes_);
  groupSharedNumbers(
      numberHashes_.ordered, [this](qint64 id) -> const Invoice* { return documentWithId(id); }, sharedNumbers_,
      sharedNumberIds_);
}

// Gives no entry for a document without an id or with a blank number, so unnumbered documents are
// never reported as sharing one.
std::optional<AppProvider::NumberHash> AppProvider::numberHashOf(const Invoice& document) {
  if (!document.id) return std::nullopt;
  const std::optional<std::uint64_t> hash = numberHash(document.type, document.invoiceNumber);
  if (!hash) return std::nullopt;
  return NumberHash{*hash, *document.id};
}

// Builds the whole list in one pass and one sort. The reserve is an upper bound, since unsaved and
// unnumbered documents are left out; recent starts empty.
AppProvider::NumberHashes AppProvider::hashNumbersOf(const DocumentView& documents) {
  NumberHashes hashes;
  hashes.ordered.reserve(documents.size());
  for (const Invoice& document : documents) {
    if (const auto entry = numberHashOf(document)) hashes.ordered.push_back(*entry);
  }
  std::sort(hashes.ordered.begin(), hashes.ordered.end());
  return hashes;
}

// Takes the entries of changed documents as they were (gone) and as they are now (added), and
// returns whether a coming entry has a hash that another entry also holds. True may still be a
// mere hash collision, which groupSharedNumbers settles by text. Only coming entries are looked
// at, so a group that a leaving entry breaks up is not reported by the result.
bool AppProvider::updateNumberHashes(NumberHashes& hashes, std::vector<NumberHash> gone, std::vector<NumberHash> added) {
  std::sort(gone.begin(), gone.end());
  std::sort(added.begin(), added.end());
  // An edit that keeps its number leaves its entry where it is.
  std::vector<NumberHash> leaving, coming;
  // Both inputs must be sorted for this. With gone {A of 3, B of 4} and added {A of 3, C of 4},
  // leaving is {B of 4} and coming is {C of 4}.
  std::set_difference(gone.begin(), gone.end(), added.begin(), added.end(), std::back_inserter(leaving));
  std::set_difference(added.begin(), added.end(), gone.begin(), gone.end(), std::back_inserter(coming));
  std::vector<NumberHash>& ordered = hashes.ordered;
  std::vector<NumberHash>& recent = hashes.recent;
  // A save touches a few documents: each is found on its own. A merge of thousands walks the
  // lists once instead.
  constexpr std::size_t kFewDocuments = 64;
  if (leaving.size() <= kFewDocuments) {
    for (const NumberHash& entry : leaving) {
      // The tail has no order, so it is searched from end to end, and the hole is filled with its
      // last entry instead of shifting the rest.
      if (const auto at = std::find(recent.begin(), recent.end(), entry); at != recent.end()) {
        *at = recent.back();
        recent.pop_back();
        continue;
      }
      // An erase keeps the remaining entries sorted. An entry found in neither list is passed
      // over.
      const auto at = std::lower_bound(ordered.begin(), ordered.end(), entry);
      if (at != ordered.end() && *at == entry) ordered.erase(at);
    }
  } else {
    // The binary search works because set_difference writes its output in sorted order. remove_if
    // keeps the order of what stays, so ordered needs no new sort.
    const auto isLeaving = [&](const NumberHash& entry) {
      return std::binary_search(leaving.begin(), leaving.end(), entry);
    };
    ordered.erase(std::remove_if(ordered.begin(), ordered.end(), isLeaving), ordered.end());
    recent.erase(std::remove_if(recent.begin(), recent.end(), isLeaving), recent.end());
  }
  recent.insert(recent.end(), coming.begin(), coming.end());
  // Ordered in with the rest once there are enough to be worth a walk of them all.
  constexpr std::size_t kMostRecent = 256;
  // 256 recent entries are left as they are; the 257th causes the merge. It has to happen before
  // the count below or after it, not between the two searches, or an entry could be counted twice
  // or missed.
  if (recent.size() > kMostRecent) orderNumberHashes(hashes);
  bool heldTwice = false;
  for (const NumberHash& entry : coming) {
    // Compares the hash alone, so the range covers every id with that hash; this needs the
    // entries' own order to go by hash first. The coming entry is already in one of the lists and
    // counts as one, so a total of 2 means some other entry has the same hash.
    const auto same = std::equal_range(ordered.begin(), ordered.end(), entry,
                                       [](const NumberHash& a, const NumberHash& b) { return a.hash < b.hash; });
    const auto alsoRecent = std::count_if(recent.begin(), recent.end(),
                                          [&entry](const NumberHash& other) { return other.hash == entry.hash; });
    heldTwice = heldTwice || (same.second - same.first) + alsoRecent >= 2;
  }
  return heldTwice;
}

// Sorts only the tail and merges it in: with 10,000 ordered and 257 recent entries, just the 257
// are sorted. The border is kept as an index because the insert may move the vector's storage and
// end its iterators.
void AppProvider::orderNumberHashes(NumberHashes& hashes) {
  if (hashes.recent.empty()) return;
  std::sort(hashes.recent.begin(), hashes.recent.end());
  const auto middle = static_cast<std::ptrdiff_t>(hashes.ordered.size());
  hashes.ordered.insert(hashes.ordered.end(), hashes.recent.begin(), hashes.recent.end());
  std::inplace_merge(hashes.ordered.begin(), hashes.ordered.begin() + middle, hashes.ordered.end());
  hashes.recent.clear();
}

// Expects hashes sorted, so that equal ones are neighbours. It walks the runs of equal hashes,
// looks up documents only for runs of two or more, and splits each run by kind and folded number.
// Ids 4, 9 and 12 with one hash, where 12 merely collides, give the single group {4, 9}. Both
// outputs are cleared first, so nothing of an earlier call remains.
void AppProvider::groupSharedNumbers(const std::vector<NumberHash>& hashes,
                                     const std::function<const Invoice*(qint64)>& documentOf,
                                     std::vector<std::vector<qint64>>& groups, QSet<qint64>& ids) {
  groups.clear();
  ids.clear();
  // Equal hashes are told apart by the numbers themselves: a table keyed by the numbers'
  // texts would make a text per document (100,000 of them) to find the few that share one.
  for (std::size_t start = 0; start < hashes.size();) {
    std::size_t end = start + 1;
    while (end < hashes.size() && hashes[end].hash == hashes[start].hash) ++end;
    if (end - start >= 2) {
      std::vector<std::pair<QString, qint64>> run;
      for (std::size_t i = start; i < end; ++i) {
        const Invoice* document = documentOf(hashes[i].id);
        // An id whose document cannot be found is left out, which may bring the run below two and
        // so yield no group.
        if (!document) continue;
        // The line break sets the kind's digits apart from the number; without it kind 1 with
        // number "23" and kind 12 with number "3" would give the same key.
        run.emplace_back(QString::number(static_cast<int>(document->type)) + QLatin1Char('\n') +
                             foldedNumber(document->invoiceNumber),
                         hashes[i].id);
      }
      std::stable_sort(run.begin(), run.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (std::size_t first = 0; first < run.size();) {
        std::size_t last = first + 1;
        while (last < run.size() && run[last].first == run[first].first) ++last;
        if (last - first >= 2) {
          std::vector<qint64> group;
          for (std::size_t i = first; i < last; ++i) group.push_back(run[i].second);
          // Ids in ascending order make a group's first document the one with the lowest id, which
          // names the notice later. With the sort of the groups at the end, the same documents
          // give the same result every time.
          std::sort(group.begin(), group.end());
          for (qint64 id : group) ids.insert(id);
          groups.push_back(std::move(group));
        }
        first = last;
      }
    }
    start = end;
  }
  std::sort(groups.begin(), groups.end());
}

// Rebuilds the full list of local notices and replaces the inbox with it, so a notice whose cause
// is gone disappears by not being built. The ids of the summaries are fixed texts, so a summary
// keeps its id from one build to the next even when its counts change. It does not tell the
// listeners; the caller does.
void AppProvider::buildLocalNotifications() {
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock_.nowMs());
  std::vector<ZelkNotification> built;
  auto add = [&](const QString& id, const QString& title, const QString& message, ZelkNotificationType type,
                 const QString& page) { built.push_back({id, title, message, type, now, page, false}); };

  if (!lowStockItems_.empty()) {
    const qsizetype n = static_cast<qsizetype>(lowStockItems_.size());
    QStringList names;
    // Names at most two items. Five low items read "A, B +3 more", three read "A, B +1 more", and
    // with one or two there is no rest to count.
    for (qsizetype i = 0; i < std::min<qsizetype>(2, n); ++i) names << lowStockItems_[static_cast<size_t>(i)].name;
    QString message = QStringLiteral("Items like ") + names.join(QStringLiteral(", "));
    if (n >= 3) message += QStringLiteral(" +%1 more").arg(n - 2);
    message += QStringLiteral(" have reached low stock limits. Tap to review inventory.");
    add(QStringLiteral("low_stock_summary"),
        countedNoun(n, QStringLiteral("Item"), QStringLiteral("Items")) + QStringLiteral(" Running Low on Stock"),
        message, ZelkNotificationType::lowStock, QStringLiteral("items"));
  }

  // The kept analysis is read in place: a copy would copy every dead or expiring item.
  const InventoryAnalyticsSummary worked = inventoryAnalytics_ ? InventoryAnalyticsSummary() : analyzeInventory();
  // Refers to the kept analysis if there is one, otherwise to the one just worked out. worked must
  // stay a named local, as the reference may point at it to the end of the function.
  const InventoryAnalyticsSummary& analysis = inventoryAnalytics_ ? *inventoryAnalytics_ : worked;
  if (!analysis.deadStockItems.empty()) {
    add(QStringLiteral("dead_stock_summary"),
        QStringLiteral("💤 Dead Stock: ") + formatRupees(analysis.totalDeadStockBlockedCapital, u"₹") +
            QStringLiteral(" Blocked Capital"),
        countedNoun(static_cast<qint64>(analysis.deadStockItems.size()), QStringLiteral("item has"),
                    QStringLiteral("items have")) +
            QStringLiteral(" not sold in 45+ days. Tap to review clearance offers."),
        ZelkNotificationType::lowStock, QStringLiteral("items"));
  }

  const size_t expiring = analysis.expiringSoonItems.size();
  const size_t expired = analysis.expiredItems.size();
  if (expiring + expired > 0) {
    const QString risk = formatIndianNumber(analysis.totalExpiryRiskAmount);
    const QString soon = QStringLiteral(" expiring soon (₹%1 at risk). Tap to review.").arg(risk);
    // Leads with the expired count when there is one: 2 expired and 3 expiring speak of 2 expired,
    // then 3 expiring soon, under a title that counts 5. With none expired the message starts at
    // the 3.
    const QString message =
        expired > 0
            ? countedNoun(static_cast<qint64>(expired), QStringLiteral("item"), QStringLiteral("items")) +
                  QStringLiteral(" expired, %1").arg(expiring) + soon
            : countedNoun(static_cast<qint64>(expiring), QStringLiteral("item"), QStringLiteral("items")) + soon;
    add(QStringLiteral("expiry_alert_summary"),
        QStringLiteral("⏳ Expiry Alert: ") +
            countedNoun(static_cast<qint64>(expiring + expired), QStringLiteral("Item"), QStringLiteral("Items")) +
            QStringLiteral(" at Risk"),
        message, ZelkNotificationType::lowStock, QStringLiteral("items"));
  }

  // Two PCs numbered documents alike before their books met: each is named, so the user can
  // tell them apart and renumber one.
  for (const std::vector<qint64>& group : sharedNumbers_) {
    QStringList named;
    const Invoice* first = nullptr;
    for (qint64 id : group) {
      const Invoice* document = documentWithId(id);
      if (!document) continue;
      if (!first) first = document;
      // The three texts go in with one arg call, so a party name that contains "%2" is not itself
      // filled in.
      named << QStringLiteral("%1 of %2 (₹%3)")
                   .arg(document->partyName, document->date, formatIndianNumber(document->grandTotal));
    }
    // Documents are looked up anew, so some of a group may be gone since it was formed; a number
    // with fewer than two left is no longer shared.
    if (!first || named.size() < 2) continue;
    built.push_back({QStringLiteral("shared_number_") + invoiceTypeName(first->type) + QLatin1Char('_') +
                         first->invoiceNumber,
                     QStringLiteral("%1 number %2 is used %3 times")
                         .arg(kindWord(first->type), first->invoiceNumber)
                         .arg(named.size()),
                     QStringLiteral("Documents from two PCs carry one number: ") + named.join(QStringLiteral(" and ")) +
                         QStringLiteral(". Renumber all but one of them."),
                     ZelkNotificationType::paymentDue, now, std::nullopt, false});
  }

  // Kept up to date by the loads and writes, so that a saved bill does not walk every sale.
  // What the customers owe is their balances, which count the receipts no bill was linked to;
  // the bills say how many are open and how many of those are part paid.
  double owed = 0;
  qint64 debtors = 0;
  for (const Party& party : parties_) {
    // Negative balances are not set off against what others owe: balances of 500, -200 and 300
    // give 800 due from 2 parties.
    if (party.currentBalance > 0) {
      owed += party.currentBalance;
      ++debtors;
    }
  }
  const int partPaid = partPaidDueCount_;
  // The due count includes the part-paid bills: 5 due with 2 part paid leaves 3 unpaid.
  const int unpaid = dueCount_ - partPaid;
  // Needs both an open bill and a positive balance. Bills that are open while no party owes
  // anything on balance raise no notice.
  if (dueCount_ > 0 && owed > 0) {
    QStringList open;
    if (unpaid > 0) open << countedNoun(unpaid, QStringLiteral("unpaid invoice"), QStringLiteral("unpaid invoices"));
    if (partPaid > 0)
      open << countedNoun(partPaid, QStringLiteral("part-paid invoice"), QStringLiteral("part-paid invoices"));
    add(QStringLiteral("payment_due_summary"),
        formatRupees(owed, u"₹") + QStringLiteral(" Due from ") +
            countedNoun(debtors, QStringLiteral("Party"), QStringLiteral("Parties")),
        open.join(QStringLiteral(" and ")) +
            QStringLiteral(" pending. Tap to view parties and send payment reminders."),
        ZelkNotificationType::paymentDue, QStringLiteral("parties"));
  }
  // The automatic backup leaves what failed in its setting until a backup succeeds: its time,
  // the destination and what went wrong, one per line.
  const QStringList failedBackup = settings_.value(QString::fromLatin1(kFailedBackupKey)).split(QLatin1Char('\n'));
  // An empty setting splits into one empty piece, so the size check also covers the case of no
  // failure. Lines after the third belong to the error text and are joined to it with spaces.
  if (failedBackup.size() >= 3 && !failedBackup.front().isEmpty()) {
    const QDateTime when = QDateTime::fromString(failedBackup[0], Qt::ISODateWithMs);
    // Goes to the front, ahead of the notices built above. The id carries the time of the failure,
    // so a later failure is a new notice and not the dismissed one; dismissNotification knows it
    // by this prefix.
    built.insert(built.begin(),
                 {QStringLiteral("auto_backup_failed_") + failedBackup[0], QStringLiteral("Scheduled Backup Failed"),
                  QStringLiteral("The backup to ") + failedBackup[1] + QStringLiteral(" did not complete: ") +
                      failedBackup.mid(2).join(QLatin1Char(' ')) +
                      QStringLiteral(". Earlier backups are kept; it is tried again at the next scheduled time."),
                  ZelkNotificationType::lowStock, when.isValid() ? when : now, QStringLiteral("backup"), false});
  }
  // The inbox leaves out dismissed kinds and shows read ones as read.
  notificationInbox_.replace(std::move(built));
}

// Puts the local notices in the inbox at once, then asks for the announcement and replaces the
// inbox when that ends. It tells no listeners itself. done runs after an answer, an empty answer
// or a request that throws at the start, but not when the provider is gone by then.
void AppProvider::refreshNotificationsQuietly(std::function<void()> done) {
  buildLocalNotifications();
  auto list = std::make_shared<std::vector<ZelkNotification>>(notificationInbox_.notices());
  // The answer may come after the provider is destroyed, so the callbacks check this pointer
  // before they touch a member. The list is shared because it has to outlive this call.
  QPointer<AppProvider> self(this);
  auto finish = [self, list, done] {
    if (!self) return;
    self->notificationInbox_.replace(*list);
    if (done) done();
  };
  try {
    sync_.fetchBroadcastNotice(ownerAccountPhone(), [self, list, finish](std::optional<RowMap> answer) {
      if (!self) return;
      try {
        // No answer leaves broadcastNotice_ as it was; an answer without a usable announcement
        // clears it.
        if (answer) {
          const RowMap* broadcast = nullptr;
          if (answer->is_object()) {
            const auto it = answer->find("broadcast");
            if (it != answer->end() && it->is_object()) broadcast = &*it;
          }
          // Treats a missing key and a value that is not text alike, as nothing, so get is only
          // called on a string.
          auto text = [&](const char* key) -> std::optional<QString> {
            if (!broadcast) return std::nullopt;
            const auto it = broadcast->find(key);
            if (it == broadcast->end() || !it->is_string()) return std::nullopt;
            return QString::fromStdString(it->get<std::string>());
          };
          const bool enabled = broadcast && broadcast->contains("enabled") && (*broadcast)["enabled"].is_boolean() &&
                               (*broadcast)["enabled"].get<bool>();
          const std::optional<QString> message = text("message");
          if (!enabled || !message || message->trimmed().isEmpty()) {
            self->broadcastNotice_.reset();
          } else {
            self->broadcastNotice_ = message->trimmed();
            const std::optional<QString> updatedAt = text("updatedAt");
            // The id follows the announcement's update time, so an edited announcement has a new
            // id, while one without a time keeps "latest".
            const QString id = QStringLiteral("admin_broadcast_") + updatedAt.value_or(QStringLiteral("latest"));
            {
              QDateTime stamp = updatedAt ? QDateTime::fromString(*updatedAt, Qt::ISODateWithMs) : QDateTime();
              // A missing or unreadable time falls back to the provider's clock.
              if (!stamp.isValid()) stamp = QDateTime::fromMSecsSinceEpoch(self->clock_.nowMs());
              list->insert(list->begin(), ZelkNotification{id, QStringLiteral("📢 ZelkBooks Announcement"), *message,
                                                           ZelkNotificationType::adminBroadcast, stamp, std::nullopt,
                                                           false});
            }
          }
        }
      } catch (const std::exception&) {
        // A bad feed answer never reaches the user; the local notices stand.
      }
      finish();
    });
  } catch (const std::exception&) {
    finish();
  }
}

void AppProvider::refreshZelkNotifications(std::function<void()> done) {
  QPointer<AppProvider> self(this);
  refreshNotificationsQuietly([self, done] {
    if (!self) return;
    // Listeners hear of the finished list before done runs, so a caller's callback finds them
    // already told.
    self->notifyListeners(StateChange::whole(StateChange::notices));
    if (done) done();
  });
}

// Clears only the kept text; the announcement's notice in the inbox stays. A later refresh that
// brings an enabled message sets the text again.
void AppProvider::dismissBroadcastNotice() {
  broadcastNotice_.reset();
  notifyListeners(StateChange::whole(StateChange::notices));
}
