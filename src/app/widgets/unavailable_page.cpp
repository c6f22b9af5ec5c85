/*
 * Builds a page from a heading and an empty-state notice, both fixed at construction.
 */
#include "widgets/unavailable_page.h"

#include "widgets/empty_state_view.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zelk {

UnavailablePage::UnavailablePage(const QString& title, QWidget* parent) : QWidget(parent), title_(title) {
  setObjectName(QStringLiteral("unavailablePage"));
  theme::setRole(this, "page");
  // Qt does not draw a style sheet background on a plain QWidget subclass without this attribute,
  // so the "page" role would not fill it.
  setAttribute(Qt::WA_StyledBackground);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(28, 24, 28, 24);
  auto* heading = new QLabel(title);
  heading->setObjectName(QStringLiteral("pageTitle"));
  theme::setRole(heading, "title");
  layout->addWidget(heading);
  // Stretch 1 gives the notice all the height the heading leaves.
  layout->addWidget(new EmptyStateView(Symbol::tools, QStringLiteral("Not available yet"),
                                       QStringLiteral("This page is not available in this build yet.")),
                    1);
}

}  // namespace zelk

#include "moc_unavailable_page.cpp"
