#pragma once

namespace zelk {

// A page of the shell that prints what it has open when Ctrl+P is pressed: the document chosen
// in a register, the report shown.
class PrintsOpenDocument {
 public:
  virtual ~PrintsOpenDocument() = default;
  // Prints it as the page's own print action does; false when nothing is open to print.
  virtual bool printOpenDocument() = 0;
};

}  // namespace zelk
