/*
 * Shows loans taken and given under two tabs as cards, with a way to add a loan and record a
 * payment. The model's rows pass through a filter proxy to a card list whose delegate paints
 * everything, including the payment button. That button is no widget: the delegate and
 * eventFilter() both get its place from loanPaymentButtonRect(), and a click in it goes by loan id
 * to openPayment(). refresh() reloads the rows and picks the page, 0 for the cards and 1 for the
 * empty text, while applyLayout() reacts to the window width.
 */
#include "screens/cash_bank/loan_accounts_view.h"

#include "providers/app_provider.h"
#include "screens/cash_bank/add_loan_dialog.h"
#include "screens/cash_bank/cash_bank_access.h"
#include "screens/cash_bank/cash_bank_format.h"
#include "screens/cash_bank/loan_accounts_model.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QVBoxLayout>

namespace zelk {
namespace {

constexpr int kWideCardHeight = 112;
constexpr int kNarrowCardHeight = 132;

// One loan as a card: the bank (taken) or people (given) symbol on a tinted disc, the name,
// party and interest, the principal, the balance due in red or green and "Record Payment".
class LoanCardDelegate : public QStyledItemDelegate {
 public:
  // Both callbacks are asked anew at each use, so the delegate follows window width and rights
  // without being rebuilt. sizeHint() and paint() must see the same width class, or the text would
  // not fit the card's height.
  LoanCardDelegate(const LoanAccountsModel& model, const RowFilterProxy& proxy, std::function<bool()> wide,
                   std::function<bool()> mayPay, QObject* parent)
      : QStyledItemDelegate(parent), model_(model), proxy_(proxy), wide_(std::move(wide)), mayPay_(std::move(mayPay)) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), wide_() ? kWideCardHeight : kNarrowCardHeight};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The index comes from the proxy while at() expects a source row, so it is mapped first.
    const QModelIndex source = proxy_.mapToSource(index);
    if (!source.isValid()) return;
    const LoanRow& row = model_.at(source.row());
    const bool taken = row.type == LoanType::taken;
    const QColor tone = taken ? theme::kDanger : theme::kSuccess;
    const bool wide = wide_();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect inner = paintCardFrame(painter, option.rect).adjusted(14, 12, -14, -12);
    // Wide cards centre the 44 pixel disc vertically; narrow ones keep it at the top, beside the
    // name, because the divider and principal run below it.
    const QRect disc(inner.left(), inner.top() + (wide ? (inner.height() - 44) / 2 : 0), 44, 44);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme::tint(tone, 0.14));
    painter->drawEllipse(disc);
    // 11 pixels off each side of the 44 pixel disc leave exactly the 22 pixels the symbol is drawn
    // at.
    painter->drawPixmap(disc.adjusted(11, 11, -11, -11), symbolPixmap(taken ? Symbol::bank : Symbol::people, tone, 22,
                                                                      painter->device()->devicePixelRatioF()));
    QFont bold = option.font;
    bold.setBold(true);
    bold.setPixelSize(14);
    QFont small = option.font;
    small.setPixelSize(12);
    const QFontMetrics boldMetrics(bold), smallMetrics(small);
    const QString balance = cash_bank::rupeeText(row.balance);
    const QString principal = QStringLiteral("Principal: ₹ ") + cash_bank::amountText(row.principal);
    const int textLeft = disc.right() + 14;
    const QRect button = loanPaymentButtonRect(option.rect);
    if (wide) {
      // The right column is as wide as the button or the balance, whichever is wider, plus 8 as a
      // gap. A balance of 150 pixels beats the 128 pixel button and gives 158; the texts on the
      // left are fitted to the rest.
      const int rightWidth = std::max(button.width(), boldMetrics.horizontalAdvance(balance)) + 8;
      const int textWidth = inner.right() - rightWidth - textLeft;
      painter->setFont(bold);
      painter->setPen(theme::kText);
      painter->drawText(QRect(textLeft, inner.top(), textWidth, 22), Qt::AlignVCenter | Qt::AlignLeft,
                        boldMetrics.elidedText(row.name, Qt::ElideRight, textWidth));
      painter->setFont(small);
      painter->setPen(theme::kMutedText);
      painter->drawText(QRect(textLeft, inner.top() + 24, textWidth, 20), Qt::AlignVCenter | Qt::AlignLeft,
                        smallMetrics.elidedText(loanPartyLine(row), Qt::ElideRight, textWidth));
      painter->setPen(theme::kText);
      painter->drawText(QRect(textLeft, inner.top() + 46, textWidth, 20), Qt::AlignVCenter | Qt::AlignLeft, principal);
      const QRect right(inner.right() - rightWidth, inner.top(), rightWidth, 20);
      painter->setPen(theme::kMutedText);
      painter->drawText(right, Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("Current Balance Due"));
      painter->setFont(bold);
      painter->setPen(tone);
      // The balance sits 20 pixels under its heading, which leaves the bottom right corner to the
      // button.
      painter->drawText(right.translated(0, 20), Qt::AlignVCenter | Qt::AlignRight, balance);
    } else {
      const int balanceWidth = boldMetrics.horizontalAdvance(balance);
      // The name shares its line with the balance, so it is shortened to end 10 pixels before it.
      const int textWidth = inner.right() - balanceWidth - 10 - textLeft;
      painter->setFont(bold);
      painter->setPen(theme::kText);
      painter->drawText(QRect(textLeft, inner.top(), textWidth, 22), Qt::AlignVCenter | Qt::AlignLeft,
                        boldMetrics.elidedText(row.name, Qt::ElideRight, textWidth));
      painter->setPen(tone);
      painter->drawText(QRect(inner.right() - balanceWidth, inner.top(), balanceWidth, 22),
                        Qt::AlignVCenter | Qt::AlignRight, balance);
      painter->setFont(small);
      painter->setPen(theme::kMutedText);
      // The balance does not reach down to this line, so the party line may use the full width.
      painter->drawText(QRect(textLeft, inner.top() + 22, inner.right() - textLeft, 20),
                        Qt::AlignVCenter | Qt::AlignLeft,
                        smallMetrics.elidedText(loanPartyLine(row), Qt::ElideRight, inner.right() - textLeft));
      painter->setPen(theme::kBorder);
      painter->drawLine(inner.left(), inner.top() + 52, inner.right(), inner.top() + 52);
      painter->setPen(theme::kText);
      // Takes the button's top and height so that the principal lines up with it. The button's
      // width is kept free even when no button is drawn.
      painter->drawText(QRect(inner.left(), button.top(), inner.width() - button.width() - 8, button.height()),
                        Qt::AlignVCenter | Qt::AlignLeft, principal);
    }
    // Tests the same right as eventFilter(), so a button that is not drawn cannot be clicked
    // either.
    if (mayPay_()) {
      painter->setPen(Qt::NoPen);
      painter->setBrush(theme::kPrimary);
      painter->drawRoundedRect(button, theme::kRadiusSmall, theme::kRadiusSmall);
      QFont label = option.font;
      label.setBold(true);
      label.setPixelSize(12);
      painter->setFont(label);
      painter->setPen(Qt::white);
      painter->drawText(button, Qt::AlignCenter, QStringLiteral("Record Payment"));
    }
    painter->restore();
  }

 private:
  const LoanAccountsModel& model_;
  const RowFilterProxy& proxy_;
  std::function<bool()> wide_;
  std::function<bool()> mayPay_;
};

}  // namespace

