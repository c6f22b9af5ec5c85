#pragma once

// The text layer of written PDFs. Qt's PDF writer maps each drawn glyph back to one
// character through the font's character map, so a shaped word of an Indian script (vowel
// signs drawn before their consonant, conjuncts that are glyphs of their own) reads back as
// other letters. While a document is written, the text nodes draw each such word as glyph
// runs of its own and note the word here; the writer then marks those runs in the page
// content with the word's characters (an ActualText span), which text readers, search and
// copy give back instead of the glyphs' guesses.

#include <QByteArray>
#include <QString>

#include <vector>

namespace zelk::pdf {

class TextLayerRecorder {
 public:
  struct Run {
    int blocks = 0;      // text objects (BT ... ET) the writer emits for it, in order
    QString actualText;  // empty: the glyphs read back right as they are
  };

  void beginPage() { pages_.emplace_back(); }
  // Runs drawn before the first page begins belong to it.
  void add(int blocks, const QString& actualText);
  const std::vector<std::vector<Run>>& pages() const { return pages_; }

  // The recorder the text nodes report to while a document is written on this thread, or
  // none (a preview or a printer needs no text layer).
  static TextLayerRecorder* active();

  // Makes a recorder the active one for its lifetime.
  class Scope {
   public:
    explicit Scope(TextLayerRecorder& recorder);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    TextLayerRecorder* previous_;
  };

 private:
  std::vector<std::vector<Run>> pages_;
};

// The PDF bytes with each recorded word marked with its characters. A page whose text
// objects do not match what was recorded is left as the writer made it; a file this reader
// does not understand is returned unchanged.
QByteArray withTextLayer(const QByteArray& pdf, const TextLayerRecorder& recorder);

}  // namespace zelk::pdf
