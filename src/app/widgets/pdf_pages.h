#pragma once

#include <QByteArray>

class QVBoxLayout;

namespace zelk {

// Paints every page of `pdf` as a picture `widthPx` wide, one white framed label per page, at
// the end of `pages`; answers how many pages it drew (0 when the bytes are no PDF). The print
// previews show documents this way.
int addPdfPages(QVBoxLayout* pages, const QByteArray& pdf, int widthPx);

}  // namespace zelk
