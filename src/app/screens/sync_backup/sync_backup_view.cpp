/*
 * Supplies the common frame of the page's views: a vertical page layout that subclasses fill, and
 * small builders that keep labels, buttons and cards alike. The builders return widgets without a
 * parent, so the caller must place them in a layout or give them a parent.
 */
#include "screens/sync_backup/sync_backup_view.h"

#include "widgets/theme.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace zelk {

SyncBackupView::SyncBackupView(SyncBackupScreen& screen) : screen_(screen) {
  theme::setRole(this, "page");
  page_ = new QVBoxLayout(this);
  page_->setContentsMargins(20, 18, 20, 24);
  page_->setSpacing(14);
}

QLabel* SyncBackupView::label(const QString& text, const char* role, const char* objectName) {
  auto* l = new QLabel(text);
  // Names and other data pass through here; plain text shows a name such as "<b>Al" literally
  // instead of as markup.
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  if (role) theme::setRole(l, role);
  if (objectName) l->setObjectName(QString::fromLatin1(objectName));
  return l;
}

QPushButton* SyncBackupView::button(const QString& text, const char* objectName, const char* role) {
  auto* b = new QPushButton(text);
  b->setObjectName(QString::fromLatin1(objectName));
  b->setCursor(Qt::PointingHandCursor);
  b->setMinimumHeight(34);
  if (role) theme::setRole(b, role);
  return b;
}

// Hands back two things: the frame to place on the page and, through `body`, the layout to fill.
// `body` must not be null.
QFrame* SyncBackupView::card(QVBoxLayout** body) {
  auto* frame = new QFrame;
  theme::setRole(frame, "card");
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(18, 16, 18, 16);
  layout->setSpacing(10);
  *body = layout;
  return frame;
}

QFrame* SyncBackupView::divider() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kBorder.name()));
  return line;
}

void SyncBackupView::arrange(QBoxLayout* layout, bool narrow) {
  layout->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

}  // namespace zelk
