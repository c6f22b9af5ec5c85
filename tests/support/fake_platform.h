#pragma once

#include "platform/desktop_shell.h"
#include "platform/platform_plugin.h"
#include "platform/printing_plugin.h"
#include "platform/speech_plugin.h"
#include "platform/url_launcher_plugin.h"
#include "platform/web_view_plugin.h"
#include "core/utils/clock.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zelk::test {

// Desktop stand-in that records what the application asked of it.
class FakeDesktopShell final : public DesktopShell {
 public:
  QString downloads;
  QString documents;
  std::optional<QString> pickAnswer;
  // Answers of the next picks in order (none: cancelled); once used up, `pickAnswer`.
  std::deque<std::optional<QString>> pickAnswers;
  bool systemOpens = true;
  bool reveals = true;  // false: the desktop could not show the file's folder
  QStringList revealed;
  QList<QUrl> openedWithSystem;
  int pickCalls = 0;
  QStringList pickFilters;  // the name filter of each pick, in order

  QString downloadsFolder() override { return downloads; }
  QString documentsFolder() override { return documents; }
  bool revealFile(const QString& path) override {
    revealed << path;
    return reveals;
  }
  bool openWithSystem(const QUrl& url) override {
    openedWithSystem << url;
    return systemOpens;
  }
  std::optional<QString> pickFile(const QString&, const QString& nameFilter) override {
    ++pickCalls;
    pickFilters << nameFilter;
    if (!pickAnswers.empty()) {
      // Taken apart rather than copied whole: GCC then sees no half-set optional.
      const bool picked = pickAnswers.front().has_value();
      QString path = pickAnswers.front().value_or(QString());
      pickAnswers.pop_front();
      if (!picked) return std::nullopt;
      return path;
    }
    return pickAnswer;
  }
};

// Installs a fake desktop for the lifetime of the object.
class ScopedDesktop {
 public:
  ScopedDesktop() { setDesktopShell(&shell); }
  ~ScopedDesktop() { setDesktopShell(nullptr); }
  FakeDesktopShell shell;
};

class FakeUrlLauncher final : public UrlLauncherPlugin {
 public:
  bool answer = true;
  QList<QUrl> launched;
  bool canLaunch(const QUrl&) override { return answer; }
  bool launch(const QUrl& url) override {
    launched << url;
    return answer;
  }
};

// Answers each print and preview with the outcome set for it, as the desktop can: the user
// printed, cancelled (or closed the preview), or the printer failed.
class FakePrinting final : public PrintingPlugin {
 public:
  QList<QByteArray> printed, previewed;
  QStringList jobNames;
  QList<PrintFormat> formats;
  PrintOutcome answer = PrintOutcome::printed;
  // Most previews end by being closed.
  PrintOutcome previewAnswer = PrintOutcome::cancelled;
  PrintOutcome printPdf(const QByteArray& pdf, const QString& jobName) override {
    printed << pdf;
    jobNames << jobName;
    return answer;
  }
  PrintOutcome printPdf(const QByteArray& pdf, const QString& jobName, const PrintFormat& format) override {
    formats << format;
    return printPdf(pdf, jobName);
  }
  QStringList previewTitles;
  PrintOutcome previewPdf(const QByteArray& pdf, const QString& title) override {
    previewed << pdf;
    previewTitles << title;
    return previewAnswer;
  }
  // Each render's page and resolution; `renders` false answers no page. The picture is an A4
  // page at the asked resolution.
  struct Render {
    int page = 0;
    int dpi = 0;
  };
  QList<Render> rendered;
  bool renders = true;
  std::optional<QImage> renderPage(const QByteArray& pdf, int page, int dpi) override {
    rendered << Render{page, dpi};
    if (!renders || pdf.isEmpty()) return std::nullopt;
    QImage image(QSize(595, 842) * dpi / 72, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
  }
};

// A scripted recogniser: each listen plays `script` (delay after the previous event, words,
// final) on `timers` when set, else when `play()` is called. It can be unavailable, throw on
// initialise or listen, or report an error or a stop while listening. Its grammar preparer
// records the grammars it was given and the threads it ran on.
class FakeSpeech final : public SpeechPlugin {
 public:
  struct Preparations {
    std::mutex mutex;
    QStringList grammars;
    std::vector<std::thread::id> threads;
  };
  struct Event {
    int delayMs = 0;
    QString words;
    bool final = false;
    QString error{};   // not empty: reports this error instead of a result
    QString status{};  // not empty: reports this status instead of a result
  };
  std::vector<Event> script;
  TimerSource* timers = nullptr;
  bool available = true;
  bool throwOnInitialize = false;
  bool throwOnListen = false;
  int initializeCalls = 0, listenCalls = 0, stopCalls = 0;
  std::vector<SpeechListenOptions> options;
  QStringList localeList{QStringLiteral("en_US"), QStringLiteral("hi_IN")};

