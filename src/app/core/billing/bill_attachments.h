#pragma once

#include "models/document_attachment.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace billing {

// The files an editor keeps with its document: one of each kind it offers (the bill editors a
// photo and a document, the payment editors a receipt), and any other files the document holds,
// which a save passes on unchanged. Stored with the document, read back on edit and on a copy.
class BillAttachments {
 public:
  // The stored files of the document opened; a copy (`copy`) stores copies of its own.
  void open(std::vector<DocumentAttachment> stored, bool copy);
  // The stored files could not be read: a save then leaves them as they are.
  void markUnread() { known_ = false; }
  bool isKnown() const { return known_; }

  // The file of that kind, or none.
  const DocumentAttachment* of(const QString& kind) const;
  // A file above the limit is refused: the message, and nothing changes. Otherwise it takes the
  // place of the kind's file.
  std::optional<QString> attach(const QString& kind, const QString& name, const QByteArray& bytes);
  void remove(const QString& kind);
  // A new document: no files.
  void clear();

  // What a save states as the document's files; none while the stored ones are unread.
  std::optional<std::vector<DocumentAttachment>> toStore() const;
  // After a save: the ids the books gave the files, so a further save keeps them.
  void noteStored(std::vector<DocumentAttachment> stored);
  // Kind, name and size of each file, to tell whether a save would change them.
  std::string signature() const;

 private:
  std::vector<DocumentAttachment> files_;
  bool known_ = true;
};

}  // namespace billing
