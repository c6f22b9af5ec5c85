// The online store's catalogue: which items the store shows, and hiding or showing them.
#include "screens/store/my_online_store_screen.h"

#include "core/utils/clock.h"
#include "core/utils/product_info.h"
#include "providers/app_provider.h"
#include "providers/verified_owner.h"
#include "screens/store/store_catalog_delegate.h"
#include "screens/store/store_catalog_model.h"
#include "screens/store/store_orders_model.h"
#include "screens/store/store_qr_dialog.h"
#include "screens/shared/online_order_checks.h"
#include "services/cloud_sync_service.h"
#include "services/file_download_service.h"
#include "services/sync_service.h"
#include "services/whatsapp_service.h"
#include "widgets/card_list_view.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>


namespace zelk {

// Joins the items hidden by hand with those the stock rules hide. It is worked out anew on each
// call, so the result follows the current stock without a stored list to keep up to date.
std::vector<qint64> MyOnlineStoreScreen::effectiveHidden() const {
  return effectiveHiddenItemIds(state_.items(), rules_.stock, rules_.manuallyHidden);
}

// One pass over the items yields both the rows for the current search and filter and the counts,
// so that list, chips, header and tab text agree with each other. It only redraws; saving is left
// to saveHiddenItems().
void MyOnlineStoreScreen::refreshCatalog() {
  const std::vector<Item>& items = state_.items();
  const CatalogPass pass = catalogPass(items, rules_.stock, rules_.manuallyHidden, catalogQuery_, catalogFilter_);
  const CatalogCounts& n = pass.counts;
  catalog_->setRows(storeCatalogRows(items, pass.rows, rules_.stock, rules_.manuallyHidden));
  // "Disabled" is whatever is not visible, be it by hand or by a stock rule. With 40 items and 31
  // visible this reads "31 active, 9 disabled", and the tab below reads "Catalog (31/40)".
  catalogHeader_->setText(
      QStringLiteral("Store Catalog (%1 active, %2 disabled)").arg(n.visible).arg(n.total - n.visible));
  outOfStockBadge_->setText(QStringLiteral("%1 Out of Stock").arg(n.outOfStock));
  outOfStockBadge_->setVisible(n.outOfStock > 0);
  showChipCounts(catalogChips_,
                 {{int(CatalogFilter::all), "All", n.matching},
                  {int(CatalogFilter::active), "Active", n.visible},
                  {int(CatalogFilter::outOfStock), "Out of Stock", n.outOfStock},
                  {int(CatalogFilter::lowStock), "Low Stock", n.lowStock},
                  {int(CatalogFilter::hidden), "Hidden", n.hidden}},
                 int(catalogFilter_));
  // value() gives a null pointer for a key that is not there, so both chips must be in the map
  // before the first refresh.
  catalogChips_.value(int(CatalogFilter::lowStock))->setVisible(n.lowStock > 0);
  catalogChips_.value(int(CatalogFilter::hidden))->setVisible(n.hidden > 0);
  catalogEmpty_->setText(emptyCatalogText(catalogFilter_));
  catalogStack_->setCurrentIndex(pass.rows.empty() ? 1 : 0);
  tabs_->setTabText(kCatalogTab, QStringLiteral("Catalog (%1/%2)").arg(n.visible).arg(n.total));
}

// Stores two lists in one call: the items hidden by hand, and the full list including those the
// stock rules hide. Keeping the first apart lets an item hidden for its stock come back once
// restocked, without being taken for the user's own choice. On failure it has already told the
// user, so callers just stop before pushing.
bool MyOnlineStoreScreen::saveHiddenItems() {
  const qint64 company = companyId_.value_or(0);
  const bool stored = state_.updateSettings(
      {{storeKey(store_keys::kManuallyHiddenItems, company), joinItemIds(rules_.manuallyHidden.ids())},
       {storeKey(store_keys::kHiddenItems, company), joinItemIds(effectiveHidden())}});
  if (!stored) showMessageBar(this, QStringLiteral("Could not save the store catalog on this PC."), MessageKind::Error);
  return stored;
}

// Flips the mark set by hand for one item, then redraws, saves and pushes.
void MyOnlineStoreScreen::toggleItem(qint64 itemId) {
  if (!allowed(QStringLiteral("Settings"), QStringLiteral("edit"), QStringLiteral("Change Online Store Catalog")))
    return;
  const Item* item = nullptr;
  for (const Item& candidate : state_.items())
    if (storeItemId(candidate) == itemId) item = &candidate;
  if (!item) return;
  // An item held back by a stock rule would stay hidden whatever its mark says, so the click is
  // refused with the reason and the mark is left as it is.
  if (isItemLowOrOutOfStock(*item, rules_.stock)) {
    showMessageBar(this, cannotEnableMessage(*item), MessageKind::Error, 3000);
    return;
  }
  if (rules_.manuallyHidden.contains(itemId))
    rules_.manuallyHidden.show(itemId);
  else
    rules_.manuallyHidden.hide(itemId);
  // Redrawn before saving and pushing, so the click shows at once and does not wait for the
  // server.
  refreshCatalog();
  if (!saveHiddenItems()) return;
  // The answer can arrive after the page is closed; the guarded pointer is then null and the
  // message is skipped. Success needs no message, as the list already shows the change.
  QPointer<MyOnlineStoreScreen> self(this);
  push([self](bool ok) {
    if (self && !ok) showMessageBar(self, QString::fromLatin1(kPushFailed), MessageKind::Error);
  });
}

void MyOnlineStoreScreen::setAllItemsVisibility(bool show) {
  if (!allowed(QStringLiteral("Settings"), QStringLiteral("edit"), QStringLiteral("Change Online Store Catalog")))
    return;
  // Showing everything clears only the marks set by hand, so items a stock rule hides stay hidden.
  // Hiding marks each item that has an id, even one a stock rule already hides, which therefore
  // remains hidden after a restock.
  if (show) {
    rules_.manuallyHidden.clear();
  } else {
    for (const Item& item : state_.items())
      if (item.id) rules_.manuallyHidden.hide(*item.id);
  }
  refreshCatalog();
  if (!saveHiddenItems()) return;
  QPointer<MyOnlineStoreScreen> self(this);
  push([self, show](bool ok) {
    if (!self) return;
    if (!ok) {
      showMessageBar(self, QString::fromLatin1(kPushFailed), MessageKind::Error);
      return;
    }
    showMessageBar(self,
                   show ? QStringLiteral("All in-stock products are visible. Out-of-stock items remain auto-disabled "
                                         "until restocked.")
                        : QStringLiteral("All products are now hidden from online store."),
                   MessageKind::Success, 2000);
  });
}

}  // namespace zelk
