#pragma once

#include "core/database/sqlite.h"
#include "models/document_attachment.h"

#include <QByteArray>
#include <QtGlobal>

#include <optional>
#include <vector>

// The files kept with documents (`document_attachments`): in the books file, and so in its
// copies, but in no JSON backup or cloud snapshot. A document's files go when it goes (a
// trigger of the documents table), whichever way it is deleted.
namespace document_attachments {

inline constexpr const char* kTable = "document_attachments";

// Adds the table, its index and the trigger when they are missing. Cheap when they are there.
void ensureSchema(sql::Connection& db);

// The document's files in the order they were attached; with `withContent` their bytes too.
std::vector<DocumentAttachment> list(sql::Connection& db, qint64 invoiceId, qint64 company, bool withContent);
// The bytes of one file of the company; none when it has no such file.
std::optional<QByteArray> content(sql::Connection& db, qint64 attachmentId, qint64 company);

// Makes the document's files those of `files`: one with an id of this document stays as it is
// stored, one with the id of another document's file of the company is copied from it, one with
// its bytes is added; every other file of the document goes. Throws for a file above
// `kMaxAttachmentBytes` or one that is neither stored nor given its bytes. Runs in the caller's
// transaction.
void keep(sql::Connection& db, qint64 invoiceId, qint64 company, const std::vector<DocumentAttachment>& files);

}  // namespace document_attachments
