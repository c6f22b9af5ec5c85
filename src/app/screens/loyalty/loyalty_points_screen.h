#pragma once

#include "models/row_map.h"
#include "models/party.h"

#include <QWidget>

#include <functional>
#include <vector>

class AppProvider;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QTabWidget;

namespace zelk {

class KeyFigureTile;

// What the loyalty page shows, without widgets.
namespace loyalty {
// The company's customers whose lower-case name, or phone as stored, holds the trimmed,
// lower-cased search; most points first, equal points by name in any case.
std::vector<Party> listedCustomers(const std::vector<Party>& parties, const QString& search);
enum class Direction { credit, debit, neither };
Direction directionOf(const QString& type, double points);
// The status banner's line.
QString bannerText(bool enabled, double earnRate, double redeemRate);
// A customer card's "13 pts" and "₹12.50 value".
QString pointsText(double points);
QString valueText(double points, double redeemRate);
}  // namespace loyalty

// Page 14: the loyalty programme's rules, its key figures, every customer's points and the
// points passbook. The customers follow the state's notices; the figures and the passbook are
// read when the page opens, on "Refresh" and after a change made here.
class LoyaltyPointsScreen : public QWidget {
  Q_OBJECT
 public:
  struct Services {
    // Pushes the party's detail page; nothing when empty.
    std::function<void(const Party& party)> openPartyProfile;
  };

  LoyaltyPointsScreen(AppProvider& state, Services services, QWidget* parent = nullptr);
  ~LoyaltyPointsScreen() override;

  void setSearchText(const QString& text);
  // "All", "earned", "redeemed" or "adjusted".
  void setPassbookFilter(const QString& filter);
  void loadMetrics();
  void loadTransactions();
  // The card menu's two entries.
  void adjustPoints(qint64 partyId);
  void viewProfile(qint64 partyId);

  const std::vector<Party>& customers() const;
  const RowList& passbookRows() const { return rows_; }
  const RowMap& metrics() const { return metrics_; }
  QListView* customerList() const { return customerList_; }

 private:
  void rebuild();
  class CustomersModel;
  class PassbookModel;

  AppProvider& state_;
  Services services_;
  QString search_;
  QString filter_ = QStringLiteral("All");
  RowList rows_;
  RowMap metrics_;
  std::unique_ptr<CustomersModel> customers_;
  std::unique_ptr<PassbookModel> passbook_;
  QLabel* banner_ = nullptr;
  QList<KeyFigureTile*> tiles_;
  QLabel* figuresFailed_ = nullptr;  // why the figures are not shown
  QLineEdit* search_field_ = nullptr;
  QListView* customerList_ = nullptr;
  QLabel* noCustomers_ = nullptr;
  QListView* passbookList_ = nullptr;
  QWidget* noRows_ = nullptr;
  QLabel* loadFailed_ = nullptr;
  QList<QWidget*> chips_;
};

}  // namespace zelk
