#pragma once

#include "platform/printing_plugin.h"
#include "platform/speech_plugin.h"
#include "platform/url_launcher_plugin.h"
#include "platform/web_view_plugin.h"

#include <memory>

class QPdfDocument;
class QPrinter;

namespace zelk::host {

// Renders every page of `document` onto `printer`, one printed page per PDF page, scaled to fit.
bool renderPdfPages(QPdfDocument& document, QPrinter& printer);
// Whether `printer` writes a PDF file rather than going to a printer.
bool printsToPdfFile(const QPrinter& printer);
// Prints the document on `printer` as the user set it up: a PDF file and a printer both get
// the document's own bytes (text and fonts kept); only a choice of pages or copies for a file,
// or a desktop whose print system takes no files, gets the pages drawn.
PrintOutcome deliverPdf(const QByteArray& pdf, QPdfDocument& document, QPrinter& printer);
// Hands the document to the print queue `printer` names, with the dialog's choices; drawn
// pages when the desktop's print system takes no files.
PrintOutcome printOnQueue(const QByteArray& pdf, QPdfDocument& document, QPrinter& printer);

class DesktopPrinting final : public PrintingPlugin {
 public:
  PrintOutcome printPdf(const QByteArray& pdf, const QString& jobName) override;
  PrintOutcome printPdf(const QByteArray& pdf, const QString& jobName, const PrintFormat& format) override;
  PrintOutcome previewPdf(const QByteArray& pdf, const QString& title) override;
  std::optional<QImage> renderPage(const QByteArray& pdf, int page, int dpi) override;
};

// No speech engine on this desktop; voice billing then takes typed text only.
class UnavailableSpeech final : public SpeechPlugin {
 public:
  bool isAvailable() const override { return false; }
  bool initialize(TextHandler, TextHandler) override { return false; }
  QStringList locales() const override { return {}; }
  bool isListening() const override { return false; }
  bool listen(const SpeechListenOptions&, ResultHandler) override { return false; }
  void stop() override {}
};

// The speech engine of this PC: PocketSphinx where it was built in and its model loads, else
// UnavailableSpeech.
std::unique_ptr<SpeechPlugin> makeSpeechPlugin();

class DesktopUrlLauncher final : public UrlLauncherPlugin {
 public:
  bool canLaunch(const QUrl& url) override;
  bool launch(const QUrl& url) override;
};

// No camera web view on this desktop yet.
class UnavailableWebView final : public WebViewPlugin {
 public:
  bool isAvailable() const override { return false; }
};

}  // namespace zelk::host
