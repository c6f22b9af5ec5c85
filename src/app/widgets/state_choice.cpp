/*
 * Fills and reads combo boxes of state names and ties one to a GSTIN field. Boxes from
 * newStateChoice are matched by their text, while those from newSupplyStateChoice show a label and
 * carry the name as item data, so each kind has its own functions for showing and reading. Either
 * kind takes in a name its list lacks instead of dropping it. followGstinState locks a box while
 * the GSTIN is valid, and refusedGstin checks the field and marks it through markGstin.
 */
#include "widgets/state_choice.h"

#include "utils/gst_states.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zelk {

namespace {

constexpr const char* kRefusedStyle = "border: 1px solid #DC2626;";

}  // namespace

QComboBox* newStateChoice(const QString& objectName, const QString& current, const QString& fallback,
                          QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(objectName);
  box->addItems(gst::stateChoiceNames());
  box->setMaxVisibleItems(12);
  // A current value of blanks only counts as none and gives way to the fallback.
  const QString wanted = current.trimmed().isEmpty() ? fallback : current.trimmed();
  const int listed = gst::stateChoiceIndex(wanted);
  if (listed >= 0) {
    box->setCurrentIndex(listed);
  } else if (!wanted.isEmpty()) {
    // An unlisted name goes in on top and is selected, so opening and saving a record does not
    // swap it for a listed state.
    box->insertItem(0, wanted);
    box->setCurrentIndex(0);
  }
  return box;
}

void selectState(QComboBox* box, const QString& name) {
  const QString spelled = gst::canonicalStateName(name);
  // An unknown name leaves the selection as it was; showGstinState therefore compares the text
  // afterwards to see whether the choice took.
  if (spelled.isEmpty()) return;
  const int at = box->findText(spelled);
  if (at >= 0) box->setCurrentIndex(at);
}

namespace {

// A code that no choice offers (97 Other Territory, the old 25 and 28) is still shown as what
// the registration names: the entry is added once, at the end.
void showGstinState(QComboBox* box, const QString& name) {
  selectState(box, name);
  if (box->currentText() == name) return;
  int at = box->findText(name);
  if (at < 0) {
    box->addItem(name);
    at = box->count() - 1;
  }
  box->setCurrentIndex(at);
}

}  // namespace

QString chosenState(const QComboBox* box) {
  const QString shown = box->currentText().trimmed();
  const QString spelled = gst::canonicalStateName(shown);
  // An unlisted entry comes back as shown, so it survives being read and stored.
  return spelled.isEmpty() ? shown : spelled;
}

QComboBox* newSupplyStateChoice(const QString& objectName, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(objectName);
  box->setMaxVisibleItems(12);
  const QStringList& names = gst::stateChoiceNames();
  const QStringList& labels = gst::stateChoiceLabels();
  // Names and labels are parallel lists: entry i shows labels[i] and stores names[i], which
  // showSupplyState searches by.
  for (qsizetype i = 0; i < names.size(); ++i) box->addItem(labels[i], names[i]);
  return box;
}

void showSupplyState(QComboBox* box, const QString& name) {
  const QString spelled = gst::canonicalStateName(name);
  const QString wanted = spelled.isEmpty() ? name.trimmed() : spelled;
  // -1 stands for both a blank name and one the list lacks; only the second is added below.
  int at = wanted.isEmpty() ? -1 : box->findData(wanted);
  // Only the one entry the list lacks is kept, for the document that stores it.
  if (box->count() > gst::stateChoiceNames().size() && box->itemData(box->count() - 1).toString() != wanted)
    box->removeItem(box->count() - 1);
  // The position found above still holds after the removal, which takes the last entry and only
  // when that is not the wanted one.
  if (at < 0 && !wanted.isEmpty()) {
    box->addItem(wanted, wanted);
    at = box->count() - 1;
  }
  // For a blank name this sets -1, which clears the selection.
  if (box->currentIndex() != at) box->setCurrentIndex(at);
}

// An index without an entry, such as -1, gives an empty string.
QString supplyStateAt(const QComboBox* box, int index) { return box->itemData(index).toString(); }

QString gstinStateNote(const QString& gstin) {
  // The empty result is also how followGstinState learns that the GSTIN does not settle the state.
  if (!gst::isValidGstin(gstin)) return {};
  return QStringLiteral("The state follows the GSTIN: its code %1 is %2.")
      .arg(gstin.trimmed().left(2), gst::stateFromGstin(gstin));
}

// The holder has no parent yet, so the caller has to place it. The layout moves the state box into
// it, which keeps box and note together.
QWidget* followGstinState(QLineEdit* gstin, QComboBox* state) {
  auto* holder = new QWidget;
  holder->setObjectName(state->objectName() + QStringLiteral(":holder"));
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(3);
  column->addWidget(state);
  auto* note = new QLabel;
  note->setObjectName(state->objectName() + QStringLiteral(":gstinNote"));
  note->setTextFormat(Qt::PlainText);
  note->setWordWrap(true);
  theme::setRole(note, "muted");
  note->hide();
  column->addWidget(note);
  auto follow = [state, note](const QString& text) {
    const QString told = gstinStateNote(text);
    if (!told.isEmpty()) showGstinState(state, gst::stateFromGstin(text));
    // The box is locked only while the GSTIN is valid. When the text stops being valid, the box
    // opens again with the last state still selected.
    state->setEnabled(told.isEmpty());
    note->setText(told);
    note->setVisible(!told.isEmpty());
  };
  // With the note as context, the connection ends when the note is deleted.
  QObject::connect(gstin, &QLineEdit::textChanged, note, follow);
  // textChanged reports only later edits, so the text already in the field is handled once here.
  follow(gstin->text());
  return holder;
}

void markGstin(QLineEdit* gstin, const QString& problem) {
  // The non-empty style sheet doubles as the flag that the field is marked, which the handler
  // below reads.
  gstin->setStyleSheet(QString::fromLatin1(kRefusedStyle));
  gstin->setToolTip(problem);
  // The mark goes as soon as the text is good or gone; one watch per field, however often it
  // is marked.
  if (!gstin->property("gstinMarkWatched").toBool()) {
    gstin->setProperty("gstinMarkWatched", true);
    QObject::connect(gstin, &QLineEdit::textChanged, gstin, [gstin](const QString& typed) {
      // Text that is still wrong keeps the mark, and an unmarked field is left alone.
      if (gstin->styleSheet().isEmpty() || !(typed.trimmed().isEmpty() || gst::isValidGstin(typed))) return;
      gstin->setStyleSheet(QString());
      gstin->setToolTip(QString());
    });
  }
}

std::optional<QString> refusedGstin(QLineEdit* gstin) {
  const QString text = gstin->text();
  // A blank field means that no GSTIN is given and is accepted; nullopt stands for "not refused".
  if (text.trimmed().isEmpty()) return std::nullopt;
  const std::optional<QString> problem = gst::gstinProblem(text);
  if (!problem) return std::nullopt;
  // The field gets the bare problem as its tooltip, while the caller's text names the field in
  // front of it.
  markGstin(gstin, *problem);
  return QStringLiteral("GSTIN: ") + *problem;
}

}  // namespace zelk
