// What the items page does to one item (add, adjust, edit, delete), its exports and labels, and the
// documents of the selected item's ledger (view, edit, share, print).
#include "screens/items/items_screen.h"

#include "core/utils/clock.h"
#include "core/utils/debug_log.h"
#include "models/document_rights.h"
#include "providers/app_provider.h"
#include "screens/items/add_item_dialog.h"
#include "screens/items/adjust_stock_dialog.h"
#include "screens/items/categories_view.h"
#include "screens/items/edit_item_dialog.h"
#include "screens/items/item_ledger_delegate.h"
#include "screens/items/item_overview_sheet.h"
#include "screens/items/items_narrow_list.h"
#include "screens/items/units_view.h"
#include "screens/shared/barcode_label_dialog.h"
#include "screens/shared/utility_actions.h"
#include "services/csv_transfer_service.h"
#include "services/file_download_service.h"
#include "services/pdf_invoice_service.h"
#include "utils/money_format.h"
#include "utils/responsive.h"
#include "widgets/click_beside.h"
#include "widgets/elided_label.h"
#include "widgets/invoice_print_preview_dialog.h"
#include "widgets/message_bar.h"
#include "widgets/share_notice.h"
#include "widgets/symbols.h"
#include "widgets/plain_label.h"
#include "widgets/theme.h"
#include "widgets/unavailable_page.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
namespace zelk {

void ItemsScreen::addItem() {
  if (!allowed(QStringLiteral("Items"), QStringLiteral("create"), QStringLiteral("Add Item"))) return;
  showAddItemDialog(this, state_, {}, services_.editorHooks);
}

void ItemsScreen::adjustSelected() {
  if (selectedId_) adjustItem(*selectedId_);
}

void ItemsScreen::adjustItem(qint64 id) {
  const std::optional<Item> item = storedItem(state_.items(), id);
  if (!item) return;
  if (!allowed(QStringLiteral("Items"), QStringLiteral("edit"), QStringLiteral("Adjust Stock"))) return;
  auto* dialog = new AdjustStockDialog(state_, *item, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<ItemsScreen> self(this);
  connect(dialog, &AdjustStockDialog::adjusted, this, [self](const Item& stored) {
    if (self) self->select(stored.id);
  });
  dialog->open();
}

void ItemsScreen::editItem(qint64 id) {
  const std::optional<Item> item = storedItem(state_.items(), id);
  if (!item) return;
  if (!allowed(QStringLiteral("Items"), QStringLiteral("edit"), QStringLiteral("Edit Item"))) return;
  QPointer<ItemsScreen> self(this);
  showEditItemDialog(
      this, state_, *item,
      [self](const Item& stored) {
        if (self) self->select(stored.id);
      },
      services_.editorHooks);
}

void ItemsScreen::showItemMenu(const QModelIndex& index) {
  const qint64 id = index.data(ItemListModel::IdRole).toLongLong();
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("items:rowMenu"));
  QAction* edit = menu.addAction(QStringLiteral("Edit Item"));
  QAction* adjust = menu.addAction(QStringLiteral("Adjust Stock"));
  QAction* remove = menu.addAction(QStringLiteral("Delete Item"));
  const QAction* chosen = menu.exec(list_->viewport()->mapToGlobal(list_->visualRect(index).bottomLeft()));
  if (chosen == edit)
    editItem(id);
  else if (chosen == adjust)
    adjustItem(id);
  else if (chosen == remove)
    deleteItem(id);
}

void ItemsScreen::deleteItem(qint64 id) {
  const std::optional<Item> item = storedItem(state_.items(), id);
  if (!item) return;
  if (!allowed(QStringLiteral("Items"), QStringLiteral("delete"), QStringLiteral("Delete Item"))) return;
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Delete Item"),
                  QStringLiteral("Are you sure you want to delete item \"%1\"? This action cannot be undone.").arg(item->name),
                  QMessageBox::NoButton, this);
  box.setObjectName(QStringLiteral("items:deleteConfirm"));
  QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
  QPushButton* confirm = box.addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
  // Enter never deletes.
  box.setDefaultButton(cancel);
  box.exec();
  if (box.clickedButton() != confirm) return;
  try {
    state_.deleteItem(id);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Item delete error: "), error);
    showMessageBar(this, QStringLiteral("Could not delete the item: ") + QString::fromUtf8(error.what()), MessageKind::Error);
    return;
  }
  // The next list selects the first listed item.
  selectedId_.reset();
  selected_.reset();
  showItemDetails_ = false;
  rebuildList();
  showMessageBar(this, QStringLiteral("Item \"%1\" deleted.").arg(item->name), MessageKind::Success);
}

