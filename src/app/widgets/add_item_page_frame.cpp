/*
 * Builds a page of three stacked parts: a fixed bar, a scrolling middle and a row of buttons. Only
 * the middle has a stretch factor, so it takes the height the two bars leave over. The page holds
 * no item data and saves nothing itself: each click is passed on as a signal, and whoever embeds
 * the page decides what follows.
 */
#include "widgets/add_item_page_frame.h"

#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

AddItemPageFrame::AddItemPageFrame(const QString& title, QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  theme::setRole(this, "page");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // Created without a parent; adding it to the layout below makes this page its owner, and the
  // same holds for the scroll area and the bottom bar.
  auto* bar = new QFrame;
  theme::setRole(bar, "bar");
  bar->setFixedHeight(52);
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(8, 0, 12, 0);
  auto* back = symbolButton(Symbol::arrowLeft, QStringLiteral("Back"), QStringLiteral("addItemPage:back"));
  connect(back, &QToolButton::clicked, this, &AddItemPageFrame::backRequested);
  auto* caption = new QLabel(title);
  caption->setObjectName(QStringLiteral("addItemPage:title"));
  theme::setRole(caption, "title");
  barRow->addWidget(back);
  barRow->addWidget(caption, 1);
  layout->addWidget(bar);

  auto* scroll = new QScrollArea;
  // Lets the body follow the width and height of the viewport instead of staying at its size hint.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  body_ = new QWidget;
  scroll->setWidget(body_);
  layout->addWidget(scroll, 1);

  auto* bottom = new QFrame;
  theme::setRole(bottom, "bar");
  auto* bottomRow = new QHBoxLayout(bottom);
  bottomRow->setContentsMargins(12, 8, 12, 8);
  // "&&" shows as one "&"; a single one would be taken as the mark of a keyboard shortcut.
  saveAndNew_ = new QPushButton(QStringLiteral("Save && New"));
  saveAndNew_->setObjectName(QStringLiteral("addItemPage:saveAndNew"));
  theme::setRole(saveAndNew_, "outline");
  save_ = new QPushButton(QStringLiteral("Save"));
  save_->setObjectName(QStringLiteral("addItemPage:save"));
  theme::setRole(save_, "primary");
  for (QPushButton* button : {saveAndNew_, save_}) button->setMinimumHeight(40);
  bottomRow->addWidget(saveAndNew_, 1);
  bottomRow->addWidget(save_, 1);
  layout->addWidget(bottom);
  connect(saveAndNew_, &QPushButton::clicked, this, &AddItemPageFrame::saveAndNewRequested);
  connect(save_, &QPushButton::clicked, this, &AddItemPageFrame::saveRequested);
}

}  // namespace zelk

#include "moc_add_item_page_frame.cpp"
