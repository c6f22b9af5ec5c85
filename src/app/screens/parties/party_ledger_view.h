#pragma once

#include "models/party.h"
#include "screens/parties/party_ledger_model.h"

#include <QWidget>

#include <functional>

class AppProvider;
class QLabel;
class QLineEdit;
class QStyledItemDelegate;
class QTableView;
class QToolButton;

namespace zelk {

class Clock;

// The selected party's documents, newest first, with the running balance after each; the
// transaction filter and the statement exports.
class PartyLedgerView : public QWidget {
  Q_OBJECT
 public:
  struct Hooks {
    Clock* clock = nullptr;  // the system clock when null
    // A tap on a row's menu cell: the document actions menu at `globalPos`.
    std::function<void(qint64 documentId, const QPoint& globalPos)> openMenu;
    // A tap anywhere else on a row: the document's details.
    std::function<void(qint64 documentId)> openDetails;
  };

  PartyLedgerView(AppProvider& state, Hooks hooks, QWidget* parent = nullptr);

  // The party and its whole ledger; the filter stays.
  void setLedger(const Party& party, party_ledger::Ledger ledger);
  void setCompact(bool compact);
  void setFilterText(const QString& text);
  const QString& filterText() const { return filterText_; }
  const party_ledger::Ledger& ledger() const { return ledger_; }
  PartyLedgerModel& model() { return model_; }
  QTableView* table() const { return table_; }

  void exportCsv();
  void downloadPdf();
  void printPdf();

 private:
  void relist();
  void toggleFilter();
  bool mayShare();
  QDateTime now() const;

  AppProvider& state_;
  Hooks hooks_;
  Party party_;
  party_ledger::Ledger ledger_;
  QString filterText_;
  PartyLedgerModel model_;
  QLineEdit* filter_ = nullptr;
  QToolButton* filterToggle_ = nullptr;
  QTableView* table_ = nullptr;
  QWidget* empty_ = nullptr;
  QStyledItemDelegate* narrow_ = nullptr;
};

}  // namespace zelk
