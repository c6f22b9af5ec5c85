#pragma once

#include "screens/items/godown_rules.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <optional>

class AppProvider;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStringListModel;

namespace zelk {

// "Transfer Stock Between Godowns": logs one move of an item's quantity from one godown to
// another. The record changes no stock. Open it only with two godowns and an item.
class StockTransferDialog : public QDialog {
  Q_OBJECT
 public:
  // The date picker (value, first and last day); none when dismissed.
  using PickDate = std::function<std::optional<QDate>(QWidget* parent, QDate value, QDate first, QDate last)>;

  StockTransferDialog(AppProvider& state, std::optional<qint64> preselectedGodownId, const QDate& today,
                      PickDate pickDate, QWidget* parent = nullptr);

  QComboBox* itemBox() const { return items_; }
  QComboBox* sourceBox() const { return from_; }
  QComboBox* destinationBox() const { return to_; }
  QLineEdit* quantityField() const { return quantity_; }
  QLineEdit* remarksField() const { return remarks_; }
  QPushButton* dateButton() const { return date_; }
  QPushButton* confirmButton() const { return confirm_; }
  QLabel* unitLabel() const { return unit_; }
  QDate chosenDate() const { return day_; }
  bool stacked() const { return stacked_; }

  void pickDate();
  void confirm();

 signals:
  // After the write; the dialog has closed.
  void transferred(const QString& message);

 private:
  void fillDestinations();
  void showUnit();

  AppProvider& state_;
  // Copies taken at opening: the entries keep their places while the state moves on.
  std::vector<Godown> godowns_;
  std::vector<Item> itemList_;
  godown_rules::TransferChoice choice_;
  std::vector<int> destinationRows_;
  QDate today_;
  QDate day_;
  PickDate pickDate_;
  bool stacked_ = false;
  bool written_ = false;
  QStringListModel* itemTexts_ = nullptr;
  QComboBox* items_ = nullptr;
  QComboBox* from_ = nullptr;
  QComboBox* to_ = nullptr;
  QLineEdit* quantity_ = nullptr;
  QLabel* unit_ = nullptr;
  QPushButton* date_ = nullptr;
  QLineEdit* remarks_ = nullptr;
  QPushButton* confirm_ = nullptr;
};

}  // namespace zelk
