#pragma once

class QLineEdit;

namespace zelk {

// Fields for numbers the user dials or keys in: a typed or pasted letter never gets in. A text
// set from stored data is shown as it is and stays editable.

// Digits alone: PINs and codes, and a mobile number whose "+91" stands beside the field.
void acceptDigitsOnly(QLineEdit* field);
// A phone number in the forms stored numbers take: digits, with a leading "+" for the country
// code and spaces between groups ("+91 98111 22222").
void acceptPhoneNumber(QLineEdit* field);

}  // namespace zelk
