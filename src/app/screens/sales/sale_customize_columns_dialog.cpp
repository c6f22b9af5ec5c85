/*
 * Builds one check box for each optional column from a small table and passes every toggle
 * straight to the screen state. The dialog holds no choices of its own, so there is nothing to
 * apply at the end, and leaving with Escape keeps the changes just as "Done" does.
 */
#include "screens/sales/sale_customize_columns_dialog.h"

#include "screens/sales/create_sale_screen_state.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

SaleCustomizeColumnsDialog::SaleCustomizeColumnsDialog(CreateSaleScreenState& state, QWidget* parent)
    : QDialog(parent), state_(state) {
  using Optional = CreateSaleScreenState::OptionalColumn;
  setObjectName(QStringLiteral("sale:customizeColumns"));
  setWindowTitle(QStringLiteral("Customize Columns"));
  setMinimumWidth(320);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 18, 20, 16);
  layout->setSpacing(10);
  auto* title = new QHBoxLayout;
  auto* icon = new QLabel;
  // Drawn at the screen's pixel ratio, so that the icon stays sharp on a dense display.
  icon->setPixmap(symbolPixmap(Symbol::columns, theme::kPrimary, 20, devicePixelRatioF()));
  auto* text = new QLabel(QStringLiteral("Customize Columns"));
  theme::setRole(text, "title");
  title->addWidget(icon);
  title->addWidget(text, 1);
  layout->addLayout(title);

  const std::pair<const char*, Optional> rows[] = {{"Serial No. / IMEI", Optional::serial},
                                                   {"Description", Optional::description},
                                                   {"Expiration Date", Optional::expiry},
                                                   {"MRP", Optional::mrp}};
  for (const auto& [label, column] : rows) {
    auto* box = new QCheckBox(QString::fromUtf8(label));
    // The label is part of the object name, as in "sale:column:MRP", so rewording a label also
    // changes the name by which the box is found.
    box->setObjectName(QStringLiteral("sale:column:") + QString::fromUtf8(label));
    // Set before the signal is connected, so that showing the present state does not write it
    // back.
    box->setChecked(state_.columnShown(column));
    // The column is copied into the lambda, which outlives the loop's variables.
    connect(box, &QCheckBox::toggled, this, [this, column = column](bool on) { state_.setColumnShown(column, on); });
    layout->addWidget(box);
  }
  auto* done = new QPushButton(QStringLiteral("Done"));
  done->setObjectName(QStringLiteral("sale:columnsDone"));
  done->setProperty("role", "primary");
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  actions->addWidget(done);
  layout->addLayout(actions);
}

}  // namespace zelk

#include "moc_sale_customize_columns_dialog.cpp"
