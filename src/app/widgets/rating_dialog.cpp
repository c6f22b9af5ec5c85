/*
 * Asks for a star rating and passes the answer to the rating service, either a number of stars or
 * a wish to be reminded later. promptOver gives the service two callbacks: one tells whether the
 * screen is still shown, the other opens the dialog through presentWhenFree, which waits behind a
 * modal window with the help of AfterClosed. Inside the dialog rating_ is the one piece of state:
 * selectRating changes it and refresh derives texts, colours and icon from it. The service is held
 * by reference, so it must outlive the dialog and any prompt still waiting.
 */
#include "widgets/rating_dialog.h"

#include "services/rating_service.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace zelk {
namespace {

// Runs `then` once, soon after `window` is hidden or gone.
class AfterClosed final : public QObject {
 public:
  // Has no parent and deletes itself in fire(), so the creator keeps no pointer. It watches both
  // the Hide event and destroyed, and whichever comes first triggers the callback.
  AfterClosed(QWidget* window, std::function<void()> then) : then_(std::move(then)) {
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, &AfterClosed::fire);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide) {
      watched->removeEventFilter(this);
      fire();
    }
    // False lets the window go on to handle its own Hide event.
    return false;
  }

 private:
  void fire() {
    // Hide and destroyed can both arrive before the deferred deletion happens; the second call
    // finds then_ empty and stops here.
    if (!then_) return;
    // Queued: the window that closed is still on its way out of the event loop.
    QTimer::singleShot(0, std::move(then_));
    // A moved-from std::function is in an unspecified state, so it is emptied explicitly for the
    // check above to work.
    then_ = nullptr;
    // Deferred, because this runs inside the object's own event filter or slot.
    deleteLater();
  }
  std::function<void()> then_;
};

// The prompt never covers another modal window (the print preview of the bill just saved): it
// waits until that one is closed, and then asks only if its screen is still shown.
void presentWhenFree(const QPointer<QWidget>& over, RatingService& service) {
  // Checked again on each retry: the QPointer is null once the screen has been deleted during the
  // wait.
  if (!over || !over->isVisible()) return;
  if (QWidget* modal = QApplication::activeModalWidget()) {
    // Comes back to this function after the close, so if another modal window is active by then,
    // it waits again.
    new AfterClosed(modal, [over, &service] { presentWhenFree(over, service); });
    return;
  }
  RatingDialog::present(over, service);
}

}  // namespace

RatingDialog::RatingDialog(RatingService& service, QWidget* parent) : QDialog(parent), service_(service) {
  setObjectName(QStringLiteral("ratingDialog"));
  setWindowTitle(QStringLiteral("Enjoying ZelkBooks?"));
  setModal(true);
  setMinimumWidth(380);
  // The #names match the object names set below; the stars have differing names and are matched by
  // their `star` property instead.
  setStyleSheet(QStringLiteral("QDialog#ratingDialog { background: white; }"
                               "QLabel#badge { background: #FEF3C7; color: #F59E0B; border-radius: 32px; font-size: 32px; }"
                               "QLabel#title { font-size: 20px; font-weight: 800; color: #0F172A; }"
                               "QLabel#message { color: #64748B; }"
                               "QPushButton[star=\"true\"] { border: none; font-size: 30px; background: transparent; }"
                               "QPushButton#mainButton { color: white; font-weight: 700; border-radius: 10px; padding: 10px; }"
                               "QPushButton#remindButton { border: none; color: #64748B; }"));
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(10);
  auto* badge = new QLabel(QString::fromUtf8("★"));
  badge->setObjectName(QStringLiteral("badge"));
  // The 64 px side and the 32 px radius in the style sheet together make a circle.
  badge->setFixedSize(64, 64);
  badge->setAlignment(Qt::AlignCenter);
  layout->addWidget(badge, 0, Qt::AlignHCenter);
  auto* title = new QLabel(QStringLiteral("Enjoying ZelkBooks?"));
  title->setObjectName(QStringLiteral("title"));
  layout->addWidget(title, 0, Qt::AlignHCenter);
  message_ = new QLabel;
  message_->setObjectName(QStringLiteral("message"));
  message_->setWordWrap(true);
  message_->setAlignment(Qt::AlignCenter);
  layout->addWidget(message_);

  auto* row = new QHBoxLayout;
  row->addStretch(1);
  for (int k = 1; k <= 5; ++k) {
    auto* star = new QPushButton(QString::fromUtf8("★"));
    star->setProperty("star", true);
    star->setObjectName(QStringLiteral("star%1").arg(k));
    star->setCursor(Qt::PointingHandCursor);
    connect(star, &QPushButton::clicked, this, [this, k] { selectRating(k); });
    stars_ << star;
    row->addWidget(star);
  }
  row->addStretch(1);
  layout->addLayout(row);
  ratingLabel_ = new QLabel;
  ratingLabel_->setObjectName(QStringLiteral("ratingLabel"));
  layout->addWidget(ratingLabel_, 0, Qt::AlignHCenter);

  mainButton_ = new QPushButton;
  mainButton_->setObjectName(QStringLiteral("mainButton"));
  layout->addWidget(mainButton_);
  auto* remind = new QPushButton(QStringLiteral("Remind Me Later"));
  remind->setObjectName(QStringLiteral("remindButton"));
  layout->addWidget(remind, 0, Qt::AlignHCenter);

  connect(mainButton_, &QPushButton::clicked, this, [this] {
    // The rating is read and the dialog closed before the service acts, so this modal window is no
    // longer in the way. WA_DeleteOnClose deletes through the event loop, which keeps service_
    // readable after accept().
    const int stars = rating_;
    accept();
    service_.submitRating(stars);
  });
  connect(remind, &QPushButton::clicked, this, [this] {
    accept();
    service_.remindLater();
  });
  // Must come last: it writes to the labels, stars and button created above, and shows the initial
  // five stars.
  refresh();
}

