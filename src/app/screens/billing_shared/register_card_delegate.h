#pragma once

#include <QColor>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

namespace zelk {

// What a register's narrow list shows of one document, as its page words it.
struct RegisterCard {
  QString number;
  // The serial numbers after the number chip; none when empty. Amber and bold when found.
  QString badge;
  bool badgeHighlighted = false;
  QString date;
  QString status;
  QColor statusColour;
  QString party;
  QString amount;
  QString paymentType;
  // "Due: ..." in red at the right of the payment type; none when empty.
  QString due;
  // Another document of its kind carries the same number: the number chip, the party and the
  // amount are drawn in the warning colour until one of them is renumbered.
  bool sharesNumber = false;
};

// Where a register's cards put their lines; the same for every card of one register.
struct RegisterCardLook {
  int height = 84;
  QColor numberColour;
  double numberTint = 0.08;
  bool statusAtRight = false;  // else right after the date
  int partyTop = 36;
  int paymentTypeTop = 56;
};

// One card per document of a register's narrow list; asks its page for the card of the row.
class RegisterCardDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using CardAt = std::function<std::optional<RegisterCard>(int source)>;
  RegisterCardDelegate(RegisterCardLook look, CardAt cardAt, QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  RegisterCardLook look_;
  CardAt cardAt_;
};

// Whether the badge is highlighted for the search text (already lower-cased).
bool badgeHighlighted(const QString& badge, const QString& query);
// The badge in a smaller font, elided to `rect`.
void drawRegisterBadge(QPainter* painter, const QRect& rect, const QString& badge, bool highlighted, const QFont& base);

}  // namespace zelk
