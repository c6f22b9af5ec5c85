/*
 * Searches parties, items and sale invoices in memory and shows the hits in a dialog. One template
 * does the search for both public functions, so a plain vector and a document view of sales give
 * the same sections. The dialog runs it again whenever the text changes, fills its list from the
 * sections and stores the target page in each hit. Choosing a hit closes the dialog and then
 * reports that page.
 */
#include "screens/shell/global_search.h"

#include "models/shown_date.h"
#include "providers/app_provider.h"
#include "utils/money_format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>

namespace {

constexpr int kRowsPerKind = 4;
// These indices travel through the rows to pageChosen, so they must match the shell's own page
// numbering.
constexpr int kPartiesPage = 1;
constexpr int kItemsPage = 2;
constexpr int kSalesPage = 3;

// Gives the shortest text that reads back as the same double, with a decimal part added to whole
// numbers: 5 becomes "5.0" while 2.5 stays "2.5". Text with an exponent is left alone, since ".0"
// after it would not be a number. The buffer has ample room for the shortest form of any double.
QString decimalWithPoint(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  QString text = QString::fromLatin1(buffer, result.ptr - buffer);
  if (!text.contains('.') && !text.contains('e')) text += QStringLiteral(".0");
  return text;
}

// Keeps the records' own order and stops scanning once the section is full, so later matches are
// not looked at. A section without rows is not added, which lets callers take an empty result to
// mean no match.
template <typename Records, typename Match, typename Row>
void collect(const Records& records, Match match, Row row, const QString& heading,
             std::vector<GlobalSearchSection>& out) {
  GlobalSearchSection section{heading, {}};
  for (const auto& record : records) {
    if (!match(record)) continue;
    section.rows.push_back(row(record));
    if (static_cast<int>(section.rows.size()) == kRowsPerKind) break;
  }
  if (!section.rows.empty()) out.push_back(std::move(section));
}

template <typename Sales>
std::vector<GlobalSearchSection> searchIn(const QString& typed, const std::vector<Party>& parties,
                                          const std::vector<Item>& items, const Sales& sales) {
  std::vector<GlobalSearchSection> sections;
  // The query is lowered once here and each name is lowered as it is compared. Text of spaces
  // alone counts as no query; without the return below, an empty query would match every name.
  const QString query = typed.trimmed().toLower();
  if (query.isEmpty()) return sections;
  collect(
      parties, [&](const Party& p) { return p.name.toLower().contains(query) || p.phone.contains(query); },
      [](const Party& p) {
        return GlobalSearchRow{p.name, formatRupees(p.currentBalance, u"₹") + QStringLiteral(" • ") + p.phone,
                               kPartiesPage};
      },
      QStringLiteral("PARTIES"), sections);
  collect(
      items,
      [&](const Item& i) { return i.name.toLower().contains(query) || (i.hsnCode && i.hsnCode->contains(query)); },
      [](const Item& i) {
        return GlobalSearchRow{i.name,
                               formatRupees(i.salePrice, u"₹") + QStringLiteral(" • Stock: ") +
                                   decimalWithPoint(i.stockQuantity) + ' ' + i.unit,
                               kItemsPage};
      },
      QStringLiteral("ITEMS"), sections);
  collect(
      sales,
      [&](const Invoice& v) {
        // The type is tested here too, so a record of another kind in the given list never becomes
        // a row.
        return v.type == InvoiceType::sale &&
               (v.invoiceNumber.toLower().contains(query) || v.partyName.toLower().contains(query));
      },
      [](const Invoice& v) {
        return GlobalSearchRow{v.invoiceNumber + QStringLiteral(" • ") + v.partyName,
                               formatRupees(v.grandTotal, u"₹") + QStringLiteral(" • ") + shownDate(v.date),
                               kSalesPage};
      },
      QStringLiteral("INVOICES"), sections);
  return sections;
}

}  // namespace

std::vector<GlobalSearchSection> searchBooks(const QString& typed, const std::vector<Party>& parties,
                                             const std::vector<Item>& items, const std::vector<Invoice>& sales) {
  return searchIn(typed, parties, items, sales);
}

std::vector<GlobalSearchSection> searchBookViews(const QString& typed, const std::vector<Party>& parties,
                                                 const std::vector<Item>& items, const DocumentView& sales) {
  return searchIn(typed, parties, items, sales);
}

// Keeps a reference to the state, which must outlive the dialog.
GlobalSearchDialog::GlobalSearchDialog(const AppProvider& state, QWidget* parent) : QDialog(parent), state_(state) {
  setWindowTitle(QStringLiteral("Global Search"));
  setMaximumHeight(520);
  auto* layout = new QVBoxLayout(this);
  auto* titleRow = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("🔍 Global Search"), this);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  titleRow->addWidget(title);
  titleRow->addStretch();
  auto* close = new QPushButton(QStringLiteral("✕"), this);
  close->setFlat(true);
  close->setAccessibleName(QStringLiteral("Close"));
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  titleRow->addWidget(close);
  layout->addLayout(titleRow);
  field_ = new QLineEdit(this);
  field_->setPlaceholderText(QStringLiteral("Search customer, item, invoice..."));
  field_->setClearButtonEnabled(true);
  layout->addWidget(field_);
  results_ = new QListWidget(this);
  layout->addWidget(results_, 1);
  empty_ = new QLabel(QStringLiteral("No results found."), this);
  empty_->setAlignment(Qt::AlignCenter);
  layout->addWidget(empty_);
  connect(field_, &QLineEdit::textChanged, this, &GlobalSearchDialog::rebuild);
  connect(results_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const QVariant page = item->data(Qt::UserRole);
    // Headings carry no page, so a click on one would end here.
    if (!page.isValid()) return;
    accept();
    emit pageChosen(page.toInt());
  });
  setFocusProxy(field_);
  field_->setFocus();
  resize(420, 520);
  // Sets the first view, with the list and the message both hidden while the field is empty.
  rebuild();
}

void GlobalSearchDialog::rebuild() {
  results_->clear();
  const auto sections = searchBookViews(field_->text(), state_.parties(), state_.items(), state_.sales());
  for (const GlobalSearchSection& section : sections) {
    auto* heading = new QListWidgetItem(section.heading, results_);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    heading->setFlags(Qt::NoItemFlags);
    for (const GlobalSearchRow& row : section.rows) {
      auto* entry = new QListWidgetItem(row.title + '\n' + row.subtitle, results_);
      entry->setData(Qt::UserRole, row.page);
    }
  }
  // The message needs a real query without hits; a blank field shows neither the message nor the
  // list.
  const bool nothing = sections.empty() && !field_->text().trimmed().isEmpty();
  empty_->setVisible(nothing);
  results_->setVisible(!sections.empty());
}

#include "moc_global_search.cpp"