// open() returns at once, unlike exec(). The dialog deletes itself on closing, so the returned
// pointer must not be used after that.
RatingDialog* RatingDialog::present(QWidget* parent, RatingService& service) {
  auto* dialog = new RatingDialog(service, parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
  return dialog;
}

RatingPrompt RatingDialog::promptOver(QWidget* screen, RatingService& service) {
  QPointer<QWidget> over(screen);
  return RatingPrompt{[over] { return over && over->isVisible(); },
                      [over, &service] { presentWhenFree(over, service); }};
}

// The clamp keeps refresh() within its label table: 0 becomes 1 and 9 becomes 5.
void RatingDialog::selectRating(int stars) {
  rating_ = std::clamp(stars, 1, 5);
  refresh();
}

void RatingDialog::refresh() {
  // The blank entry at 0 lets the rating serve directly as the index.
  static const char* labels[] = {"", "⭐ Disappointed", "⭐⭐ Needs Improvement", "⭐⭐⭐ Average", "⭐⭐⭐⭐ Very Good!",
                                 "⭐⭐⭐⭐⭐ Excellent!"};
  // Four stars select the Google Play wording, three the WhatsApp one. Only the look changes here;
  // the button submits rating_ either way.
  const bool high = rating_ >= 4;
  message_->setText(high ? QStringLiteral("Your 5-star review on Google Play helps businesses discover India's fastest "
                                          "billing & accounting software!")
                         : QStringLiteral("We value your feedback. Let us know how we can make ZelkBooks better for your "
                                          "business."));
  for (int k = 1; k <= 5; ++k) {
    // Sets the colour only; size and border still come from the dialog's style sheet. A rating of
    // 3 makes stars 1 to 3 amber and leaves 4 and 5 grey.
    stars_[k - 1]->setStyleSheet(k <= rating_ ? QStringLiteral("color: #F59E0B;") : QStringLiteral("color: #CBD5E1;"));
  }
  ratingLabel_->setText(QString::fromUtf8(labels[rating_]));
  ratingLabel_->setStyleSheet(high ? QStringLiteral("color: #16A34A; font-weight: 700;")
                                   : QStringLiteral("color: #EA580C; font-weight: 700;"));
  mainButton_->setText(high ? QStringLiteral("Rate 5 Stars on Google Play") : QStringLiteral("Send Feedback via WhatsApp"));
  mainButton_->setIcon(style()->standardIcon(high ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxInformation));
  mainButton_->setStyleSheet(high ? QStringLiteral("background: #2563EB;") : QStringLiteral("background: #25D366;"));
}

}  // namespace zelk

#include "moc_rating_dialog.cpp"
