/*
 * Feeds list views with an optional preview row followed by the stored messages. Both setters
 * compare before touching anything, so equal input leaves a view's scroll position and selection
 * alone. Row numbers are shifted by offset(): with a preview set, row 0 is the preview and row 1
 * reads history_[0].
 */
#include "screens/whatsapp/whatsapp_history_model.h"

namespace zelk {

namespace {

bool sameEntries(const std::vector<WhatsAppMessage>& a, const std::vector<WhatsAppMessage>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].id != b[i].id || a[i].messageText != b[i].messageText || a[i].isSent != b[i].isSent ||
        a[i].partyName != b[i].partyName || a[i].partyPhone != b[i].partyPhone || a[i].timestamp != b[i].timestamp) {
      return false;
    }
  }
  return true;
}

}  // namespace

void WhatsAppHistoryModel::setHistory(std::vector<WhatsAppMessage> history) {
  if (sameEntries(history, history_)) return;
  beginResetModel();
  history_ = std::move(history);
  endResetModel();
}

void WhatsAppHistoryModel::setPreview(std::optional<Preview> preview) {
  if (preview == preview_) return;
  // Both hold a value here and differ, so the row count stays the same and a change notice for row
  // 0 is enough. Gaining or losing the preview shifts the other rows and needs the reset below.
  if (preview && preview_) {
    preview_ = std::move(preview);
    emit dataChanged(index(0), index(0));
    return;
  }
  beginResetModel();
  preview_ = std::move(preview);
  endResetModel();
}

int WhatsAppHistoryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(history_.size()) + offset();
}

QVariant WhatsAppHistoryModel::data(const QModelIndex& index, int role) const {
  // Must come first: a row past the end would index outside history_.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (preview_ && index.row() == 0) {
    switch (role) {
      case Qt::DisplayRole: return preview_->text;
      case TimeRole: return preview_->time;
      case SentRole: return true;
      case PreviewRole: return true;
      case AttachmentRole: return preview_->attachment;
      default: return {};
    }
  }
  const WhatsAppMessage& m = history_[size_t(index.row() - offset())];
  switch (role) {
    case Qt::DisplayRole: return m.messageText;
    case NameRole: return m.partyName;
    case PhoneRole: return m.partyPhone;
    case TimeRole: return m.timestamp;
    case SentRole: return m.isSent;
    case PreviewRole: return false;
    default: return {};
  }
}

}  // namespace zelk

#include "moc_whatsapp_history_model.cpp"