  bool isAvailable() const override { return available; }
  bool initialize(TextHandler onError, TextHandler onStatus) override {
    ++initializeCalls;
    if (throwOnInitialize) throw std::runtime_error("no audio device");
    onError_ = std::move(onError);
    onStatus_ = std::move(onStatus);
    return available;
  }
  QStringList locales() const override { return localeList; }
  bool isListening() const override { return listening_; }
  bool listen(const SpeechListenOptions& o, ResultHandler onResult) override {
    ++listenCalls;
    if (throwOnListen) throw std::runtime_error("microphone busy");
    options.push_back(o);
    listener_ = std::move(onResult);
    listening_ = true;
    next_ = 0;
    if (timers) scheduleNext();
    return true;
  }
  void stop() override {
    ++stopCalls;
    listening_ = false;
    pending_.reset();
  }
  GrammarPreparer grammarPreparer() override {
    return [p = prepared](const SpeechGrammar& grammar) {
      const std::lock_guard lock(p->mutex);
      p->grammars << grammar.jsgf;
      p->threads.push_back(std::this_thread::get_id());
    };
  }
  // Kept by the preparers, which may outlive the fake.
  std::shared_ptr<Preparations> prepared = std::make_shared<Preparations>();
  // Plays the rest of the script at once (without timers).
  void play() {
    while (listening_ && next_ < script.size()) fire();
  }

 private:
  void scheduleNext() {
    if (!listening_ || next_ >= script.size()) return;
    pending_ = timers->singleShot(script[next_].delayMs, [this] {
      fire();
      scheduleNext();
    });
  }
  void fire() {
    const Event e = script[next_++];
    if (!e.error.isEmpty()) {
      if (onError_) onError_(e.error);
    } else if (!e.status.isEmpty()) {
      if (e.status == QLatin1String("done")) listening_ = false;
      if (onStatus_) onStatus_(e.status);
    } else {
      if (e.final) listening_ = false;
      if (listener_) listener_(e.words, e.final);
    }
  }
  ResultHandler listener_;
  TextHandler onError_, onStatus_;
  bool listening_ = false;
  size_t next_ = 0;
  std::unique_ptr<TimerHandle> pending_;
};

class FakeWebView final : public WebViewPlugin {
 public:
  bool isAvailable() const override { return true; }
};

// A registry of recording fakes in the host's order, installed for the lifetime of the object.
class ScopedFakePlatform {
 public:
  ScopedFakePlatform() {
    auto add = [this](auto plugin) {
      auto* raw = plugin.get();
      registry.add(std::move(plugin));
      return raw;
    };
    add(std::make_unique<InertPlugin>(channels::kFirebaseAuth));
    add(std::make_unique<InertPlugin>(channels::kFirebaseCore));
    add(std::make_unique<InertPlugin>(channels::kPermissions));
    printing = add(std::make_unique<FakePrinting>());
    add(std::make_unique<InertPlugin>(channels::kShare));
    speech = add(std::make_unique<FakeSpeech>());
    urls = add(std::make_unique<FakeUrlLauncher>());
    webView = add(std::make_unique<FakeWebView>());
    setPlatformRegistry(&registry);
  }
  ~ScopedFakePlatform() { setPlatformRegistry(nullptr); }
  PlatformRegistry registry;
  FakePrinting* printing = nullptr;
  FakeSpeech* speech = nullptr;
  FakeUrlLauncher* urls = nullptr;
  FakeWebView* webView = nullptr;
};

}  // namespace zelk::test
