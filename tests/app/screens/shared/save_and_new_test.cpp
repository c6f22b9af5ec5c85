// "Save & New" in every editor that offers it: the next record starts from the form a fresh
// editor shows, so nothing of the record just saved (its state, its tax, its stock) passes to it.
#include "../../services/party_books.h"
#include "screens/items/add_item_dialog.h"
#include "screens/parties/add_party_dialog.h"
#include "support/form_values.h"
#include "support/png_bytes.h"
#include "support/qt_printers.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace zelk::test {
namespace {

// Sends real key events instead of calling setText, so signals raised by user edits alone, such as
// textEdited, fire too. The select-all and Backspace remove any value already there, so the text
// replaces it. A failed ASSERT returns from this helper alone; the calling test goes on with the
// failure recorded.
void typeInto(QDialog& d, const char* name, const QString& text) {
  auto* edit = d.findChild<QLineEdit*>(QString::fromLatin1(name));
  ASSERT_NE(edit, nullptr) << name;
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

// setCurrentIndex does not emit activated or textActivated, which Qt keeps for a choice made by
// the user, so both are emitted by hand. The text must match an entry already in the list:
// findText gives -1 for a missing one and the helper stops there.
void chooseIn(QDialog& d, const char* name, const QString& text) {
  auto* box = d.findChild<QComboBox*>(QString::fromLatin1(name));
  ASSERT_NE(box, nullptr) << name;
  const int index = box->findText(text);
  ASSERT_GE(index, 0) << name << ": " << text.toStdString();
  box->setCurrentIndex(index);
  emit box->activated(index);
  emit box->textActivated(text);
}

// The events are processed after the click so that queued updates have run before the caller reads
// the form.
void clickIn(QDialog& d, const char* name) {
  auto* button = d.findChild<QAbstractButton*>(QString::fromLatin1(name));
  ASSERT_NE(button, nullptr) << name;
  button->click();
  QApplication::processEvents();
}

// Accepts the next modal named `name` once it shows, after `step`.
void acceptModal(const QString& name, std::function<void(QWidget*)> step, int tries = 400) {
  // Looks every 5 ms and re-arms itself until the modal is up, for 400 retries or roughly two
  // seconds by default. It has to be called before the click that opens the modal, because a
  // modal's own event loop holds that click until it closes. When the tries run out it stops
  // without recording a failure.
  QTimer::singleShot(5, [name, step, tries] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->objectName() == name) {
      step(modal);
      qobject_cast<QDialog*>(modal)->accept();
    } else if (tries > 0) {
      acceptModal(name, step, tries - 1);
    }
  });
}

// Gives the text of the last message bar directly under the widget, or an empty string when there
// is none. The test uses it to explain why a save was refused.
QString shownMessage(QWidget& d) {
  const auto bars = d.findChildren<QLabel*>(QStringLiteral("messageBar"), Qt::FindDirectChildrenOnly);
  return bars.isEmpty() ? QString() : bars.last()->text();
}

class SaveAndNewTest : public PartyBooksTest {
 protected:
  std::unique_ptr<QWidget> window;
  int saved = 0;

  void SetUp() override {
    PartyBooksTest::SetUp();
    theme::apply();
    window = std::make_unique<QWidget>();
    window->resize(1200, 800);
    window->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // The window is the parent of the editors, and they were opened on the fixture's state, so it
    // goes before the base class tears down.
    window.reset();
    PartyBooksTest::TearDown();
  }
};

// One row per editor under test. The callback that open installs adds one to saved for each stored
// record, which is how the test knows that the save went through.
struct Editor {
  const char* name;
  const char* saveAndNewButton;
  std::function<QDialog*(QWidget* window, AppProvider& state, int& saved)> open;
  // Sets every input of the form to something a fresh editor does not show.
  std::function<void(QDialog&)> fillEverything;
};