// The button's place in a card's item rectangle, at the bottom right inside the margins. The 14
// and 12 repeat the padding paint() adds inside the card frame, and the 12 and 6 stand for the
// margin around the frame; keep them in step, or the button leaves its corner.
QRect loanPaymentButtonRect(const QRect& rect) {
  const QRect inner = rect.adjusted(12 + 14, 6 + 12, -12 - 14, -6 - 12);
  const QSize size(128, 30);
  // QRect's right() and bottom() are the last pixels inside, hence the + 1. For a 600 by 112 item
  // at the origin, inner ends at 573 and 93, so the button starts at 446, 64 and ends on those
  // same pixels.
  return QRect(QPoint(inner.right() - size.width() + 1, inner.bottom() - size.height() + 1), size);
}

// build() has to come first because the filter rule reads the current tab, and the card list must
// exist before applyLayout() and refresh() use it. The callback given to frame_ must not run
// before model_, proxy_ and cards_ are set.
LoanAccountsView::LoanAccountsView(AppProvider& state, Clock& clock, TimerSource& timers, QWidget* parent)
    : QWidget(parent),
      state_(state),
      clock_(clock),
      frame_(timers, [this] { refresh(); }),
      model_(new LoanAccountsModel(state, timers, this)),
      proxy_(new RowFilterProxy(this)) {
  setObjectName(QStringLiteral("loanAccountsView"));
  proxy_->setSourceModel(model_);
  frame_.build(new QVBoxLayout(this),
               {QStringLiteral("Loan Accounts"), QStringLiteral("loansTitle"), QStringLiteral("Add Loan Account"),
                QStringLiteral("addLoan"), QStringLiteral("loanTabs"),
                {QStringLiteral("Loans Taken (Payables)"), QStringLiteral("Loans Given (Receivables)")}},
               [this] { openAddLoan(); });
  proxy_->accepts = [this](int r) {
    // Compares two yes/no answers: a taken loan on tab 0 gives false == false and is shown, on tab
    // 1 false == true and is hidden.
    return (model_->at(r).type == LoanType::given) == (tabs()->currentIndex() == 1);
  };
  proxy_->refilter();
  connect(tabs(), &QTabBar::currentChanged, this, [this] {
    // The row count read by refresh() must already be that of the new tab.
    proxy_->refilter();
    refresh();
  });

  cards_ = frame_.addCardList(QStringLiteral("loanCards"), proxy_);
  cards_->setItemDelegate(new LoanCardDelegate(
      *model_, *proxy_, [this] { return wideCards(); }, [this] { return cash_bank::may(state_, "create"); }, cards_));
  cards_->viewport()->installEventFilter(this);
  frame_.addEmptyText(QStringLiteral("No loan accounts recorded yet."), QStringLiteral("noLoans"));

  connect(&state_, &AppProvider::changed, this, [this] { frame_.scheduleRefresh(); });
  applyLayout();
  refresh();
}

