#pragma once

#include "models/document_attachment.h"
#include "models/invoice.h"

#include <QStringList>

class AppProvider;
class QVBoxLayout;
class QWidget;

namespace zelk {

// The lines a document's details show of what its editor keeps beside the bill, each only when
// kept: "Payment Terms: Net 30", "Due Date: 19/02/2025", "PO No.: …", "PO Date: …",
// "Reference No.: …", "Godown: …" (a name only: godowns hold no stock), "Freight SAC: …" (with
// freight on the bill), "Time: 16:37".
QStringList documentExtraLines(const Invoice& document);

// Adds those lines to a details dialog's `rows` and, under "Attachments", one entry per file
// kept with the document, which opens it; a file list that cannot be read says so.
void addDocumentExtras(QVBoxLayout* rows, QWidget* dialog, AppProvider& state, const Invoice& document);

// Hands one attached file to the desktop's program for it, through the application's private
// folder. False, with the message shown over `context`, when it cannot be read or opened.
bool openAttachment(QWidget* context, AppProvider& state, const DocumentAttachment& file);

}  // namespace zelk
