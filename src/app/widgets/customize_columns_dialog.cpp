/*
 * Lists a check box per column and passes each toggle straight to that column's callback. Nothing
 * is held back until "Done", so closing the dialog another way undoes nothing.
 */
#include "widgets/customize_columns_dialog.h"
#include "widgets/plain_label.h"

#include "widgets/theme.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

CustomizeColumnsDialog::CustomizeColumnsDialog(std::vector<Column> columns, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("customizeColumns"));
  setWindowTitle(QStringLiteral("Customize Columns"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Customize Columns"));
  theme::setRole(title, "title");
  layout->addWidget(title);
  for (Column& column : columns) {
    // A check box reads "&" as a shortcut mark, so the label is converted for display, while the
    // object name below keeps it as given.
    auto* box = new QCheckBox(literalAmpersands(column.label));
    box->setChecked(column.shown);
    box->setObjectName(QStringLiteral("column:") + column.label);
    // Connected after setChecked, so the initial state calls no callback. An empty callback is
    // allowed.
    connect(box, &QCheckBox::toggled, this, [change = std::move(column.onChange)](bool on) {
      if (change) change(on);
    });
    boxes_.push_back(box);
    layout->addWidget(box);
  }
  auto* done = new QPushButton(QStringLiteral("Done"));
  done->setObjectName(QStringLiteral("customizeColumns:done"));
  theme::setRole(done, "primary");
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(done, 0, Qt::AlignRight);
}

}  // namespace zelk

#include "moc_customize_columns_dialog.cpp"
