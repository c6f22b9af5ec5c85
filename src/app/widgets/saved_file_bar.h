#pragma once

#include <QString>

class QWidget;

namespace zelk {

// "Saved to Downloads/ZelkBooks/Sales.pdf": the file's place under the home folder, else its
// full path.
QString savedFileText(const QString& path);

// The note along the bottom of `anchor`'s window that names where a download went, with
// "Show in folder". A message bar shown with it sits just above it; a newer note replaces it.
void showSavedFileBar(QWidget* anchor, const QString& path, int durationMs = 8000);

// Makes every file FileDownloadService saves show that note in the window the user is in.
void installSavedFileNotice();

}  // namespace zelk
