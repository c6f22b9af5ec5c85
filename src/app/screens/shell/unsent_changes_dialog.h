#pragma once

#include <QDialog>

class QPushButton;

namespace zelk {

// Asked when an account sign-out could not send the last changes to the cloud: signing out
// empties this PC's books, so the person decides what becomes of them.
class UnsentChangesDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Choice { keepBooks, saveBackupFirst, logoutAnyway };

  UnsentChangesDialog(QWidget* parent, const QString& message);
  QPushButton* keepButton() const { return keep_; }
  QPushButton* backupButton() const { return backup_; }
  QPushButton* logoutButton() const { return logout_; }
  Choice choice() const { return choice_; }

  // Shows the dialog modally; closing it any other way keeps the books.
  static Choice ask(QWidget* parent, const QString& message);

 private:
  QPushButton* keep_;
  QPushButton* backup_;
  QPushButton* logout_;
  Choice choice_ = Choice::keepBooks;
};

}  // namespace zelk
