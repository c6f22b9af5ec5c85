#pragma once

#include <QStyledItemDelegate>

namespace zelk {

class PartyDetailModel;

// Paints a document card of the party detail page: kind, number and date; total, balance due
// and status; the running balance with the "Print" and "Share" links. It reports a tap on a
// link, or anywhere else on the card.
class PartyDocumentCardDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  static constexpr int kCardHeight = 124;
  PartyDocumentCardDelegate(const PartyDetailModel& model, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

  // Where the card and its two links are within a row.
  static QRect cardRect(const QRect& row);
  static QRect printRect(const QRect& row);
  static QRect shareRect(const QRect& row);

 signals:
  void openRequested(qint64 id);
  void printRequested(qint64 id);
  void shareRequested(qint64 id);

 private:
  const PartyDetailModel& model_;
};

}  // namespace zelk
