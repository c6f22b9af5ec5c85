#include "app_entry.h"

#include <QWidget>

extern "C" int zelkbooks_app_main(int argc, const char* const* args, QWidget* window) {
  // The application does not read its arguments; they are accepted for the host's contract.
  Q_UNUSED(argc);
  Q_UNUSED(args);
  return window ? 0 : 1;
}
