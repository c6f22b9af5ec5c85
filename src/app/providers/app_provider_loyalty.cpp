/*
 * Runs the customers' loyalty points: rates and limits from the settings, points spent and earned
 * on a sale, corrections when a bill changes, and adjustments by hand. A sale passes through
 * writeInvoiceLoyalty, which spends first, earns second and then stores the new balance;
 * settleLoyaltyOfBill instead brings what a bill has earned to a wanted total. Balances are read
 * from parties_ but written to the store, so parties_ has to be read again before it can serve as
 * the starting balance of another write. Movements of points go into the ledger as signed rows
 * beside the balance.
 */
#include "providers/app_provider.h"
#include "utils/money_format.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// A stored text that is not a number gives the fallback too, not 0, so a damaged rate cannot
// silently become zero.
double numberSetting(const AppProvider& state, const char* key, double fallback) {
  bool ok = false;
  const double value = state.getSetting(QString::fromLatin1(key), QString::number(fallback)).trimmed().toDouble(&ok);
  return ok ? value : fallback;
}

// 100 is written "100.0": the loyalty page and older books read the rates in that form.
QString rateText(double value) { return shortestDecimal(value); }

// The day is the local one, taken from the provider's clock rather than straight from the system.
QString today(const zelk::Clock& clock) {
  return QDateTime::fromMSecsSinceEpoch(clock.nowMs()).toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

bool AppProvider::loyaltyEnabled() const { return getBoolSetting(QStringLiteral("loyalty_enabled"), true); }
// The earn rate is the money spent for one point, while the redeem rate is the money one point is
// worth; they work in opposite directions. At 100 and 1, a sale of 100 earns one point, worth 1
// when spent.
double AppProvider::loyaltyEarnRate() const { return numberSetting(*this, "loyalty_earn_rate", 100.0); }
double AppProvider::loyaltyRedeemRate() const { return numberSetting(*this, "loyalty_redeem_rate", 1.0); }
double AppProvider::loyaltyMinRedeemPoints() const { return numberSetting(*this, "loyalty_min_redeem_points", 10.0); }

// The minimum comes before the redeem rate here, though it is stored last. All three are doubles,
// so swapped arguments would still compile.
bool AppProvider::updateLoyaltySettings(bool enabled, double earnRate, double minRedeemPoints, double redeemRate) {
  return updateSettings({{QStringLiteral("loyalty_enabled"), enabled ? QStringLiteral("true") : QStringLiteral("false")},
                  {QStringLiteral("loyalty_earn_rate"), rateText(earnRate)},
                  {QStringLiteral("loyalty_redeem_rate"), rateText(redeemRate)},
                  {QStringLiteral("loyalty_min_redeem_points"), rateText(minRedeemPoints)}});
}

// Looks in the loaded list, not in the store; a party that is not in it counts as holding 0.
double AppProvider::heldLoyaltyPoints(qint64 partyId) const {
  const auto party = std::find_if(parties_.begin(), parties_.end(), [partyId](const Party& p) { return p.id == partyId; });
  return party == parties_.end() ? 0.0 : party->loyaltyPoints;
}

// The request is cut to the balance first and only then held against the minimum. With a minimum
// of 10, asking for 80 from 50 gives 50, but asking for 20 from 6 gives 0, since the 6 left after
// the cut are too few.
double AppProvider::redeemableFrom(double balance, double requested) const {
  // Written as a negated comparison so that a NaN request is turned away along with zero and
  // negative ones.
  if (!(requested > 0)) return 0;
  const double points = std::min(requested, std::max(0.0, balance));
  return points < loyaltyMinRedeemPoints() ? 0.0 : points;
}

double AppProvider::redeemablePoints(qint64 partyId, double requested) const {
  return redeemableFrom(heldLoyaltyPoints(partyId), requested);
}

// Only whole points are earned: at a rate of 100, a sale of 1250 gives 12 and one of 99 gives
// none. The test of the rate also keeps the division away from zero.
double AppProvider::pointsEarnedFor(double saleAmount) const {
  const double rate = loyaltyEarnRate();
  if (!loyaltyEnabled() || !(rate > 0) || !(saleAmount > 0)) return 0;
  return std::floor(saleAmount / rate);
}

void AppProvider::processInvoiceLoyalty(const QString& date, std::optional<qint64> invoiceId,
                                        const QString& invoiceNumber, qint64 partyId, const QString& partyName,
                                        double saleAmount, double redeemedPoints) {
  // When the store can report its changes, the write goes through followWrite with the party
  // marked as touched; otherwise the whole party list is read again below.
  if (store_.readsChanges()) {
    Touched touched;
    touched.parties.insert(partyId);
    followWrite(touched, [&](Touched& t) { writeInvoiceLoyalty(t, date, invoiceId, invoiceNumber, partyId, partyName,
                                                               saleAmount, redeemedPoints); });
    return;
  }
  Touched touched;
  writeInvoiceLoyalty(touched, date, invoiceId, invoiceNumber, partyId, partyName, saleAmount, redeemedPoints);
  parties_ = store_.getAllParties();
  notifyListeners(StateChange::whole(StateChange::parties));
}

void AppProvider::writeInvoiceLoyalty(Touched& touched, const QString& date, std::optional<qint64> invoiceId,
                                      const QString& invoiceNumber, qint64 partyId, const QString& partyName,
                                      double saleAmount, double redeemedPoints, std::optional<double> start) {
  // A caller that has just moved the balance in the store passes it as start, because parties_ may
  // still hold the older figure.
  double balance = start.value_or(heldLoyaltyPoints(partyId));

  // A bill cannot spend points the customer does not hold, nor fewer than the minimum; the
  // editor's discount is worked out with the same rule.
  const double redeemed = redeemableFrom(balance, redeemedPoints);
  // Spending comes before earning, so the points of this sale cannot pay for the sale itself. From
  // 50 points, spending 30 on a bill of 1250 leaves 20, and the 12 earned make it 32.
  if (redeemed > 0) {
    balance = std::max(0.0, balance - redeemed);
    // The money value is positive and the points are negative; the sign of the points carries the
    // direction.
    store_.recordLoyaltyTransaction({date, QStringLiteral("Redeemed on bill ") + invoiceNumber, partyId, partyName,
                                     QStringLiteral("redeemed"), redeemed * loyaltyRedeemRate(), -redeemed,
                                     invoiceId, invoiceNumber});
    touched.wrote = true;
  }

  double earned = pointsEarnedFor(saleAmount);
  // Saving an edited bill again earns only what its new amount adds.
  if (invoiceId && earned > 0) earned -= store_.loyaltyPointsEarnedBy(*invoiceId, partyId);
  // If the bill had earned 12 and its new amount is worth 15, only 3 are added. A difference of
  // zero or less writes no row here; lowering is the work of settleLoyaltyOfBill.
  if (earned > 0) {
    store_.recordLoyaltyTransaction({date, QStringLiteral("Earned from sale ") + invoiceNumber, partyId, partyName,
                                     QStringLiteral("earned"), saleAmount, earned, invoiceId, invoiceNumber});
    touched.wrote = true;
    balance += earned;
  }
  store_.updatePartyLoyaltyPoints(partyId, balance);
}

void AppProvider::writeSalePoints(Touched& touched, const Invoice& sale, qint64 id, const SalePoints& points,
                                  std::optional<double> balance) {
  // Points belong only to a stored sale with a party that is not cancelled; anything else leaves
  // the ledger and the balance alone.
  if (sale.type != InvoiceType::sale || !sale.partyId || sale.isCancelled || id < 1) return;
  writeInvoiceLoyalty(touched, sale.date, id, sale.invoiceNumber, *sale.partyId, sale.partyName, sale.grandTotal,
                      points.redeemed, balance);
}

// Takes earnedPoints as the total the bill should have earned, not as a change, and returns the
// balance it stored. Passing 0 takes back everything: a bill that earned 12 and spent 30, at a
// balance of 32, ends at 32 + 30 - 12 = 50 when the spent points are given back.
double AppProvider::settleLoyaltyOfBill(const Invoice& bill, double earnedPoints, bool giveBackRedeemed) {
  if (!bill.id || !bill.partyId) return 0;
  const qint64 partyId = *bill.partyId;
  const double balance = heldLoyaltyPoints(partyId);
  const double delta = earnedPoints - store_.loyaltyPointsEarnedBy(*bill.id, partyId);
  const double givenBack = giveBackRedeemed ? store_.loyaltyPointsRedeemedBy(*bill.id, partyId) : 0.0;
  // Differences below 1e-9 are rounding noise of the doubles and must not produce ledger rows.
  if (std::abs(delta) < 1e-9 && !(givenBack > 1e-9)) return balance;
  if (givenBack > 1e-9) {
    store_.recordLoyaltyTransaction({today(clock_), QStringLiteral("Redeemed points given back for bill ") +
                                         bill.invoiceNumber,
                                     partyId, bill.partyName, QStringLiteral("adjusted"),
                                     givenBack * loyaltyRedeemRate(), givenBack, bill.id, bill.invoiceNumber});
  }
  if (std::abs(delta) >= 1e-9) {
    const QString notes = earnedPoints > 0 ? QStringLiteral("Points corrected for edited bill ") + bill.invoiceNumber
                                           : QStringLiteral("Points taken back for bill ") + bill.invoiceNumber;
    store_.recordLoyaltyTransaction({today(clock_), notes, partyId, bill.partyName, QStringLiteral("adjusted"),
                                     std::abs(delta) * loyaltyRedeemRate(), delta, bill.id, bill.invoiceNumber});
  }
  // With a balance of 5 and 12 to take back, this is -7: the row above says -12, the one below
  // adds 7, and the stored balance is 0.
  const double after = balance + givenBack + delta;
  if (after < -1e-9) {
    // The customer has already spent points this bill earned. The bill's own rows take back all
    // it earned; what the customer no longer holds is written off apart from the bill, so the
    // balance, never below 0, stays the sum of the ledger's rows.
    store_.recordLoyaltyTransaction({today(clock_),
                                     QStringLiteral("Spent points written off for bill ") + bill.invoiceNumber, partyId,
                                     bill.partyName, QStringLiteral("adjusted"), -after * loyaltyRedeemRate(), -after,
                                     std::nullopt, bill.invoiceNumber});
  }
  store_.updatePartyLoyaltyPoints(partyId, std::max(0.0, after));
  return std::max(0.0, after);
}

void AppProvider::adjustPartyLoyaltyPoints(qint64 partyId, const QString& note, double points) {
  const auto party = std::find_if(parties_.begin(), parties_.end(), [partyId](const Party& p) { return p.id == partyId; });
  if (party == parties_.end()) throw std::runtime_error("Party not found");
  // A copy, so that the name and old balance stay usable whatever happens to parties_ during the
  // write.
  const Party target = *party;
  // The passbook row records what the balance really moved by: 30 taken from 20 is -20.
  const double balance = std::max(0.0, target.loyaltyPoints + points);
  const double applied = balance - target.loyaltyPoints;
  auto write = [&](Touched& t) {
    // One store operation: a balance moved without its passbook row would not add up later.
    store_.adjustPartyLoyalty({today(clock_), note.isEmpty() ? QStringLiteral("Manual adjustment by admin") : note,
                               partyId, target.name, QStringLiteral("adjusted"),
                               std::abs(applied) * loyaltyRedeemRate(), applied, std::nullopt, std::nullopt},
                              balance);
    t.wrote = true;
  };
  Touched touched;
  touched.parties.insert(partyId);
  if (store_.readsChanges()) {
    followWrite(touched, write);
    return;
  }
  write(touched);
  parties_ = store_.getAllParties();
  notifyListeners(StateChange::whole(StateChange::parties));
}

// Without a type the store is asked for "All".
RowList AppProvider::getLoyaltyTransactions(const std::optional<QString>& type) {
  return store_.getLoyaltyTransactions(type.value_or(QStringLiteral("All")));
}

RowMap AppProvider::getLoyaltyMetrics() { return store_.getLoyaltySummaryMetrics(); }
