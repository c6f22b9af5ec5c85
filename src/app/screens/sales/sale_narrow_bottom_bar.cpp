/*
 * Lays out three buttons and hands each click, as a SaveAction, to a callback supplied by the
 * owner; the saving itself happens outside this class. The shared screen state says whether a save
 * is running, and its changed signal leads to refresh(), which disables the buttons and relabels
 * Save. The state is held by reference, so it must outlive the bar.
 */
#include "screens/sales/sale_narrow_bottom_bar.h"

#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

namespace zelk {

SaleNarrowBottomBar::SaleNarrowBottomBar(CreateSaleScreenState& state, Run run, QWidget* parent)
    : QWidget(parent), state_(state), run_(std::move(run)) {
  setObjectName(QStringLiteral("sale:narrowBar"));
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QFrame;
  bar->setObjectName(QStringLiteral("sale:narrowBarFrame"));
  // The colon in the object name is escaped because a bare one would start a pseudo-state in the
  // selector.
  bar->setStyleSheet(QStringLiteral("QFrame#sale\\:narrowBarFrame { background: white; border-top: 1px solid %1; }")
                         .arg(theme::kBorder.name()));
  outer->addWidget(bar);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(12, 8, 12, 8);
  row->setSpacing(10);
  // A doubled ampersand draws one; a single one would mark a keyboard shortcut.
  saveAndNew_ = new QPushButton(QStringLiteral("Save && New"));
  saveAndNew_->setObjectName(QStringLiteral("sale:narrowSaveAndNew"));
  theme::setRole(saveAndNew_, "outline");
  save_ = new QPushButton(QStringLiteral("Save"));
  save_->setObjectName(QStringLiteral("sale:narrowSave"));
  theme::setRole(save_, "primary");
  share_ = new QPushButton;
  share_->setObjectName(QStringLiteral("sale:narrowShare"));
  share_->setToolTip(QStringLiteral("Share"));
  share_->setIcon(symbolIcon(Symbol::arrowRight, Qt::white, 20));
  share_->setFixedSize(44, 44);
  share_->setStyleSheet(QStringLiteral("QPushButton { background: %1; border-radius: 22px; border: none; }"
                                       " QPushButton:disabled { background: %2; }")
                            .arg(theme::kSuccess.name(), theme::kBorder.name()));
  for (QPushButton* b : {saveAndNew_, save_}) b->setMinimumHeight(44);
  for (QPushButton* b : {saveAndNew_, save_, share_}) b->setCursor(Qt::PointingHandCursor);
  row->addWidget(saveAndNew_, 1);
  row->addWidget(save_, 1);
  row->addWidget(share_);
  using Action = CreateSaleScreenState::SaveAction;
  const auto bind = [this](QPushButton* button, Action action) {
    connect(button, &QPushButton::clicked, this, [this, action] {
      // Calling an empty std::function would throw, so a bar built without a callback ignores its
      // clicks.
      if (state_.isSaving() || !run_) return;
      // The callback may end with this bar destroyed, so the guarded pointer is checked before
      // refresh() touches a member.
      QPointer<SaleNarrowBottomBar> self(this);
      run_(action);
      if (self) refresh();
    });
  };
  bind(saveAndNew_, Action::saveAndNew);
  bind(save_, Action::save);
  bind(share_, Action::share);
  connect(&state_, &CreateSaleScreenState::changed, this, &SaleNarrowBottomBar::refresh);
  refresh();
}

void SaleNarrowBottomBar::refresh() {
  const bool idle = !state_.isSaving();
  // Comparing first means a changed signal that alters nothing here sets no widget property.
  for (QPushButton* b : {saveAndNew_, save_, share_})
    if (b->isEnabled() != idle) b->setEnabled(idle);
  const QString text = idle ? QStringLiteral("Save") : QStringLiteral("Saving…");
  if (save_->text() != text) save_->setText(text);
}

}  // namespace zelk

#include "moc_sale_narrow_bottom_bar.cpp"
