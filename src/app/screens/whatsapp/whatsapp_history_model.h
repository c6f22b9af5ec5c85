#pragma once

#include "services/whatsapp_service.h"
#include "widgets/item_roles.h"

#include <QAbstractListModel>

#include <optional>
#include <vector>

namespace zelk {

// The sent-message history as rows (newest first), optionally after one preview row: the
// "Sent History" tab's cards and the chat canvas's bubbles.
class WhatsAppHistoryModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role { NameRole = roles::kFirstOwnRole, PhoneRole, TimeRole, SentRole, PreviewRole, AttachmentRole };
  // The canvas's first bubble: the contact's latest document as a message would carry it.
  struct Preview {
    QString attachment;  // "Invoice_INV-001.pdf"
    QString text;
    QString time;
    bool operator==(const Preview&) const = default;
  };

  using QAbstractListModel::QAbstractListModel;

  // Nothing happens when the entries are the same; otherwise the rows are replaced.
  void setHistory(std::vector<WhatsAppMessage> history);
  void setPreview(std::optional<Preview> preview);
  const std::vector<WhatsAppMessage>& history() const { return history_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  int offset() const { return preview_ ? 1 : 0; }
  std::vector<WhatsAppMessage> history_;
  std::optional<Preview> preview_;
};

}  // namespace zelk