void ItemsScreen::exportLedgerCsv() {
  if (!selected_) return;
  if (!allowed(QStringLiteral("Items"), QStringLiteral("share"), QStringLiteral("Export Stock Ledger"))) return;
  const Item item = *selected_;
  try {
    const QString text = item_ledger::csvText(item, ledgerModel_.rows());
    const QString name = item_ledger::fileStem(item.name) + QStringLiteral(".csv");
    services_.saveCsv ? services_.saveCsv(text, name) : FileDownloadService::downloadCsv(text, name);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Stock ledger export error: "), error);
    showMessageBar(this, QStringLiteral("Could not export the stock ledger: ") + QString::fromUtf8(error.what()), MessageKind::Error);
    return;
  }
  showMessageBar(this, QStringLiteral("✓ Stock ledger for \"%1\" exported to Excel/CSV!").arg(item.name), MessageKind::Success);
}

void ItemsScreen::downloadLedgerPdf() {
  if (!selected_) return;
  if (!allowed(QStringLiteral("Items"), QStringLiteral("share"), QStringLiteral("Download Stock Ledger"))) return;
  const Item item = *selected_;
  const QDateTime now = QDateTime::currentDateTime();
  try {
    const QByteArray bytes = item_ledger::ledgerPdf(item, ledgerModel_.rows(), state_.currentBusiness(), now);
    const QString name = item_ledger::fileStem(item.name) + '_' + now.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".pdf");
    services_.savePdf ? services_.savePdf(bytes, name) : FileDownloadService::downloadPdf(bytes, name);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Stock ledger PDF error: "), error);
    showMessageBar(this, QStringLiteral("Could not write the stock ledger PDF: ") + QString::fromUtf8(error.what()), MessageKind::Error);
    return;
  }
  showMessageBar(this, QStringLiteral("✓ Stock ledger for \"%1\" downloaded as PDF!").arg(item.name), MessageKind::Info);
}

void ItemsScreen::downloadInventoryPdf() {
  if (!allowed(QStringLiteral("Items"), QStringLiteral("share"), QStringLiteral("Download Inventory"))) return;
  const std::vector<Item> items = state_.items();
  const QDateTime now = QDateTime::currentDateTime();
  try {
    const QByteArray bytes = item_ledger::inventoryPdf(items, state_.currentBusiness(), now);
    const QString name = QStringLiteral("Item_Inventory_") + now.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".pdf");
    services_.savePdf ? services_.savePdf(bytes, name) : FileDownloadService::downloadPdf(bytes, name);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Inventory PDF error: "), error);
    showMessageBar(this, QStringLiteral("Could not write the inventory PDF: ") + QString::fromUtf8(error.what()), MessageKind::Error);
    return;
  }
  showMessageBar(this, QStringLiteral("✓ Inventory (%1 items) downloaded as PDF successfully!").arg(items.size()), MessageKind::Success);
}

void ItemsScreen::exportInventoryCsv() {
  if (!allowed(QStringLiteral("Items"), QStringLiteral("share"), QStringLiteral("Export Items"))) return;
  const std::vector<Item> items = state_.items();
  const Clock& clock = services_.clock ? *services_.clock : systemClock();
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock.nowMs());
  try {
    const QString text = csv_transfer::itemsExportCsv(items, now);
    const QString name = csv_transfer::itemsPageExportFileName(now);
    services_.saveCsv ? services_.saveCsv(text, name) : FileDownloadService::downloadCsv(text, name);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Items export error: "), error);
    showMessageBar(this, QStringLiteral("Could not export the items: ") + QString::fromUtf8(error.what()), MessageKind::Error);
    return;
  }
  showMessageBar(this, QStringLiteral("✓ Inventory (%1 items) exported to Excel/CSV successfully!").arg(items.size()),
                 MessageKind::Success);
}

