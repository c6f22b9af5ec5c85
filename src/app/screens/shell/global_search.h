#pragma once

#include "models/invoice.h"
#include "models/item.h"
#include "models/party.h"
#include "models/document_view.h"

#include <QDialog>
#include <QString>

#include <vector>

class AppProvider;
class QLabel;
class QLineEdit;
class QListWidget;

struct GlobalSearchRow {
  QString title;
  QString subtitle;
  int page = 0;  // the shell page that holds this kind of record
};

struct GlobalSearchSection {
  QString heading;
  std::vector<GlobalSearchRow> rows;
};

// The first few parties, items and sale invoices held in memory that contain the query.
// Only sales are given: the caller passes the state's sale list, never other kinds.
std::vector<GlobalSearchSection> searchBooks(const QString& typed, const std::vector<Party>& parties,
                                             const std::vector<Item>& items, const std::vector<Invoice>& sales);
// The same over the state's own sale list, without copying it.
std::vector<GlobalSearchSection> searchBookViews(const QString& typed, const std::vector<Party>& parties,
                                                 const std::vector<Item>& items, const DocumentView& sales);

// The search dialog of the narrow frame; reads the state afresh on every keystroke.
class GlobalSearchDialog : public QDialog {
  Q_OBJECT

 public:
  explicit GlobalSearchDialog(const AppProvider& state, QWidget* parent = nullptr);

  QLineEdit* field() const { return field_; }
  QListWidget* results() const { return results_; }
  QLabel* emptyMessage() const { return empty_; }

 signals:
  // Emitted after the dialog has closed.
  void pageChosen(int page);

 private:
  void rebuild();

  const AppProvider& state_;
  QLineEdit* field_ = nullptr;
  QListWidget* results_ = nullptr;
  QLabel* empty_ = nullptr;
};
