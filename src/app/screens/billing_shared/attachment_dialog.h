#pragma once

#include <QByteArray>
#include <QDialog>

class QLabel;
class QPushButton;

namespace zelk {

// The attached photo's preview ("Attached Photo Preview") or the attached document's card
// ("Attached Document", with its size), each offering to remove or change it.
class AttachmentDialog : public QDialog {
  Q_OBJECT

 public:
  enum class Kind { photo, document };
  enum class Choice { none, remove, change };

  AttachmentDialog(Kind kind, const QString& name, const QByteArray& bytes, QWidget* parent = nullptr);

  Choice choice() const { return choice_; }
  QPushButton* removeButton() const { return remove_; }
  QPushButton* changeButton() const { return change_; }
  // The document's size line ("1.5 KB"); none for a photo.
  QLabel* sizeLabel() const { return size_; }

  static Choice ask(QWidget* parent, Kind kind, const QString& name, const QByteArray& bytes);

 private:
  Choice choice_ = Choice::none;
  QPushButton* remove_;
  QPushButton* change_;
  QLabel* size_ = nullptr;
};

}  // namespace zelk
