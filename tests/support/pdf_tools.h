#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Reads PDF files the way a person's tools do (poppler's command-line tools and zbar), so
// tests check what a reader of the file gets rather than what the writer meant.
namespace zelk::test::pdf {

struct Info {
  int pages = 0;
  QSizeF pageSize;  // points, of the first page
};

// Writes the bytes to a temporary file of the current test and returns its path.
QString writeTemp(const QByteArray& pdf, const QString& name = "doc.pdf");
Info info(const QByteArray& pdf);
// The size of every page, in points.
QList<QSizeF> pageSizes(const QByteArray& pdf);
QString text(const QByteArray& pdf, int firstPage = 0, int lastPage = 0);
// A word of the text layer and its box on the page, in points from the top left.
struct Word {
  QString text;
  int page = 0;  // from 1
  QRectF box;
};
// Every word pdftotext -bbox finds, page by page.
QList<Word> words(const QByteArray& pdf);
// The embedded-font table of pdffonts, one line per font after its header.
QStringList fonts(const QByteArray& pdf);
// Renders one page (from 1) to a PNG at `dpi` and returns its path.
QString renderPng(const QByteArray& pdf, int page, int dpi, const QString& outputPath);
// The texts of the QR codes zbarimg finds in an image.
QStringList decodeQr(const QString& pngPath);
// The texts of the Code 128 symbols zbarimg finds in an image.
QStringList decodeCode128(const QString& pngPath);

}  // namespace zelk::test::pdf