LoanAccountsView::~LoanAccountsView() = default;

// Measures the window rather than the view, as applyLayout() does for the header, though each has
// its own threshold.
bool LoanAccountsView::wideCards() const {
  const int width = window() ? window()->width() : this->width();
  return width >= kWideCardMinWidth;
}

// Crossing the card threshold changes no model data, so nothing else would make the list ask for
// the sizes again.
void LoanAccountsView::applyLayout() {
  const int width = window() ? window()->width() : this->width();
  frame_.applyHead(width >= kHeaderMinWidth);
  // The card height follows the width class.
  cards_->doItemsLayout();
}

void LoanAccountsView::refreshNow() { refresh(); }

void LoanAccountsView::refresh() {
  frame_.refreshing();
  model_->refresh();
  frame_.addButton()->setVisible(cash_bank::may(state_, "create"));
  frame_.stack()->setCurrentIndex(proxy_->rowCount() == 0 ? 1 : 0);
  // The payment button depends on the user's rights, which are not part of the rows. A change of
  // rights alone would not repaint the cards without this.
  cards_->viewport()->update();
}

void LoanAccountsView::openAddLoan() {
  if (!cash_bank::allowed(this, state_, "create", QStringLiteral("Add Loan Account"))) return;
  auto* dialog = new AddLoanDialog(this, state_, clock_);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

// Looks the loan up among all rows, not just those of the current tab, to get the name for the
// dialog. An id that is no longer there opens nothing.
void LoanAccountsView::openPayment(qint64 loanId) {
  if (!cash_bank::allowed(this, state_, "create", QStringLiteral("Record Loan Payment"))) return;
  for (const LoanRow& row : model_->rows()) {
    if (row.id != loanId) continue;
    auto* dialog = new LoanPaymentDialog(this, state_, loanId, row.name);
    // open() returns at once, so the dialog deletes itself on closing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return;
  }
}

void LoanAccountsView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyLayout();
}

void LoanAccountsView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  applyLayout();
}

// Handles a release inside a card's painted button. It tests the proxy index's visual rectangle,
// the same one the delegate paints in, so the hit area matches the drawing while the list is
// scrolled. A release elsewhere, or without the right, goes on to the list as usual.
bool LoanAccountsView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cards_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    const QModelIndex index = cards_->indexAt(at);
    if (index.isValid() && loanPaymentButtonRect(cards_->visualRect(index)).contains(at) &&
        cash_bank::may(state_, "create")) {
      openPayment(index.data(LoanAccountsModel::kIdRole).toLongLong());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace zelk

#include "moc_loan_accounts_view.cpp"