void ItemsScreen::openLabels() {
  // Viewing an item is enough to print its label; only storing a missing code needs the edit
  // right, which the print checks itself.
  if (!allowed(QStringLiteral("Items"), QStringLiteral("view"), QStringLiteral("Print Barcodes / Labels"))) return;
  std::optional<Item> start = selected_;
  if (!start && !state_.items().empty()) start = state_.items().front();
  if (services_.labels) return services_.labels(start);
  showBarcodeLabelModal(this, state_, start);
}

std::optional<Invoice> ItemsScreen::documentWithId(qint64 id) const {
  for (const Invoice& document : state_.invoices())
    if (document.id == id) return document;
  return std::nullopt;
}

void ItemsScreen::openLedgerRow(int row) {
  const std::vector<item_ledger::LedgerRow>& rows = ledgerModel_.rows();
  if (row < 0 || row >= int(rows.size()) || !rows[row].documentId) return;
  const std::optional<Invoice> document = documentWithId(*rows[row].documentId);
  if (!document) return;
  auto* sheet = new ItemDocumentSheet(window(), *document);
  QPointer<ItemsScreen> self(this);
  const Invoice taken = *document;
  connect(sheet, &ItemDocumentSheet::viewDetails, this, [self, taken] {
    if (self) self->viewDocument(taken);
  });
  connect(sheet, &ItemDocumentSheet::edit, this, [self, taken] {
    if (self) self->editDocument(taken);
  });
  connect(sheet, &ItemDocumentSheet::share, this, [self, taken] {
    if (self) self->shareDocument(taken);
  });
  connect(sheet, &ItemDocumentSheet::print, this, [self, taken] {
    if (self) self->printDocument(taken);
  });
  sheet->open();
}

void ItemsScreen::viewDocument(const Invoice& document) {
  if (!allowed(rightsModuleFor(document.type), QStringLiteral("view"), QStringLiteral("View Bill Details"))) return;
  auto* dialog = new ItemDocumentDetailsDialog(document, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<ItemsScreen> self(this);
  connect(dialog, &ItemDocumentDetailsDialog::print, this, [self, document] {
    if (self) self->printDocument(document);
  });
  openClosingBeside(dialog);
}

void ItemsScreen::editDocument(const Invoice& document) {
  if (!allowed(rightsModuleFor(document.type), QStringLiteral("edit"), QStringLiteral("Edit Bill"))) return;
  const item_documents::Editor editor = item_documents::editorFor(document.type);
  if (services_.editDocument) return services_.editDocument(document, editor);
  const QString name = editor.label.isEmpty() ? QStringLiteral("Editing this document") : editor.label;
  showMessageBar(this, name + QStringLiteral(" is not available in this build yet."), MessageKind::Info);
}

void ItemsScreen::shareDocument(const Invoice& document) {
  if (!allowed(rightsModuleFor(document.type), QStringLiteral("share"), QStringLiteral("Share Bill"))) return;
  const std::optional<Business> company = state_.currentBusiness();
  if (!company) return;
  if (services_.shareDocument) return services_.shareDocument(document);
  try {
    const private_share_folder::Shared shared =
        PdfInvoiceService::shareInvoice(*company, document, state_.selectedPrintTheme());
    showShareNotice(this, shared, PdfInvoiceService::shareMessage(document, shared));
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Bill share error: "), error);
    showMessageBar(this, QStringLiteral("Could not share the bill: ") + QString::fromUtf8(error.what()),
                   MessageKind::Error);
  }
}

void ItemsScreen::printDocument(const Invoice& document) {
  if (!allowed(rightsModuleFor(document.type), QStringLiteral("share"), QStringLiteral("Print Bill"))) return;
  const std::optional<Business> company = state_.currentBusiness();
  if (!company) return;
  if (services_.printDocument) return services_.printDocument(document);
  try {
    InvoicePrintPreviewDialog::print(this, *company, document, state_.selectedPrintTheme(), &state_);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Bill print error: "), error);
    showMessageBar(this, QStringLiteral("Could not print the bill: ") + QString::fromUtf8(error.what()),
                   MessageKind::Error);
  }
}

}  // namespace zelk
