/*
 * Saves the PDF bytes to a file, runs a command-line tool on it and turns the tool's printed text
 * into values. The readers of PDF bytes go through writeTemp() and then run(), while the two
 * barcode readers take the path of an image, such as the one renderPng() returns. A tool that
 * gives no output shows up as zero pages, an empty text or an empty list, not as an error.
 */
#include "support/pdf_tools.h"

#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace zelk::test::pdf {

namespace {

// Waits up to 60 seconds. A program that cannot be started or does not end in time gives an empty
// string. The exit code is not looked at, and only standard output is returned.
QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// A second write under the same name replaces the first file, so each reader below uses a name of
// its own.
QString writeTemp(const QByteArray& pdf, const QString& name) {
  const QString path = homeDir() + "/" + name;
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(pdf);
  return path;
}

Info info(const QByteArray& pdf) {
  const QString out = run("pdfinfo", {writeTemp(pdf, "info.pdf")});
  Info result;
  // A line such as "Pages: 3" gives 3; without a match the count stays 0.
  const auto pages = QRegularExpression(R"(Pages:\s+(\d+))").match(out);
  if (pages.hasMatch()) result.pages = pages.captured(1).toInt();
  const auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(out);
  if (size.hasMatch()) result.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
  return result;
}

QList<QSizeF> pageSizes(const QByteArray& pdf) {
  // Given a page range, pdfinfo prints one size line per page. It cuts the end of the range to the
  // real page count, so 9999 covers shorter documents whole.
  const QString out = run("pdfinfo", {"-f", "1", "-l", "9999", writeTemp(pdf, "sizes.pdf")});
  QList<QSizeF> sizes;
  auto it = QRegularExpression(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)").globalMatch(out);
  while (it.hasNext()) {
    const auto m = it.next();
    sizes.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
  }
  return sizes;
}

QString text(const QByteArray& pdf, int firstPage, int lastPage) {
  QStringList args;
  // Zero leaves the option out, so the defaults read from the first page to the last.
  if (firstPage > 0) args << "-f" << QString::number(firstPage);
  if (lastPage > 0) args << "-l" << QString::number(lastPage);
  args << "-layout" << writeTemp(pdf, "text.pdf") << "-";
  return run("pdftotext", args);
}

QList<Word> words(const QByteArray& pdf) {
  const QString out = run("pdftotext", {"-bbox", writeTemp(pdf, "words.pdf"), "-"});
  QList<Word> found;
  int page = 0;
  static const QRegularExpression word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)</word>)re");
  for (const QString& line : out.split('\n')) {
    // A page's opening tag comes before its words, so the counter is already 1 when the first word
    // is found.
    if (line.contains("<page ")) ++page;
    const auto m = word.match(line);
    if (!m.hasMatch()) continue;
    const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
    const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
    found.append({m.captured(5), page, QRectF(topLeft, bottomRight)});
  }
  return found;
}

QStringList fonts(const QByteArray& pdf) {
  QStringList lines = run("pdffonts", {writeTemp(pdf, "fonts.pdf")}).split('\n', Qt::SkipEmptyParts);
  // The first two lines are the column titles and the dashes under them; a PDF without fonts
  // leaves an empty list.
  return lines.mid(2);
}

QString renderPng(const QByteArray& pdf, int page, int dpi, const QString& outputPath) {
  // pdftoppm adds the extension itself: "out.png" is passed as "out" and written as "out.png",
  // where the full name would end in ".png.png".
  const QString stem = outputPath.endsWith(".png") ? outputPath.chopped(4) : outputPath;
  run("pdftoppm", {"-png", "-singlefile", "-r", QString::number(dpi), "-f", QString::number(page), "-l",
                   QString::number(page), writeTemp(pdf, "render.pdf"), stem});
  return stem + ".png";
}

QStringList decodeQr(const QString& pngPath) {
  QStringList found;
  // All symbologies are switched off before the one wanted is switched on, so the order of these
  // options counts. Raw output leaves out the type prefix, and each line becomes one entry.
  for (const QString& line : run("zbarimg", {"--quiet", "--raw", "-Sdisable", "-Sqrcode.enable", pngPath}).split('\n', Qt::SkipEmptyParts)) {
    found << line;
  }
  return found;
}

QStringList decodeCode128(const QString& pngPath) {
  return run("zbarimg", {"--quiet", "--raw", "-Sdisable", "-Scode128.enable", pngPath}).split('\n', Qt::SkipEmptyParts);
}

}  // namespace zelk::test::pdf