TEST_F(SaveAndNewTest, TheFormAfterSaveAndNewIsTheFormAFreshEditorShows) {
  const Editor editors[] = {
      {"party", "party:saveNew",
       [](QWidget* window, AppProvider& state, int& saved) -> QDialog* {
         return new AddPartyDialog(window, state, {}, PartyType::customer, [&saved](const Party&) { ++saved; });
       },
       [](QDialog& d) {
         QTest::mouseClick(d.findChild<ChipRow*>("party:type")->chips().at(1), Qt::LeftButton);
         typeInto(d, "party:name", "Karnataka Traders");
         d.findChild<QLineEdit*>("party:gstin")->setText("29AAPFU0939F1ZR");
         typeInto(d, "party:phone", "9845012345");
         chooseIn(d, "party:gstType", "Registered/Regular");
         chooseIn(d, "party:state", "Karnataka");
         typeInto(d, "party:email", "orders@ktraders.in");
         d.findChild<QPlainTextEdit*>("party:billing")->setPlainText("MG Road, Bengaluru");
         d.findChild<QPlainTextEdit*>("party:shipping")->setPlainText("Peenya, Bengaluru");
         typeInto(d, "party:opening", "2500");
         typeInto(d, "party:credit", "50000");
         chooseIn(d, "party:group", "Wholesaler");
         d.findChild<QTabWidget*>("party:tabs")->setCurrentIndex(2);
       }},
      {"item", "saveAndNew",
       [](QWidget* window, AppProvider& state, int& saved) -> QDialog* {
         // The category has to exist for chooseIn to find "Groceries" when the form is filled.
         state.addCategory(QStringLiteral("Groceries"));
         AddItemOptions options;
         options.onItemCreated = [&saved](const Item&) { ++saved; };
         ItemEditorHooks hooks;
         hooks.smartFill = SmartItemFillerService::Sources{};
         // Hands back a small picture at once, so the click on addPicture needs no file chooser.
         hooks.pickFile = [] { return std::optional<PickedFile>(PickedFile{"rice.png", pngBytes(40, 40), {}}); };
         return new AddItemDialog(state, window->size(), options, hooks, window);
       },
       [](QDialog& d) {
         typeInto(d, "itemName", "Basmati Rice 5kg");
         typeInto(d, "hsnCode", "1006");
         typeInto(d, "itemCode", "RICE-5");
         d.findChild<QMenu*>("unitMenu")->actions().last()->trigger();
         chooseIn(d, "category", "Groceries");
         typeInto(d, "description", "Aged long grain");
         clickIn(d, "addPicture");
         typeInto(d, "mrp", "700");
         typeInto(d, "saleDiscountOnMrp", "5");
         typeInto(d, "wholesale", "10");
         typeInto(d, "salePrice", "650");
         typeInto(d, "purchasePrice", "560");
         chooseIn(d, "taxRate", "5% GST");
         d.findChild<QTabWidget*>("editorTabs")->setCurrentIndex(1);
         typeInto(d, "openingStock", "100");
         typeInto(d, "minimumStock", "12");
         typeInto(d, "batchNumber", "B-2026-07");
         // Armed before the click on pickExpiry, since that click may not return until the picker
         // closes. The step is empty: the date the picker opens with is accepted.
         acceptModal("expiryPicker", [](QWidget*) {});
         clickIn(d, "pickExpiry");
         d.findChild<QCheckBox*>("productSwitch")->setChecked(false);
       }},
  };
  for (const Editor& editor : editors) {
    SCOPED_TRACE(editor.name);
    // The counter is shared by the editors, so it restarts for each one and the check for 1 below
    // holds every time.
    saved = 0;
    QDialog* d = editor.open(window.get(), *state, saved);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->show();
    QApplication::processEvents();
    // The baseline is read once the dialog has been shown and its events have run, and before any
    // input is touched.
    const FormValues fresh = formValues(*d);

    editor.fillEverything(*d);
    QApplication::processEvents();
    const FormValues filled = formValues(*d);
    // A new input the filler leaves alone would go unchecked.
    for (const auto& [key, value] : fresh) {
      if (value.choice) {
        EXPECT_FALSE(filled.at(key) == value) << key.toStdString() << " was not filled";
      }
    }

    clickIn(*d, editor.saveAndNewButton);
    // Without a stored record the comparison below would say nothing about Save & New, so the test
    // stops here.
    ASSERT_EQ(saved, 1) << "the filled form is stored: " << shownMessage(*d).toStdString();
    // The dialog deletes itself on close, so it must still be open for its inputs to be read
    // again.
    ASSERT_TRUE(d->isVisible());
    const FormValues after = formValues(*d);
    for (const auto& [key, value] : fresh) {
      ASSERT_TRUE(after.count(key)) << key.toStdString();
      EXPECT_EQ(after.at(key).value, value.value) << key.toStdString();
      EXPECT_EQ(after.at(key).shown, value.shown) << key.toStdString();
    }
    // The loop walks the fresh keys alone; comparing the sizes catches an input that appears only
    // after the save.
    EXPECT_EQ(after.size(), fresh.size());
    d->close();
    QApplication::processEvents();
  }
}

}  // namespace
}  // namespace zelk::test
