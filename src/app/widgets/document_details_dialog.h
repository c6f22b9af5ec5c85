#pragma once

#include "widgets/symbols.h"

#include <QDialog>

#include <functional>
#include <optional>

class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace zelk {

// One document's details as a scrolling column of lines, label/value pairs and dividers under
// a title, with a row of buttons; a register fills it and opens it. It deletes itself when closed.
class DocumentDetailsDialog : public QDialog {
  Q_OBJECT
 public:
  DocumentDetailsDialog(QWidget* parent, const QString& objectName, const QString& title,
                        std::optional<Symbol> icon = std::nullopt);

  // A tinted box at the top of the content, e.g. for a cancelled document.
  void addBanner(const QString& text, const QString& objectName);
  void addLine(const QString& text, bool wrap = false);
  void addHeading(const QString& text);
  void addPair(const QString& left, const QString& right);
  void addRule();
  // A button that closes the dialog and then runs `run` in `context`'s turn of the event loop,
  // so the action may open another window or change the list; dropped when `context` is gone.
  // Without `run` the button only closes; the first such button is the one Enter presses, and
  // no button that acts on the document ever is.
  QPushButton* addButton(const QString& text, const QString& objectName, QObject* context = nullptr,
                         std::function<void()> run = {});
  // Opens it at most `maxWidth` wide, as tall as its content up to three quarters of the
  // window's height (scrolling beyond).
  void openFor(QWidget* window, int maxWidth = 480);

  QVBoxLayout* rows() const { return rows_; }

 private:
  QWidget* body_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* rows_ = nullptr;
  QHBoxLayout* buttons_ = nullptr;
  QPushButton* closer_ = nullptr;
};

}  // namespace zelk
