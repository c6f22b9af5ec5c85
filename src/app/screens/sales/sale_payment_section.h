#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zelk {

class CreateSaleScreenState;

// Below the grid in the middle: payment type (with the account beside a type paid into a bank),
// copy label, reference number, the payment-type dialog and the description, photo and document
// attachments.
class SalePaymentSection : public QWidget {
  Q_OBJECT

 public:
  explicit SalePaymentSection(CreateSaleScreenState& state, QWidget* parent = nullptr);

  void openPaymentTypeDialog();
  void openDescriptionDialog();
  // A click on the photo button: picking while none is attached, else its preview.
  void openPhoto();
  void openDocument();
  // Picking: first any file, then, when that gave nothing, a picker restricted to images (or
  // to the document extensions). Cancelling both changes nothing and shows nothing.
  void pickPhoto();
  void pickDocument();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refresh();
  QPushButton* attachmentButton(const QString& name);
  void showAttachment(QPushButton* button, const QString& label, bool highlighted);

  CreateSaleScreenState& state_;
  QComboBox* paymentType_ = nullptr;
  QComboBox* account_ = nullptr;  // beside a type paid into a bank
  QComboBox* copy_ = nullptr;
  QLineEdit* reference_ = nullptr;
  QPushButton* description_ = nullptr;
  QPushButton* photo_ = nullptr;
  QPushButton* document_ = nullptr;
};

}  // namespace zelk
