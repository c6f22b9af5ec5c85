#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QStringListModel;

namespace zelk {

// "Sale Item - Serial No." (the purchase editor passes its own title): the serial numbers of one bill row, typed or
// scanned into a working list. Nothing reaches the row before "Save" (the dialog is accepted; `serials()` holds the
// list); "Close" leaves it as it was.
class SaleSerialNumbersDialog : public QDialog {
  Q_OBJECT

 public:
  SaleSerialNumbersDialog(const QString& itemName, const QStringList& serials, int required, QWidget* parent = nullptr,
                          const QString& title = QStringLiteral("Sale Item - Serial No."));

  QStringList serials() const;
  int required() const { return required_; }
  // The field's text, trimmed, onto the list; a blank text does nothing and a serial already
  // listed (case counts) is refused with a message.
  void addSerial();
  void removeSerial(int index);
  // The camera button: a scanned serial is added as if typed.
  void scanSerial();

 private:
  void refresh();

  int required_;
  QStringListModel* model_ = nullptr;
  QLineEdit* field_ = nullptr;
  QLabel* counter_ = nullptr;
  QStackedWidget* listOrEmpty_ = nullptr;
  QListView* list_ = nullptr;
};

}  // namespace zelk
