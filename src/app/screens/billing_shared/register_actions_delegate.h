#pragma once

#include <QStyledItemDelegate>

#include <utility>
#include <vector>

namespace zelk {

// The actions cell: two buttons and the "More Actions" menu; a click reports which, with the
// place of the click for the menu.
class RegisterActionsDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  enum Action { Print, Share, More };
  using QStyledItemDelegate::QStyledItemDelegate;
  // The texts of the two buttons (also their tooltips) and the tooltip of the menu button;
  // without the share right the two buttons are not drawn.
  void setButtons(const QString& print, const QString& share, const QString& moreTip, bool mayShare) {
    print_ = print;
    share_ = share;
    moreTip_ = moreTip;
    mayShare_ = mayShare;
  }
  // The text of a button (Print, Share) or the tooltip of the menu button (More).
  QString buttonText(int action) const;
  // The action under `x` of a cell starting at `left`; -1 for none.
  int actionAt(int left, int x, const QFontMetrics& metrics) const;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 signals:
  void triggered(qint64 id, int action, QPoint globalPos);

 private:
  std::vector<std::pair<int, QRect>> buttons(const QRect& cell, const QFontMetrics& metrics) const;
  QString print_ = QStringLiteral("Print Invoice");
  QString share_ = QStringLiteral("Share");
  QString moreTip_ = QStringLiteral("More Actions");
  bool mayShare_ = true;
};

}  // namespace zelk
