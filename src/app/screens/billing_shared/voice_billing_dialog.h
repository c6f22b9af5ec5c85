#pragma once

#include "models/item.h"
#include "platform/speech_plugin.h"
#include "services/voice_parsed_item.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVariantAnimation;
class QVBoxLayout;

namespace zelk {

class TimerHandle;
class TimerSource;

// "Smart Voice Billing": listens, shows the recognised text in an editable field and the bill
// lines read from it, and hands the confirmed lines to its opener. A final result that gives
// lines confirms by itself 800 ms later while "Auto-add to bill on speak" is ticked. The first
// listen shows listening while the catalogue's grammar is prepared on a worker thread, and
// starts the recogniser once it is ready.
class VoiceBillingDialog : public QDialog {
  Q_OBJECT
 public:
  using Confirmed = std::function<void(const std::vector<VoiceParsedItem>&)>;
  // Called on a worker thread with the dialog's copy of the catalogue.
  using GrammarMaker = std::function<SpeechGrammar(const std::vector<Item>&)>;
  static constexpr int kAutoAddDelayMs = 800;

  VoiceBillingDialog(std::vector<Item> items, Confirmed onItemsConfirmed, TimerSource& timers,
                     QWidget* parent = nullptr);
  ~VoiceBillingDialog() override;

  const std::vector<VoiceParsedItem>& parsedItems() const { return parsed_; }
  bool isListening() const { return listening_; }
  bool speechAvailable() const { return speechAvailable_; }
  bool autoAddPending() const { return autoAddPending_ > 0; }

  void startListening();
  void stopListening();
  void setText(const QString& text);
  void confirmAndAdd();
  // Before the dialog is shown; VoiceBillingGrammar::forCatalogue by default.
  void setGrammarMaker(GrammarMaker make) { makeGrammar_ = std::move(make); }

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void prepareGrammar();
  void listen();
  void onResult(const QString& words, bool final);
  void startAutoAddCountdown();
  void cancelAutoAdd();
  void reparse();
  void refresh();
  void rebuildLines();

  std::vector<Item> items_;
  GrammarMaker makeGrammar_;
  // The bill phrases of the catalogue as the recogniser hears them, once prepared.
  std::optional<SpeechGrammar> grammar_;
  bool preparing_ = false;
  Confirmed onConfirmed_;
  TimerSource& timers_;
  std::vector<VoiceParsedItem> parsed_;
  bool listening_ = false;
  bool speechAvailable_ = true;
  bool autoAddEnabled_ = true;
  int autoAddPending_ = 0;
  bool started_ = false;
  bool closed_ = false;
  std::unique_ptr<TimerHandle> autoAddTimer_;

  QLabel* badge_;
  QLabel* status_;
  QPushButton* mic_;
  QLabel* micCaption_;
  QPlainTextEdit* text_;
  QToolButton* clear_;
  QCheckBox* autoAdd_;
  QLabel* unsupported_;
  QScrollArea* results_;
  QWidget* resultsBody_ = nullptr;
  QPushButton* confirm_;
  QVariantAnimation* pulse_;
};

}  // namespace zelk
