/*
 * Rewrites a finished PDF so that the recorded words carry their characters. The cross-reference
 * table yields the byte span of each object, and the page tree yields the pages; each page's
 * content stream is then unpacked, marked and packed again. Since this moves the objects, they are
 * written out afresh with a new table. The recorder's pages are paired with the file's pages, and
 * its runs with the text objects, by position alone, so a count that differs stops the work for
 * that page or for the file.
 */
#include "core/pdf/text_layer_recorder.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <optional>

namespace zelk::pdf {

namespace {

// Held per thread, so documents written at the same time on different threads do not record into
// each other.
thread_local TextLayerRecorder* activeRecorder = nullptr;

// One indirect object of the file: its number and where its bytes lie.
struct ObjectSpan {
  int number = 0;
  qsizetype begin = 0;
  qsizetype end = 0;
};

// The objects of a file with a single classic cross-reference table, as Qt writes it, in
// file order; nothing when the file has another shape.
std::optional<std::vector<ObjectSpan>> objectSpans(const QByteArray& pdf, qsizetype& xrefAt) {
  const qsizetype start = pdf.lastIndexOf("startxref");
  if (start < 0) return std::nullopt;
  bool ok = false;
  xrefAt = pdf.mid(start + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
  // The offset must land on the word xref. A file whose table is a cross-reference stream has an
  // object header there and is refused.
  if (!ok || xrefAt <= 0 || xrefAt >= pdf.size() || !pdf.mid(xrefAt).startsWith("xref")) return std::nullopt;
  const qsizetype trailer = pdf.indexOf("trailer", xrefAt);
  if (trailer < 0) return std::nullopt;
  const QList<QByteArray> lines = pdf.mid(xrefAt + 4, trailer - xrefAt - 4).trimmed().split('\n');
  std::vector<ObjectSpan> spans;
  // The number of the next entry and the entries left in the current section. A line "0 3" sets
  // them to 0 and 3, so the next three lines describe objects 0, 1 and 2.
  int next = 0;
  int left = 0;
  for (const QByteArray& raw : lines) {
    const QByteArray line = raw.trimmed();
    if (line.isEmpty()) continue;
    const QList<QByteArray> fields = line.split(' ');
    if (left == 0) {
      if (fields.size() != 2) return std::nullopt;
      next = fields[0].toInt(&ok);
      if (!ok) return std::nullopt;
      left = fields[1].toInt(&ok);
      if (!ok) return std::nullopt;
      continue;
    }
    if (fields.size() != 3) return std::nullopt;
    // Free entries give no span but still use up a number, so the counting below runs for them
    // too.
    if (fields[2] == "n") {
      const qsizetype offset = fields[0].toLongLong(&ok);
      if (!ok || offset <= 0 || offset >= xrefAt) return std::nullopt;
      spans.push_back({next, offset, 0});
    }
    ++next;
    --left;
  }
  std::sort(spans.begin(), spans.end(), [](const ObjectSpan& a, const ObjectSpan& b) { return a.begin < b.begin; });
  // The table holds only starts, so an object reaches to the next one. With starts 15 and 120 and
  // the table at 300, the spans are 15 to 120 and 120 to 300.
  for (size_t i = 0; i < spans.size(); ++i) spans[i].end = i + 1 < spans.size() ? spans[i + 1].begin : xrefAt;
  return spans;
}

// Finds the object number in an entry such as "/Contents 5 0 R", which gives 5. Only generation 0
// with the reference directly after the key matches; an array gives nothing.
std::optional<int> reference(const QByteArray& object, const char* key) {
  const QRegularExpression pattern(QRegularExpression::escape(QString::fromLatin1(key)) +
                                   QStringLiteral("\\s+(\\d+)\\s+0\\s+R"));
  const QRegularExpressionMatch m = pattern.match(QString::fromLatin1(object));
  if (!m.hasMatch()) return std::nullopt;
  return m.captured(1).toInt();
}

// The content stream of an object: its data, and whether it is deflated.
struct Stream {
  qsizetype dataBegin = 0;
  qsizetype dataEnd = 0;
  bool deflated = false;
  std::optional<int> lengthObject;
};

std::optional<Stream> streamOf(const QByteArray& object, const std::map<int, QByteArray>& objects) {
  const qsizetype keyword = object.indexOf("stream\n");
  if (keyword < 0) return std::nullopt;
  const QByteArray dictionary = object.left(keyword);
  Stream s;
  s.dataBegin = keyword + 7;
  s.deflated = dictionary.contains("/FlateDecode");
  qsizetype length = -1;
  // The reference has to be tried first: the direct pattern below would read "/Length 7 0 R" as a
  // length of 7.
  if (const auto ref = reference(dictionary, "/Length")) {
    s.lengthObject = *ref;
    const auto found = objects.find(*ref);
    if (found == objects.end()) return std::nullopt;
    const QByteArray& body = found->second;
    const qsizetype at = body.indexOf("obj");
    const qsizetype end = body.indexOf("endobj");
    if (at < 0 || end < 0) return std::nullopt;
    bool ok = false;
    length = body.mid(at + 3, end - at - 3).trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
  } else {
    static const QRegularExpression direct(QStringLiteral("/Length\\s+(\\d+)"));
    const QRegularExpressionMatch m = direct.match(QString::fromLatin1(dictionary));
    if (!m.hasMatch()) return std::nullopt;
    length = m.captured(1).toLongLong();
  }
  if (length < 0 || s.dataBegin + length > object.size()) return std::nullopt;
  s.dataEnd = s.dataBegin + length;
  return s;
}

QByteArray inflate(const QByteArray& data) {
  // qUncompress reads a four-byte size hint first and grows its buffer when the hint is short.
  QByteArray framed(4, '\0');
  // Guesses eightfold growth, capped at the largest signed 32-bit value, and stores it high byte
  // first. For 1000 bytes the hint is 8064, stored as 00 00 1F 80.
  const quint32 hint = static_cast<quint32>(std::min<qsizetype>(data.size() * 8 + 64, 0x7fffffff));
  framed[0] = static_cast<char>(hint >> 24);
  framed[1] = static_cast<char>(hint >> 16);
  framed[2] = static_cast<char>(hint >> 8);
  framed[3] = static_cast<char>(hint);
  framed.append(data);
  return qUncompress(framed);
}

// qCompress puts its own four-byte size in front; a PDF stream holds the bare zlib data, so it is
// cut off.
QByteArray deflate(const QByteArray& data) { return qCompress(data).mid(4); }

QByteArray actualTextOperator(const QString& text) {
  // FEFF marks the string as big-endian UTF-16. Each code unit adds four digits, so U+0915 alone
  // gives FEFF0915.
  QByteArray hex = "FEFF";
  for (const QChar c : text) hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
  return "/Span <</ActualText <" + hex + ">>> BDC\n";
}

// The page content with each recorded word's text objects inside an ActualText span;
// nothing when the text objects are not the ones recorded.
std::optional<QByteArray> markedContent(const QByteArray& content, const std::vector<TextLayerRecorder::Run>& runs) {
  QList<QByteArray> lines = content.split('\n');
  std::vector<std::pair<qsizetype, qsizetype>> blocks;  // line of BT, line of ET
  qsizetype open = -1;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i] == "BT") {
      if (open >= 0) return std::nullopt;
      open = i;
    } else if (lines[i] == "ET") {
      if (open < 0) return std::nullopt;
      blocks.emplace_back(open, i);
      open = -1;
    }
  }
  size_t recorded = 0;
  for (const auto& run : runs) recorded += static_cast<size_t>(run.blocks);
  // One missing or extra text object would shift every later word onto the wrong glyphs, so the
  // totals must agree before anything is marked.
  if (recorded != blocks.size()) return std::nullopt;

