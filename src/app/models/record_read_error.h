#pragma once

#include <stdexcept>
#include <string>

// A stored value of the wrong kind for its field (a number where text belongs, text where a
// number belongs, a missing required value). The read converting rows fails as a whole: a
// row that cannot be trusted is never skipped silently.
class RecordReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
