/*
 * Shows an update offer and follows its download through to the installer. Three values,
 * downloading_, handedOver_ and progress_, hold the dialog's state, and refresh() derives the
 * visible buttons and the progress bar from them, so code that changes one calls it afterwards.
 * startDownload() passes the service callbacks that lead to setProgress(), downloadFailed() or
 * handedOver(). The free functions connect a screen to the service's check through a presenter.
 */
#include "widgets/update_dialog.h"

#include "widgets/message_bar.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace zelk {

UpdateDialog::UpdateDialog(const UpdateOffer& offer, UpdateService& service, QWidget* parent)
    : QDialog(parent), offer_(offer), service_(service) {
  setObjectName(QStringLiteral("updateDialog"));
  setWindowTitle(QStringLiteral("Update Available"));
  setModal(true);
  setMinimumWidth(420);
  setStyleSheet(QStringLiteral(
      "QDialog#updateDialog { background: white; }"
      "QLabel#title { font-size: 18px; font-weight: 700; color: #0F172A; }"
      "QLabel#versions { color: #64748B; }"
      "QFrame#notesBox { background: #F8FAFC; border: 1px solid #E2E8F0; border-radius: 10px; }"
      "QPushButton#updateNowButton { background: #0A2540; color: white; font-weight: 700; border-radius: 10px; padding: 8px 16px; }"
      "QPushButton#laterButton { border: 1px solid #E2E8F0; border-radius: 10px; padding: 8px 16px; }"));

  auto* layout = new QVBoxLayout(this);
  auto* header = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
  header->addWidget(icon);
  auto* titles = new QVBoxLayout;
  auto* title = new QLabel(QStringLiteral("Update Available"));
  title->setObjectName(QStringLiteral("title"));
  auto* versions = new QLabel("v" + offer.runningVersion + QString::fromUtf8(" → v") + offer.published.version);
  versions->setObjectName(QStringLiteral("versions"));
  titles->addWidget(title);
  titles->addWidget(versions);
  header->addLayout(titles, 1);
  layout->addLayout(header);

  status_ = new QLabel(QStringLiteral("A new version of ZelkBooks Desktop is available."));
  status_->setObjectName(QStringLiteral("statusLabel"));
  status_->setWordWrap(true);
  layout->addWidget(status_);

  auto* notesBox = new QFrame;
  notesBox->setObjectName(QStringLiteral("notesBox"));
  auto* notesLayout = new QVBoxLayout(notesBox);
  auto* notesTitle = new QLabel(QStringLiteral("What's New:"));
  notesTitle->setStyleSheet(QStringLiteral("font-weight: 700;"));
  auto* notes = new QLabel(offer.published.releaseNotes);
  notes->setObjectName(QStringLiteral("releaseNotes"));
  notes->setWordWrap(true);
  // Keeps Qt from detecting rich text in the notes, so any markup in them appears as typed
  // characters.
  notes->setTextFormat(Qt::PlainText);
  notesLayout->addWidget(notesTitle);
  notesLayout->addWidget(notes);
  layout->addWidget(notesBox);

  bar_ = new QProgressBar;
  bar_->setTextVisible(false);
  progressText_ = new QLabel;
  progressText_->setObjectName(QStringLiteral("progressText"));
  layout->addWidget(bar_);
  layout->addWidget(progressText_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  later_ = new QPushButton(QStringLiteral("Later"));
  later_->setObjectName(QStringLiteral("laterButton"));
  updateNow_ = new QPushButton(style()->standardIcon(QStyle::SP_ArrowDown), QStringLiteral("Update Now"));
  updateNow_->setObjectName(QStringLiteral("updateNowButton"));
  buttons->addWidget(later_);
  buttons->addWidget(updateNow_);
  layout->addLayout(buttons);

  // Goes straight to the base class, past the checks in the override; refresh() shows this button
  // only in states where leaving is allowed.
  connect(later_, &QPushButton::clicked, this, [this] { QDialog::reject(); });
  connect(updateNow_, &QPushButton::clicked, this, &UpdateDialog::startDownload);
  refresh();
}

// The dialog deletes itself when it closes, and open() does not wait for that, so a caller that
// keeps the returned pointer needs a QPointer.
UpdateDialog* UpdateDialog::present(QWidget* parent, const UpdateOffer& offer, UpdateService& service) {
  auto* dialog = new UpdateDialog(offer, service, parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
  return dialog;
}

UpdatePresenter updatePresenterOver(QWidget* screen, UpdateService& service) {
  // Each callback copies this QPointer, so it notices when the screen has been deleted. The
  // service is held by reference and must outlive the presenter.
  QPointer<QWidget> over(screen);
  UpdatePresenter presenter;
  presenter.shown = [over] { return over && over->isVisible(); };
  presenter.offer = [over, &service](const UpdateOffer& offer) { UpdateDialog::present(over, offer, service); };
  presenter.upToDate = [over](const QString& text) { showMessageBar(over, text, MessageKind::Success); };
  presenter.failed = [over](const QString& text) { showMessageBar(over, text, MessageKind::Error); };
  return presenter;
}

void checkForUpdatesOver(QWidget* screen, bool silent, UpdateService& service) {
  service.checkForUpdates(silent, updatePresenterOver(screen, service));
}

void UpdateDialog::reject() {
  // Escape and the close button stand for a tap outside: a mandatory update and a running
  // download cannot be put off; once the package is the user's, the dialog has done its part.
  if (!handedOver_ && (offer_.published.mandatory || downloading_)) return;
  QDialog::reject();
}

void UpdateDialog::startDownload() {
  // A second call during a download would start the package again, so it is dropped. After a
  // failure the flag is down and the same button retries from zero.
  if (downloading_) return;
  downloading_ = true;
  progress_ = 0;
  status_->setText(QStringLiteral("Downloading update in background..."));
  refresh();
  // The dialog is passed along with callbacks that capture this, so they must not run once it is
  // gone.
  service_.downloadAndInstall(
      offer_.published.downloadUrl, this, [this](double fraction) { setProgress(fraction); },
      [this](const QString& error) { downloadFailed(error); }, [this](bool ends) { handedOver(ends); });
}

void UpdateDialog::setProgress(double fraction) {
  // Keeps the bar within its range: 1.2 becomes 1.0 and a negative fraction becomes 0.
  progress_ = std::clamp(fraction, 0.0, 1.0);
  refresh();
}

void UpdateDialog::downloadFailed(const QString& error) {
  // Cleared before refresh(), which then hides the bar and brings Update Now back, and Later too
  // unless the update is mandatory.
  downloading_ = false;
  status_->setText("Update failed: " + error + ". Please try again.");
  refresh();
}

void UpdateDialog::handedOver(bool programEnds) {
  // downloading_ stays true here, so both buttons remain hidden and reject() goes on refusing
  // while the program is about to end.
  if (programEnds) {
    status_->setText(QStringLiteral("Installing the update: ZelkBooks closes in a moment (open work is asked about "
                                    "first)."));
    return;
  }
  downloading_ = false;
  // From here reject() lets even a mandatory update's dialog close, and refresh() shows the later
  // button, now labelled Close.
  handedOver_ = true;
  status_->setText(QStringLiteral("The verified update is shown in your file manager. Install it after closing "
                                  "ZelkBooks; your work stays open until then."));
  later_->setText(QStringLiteral("Close"));
  refresh();
}

void UpdateDialog::refresh() {
  bar_->setVisible(downloading_);
  progressText_->setVisible(downloading_);
  // The bar counts in thousandths and the text in whole percent, both cut off rather than rounded:
  // 0.4567 gives 456 and 45%.
  if (progress_ > 0) {
    bar_->setRange(0, 1000);
    bar_->setValue(static_cast<int>(progress_ * 1000));
    progressText_->setText(QStringLiteral("Downloading update %1%...").arg(static_cast<int>(progress_ * 100)));
  } else {
    // An empty range turns the bar into a busy indicator until the first progress above zero
    // arrives.
    bar_->setRange(0, 0);
    progressText_->setText(QStringLiteral("Starting download..."));
  }
  // A mandatory offer shows Update Now alone at first, no button while downloading, and only this
  // one after the hand-over.
  later_->setVisible(handedOver_ || (!offer_.published.mandatory && !downloading_));
  updateNow_->setVisible(!downloading_ && !handedOver_);
}

}  // namespace zelk

#include "moc_update_dialog.cpp"
