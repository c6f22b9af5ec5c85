/*
 * Holds the files of the document being edited and matches them with the ids they get when stored.
 * The list is filled by open, changed by attach and remove, handed to a save by toStore and given
 * its new ids by noteStored. The known_ flag decides whether a save states the list at all: once
 * it is off, toStore gives none until open or clear turns it on.
 */
#include "core/billing/bill_attachments.h"

#include <algorithm>

namespace billing {

void BillAttachments::open(std::vector<DocumentAttachment> stored, bool copy) {
  files_ = std::move(stored);
  known_ = true;
  if (copy) {
    // noteStored fills in only files without an id, so a copy takes the ids of its own save.
    for (DocumentAttachment& file : files_) file.id.reset();
  }
}

const DocumentAttachment* BillAttachments::of(const QString& kind) const {
  for (const DocumentAttachment& file : files_) {
    if (file.kind == kind) return &file;
  }
  return nullptr;
}

std::optional<QString> BillAttachments::attach(const QString& kind, const QString& name, const QByteArray& bytes) {
  if (bytes.size() > kMaxAttachmentBytes) return attachmentTooLargeMessage(name);
  DocumentAttachment file;
  file.kind = kind;
  file.fileName = name;
  file.size = bytes.size();
  file.content = bytes;
  for (DocumentAttachment& held : files_) {
    if (held.kind != kind) continue;
    // The replacement carries no id, even under the same name, so noteStored looks for a new one.
    held = std::move(file);
    return std::nullopt;
  }
  files_.push_back(std::move(file));
  return std::nullopt;
}

void BillAttachments::remove(const QString& kind) {
  const auto at = std::find_if(files_.begin(), files_.end(), [&kind](const auto& file) { return file.kind == kind; });
  if (at != files_.end()) files_.erase(at);
}

void BillAttachments::clear() {
  files_.clear();
  known_ = true;
}

std::optional<std::vector<DocumentAttachment>> BillAttachments::toStore() const {
  // None says nothing about the files, while an empty list says that the document has none.
  if (!known_) return std::nullopt;
  return files_;
}

void BillAttachments::noteStored(std::vector<DocumentAttachment> stored) {
  if (!known_) return;
  // Those already held keep theirs; the new ones take the ids of the rest.
  for (const DocumentAttachment& file : files_) {
    if (!file.id) continue;
    stored.erase(std::remove_if(stored.begin(), stored.end(), [&file](const auto& s) { return s.id == file.id; }),
                 stored.end());
  }
  for (DocumentAttachment& file : files_) {
    if (file.id) continue;
    const auto match = std::find_if(stored.begin(), stored.end(), [&file](const DocumentAttachment& s) {
      return s.kind == file.kind && s.fileName == file.fileName && s.size == file.size;
    });
    if (match == stored.end()) continue;
    file.id = match->id;
    // A match is used up, so two files alike in kind, name and size get different ids.
    stored.erase(match);
  }
}

std::string BillAttachments::signature() const {
  std::string text;
  for (const DocumentAttachment& file : files_)
    text += file.kind.toStdString() + '/' + file.fileName.toStdString() + '/' + std::to_string(file.size) + '\n';
  return text;
}

}  // namespace billing
