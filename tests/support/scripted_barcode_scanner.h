#pragma once

#include "platform/barcode_scanner.h"

#include <QStringList>

#include <deque>
#include <optional>
#include <stdexcept>

namespace zelk::test {

// A scanner that answers from a script, installed for the lifetime of the object. An empty
// script answers none; `fail` makes the next scan throw.
class ScriptedBarcodeScanner final : public BarcodeScanner {
 public:
  ScriptedBarcodeScanner() { setBarcodeScanner(this); }
  ~ScriptedBarcodeScanner() override { setBarcodeScanner(nullptr); }

  std::deque<std::optional<QString>> answers;
  bool fail = false;
  QStringList titles;

  std::optional<QString> scan(QWidget*, const QString& title) override {
    titles << title;
    if (fail) throw std::runtime_error("camera busy");
    if (answers.empty()) return std::nullopt;
    std::optional<QString> answer;
    answer.swap(answers.front());
    answers.pop_front();
    return answer;
  }
};

}  // namespace zelk::test
