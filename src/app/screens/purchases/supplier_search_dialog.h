#pragma once

#include "models/party.h"

#include <QDialog>

#include <optional>
#include <vector>

class QLineEdit;
class QListView;
class QStackedWidget;

namespace zelk {

class SupplierSearchModel;

// "Select Supplier / Vendor": every party of the company filtered on each keystroke, the
// selected supplier highlighted. It only reports: a tapped party (`chosen`), "+ Add New"
// (`addNewAsked`) or "+ Create Supplier" (`createAsked`), each after the dialog closed and
// with the trimmed search text, which names the new supplier.
class SupplierSearchDialog : public QDialog {
  Q_OBJECT
 public:
  SupplierSearchDialog(const std::vector<Party>& parties, std::optional<qint64> selectedId, QWidget* parent = nullptr);

  SupplierSearchModel* model() const { return model_; }
  QLineEdit* search() const { return search_; }
  QListView* list() const { return list_; }
  void choose(int row);
  void askAddNew();
  void askCreate();

 signals:
  void chosen(const Party& party);
  void addNewAsked(const QString& typed);
  void createAsked(const QString& typed);

 private:
  void refresh();

  SupplierSearchModel* model_;
  QLineEdit* search_;
  QListView* list_;
  QStackedWidget* listOrEmpty_;
};

}  // namespace zelk
