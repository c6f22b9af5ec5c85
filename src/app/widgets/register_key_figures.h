#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

#include <vector>

class QGridLayout;
class QLabel;

namespace zelk {

// One key figure of a register: the caption in small bold capitals, the value large and the
// footnote small, each on one line cut with an ellipsis.
class RegisterFigureCard : public QFrame {
  Q_OBJECT
 public:
  explicit RegisterFigureCard(QWidget* parent = nullptr);
  void set(const QString& caption, const QString& value, const QString& note, const QColor& valueColour,
           const QColor& captionColour);
  QString caption() const;
  QString value() const;
  QString note() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void elide();
  QLabel* caption_;
  QLabel* value_;
  QLabel* note_;
  QString texts_[3];
  QColor colours_[2];
};

// The row of a register's key figures: wide, the cards share the width in one row; narrow, two
// share each line, so none is cut at the right.
class RegisterKeyFigures : public QWidget {
  Q_OBJECT
 public:
  RegisterKeyFigures(const QString& prefix, int count, QWidget* parent = nullptr);
  RegisterFigureCard* card(int i) const { return cards_[static_cast<size_t>(i)]; }
  void setNarrow(bool narrow);

 private:
  void place();

  std::vector<RegisterFigureCard*> cards_;
  QGridLayout* grid_ = nullptr;
  bool narrow_ = false;
};

}  // namespace zelk
