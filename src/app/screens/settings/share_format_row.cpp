/*
 * Shows one stored setting as a title, a muted line of words and a button that empties it. The
 * constructor builds the widgets and ends in showStored(), which turns the stored value into words
 * and decides whether the button is visible. clear() writes an empty value through the session and
 * then calls showStored() again, so the row follows the store and not the click.
 */
#include "screens/settings/share_format_row.h"

#include "core/utils/settings_access.h"
#include "providers/app_provider.h"
#include "screens/settings/settings_session.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

const QString kKey = QString::fromLatin1(settings_keys::kTransactionShareFormat);

}  // namespace

ShareFormatRow::ShareFormatRow(SettingsSession& session, QWidget* parent) : QWidget(parent), session_(session) {
  setObjectName(QStringLiteral("shareFormatRow"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 4, 0, 4);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  auto* title = new QLabel(QStringLiteral("Dashboard share format"));
  title->setStyleSheet(QStringLiteral("font-weight: 600;"));
  value_ = new QLabel;
  value_->setObjectName(QStringLiteral("shareFormat:value"));
  theme::setRole(value_, "muted");
  texts->addWidget(title);
  texts->addWidget(value_);
  row->addLayout(texts, 1);
  clear_ = new QPushButton(QStringLiteral("Clear"));
  clear_->setObjectName(QStringLiteral("shareFormat:clear"));
  theme::setRole(clear_, "outline");
  clear_->setCursor(Qt::PointingHandCursor);
  connect(clear_, &QPushButton::clicked, this, [this] { clear(); });
  row->addWidget(clear_);
  showStored();
}

void ShareFormatRow::showStored() {
  const QString stored = session_.state().getSetting(kKey);
  QString text = QStringLiteral("Asked each time");
  // Any value other than these two, the empty one that clear() writes included, keeps the text set
  // above and hides the button below.
  if (stored == QLatin1String("pdf")) text = QStringLiteral("Always as PDF");
  if (stored == QLatin1String("image")) text = QStringLiteral("Always as Image");
  if (value_->text() != text) value_->setText(text);
  clear_->setVisible(stored == QLatin1String("pdf") || stored == QLatin1String("image"));
}

bool ShareFormatRow::clear() {
  // The session tells a refusal (no right, a failed write) itself.
  const bool cleared = session_.save(kKey, QString());
  // Runs after a refused save as well: the value is read back from the state, so a format that
  // stayed keeps its words and its button.
  showStored();
  return cleared;
}

}  // namespace zelk

#include "moc_share_format_row.cpp"
