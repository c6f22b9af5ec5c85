/*
 * Turns the program's GST rates into rows of text and shows them in a table that cannot be edited.
 * taxListRows() makes the rows once, and the dialog's constructor copies them cell by cell under
 * its headings, so the texts of a row and the headings must agree in number and order. The dialog
 * takes its width from the parent's window and places the title and the add button by the room
 * that leaves. addTaxRate() answers the add button with a message and leaves the table as it is.
 */
#include "screens/settings/tax_list_dialog.h"

#include "core/billing/standard_choices.h"
#include "screens/settings/settings_dialog_parts.h"
#include "utils/money_format.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelk {

const std::vector<QStringList>& taxListRows() {
  // Built on the first call and kept until the program ends, which is why a reference to it can be
  // handed out.
  static const std::vector<QStringList> rows = [] {
    std::vector<QStringList> out;
    for (double rate : billing::gstRates()) {
      // A rate of 18, written as "18" and its half as "9", becomes "GST@18%", "18%", "CGST(9%) +
      // SGST(9%)" and "18%": the split halves the rate, while IGST carries it whole.
      const QString percent = quantityText(rate) + '%';
      const QString half = quantityText(rate / 2) + '%';
      out.push_back({QStringLiteral("GST@") + percent, percent,
                     QStringLiteral("CGST(") + half + QStringLiteral(") + SGST(") + half + ')', percent});
    }
    // Added by hand after the listed rates, so it is the last row whatever gstRates() holds.
    out.push_back({"Exempted", "0%", "Tax Exempt", "0%"});
    return out;
  }();
  return rows;
}

TaxListDialog::TaxListDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("taxListDialog"));
  setWindowTitle(QStringLiteral("Tax Rates & Tax Groups"));
  const QWidget* window = parent ? parent->window() : nullptr;
  // A dialog without a parent counts on a window 1024 wide. Windows wider than 550 give a dialog
  // of 550, others 94 percent of their width: a window of 500 gives 470.
  const int windowWidth = window ? window->width() : 1024;
  setFixedWidth(windowWidth > 550 ? 550 : windowWidth * 94 / 100);
  auto* layout = new QVBoxLayout(this);
  auto* add = new QPushButton(symbolIcon(Symbol::plus, theme::kPrimary, 16), QStringLiteral("Add Tax Rate"));
  add->setObjectName(QStringLiteral("addTaxRate"));
  theme::setRole(add, "outline");
  // The outline role's padding is not in the size hint.
  add->setMinimumWidth(add->sizeHint().width() + 16);
  connect(add, &QPushButton::clicked, this, &TaxListDialog::addTaxRate);
  QLabel* title = settingsDialogTitle(QStringLiteral("Tax Rates & Tax Groups"));
  // width() already holds the fixed width set above, so this is the room between the layout's
  // margins before anything is shown.
  const int titleArea = width() - layout->contentsMargins().left() - layout->contentsMargins().right();
  if (titleArea >= 360) {
    title->setWordWrap(false);
    // Ignored lets the title take what the button leaves instead of asking for the full width of
    // its text, which wrapping no longer shortens.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout;
    row->addWidget(title, 1);
    row->addWidget(add);
    layout->addLayout(row);
  } else {
    layout->addWidget(title);
    layout->addWidget(add, 0, Qt::AlignLeft);
  }
  const QStringList heads{QStringLiteral("Tax Name"), QStringLiteral("Rate"), QStringLiteral("Tax Split (CGST + SGST)"),
                          QStringLiteral("IGST")};
  auto* table = new QTableWidget(static_cast<int>(taxListRows().size()), heads.size());
  table->setObjectName(QStringLiteral("taxTable"));
  table->setHorizontalHeaderLabels(heads);
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->horizontalHeader()->setStyleSheet(
      QStringLiteral("QHeaderView::section { background: %1; font-weight: 700; border: none; padding: 6px; }")
          .arg(theme::tint(theme::kPrimary, 0.06).name()));
  for (int r = 0; r < table->rowCount(); ++r) {
    for (int c = 0; c < heads.size(); ++c) {
      // Reads by position: a row with fewer texts than there are headings would be read past its
      // end.
      auto* cell = new QTableWidgetItem(taxListRows()[r][c]);
      if (c == 0) {
        QFont bold = cell->font();
        bold.setBold(true);
        cell->setFont(bold);
      }
      table->setItem(r, c, cell);
    }
  }
  // Has to follow the loop, since the widths come from the cells, bold names included. The last
  // column then takes the width that is left over.
  table->resizeColumnsToContents();
  table->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table, 1);
  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("taxListClose"));
  theme::setRole(close, "primary");
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, 0, Qt::AlignRight);
  resize(width(), 420);
}

void TaxListDialog::addTaxRate() {
  showMessageBar(this,
                 QStringLiteral("Custom tax rates are not kept: the tax list holds the standard GST rates only."),
                 MessageKind::Info);
}

}  // namespace zelk

#include "moc_tax_list_dialog.cpp"
