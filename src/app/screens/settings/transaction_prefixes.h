#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace zelk {

// A document kind whose numbers carry a prefix of their own: the label its box shows, the
// settings key and the quick-select chips of its dialog.
struct PrefixKind {
  QString label;
  QString key;
  QStringList chips;
};

inline const QString kNoPrefix = QStringLiteral("None");

// The kinds in page order (two to a row): every prefix a document editor numbers with, and
// none that no editor reads.
const std::vector<PrefixKind>& prefixKinds();
// None when the label names no kind.
const PrefixKind* findPrefixKind(const QString& label);

// The prefix a typed text is kept as: trimmed, "None" when blank. Case is kept, so a typed
// "none" is a prefix of its own.
QString savedPrefix(const QString& typed);
// What the prefix dialog's field starts with: the shown prefix, empty for "None".
QString prefixFieldText(const QString& shown);
// The company's invoice prefix for a saved Sale prefix: empty for "None".
QString companyInvoicePrefix(const QString& saved);

}  // namespace zelk
