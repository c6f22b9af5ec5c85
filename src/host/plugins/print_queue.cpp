/*
 * Turns the choices held by a QPrinter into a queue name, a title and a list of option texts, then
 * passes them with the path of a PDF file to the print system. Building the job only reads the
 * printer; handing it over goes to a replacement function if one is set, otherwise to the library
 * loaded at run time. The library and the replacement are each held in a function-local static,
 * shared by all callers.
 */
#include "host/plugins/print_queue.h"

#include <QDebug>
#include <QFile>
#include <QLibrary>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <algorithm>
#include <vector>

namespace zelk::host {

namespace {

// The print system's library is loaded when first needed, so a desktop without it still
// prints (as pictures) and the program needs no build dependency on it. The two calls and
// the option record are those of the library's stable interface (libcups.so.2).
struct CupsOption {
  char* name;
  char* value;
};
using PrintFileCall = int (*)(const char* name, const char* filename, const char* title, int optionCount, CupsOption* options);
using LastErrorCall = const char* (*)();

// Either pointer may be null: both when the library does not load, one when its symbol is not
// found. Test each before calling it.
struct CupsLibrary {
  PrintFileCall printFile = nullptr;
  LastErrorCall lastError = nullptr;

  static const CupsLibrary& instance() {
    // Runs once per process, so a failed load is remembered too. Destroying the local QLibrary
    // does not unload the library, which keeps the resolved pointers valid.
    static const CupsLibrary library = [] {
      CupsLibrary loaded;
      QLibrary cups(QStringLiteral("cups"), 2);
      if (!cups.load()) return loaded;
      loaded.printFile = reinterpret_cast<PrintFileCall>(cups.resolve("cupsPrintFile"));
      loaded.lastError = reinterpret_cast<LastErrorCall>(cups.resolve("cupsLastErrorString"));
      return loaded;
    }();
    return library;
  }
};

PrintQueue::Answer cupsSubmit(const QString& pdfPath, const PrintQueueJob& job) {
  const CupsLibrary& cups = CupsLibrary::instance();
  if (!cups.printFile || job.printer.isEmpty()) return PrintQueue::Answer::unavailable;
  std::vector<QByteArray> texts;
  texts.reserve(static_cast<size_t>(job.options.size()) * 2);
  std::vector<CupsOption> options;
  for (const auto& [name, value] : job.options) {
    texts.push_back(name);
    texts.push_back(value);
    // The non-const data() detaches each text from the job's copy, so these pointers refer to
    // bytes owned by `texts`, which must outlive the printFile call.
    options.push_back({texts[texts.size() - 2].data(), texts.back().data()});
  }
  const QByteArray printer = job.printer.toUtf8();
  // The path takes the file system's encoding, unlike the queue name and title, which go as UTF-8.
  const QByteArray file = QFile::encodeName(pdfPath);
  const QByteArray title = job.title.toUtf8();
  const int id = cups.printFile(printer.constData(), file.constData(), title.constData(), static_cast<int>(options.size()),
                                options.empty() ? nullptr : options.data());
  if (id > 0) return PrintQueue::Answer::queued;
  qWarning() << "print system refused the job:" << (cups.lastError ? cups.lastError() : "no reason given");
  return PrintQueue::Answer::refused;
}

PrintQueue::Submit& currentSubmit() {
  static PrintQueue::Submit submit;
  return submit;
}

}  // namespace

PrintQueueJob PrintQueue::jobFor(const QPrinter& printer) {
  PrintQueueJob job;
  job.printer = printer.printerName();
  job.title = printer.docName();
  auto option = [&job](const char* name, const QByteArray& value) { job.options.append({QByteArray(name), value}); };
  option("copies", QByteArray::number(std::max(1, printer.copyCount())));
  option("collate", printer.collateCopies() ? "true" : "false");
  // A first page of 0 means no range was set, so the option is left out. An end before the start
  // is raised to it: from 3 to 0 gives "3-3".
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    const int last = std::max(printer.fromPage(), printer.toPage());
    option("page-ranges", QByteArray::number(printer.fromPage()) + '-' + QByteArray::number(last));
  }
  switch (printer.duplex()) {
    case QPrinter::DuplexLongSide: option("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: option("sides", "two-sided-short-edge"); break;
    case QPrinter::DuplexNone: option("sides", "one-sided"); break;
    // Sends no "sides" option, leaving the choice to the print system.
    case QPrinter::DuplexAuto: break;
  }
  option("print-color-mode", printer.colorMode() == QPrinter::GrayScale ? "monochrome" : "color");
  const QPageLayout layout = printer.pageLayout();
  const QString paper = layout.pageSize().key();
  // An invalid page size has an empty key, and then no paper is named.
  if (!paper.isEmpty()) option("media", paper.toUtf8());
  option("orientation-requested", layout.orientation() == QPageLayout::Landscape ? "4" : "3");
  // A receipt roll or a sheet of another size is scaled onto the paper, never cut off.
  option("fit-to-page", "true");
  return job;
}

PrintQueue::Answer PrintQueue::submit(const QString& pdfPath, const PrintQueueJob& job) {
  if (currentSubmit()) return currentSubmit()(pdfPath, job);
  return cupsSubmit(pdfPath, job);
}

void PrintQueue::setSubmit(Submit submit) { currentSubmit() = std::move(submit); }

}  // namespace zelk::host
