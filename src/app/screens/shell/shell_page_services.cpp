/*
 * Fills the structs of callbacks and service pointers that a screen takes when it is built, so
 * that a button inside a screen ends in a method of the shell. The structs build on one another:
 * the party document hooks reuse the sales and purchases hooks, and the parties and dashboard
 * services carry the party document hooks in turn. Many callbacks hold the shell through a
 * QPointer and do nothing once it is gone; some capture it directly and may run only while it
 * lives. What they open lands on the shell's stack of full pages, switches the page in the frame,
 * or shows as a dialog.
 */
#include "screens/shell/shell_screen.h"

#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "screens/cash_bank/cash_bank_screen.h"
#include "screens/expenses/expense_dialog.h"
#include "screens/payments/create_payment_out_screen.h"
#include "screens/payments/payment_in_screen.h"
#include "screens/reports/reports_screen.h"
#include "screens/reports/stock_summary_screen.h"
#include "screens/settings/item_settings_screen.h"
#include "services/pdf_invoice_service.h"
#include "services/whatsapp_service.h"
#include "widgets/message_bar.h"

#include <QTimer>

// What the shell hands the screens of its pages: the hooks by which they open editors,
// payments and other pages over the shell.
namespace zelk {

// The callbacks capture the shell directly, so they may run only while it lives. Both payment
// hooks just pass the party on: openPaymentIn and openPaymentOut check the create right themselves
// before they push a form.
PartiesScreen::Services ShellScreen::partiesServices() {
  PartiesScreen::Services services;
  services.timers = &timers_;
  services.notAvailable = [this](const QString& what) { notAvailable(what); };
  services.receivePayment = [this](const Party& party) { openPaymentIn(party); };
  services.makePayment = [this](const Party& party) { openPaymentOut(party); };
  // The party detail page gets the same hooks from openPartyDetail, so a document opens the same
  // way from the list and from the party's own page.
  services.documents = partyDocumentHooks();
  return services;
}

DashboardScreen::Services ShellScreen::dashboardServices() {
  DashboardScreen::Services services;
  services.timers = &timers_;
  services.sync = services_.saleEditor.sync;
  QPointer<ShellScreen> self(this);
  // A reference, not a copy: what is set on hooks below is set inside the services returned at the
  // end.
  DashboardHooks& hooks = services.hooks;
  hooks.deny = [self](const QString& action) {
    if (self) self->showAccessDenied(action);
  };
  // The string is the value of a create action, such as "sale" or "payment_in", and not a title of
  // the routing table.
  hooks.createDocument = [self](const QString& action) {
    if (self) self->runCreateAction(action);
  };
  // openOrderSale ties closed to the destruction of the editor's widget. Deletion is deferred, so
  // closed runs after the editor has left the stack; an empty closed is ignored.
  hooks.openOrderSale = [self](const QVariantMap& order, std::function<void()> closed) {
    if (self) self->openOrderSale(order, std::move(closed));
  };
  // Puts a new items screen over the shell with the filter preset instead of switching the frame's
  // page, so Back returns to whatever lay beneath.
  hooks.openItems = [self](const QString& filter) {
    if (!self) return;
    ItemsScreen::Services items = self->itemsServices();
    items.initialFilter = filter;
    self->pushFramedPage(QStringLiteral("Items"), new ItemsScreen(self->state_, items));
  };
  hooks.openOnlineStore = [self](std::function<void()> closed) {
    if (self) self->openOnlineStore(std::move(closed));
  };
  hooks.openSettings = [self] {
    if (self) self->shell_.setSelectedIndex(kPageSettings);
  };
  hooks.sendWhatsApp = [self](const QString& text, const QString& phone) {
    if (!self) return;
    // The answer need not come before this hook returns, so the inner callback tests self again:
    // the message bar needs a live shell as its parent.
    WhatsAppService::forState(self->state_).sendWhatsAppMessage(text, phone, true, [self](bool sent) {
      // Neither the Cloud API nor any program on this PC took the message: the user is told.
      if (!sent && self)
        showMessageBar(self,
                       QStringLiteral("WhatsApp could not be opened: no program on this PC opened the wa.me link."),
                       MessageKind::Error);
    });
  };
  // Company and invoice both come from the caller and the theme is fixed to the default one, so
  // this hook captures nothing and works without the shell.
  hooks.printInvoice = [](const Business& company, const Invoice& invoice) {
    PdfInvoiceService::printInvoice(company, invoice, QString::fromLatin1(PdfInvoiceService::kDefaultTheme));
  };
  hooks.checkForUpdates = [self](QWidget* context) {
    // The service is optional. Calling an empty std::function would throw, so it is tested first,
    // and without it the request simply ends here.
    if (self && self->services_.checkForUpdates) self->services_.checkForUpdates(context, true);
  };
  hooks.mobile.documents = partyDocumentHooks();
  hooks.mobile.openPartyDetail = [self](const Party& party) {
    if (self) self->openPartyDetail(party);
  };
  hooks.mobile.openParties = [self] {
    if (!self) return;
    self->pushFramedPage(QStringLiteral("Parties"), new PartiesScreen(self->state_, self->partiesServices()));
  };
  hooks.mobile.runUtility = [self](const QString& key) {
    if (self) self->runUtility(key);
  };
  hooks.mobile.openPartySettings = [self] {
    if (self) self->shell_.openSettings(QStringLiteral("PARTY"));
  };
  hooks.mobile.openInsights = [self] {
    if (self) self->openBusinessInsights();
  };
  hooks.mobile.openCompanionApp = [self] {
    if (self) self->openCompanionApp();
  };
  return services;
}

// back is empty when the screen is a page of the frame, as the analytics builder passes it. When
// openBusinessInsights puts the screen over the shell, back pops the top full page.
BusinessDashboardScreen::Services ShellScreen::insightsServices(std::function<void()> back) {
  BusinessDashboardScreen::Services services;
  services.timers = &timers_;
  services.back = std::move(back);
  QPointer<ShellScreen> self(this);
  services.deny = [self](const QString& action) {
    if (self) self->showAccessDenied(action);
  };
  // Each known key opens its screen on top of the stack, so going back from it shows the insights
  // again if they were a full page. A key that no branch matches does nothing.
  services.open = [self](const QString& page) {
    if (!self) return;
    if (page == QLatin1String("reports")) {
      ReportsScreen::Hooks hooks;
      hooks.books = self->reportBooks();
      // The empty third argument is the screen's own back callback; the back row that
      // pushFramedPage adds does that work here.
      self->pushFramedPage(QStringLiteral("Reports"), new ReportsScreen(self->state_, QStringLiteral("Sale"), {}, hooks));
    } else if (page == QLatin1String("parties")) {
      self->pushFramedPage(QStringLiteral("Parties"), new PartiesScreen(self->state_, self->partiesServices()));
    } else if (page == QLatin1String("items")) {
      self->pushFramedPage(QStringLiteral("Items"), new ItemsScreen(self->state_, self->itemsServices()));
    } else if (page == QLatin1String("estimates")) {
      self->pushFramedPage(QStringLiteral("Estimate / Quotation"),
                           new SalesScreen(self->state_, QStringLiteral("Estimate / Quotation"), self->salesHooks()));
    } else if (page == QLatin1String("bank_accounts")) {
      // The bank screen is given a back callback of its own, so it is pushed without a back row.
      // That is why its title property is set by hand below, which fullPageFrame does for framed
      // pages.
      CashBankScreen::Services bank;
      bank.timers = &self->timers_;
      bank.back = [self] {
        if (self) self->popFullPage();
      };
      auto* screen = new CashBankScreen(self->state_, QStringLiteral("Bank Accounts"), bank);
      screen->setProperty("title", QStringLiteral("Bank Accounts"));
      self->pushFullPage(screen);
    }
  };
  return services;
}

SalesScreenHooks ShellScreen::salesHooks() {
  SalesScreenHooks hooks;
  QPointer<ShellScreen> self(this);
  hooks.openSaleEditor = [self](SaleEditorInputs inputs) {
    if (self) self->openSaleEditor(std::move(inputs));
  };
  // Without a payment, openPaymentIn starts a blank form after its check of the create right. With
  // one, the editor is built on that payment with no party given, and saveAsNew is handed on to
  // it.
  hooks.openPaymentIn = [self](std::optional<Invoice> payment, bool saveAsNew) {
    if (!self) return;
    if (!payment) {
      self->openPaymentIn(std::nullopt);
      return;
    }
    self->pushPaymentPage(new CreatePaymentInScreen(self->state_, std::nullopt, std::move(payment), saveAsNew),
                          QStringLiteral("Payment-In"));
  };
  hooks.openPos = [self] {
    if (self) self->openPos();
  };
  hooks.openTransactionSettings = [self] {
    if (self) self->shell_.openSettings(QStringLiteral("TRANSACTION"));
  };
  return hooks;
}

PurchasesScreenHooks ShellScreen::purchasesHooks() {
  PurchasesScreenHooks hooks;
  QPointer<ShellScreen> self(this);
  hooks.openPurchaseEditor = [self](const QString& label, std::optional<Invoice> document, bool saveAsNew) {
    if (self) self->openPurchaseEditor(label, std::move(document), saveAsNew);
  };
  // Splits as the payment-in hook does: no payment leads to openPaymentOut, a given one to an
  // editor built on it.
  hooks.openPaymentOut = [self](std::optional<Invoice> payment, bool saveAsNew) {
    if (!self) return;
    if (!payment) {
      self->openPaymentOut(std::nullopt);
      return;
    }
    self->pushPaymentPage(new CreatePaymentOutScreen(self->state_, std::nullopt, std::move(payment), saveAsNew),
                          QStringLiteral("Payment-Out"));
  };
  hooks.openExpense = [self](std::optional<Invoice> expense, bool copy) {
    if (!self) return;
    // CopyOf is used only when a copy is asked for and there is an expense to copy. With copy true
    // and no expense, the second form runs and the dialog gets an empty optional.
    auto* dialog = copy && expense ? new ExpenseDialog(self->state_, ExpenseDialog::CopyOf{*expense}, self)
                                   : new ExpenseDialog(self->state_, std::move(expense), self);
    // open() returns at once, so nobody here can delete the dialog afterwards. Without this
    // attribute each closed dialog would stay a child of the shell until the shell itself goes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
  };
  return hooks;
}

// Takes the two document editors unchanged from the sales and purchases hooks and widens the two
// payment hooks by a party, which those hooks don't take.
PartyDocumentHooks ShellScreen::partyDocumentHooks() {
  PartyDocumentHooks hooks;
  QPointer<ShellScreen> self(this);
  SalesScreenHooks sales = salesHooks();
  PurchasesScreenHooks purchases = purchasesHooks();
  hooks.openSaleEditor = sales.openSaleEditor;
  hooks.openPurchaseEditor = purchases.openPurchaseEditor;
  // open is a copy of the sales hook, because the local struct it comes from is gone by the time
  // this runs. A payment wins over the party: with both given, only the payment is passed on. With
  // neither, openPaymentIn gets an empty party.
  hooks.openPaymentIn = [self, open = sales.openPaymentIn](std::optional<Party> party, std::optional<Invoice> payment,
                                                           bool saveAsNew) {
    if (!self) return;
    if (payment) open(std::move(payment), saveAsNew);
    else self->openPaymentIn(party);
  };
  hooks.openPaymentOut = [self, open = purchases.openPaymentOut](std::optional<Party> party,
                                                                 std::optional<Invoice> payment, bool saveAsNew) {
    if (!self) return;
    if (payment) open(std::move(payment), saveAsNew);
    else self->openPaymentOut(party);
  };
  hooks.whatsapp = services_.saleEditor.whatsapp;
  return hooks;
}

ItemsScreen::Services ShellScreen::itemsServices() {
  ItemsScreen::Services services;
  services.timers = &timers_;
  services.deny = [this](const QString& action) { showAccessDenied(action); };
  // "Edit Bill" opens the document's own editor in edit mode; the document keeps its kind.
  services.editDocument = [this](const Invoice& document, const item_documents::Editor& editor) {
    // An empty label names no editor to open, so the request ends here.
    if (editor.label.isEmpty()) return;
    // The flag picks the editor and the label tells it the kind of document. The false passed
    // below is saveAsNew.
    if (editor.purchase) {
      openPurchaseEditor(editor.label, document, false);
      return;
    }
    SaleEditorInputs inputs;
    inputs.documentLabel = editor.label;
    inputs.invoice = document;
    openSaleEditor(std::move(inputs));
  };
  // The narrow list's pages open over the shell; their back arrow returns to the items page.
  QPointer<ShellScreen> self(this);
  // Each page gets its own back and deny callbacks, made before the page is known, and every
  // branch returns so that only an unknown key reaches the log line at the end.
  services.openPage = [self](const QString& page, const QString& stockFilter) {
    if (!self) return;
    // The page's back arrow closes that page; it exists once the page is made.
    auto shown = std::make_shared<QPointer<QWidget>>();
    // back is made before the page it has to close, so it captures the shared slot and finds the
    // page there later. If the page has been deleted meanwhile, the slot reads as null and
    // closeFullPage returns at once.
    auto back = [self, shown] {
      // Queued: the back arrow that asks is inside the page.
      QTimer::singleShot(0, self, [self, shown] {
        // Closes this very page and not the top one, so another page opened over it stays.
        if (self) self->closeFullPage(shown->data());
      });
    };
    auto deny = [self](const QString& action) {
      if (self) self->showAccessDenied(action);
    };
    if (page == QLatin1String("stock_summary")) {
      StockSummaryScreen::Services pageServices;
      pageServices.timers = &self->timers_;
      pageServices.deny = deny;
      pageServices.onBack = back;
      auto* summary = new StockSummaryScreen(self->state_, pageServices, stockFilter);
      summary->setProperty("title", QStringLiteral("Stock Summary"));
      summary->setFocusPolicy(Qt::StrongFocus);
      *shown = summary;
      // The slot was filled just above, before the page is shown, so the back arrow already has a
      // page to close.
      self->pushFullPage(summary);
      return;
    }
    // The stock filter has no part in this page and is ignored.
    if (page == QLatin1String("item_settings")) {
      ItemSettingsScreen::Services pageServices;
      pageServices.deny = deny;
      pageServices.onBack = back;
      auto* settings = new ItemSettingsScreen(self->state_, pageServices);
      settings->setProperty("title", QStringLiteral("Item Settings"));
      settings->setFocusPolicy(Qt::StrongFocus);
      *shown = settings;
      self->pushFullPage(settings);
      return;
    }
    if (page == QLatin1String("online_store")) {
      // The store asks to be closed through its own signal, so back and deny are not used here.
      // openOnlineStore checks the Sale right before it builds anything.
      self->openOnlineStore();
      return;
    }
    debugLog(QStringLiteral("The items page asked for an unknown page: ") + page);
  };
  return services;
}

// onPage is true for the store as a page of the frame, where back means the shell's previous page.
// openOnlineStore passes false and leaves onBack unset, because there the screen's closeRequested
// signal takes it off the stack.
MyOnlineStoreScreen::Services ShellScreen::storeServices(bool onPage) {
  MyOnlineStoreScreen::Services services;
  services.sync = services_.saleEditor.sync;
  services.timers = &timers_;
  QPointer<ShellScreen> self(this);
  if (onPage)
    services.onBack = [self] {
      if (self) self->shell_.navigateBack();
    };
  services.deny = [self](const QString& action) {
    if (self) self->showAccessDenied(action);
  };
  services.openSaleEditor = [self](const QVariantMap& order, std::function<void()> closed) {
    if (self) self->openOrderSale(order, std::move(closed));
  };
  return services;
}

}  // namespace zelk
