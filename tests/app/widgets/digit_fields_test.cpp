/*
 * Checks what the digit and phone rules let into a line edit, by key and by paste, and that a
 * stored number breaking the phone rule can still be shown and edited. Each table case gets a new
 * field, so nothing typed earlier affects it.
 */
#include "widgets/digit_fields.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

enum class Kind { digits, phone };

QString typed(Kind kind, const QString& keys, bool paste) {
  QLineEdit field;
  kind == Kind::digits ? zelk::acceptDigitsOnly(&field) : zelk::acceptPhoneNumber(&field);
  if (paste) {
    QApplication::clipboard()->setText(keys);
    field.paste();
  } else {
    // Keys arrive one at a time, so a refused one drops out alone and the rest stay; a paste is a
    // single edit, taken or refused as a whole.
    QTest::keyClicks(&field, keys);
  }
  return field.text();
}

TEST(DigitFields, LettersNeverGetIntoAPhoneOrAPin) {
  const struct {
    Kind kind;
    const char* keys;
    bool paste;
    const char* kept;
  } cases[] = {
      {Kind::digits, "1234", false, "1234"},
      {Kind::digits, "12ab34", false, "1234"},
      {Kind::digits, "+91 98", false, "9198"},  // the +91 stands beside these fields
      {Kind::digits, "98111abc22", true, ""},    // a paste with letters is refused whole
      {Kind::digits, "9811122222", true, "9811122222"},
      {Kind::phone, "98111 22222", false, "98111 22222"},
      {Kind::phone, "+91 98111 22222", false, "+91 98111 22222"},
      {Kind::phone, "98x11-1O2", false, "981112"},
      {Kind::phone, "91+98", false, "9198"},  // a plus only in front, for the country code
      {Kind::phone, "+91 98111 22222", true, "+91 98111 22222"},
      {Kind::phone, "call 98111", true, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(typed(c.kind, QString::fromLatin1(c.keys), c.paste), QString::fromLatin1(c.kept))
        << c.keys << (c.paste ? " (pasted)" : "");
}

TEST(DigitFields, AStoredNumberOfAnotherFormIsShownAndStaysEditable) {
  QLineEdit field;
  zelk::acceptPhoneNumber(&field);
  field.setText(QStringLiteral("98111-22222"));
  EXPECT_EQ(field.text(), "98111-22222");
  // Moves the cursor to the end without selecting, so Backspace takes one digit.
  field.end(false);
  QTest::keyClick(&field, Qt::Key_Backspace);
  EXPECT_EQ(field.text(), "98111-2222");
  // In "98111-2222" position 6 is just behind the dash, so Backspace removes the dash itself.
  field.setCursorPosition(6);
  QTest::keyClick(&field, Qt::Key_Backspace);
  EXPECT_EQ(field.text(), "981112222") << "the dash goes, and from then on only digits get in";
  QTest::keyClicks(&field, "a");
  EXPECT_EQ(field.text(), "981112222");
}

}  // namespace
