/*
 * Renders PDF bytes held in memory page by page into labels appended to a layout.
 */
#include "widgets/pdf_pages.h"

#include <QBuffer>
#include <QLabel>
#include <QPdfDocument>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>

namespace zelk {

int addPdfPages(QVBoxLayout* pages, const QByteArray& pdf, int widthPx) {
  QByteArray bytes = pdf;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  // Declared after the buffer so it is destroyed first, as it reads from it.
  QPdfDocument document;
  document.load(&buffer);
  int count = 0;
  for (int i = 0; i < document.pageCount(); ++i) {
    const QSizeF points = document.pagePointSize(i);
    // At 960 px wide, an 841.89 x 595.28 pt page becomes 678 px high; the floor of 1.0 prevents
    // division by zero.
    const QSize size(widthPx, int(widthPx * points.height() / std::max(1.0, points.width())));
    auto* page = new QLabel;
    page->setObjectName(QStringLiteral("pdfPage"));
    page->setPixmap(QPixmap::fromImage(document.render(i, size)));
    page->setStyleSheet(QStringLiteral("background: white; border: 1px solid #CBD5E1;"));
    pages->addWidget(page);
    ++count;
  }
  return count;
}

}  // namespace zelk