  std::map<qsizetype, QByteArray> before, after;
  size_t block = 0;
  for (const auto& run : runs) {
    if (run.blocks > 0 && !run.actualText.isEmpty()) {
      before[blocks[block].first] += actualTextOperator(run.actualText);
      // The span closes after the run's last text object: a run of 2 starting at block 3 opens
      // before the BT of block 3 and closes after the ET of block 4.
      after[blocks[block + static_cast<size_t>(run.blocks) - 1].second] += "EMC\n";
    }
    // Runs without text are passed over here as well, which keeps the later runs on their own
    // blocks.
    block += static_cast<size_t>(run.blocks);
  }
  QByteArray out;
  out.reserve(content.size() + 64 * static_cast<qsizetype>(before.size()));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (const auto b = before.find(i); b != before.end()) out += b->second;
    out += lines[i];
    if (i + 1 < lines.size()) out += '\n';
    if (const auto a = after.find(i); a != after.end()) out += a->second;
  }
  return out;
}

}  // namespace

void TextLayerRecorder::add(int blocks, const QString& actualText) {
  if (pages_.empty()) pages_.emplace_back();
  pages_.back().push_back({blocks, actualText});
}

TextLayerRecorder* TextLayerRecorder::active() { return activeRecorder; }

// Scopes may nest, each bringing back the recorder it displaced, so they must end in reverse
// order, on the thread that made them, and before their recorder does.
TextLayerRecorder::Scope::Scope(TextLayerRecorder& recorder) : previous_(activeRecorder) { activeRecorder = &recorder; }
TextLayerRecorder::Scope::~Scope() { activeRecorder = previous_; }

