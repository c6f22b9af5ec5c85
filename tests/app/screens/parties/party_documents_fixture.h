/*
 * Lets a test act on a party page and then read which editors, previews, shares, downloads,
 * questions and WhatsApp messages the action led to. RecordedDocumentHooks makes callbacks that
 * append to its own lists, and PartyDocumentsTest passes them, with its NoticeTransport, to the
 * page it opens. The callbacks hold the recorder's address, so the recorder has to outlive the
 * page and stay where it is. Answers and failures are read at the moment of a call, so a test can
 * change them while the page is open.
 */
#pragma once

#include "parties_fixture.h"
#include "screens/parties/party_detail_screen.h"
#include "screens/parties/party_document_actions.h"
#include "services/whatsapp_service.h"

#include <QApplication>

#include <stdexcept>

namespace zelk::test {

// What the party pages' actions open and send, recorded instead of shown.
class RecordedDocumentHooks {
 public:
  struct Purchase {
    QString label;
    std::optional<Invoice> document;
    bool saveAsNew = false;
  };
  struct Payment {
    // True for openPaymentIn, false for openPaymentOut. Both add to the one payments list, which
    // keeps the order in which they were opened.
    bool in = true;
    std::optional<Party> party;
    std::optional<Invoice> payment;
    bool saveAsNew = false;
  };
  std::vector<SaleEditorInputs> sales;
  std::vector<Purchase> purchases;
  std::vector<Payment> payments;
  std::vector<Invoice> previews, shares, downloads;
  QStringList links;  // "phone|text"
  std::vector<PartyDocumentHooks::Question> questions;
  // Returned for each question asked through confirm; set it to false to act as the user who
  // declines.
  bool answer = true;
  QString downloadFailure;  // the download throws this when set

  PartyDocumentHooks hooks(WhatsAppTransport* whatsapp = nullptr) {
    PartyDocumentHooks h;
    h.openSaleEditor = [this](SaleEditorInputs inputs) { sales.push_back(std::move(inputs)); };
    h.openPurchaseEditor = [this](const QString& label, std::optional<Invoice> d, bool copy) {
      purchases.push_back({label, std::move(d), copy});
    };
    h.openPaymentIn = [this](std::optional<Party> p, std::optional<Invoice> d, bool copy) {
      payments.push_back({true, std::move(p), std::move(d), copy});
    };
    h.openPaymentOut = [this](std::optional<Party> p, std::optional<Invoice> d, bool copy) {
      payments.push_back({false, std::move(p), std::move(d), copy});
    };
    h.previewInvoice = [this](QWidget*, const Business&, const Invoice& d, const QString&) { previews.push_back(d); };
    h.shareInvoice = [this](const Business&, const Invoice& d, const QString&) {
      shares.push_back(d);
      return private_share_folder::Shared{};
    };
    h.downloadInvoice = [this](const Business&, const Invoice& d, const QString&) {
      // Thrown before the document is recorded, so downloads holds just those that went through.
      if (!downloadFailure.isEmpty()) throw std::runtime_error(downloadFailure.toStdString());
      downloads.push_back(d);
      return QStringLiteral("/tmp/x.pdf");
    };
    h.sendDirectWhatsApp = [this](const QString& text, const QString& phone) {
      // The phone goes first in the recorded line although it is the second argument.
      links << phone + "|" + text;
      return true;
    };
    h.confirm = [this](QWidget*, const PartyDocumentHooks::Question& q) {
      questions.push_back(q);
      return answer;
    };
    h.whatsapp = whatsapp;
    return h;
  }
};

// Records the invoice notices handed to WhatsApp.
class NoticeTransport : public WhatsAppTransport {
 public:
  std::vector<WhatsAppDocumentMessage> business;
  QStringList links;
  bool accepts = true;  // false: the Cloud API refuses every message
  void sendBusinessMessage(const WhatsAppDocumentMessage& message, std::function<void(bool)> done) override {
    business.push_back(message);
    // Answers before sendBusinessMessage returns, so what the caller does on acceptance or refusal
    // has already run when the call comes back.
    done(accepts);
  }
  bool openChatLink(const QString& text, const QString& phone) override {
    links << phone + "|" + text;
    return true;
  }
};

class PartyDocumentsTest : public PartiesPageTest {
 protected:
  RecordedDocumentHooks recorded;
  NoticeTransport transport;
  PartyDetailScreen* detail = nullptr;
  // Both hook sets are handed over when a page is opened, so a test fills them in before
  // openParties or openDetail.
  payment_reminders::Hooks reminderHooks;
  LivePassbookHooks passbookHooks;

  PartiesScreen& openParties(int width = 1280) {
    host(width);
    PartiesScreen::Services services;
    services.timers = &timers;
    services.clock = &clock;
    services.notAvailable = [this](const QString& what) { unavailable << what; };
    services.documents = recorded.hooks(&transport);
    services.reminders = reminderHooks;
    services.passbook = passbookHooks;
    screen = new PartiesScreen(*state, services);
    window->layout()->addWidget(screen);
    QApplication::processEvents();
    return *screen;
  }

  PartyDetailScreen& openDetail(const Party& p, int width = 1280, int height = 820) {
    host(width, height);
    PartyDetailScreen::Services services;
    services.timers = &timers;
    services.clock = &clock;
    services.notAvailable = [this](const QString& what) { unavailable << what; };
    services.documents = recorded.hooks(&transport);
    services.reminders = reminderHooks;
    services.passbook = passbookHooks;
    detail = new PartyDetailScreen(*state, p, services);
    window->layout()->addWidget(detail);
    QApplication::processEvents();
    return *detail;
  }

  // An id that no invoice has gives an empty Invoice, whose own id is unset. Declaring the name
  // here would hide the base's functions of the same name, which the using line below brings back.
  Invoice stored(qint64 id) const {
    for (const Invoice& d : state->invoices())
      if (d.id == id) return d;
    return {};
  }
  using PartyBooksTest::stored;

  // A staff user with these rights of one module, every other module refused.
  void signInStaff(const QString& module, std::initializer_list<std::pair<const char*, bool>> rights) {
    SyncUser user;
    user.id = 9;
    user.name = QStringLiteral("Ravi");
    user.phone = QStringLiteral("9811122233");
    ActionPermissions actions;
    // A right left out of the list gets no entry at all, which differs from one listed as false.
    for (const auto& [action, allowed] : rights) actions[QString::fromLatin1(action)] = allowed;
    user.permissions = PermissionMap{{module, actions}};
    state->setCurrentUser(user);
  }

  // Lets queued actions and the state's notices run.
  void turn() {
    // The second pass over the event queue delivers what settling may have posted.
    QApplication::processEvents();
    settle();
    QApplication::processEvents();
  }
};

}  // namespace zelk::test
