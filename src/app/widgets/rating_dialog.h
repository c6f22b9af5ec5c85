#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace zelk {

class RatingService;
struct RatingPrompt;

class RatingDialog : public QDialog {
  Q_OBJECT
 public:
  explicit RatingDialog(RatingService& service, QWidget* parent = nullptr);
  static RatingDialog* present(QWidget* parent, RatingService& service);
  // The prompt the service shows over `screen`: this dialog, while the screen is there and
  // shown, once no other modal window (a print preview) is open over it.
  static RatingPrompt promptOver(QWidget* screen, RatingService& service);

  int rating() const { return rating_; }
  void selectRating(int stars);

 private:
  void refresh();
  RatingService& service_;
  int rating_ = 5;
  QList<QPushButton*> stars_;
  QLabel* message_ = nullptr;
  QLabel* ratingLabel_ = nullptr;
  QPushButton* mainButton_ = nullptr;
};

}  // namespace zelk