QByteArray withTextLayer(const QByteArray& pdf, const TextLayerRecorder& recorder) {
  const auto& pages = recorder.pages();
  const bool anyText = std::any_of(pages.begin(), pages.end(), [](const auto& runs) {
    return std::any_of(runs.begin(), runs.end(),
                       [](const TextLayerRecorder::Run& r) { return !r.actualText.isEmpty(); });
  });
  if (!anyText) return pdf;

  qsizetype xrefAt = 0;
  const auto spans = objectSpans(pdf, xrefAt);
  if (!spans || spans->empty()) return pdf;
  std::map<int, QByteArray> objects;
  for (const ObjectSpan& s : *spans) objects[s.number] = pdf.mid(s.begin, s.end - s.begin);

  // The pages in document order, from the page tree's kids.
  std::vector<int> pageObjects;
  // Takes the page-tree node with the lowest object number and reads its kids as the pages,
  // without descending into further nodes.
  for (const auto& [number, body] : objects) {
    if (!body.contains("/Type /Pages")) continue;
    const qsizetype kids = body.indexOf("/Kids");
    const qsizetype close = body.indexOf(']', kids);
    if (kids < 0 || close < 0) return pdf;
    static const QRegularExpression ref(QStringLiteral("(\\d+)\\s+0\\s+R"));
    auto it = ref.globalMatch(QString::fromLatin1(body.mid(kids, close - kids)));
    while (it.hasNext()) pageObjects.push_back(it.next().captured(1).toInt());
    break;
  }
  if (pageObjects.size() != pages.size()) return pdf;

  std::map<int, QByteArray> replaced;
  for (size_t p = 0; p < pages.size(); ++p) {
    const auto page = objects.find(pageObjects[p]);
    if (page == objects.end()) continue;
    const auto contents = reference(page->second, "/Contents");
    if (!contents || !objects.count(*contents)) continue;
    const QByteArray& object = objects[*contents];
    const auto stream = streamOf(object, objects);
    if (!stream) continue;
    const QByteArray raw = object.mid(stream->dataBegin, stream->dataEnd - stream->dataBegin);
    const QByteArray content = stream->deflated ? inflate(raw) : raw;
    // Also covers a failed inflate, which gives an empty array; the page then keeps its stream.
    if (content.isEmpty()) continue;
    const auto marked = markedContent(content, pages[p]);
    if (!marked) continue;
    const QByteArray data = stream->deflated ? deflate(*marked) : *marked;
    QByteArray rewritten = object.left(stream->dataBegin) + data + object.mid(stream->dataEnd);
    if (stream->lengthObject) {
      // The length lives in an object of its own, so that object is replaced together with the
      // stream.
      replaced[*stream->lengthObject] =
          QByteArray::number(*stream->lengthObject) + " 0 obj\n" + QByteArray::number(data.size()) + "\nendobj\n";
    } else {
      static const QRegularExpression direct(QStringLiteral("/Length\\s+\\d+"));
      // Only the part before the data is searched, so stream bytes that happen to look like a
      // length entry stay untouched.
      const QString dictionary = QString::fromLatin1(rewritten.left(stream->dataBegin));
      QString fixed = dictionary;
      fixed.replace(direct, QStringLiteral("/Length ") + QString::number(data.size()));
      rewritten = fixed.toLatin1() + rewritten.mid(stream->dataBegin);
    }
    replaced[*contents] = rewritten;
  }
  if (replaced.empty()) return pdf;

  // The objects again in their order, with a cross-reference table for the new offsets.
  QByteArray out = pdf.left(spans->front().begin);
  std::map<int, qsizetype> offsets;
  int highest = 0;
  for (const ObjectSpan& s : *spans) {
    // Noted before the object is appended, so it is the object's start in the new file.
    offsets[s.number] = out.size();
    highest = std::max(highest, s.number);
    const auto r = replaced.find(s.number);
    out += r != replaced.end() ? r->second : objects[s.number];
  }
  const qsizetype xref = out.size();
  out += "xref\n0 " + QByteArray::number(highest + 1) + "\n";
  out += "0000000000 65535 f \n";
  for (int n = 1; n <= highest; ++n) {
    const auto o = offsets.find(n);
    // Each entry must be exactly 20 bytes, hence the padding and the space before the line break:
    // offset 1234 becomes "0000001234 00000 n ". Numbers without an object are listed as free.
    out += o != offsets.end() ? QByteArray::number(o->second).rightJustified(10, '0') + " 00000 n \n"
                              : QByteArray("0000000000 65535 f \n");
  }
  const qsizetype trailer = pdf.indexOf("trailer", xrefAt);
  const qsizetype startxref = pdf.lastIndexOf("startxref");
  // The trailer dictionary is copied as it is, since objects keep their numbers and only their
  // offsets change.
  out += pdf.mid(trailer, startxref - trailer);
  out += "startxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
  return out;
}

}  // namespace zelk::pdf
