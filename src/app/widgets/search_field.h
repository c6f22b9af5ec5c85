#pragma once

#include <QLineEdit>

namespace zelk {

// A text field with a search symbol in front and, when given, a key hint at its end.
class SearchField : public QLineEdit {
  Q_OBJECT
 public:
  explicit SearchField(const QString& placeholder, const QString& keyHint = {}, QWidget* parent = nullptr);
  // The text trimmed and lower-cased, as filters compare it.
  QString query() const { return text().trimmed().toLower(); }
};

}  // namespace zelk
