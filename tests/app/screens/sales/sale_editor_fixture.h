#pragma once

#include "app/providers/database_state_fixture.h"
#include "screens/sales/create_sale_screen_state.h"
#include "services/whatsapp_service.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

namespace zelk::test {

// Records what the editor hands to WhatsApp; `succeed` decides the answer.
class RecordingTransport : public WhatsAppTransport {
 public:
  bool succeed = true;
  std::vector<WhatsAppDocumentMessage> business;
  QStringList links;
  void sendBusinessMessage(const WhatsAppDocumentMessage& message, std::function<void(bool)> done) override {
    business.push_back(message);
    // The answer arrives before this call returns, so no waiting is needed in a test.
    done(succeed);
  }
  bool openChatLink(const QString& text, const QString& phone) override {
    // Phone and text are joined into one string, so a single comparison checks both.
    links << phone + "|" + text;
    return succeed;
  }
};

// The online store's order updates the editor sends.
class RecordingSync : public ScriptedSyncService {
 public:
  QStringList updates;  // "order|status|store"
  void updateStoreOrderStatus(const QString& orderId, const QString& status, const QString& storeId,
                              const std::optional<QString>&, BoolCallback done) override {
    updates << orderId + "|" + status + "|" + storeId;
    // The callback may be empty, so it is tested first; the answer is success whatever was sent.
    if (done) done(true);
  }
};

// The editor's state over a fresh database: company "Sharma Traders" (phone 9876543210), the
// item "Pen" (100 at 18 %, 10 in stock) and the customer "Asha" with a ten-digit phone.
class SaleEditorTest : public DatabaseStateTest {
 protected:
  std::unique_ptr<AppProvider> app;
  RecordingTransport transport;
  RecordingSync orders;
  int ratings = 0;
  // The question before leaving with unsaved changes: counted, answered with `leaveAnswer`.
  int leaveAsks = 0;
  LeaveChoice leaveAnswer = LeaveChoice::discard;
  // The editor's clock; the system clock while unset.
  std::optional<QDateTime> editorClock;
  Party asha;

  void SetUp() override {
    DatabaseStateTest::SetUp();
    app = std::make_unique<AppProvider>(databaseServices());
    app->loadAllData();
    Item pen;
    pen.name = QStringLiteral("Pen");
    pen.salePrice = 100;
    pen.taxRate = 18;
    pen.stockQuantity = 10;
    app->addItem(pen);
    Party party;
    party.name = QStringLiteral("Asha");
    party.phone = QStringLiteral("+91 9876501234");
    party.type = PartyType::customer;
    // Keeps the party as returned by the app, whose id the tests compare with the partyId of
    // stored invoices.
    asha = app->addParty(party);
  }

  SaleEditorServices services() {
    SaleEditorServices s;
    s.sync = &orders;
    s.whatsapp = &transport;
    s.rating = [this] { ++ratings; };
    // The clock is read at each call, so a test can set or move editorClock while an editor is
    // open.
    s.now = [this] { return editorClock.value_or(QDateTime::currentDateTime()); };
    s.askToLeave = [this](QWidget*) {
      ++leaveAsks;
      return leaveAnswer;
    };
    return s;
  }

  std::unique_ptr<CreateSaleScreenState> open(SaleEditorInputs inputs = {}) {
    auto editor = std::make_unique<CreateSaleScreenState>(*app, std::move(inputs), services());
    // The constructor alone is not enough: load has to run before a test uses the editor.
    editor->load();
    return editor;
  }
  std::unique_ptr<CreateSaleScreenState> openLabel(const QString& label) {
    SaleEditorInputs in;
    in.documentLabel = label;
    return open(in);
  }
  // Opens a stored document for editing; with saveAsNew it becomes a copy that is saved as a
  // document of its own. Kinds other than a sale need their own label.
  std::unique_ptr<CreateSaleScreenState> edit(const Invoice& doc, const QString& label = QStringLiteral("Sale Invoice"),
                                              bool saveAsNew = false) {
    SaleEditorInputs in;
    in.documentLabel = label;
    in.invoice = doc;
    in.saveAsNew = saveAsNew;
    return open(in);
  }

  static void setRow(CreateSaleScreenState& editor, int index, const QString& name, const QString& qty,
                     const QString& rate, double taxRate = 18) {
    auto& rows = editor.draft().rows;
    // Grows the list to reach the index but never shortens it. The row is then written directly,
    // past the setters, which is why recalculateAll has to follow.
    if (int(rows.size()) <= index) rows.resize(index + 1);
    rows[index].name = name;
    rows[index].qty = qty;
    rows[index].rate = rate;
    rows[index].taxRate = taxRate;
    editor.recalculateAll();
  }

  // Sets only the party and its name in the draft. Nothing else that chooseCustomer does happens
  // here, and no totals are recalculated.
  void choose(CreateSaleScreenState& editor, const Party& party) {
    editor.draft().selectedParty = party;
    editor.draft().partyName = party.name;
  }

  // Saves and lets the follow-ups run.
  CreateSaleScreenState::SaveOutcome saveAndSettle(CreateSaleScreenState& editor) {
    auto outcome = editor.save();
    // Runs the events the save has posted, so their effects are there when the outcome is checked.
    QCoreApplication::processEvents();
    return outcome;
  }

  const Invoice& onlyDocument(InvoiceType type) {
    const auto& docs = app->invoicesOfKind(type);
    // The count is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value. At least one document must exist, and a caller that saves again should take a copy.
    EXPECT_EQ(docs.size(), 1u);
    return docs.front();
  }

  QJsonArray history() {
    // A setting that is empty or no valid JSON gives an empty array.
    return QJsonDocument::fromJson(app->getSetting(QStringLiteral("whatsapp_msg_history")).toUtf8()).array();
  }

  double pointsOf(qint64 partyId) {
    // Reads the app's current parties, since the copies kept by the tests do not follow the
    // balance. An unknown id gives -1, which no expected balance equals.
    for (const Party& p : app->parties())
      if (p.id == partyId) return p.loyaltyPoints;
    return -1;
  }
};

}  // namespace zelk::test
