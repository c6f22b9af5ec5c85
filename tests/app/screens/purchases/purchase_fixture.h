#pragma once

#include "../../services/party_books.h"
#include "screens/purchases/create_purchase_screen.h"
#include "screens/purchases/purchase_rows_model.h"
#include "support/fake_platform.h"
#include "support/test_env.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace zelk::test {

// The purchase editor in a window of a chosen width over a fresh database, with the link
// launcher recording the notices.
class PurchaseScreenTest : public PartyBooksTest {
 protected:
  std::unique_ptr<QWidget> window;
  CreatePurchaseScreen* screen = nullptr;
  std::unique_ptr<ScopedFakePlatform> platform;
  int closes = 0;

  void SetUp() override {
    PartyBooksTest::SetUp();
    theme::apply();
    platform = std::make_unique<ScopedFakePlatform>();
  }
  void TearDown() override {
    window.reset();
    platform.reset();
    PartyBooksTest::TearDown();
  }

  Item addItem(const QString& name, double purchasePrice, double taxRate, const QString& code = {}) {
    Item i;
    i.name = name;
    i.purchasePrice = purchasePrice;
    i.salePrice = purchasePrice + 20;
    i.taxRate = taxRate;
    if (!code.isEmpty()) i.itemCode = code;
    i.id = state->addItem(i);
    return itemNamed(name);
  }
  Item itemNamed(const QString& name) const {
    for (const Item& i : state->items())
      if (i.name == name) return i;
    return {};
  }

  // The question before leaving with unsaved changes: counted, answered with `leaveAnswer`.
  int leaveAsks = 0;
  LeaveChoice leaveAnswer = LeaveChoice::discard;

  CreatePurchaseScreen& open(int width, const QString& label = QStringLiteral("Purchase Bills"),
                             std::optional<Invoice> invoice = std::nullopt, bool saveAsNew = false, int height = 768) {
    window = std::make_unique<QWidget>();
    window->resize(width, height);
    new QVBoxLayout(window.get());
    window->layout()->setContentsMargins(0, 0, 0, 0);
    CreatePurchaseScreen::Services services;
    services.clock = &clock;
    services.timers = &timers;
    services.askToLeave = [this](QWidget*) {
      ++leaveAsks;
      return leaveAnswer;
    };
    screen = new CreatePurchaseScreen(*state, label, std::move(invoice), saveAsNew, services);
    QObject::connect(screen, &CreatePurchaseScreen::closeRequested, [this] { ++closes; });
    window->layout()->addWidget(screen);
    window->show();
    QApplication::processEvents();
    // The contents of the layouts the page passed through while sizing go now, so lookups by
    // name find the shown ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return *screen;
  }

  template <class W = QWidget>
  W* find(const char* name) const {
    return screen->findChild<W*>(QString::fromLatin1(name));
  }
  // Types into a field as a user does, after clearing it.
  void typeInto(const char* name, const QString& text) {
    auto* field = find<QLineEdit>(name);
    ASSERT_NE(field, nullptr) << name;
    field->selectAll();
    field->del();
    for (const QChar c : text) field->insert(QString(c));  // emits textEdited like typing
    QApplication::processEvents();
  }
  void setCell(int row, int column, const QVariant& value) {
    screen->rowsModel()->setData(screen->rowsModel()->index(row, column), value, Qt::EditRole);
  }
  // Types a name letter by letter into a row's item field.
  void typeName(int row, const QString& text) {
    for (qsizetype n = 1; n <= text.size(); ++n) setCell(row, PurchaseRowsModel::ItemName, text.left(n));
  }
  void click(const char* name) {
    auto* button = find<QPushButton>(name);
    ASSERT_NE(button, nullptr) << name;
    button->click();
    QApplication::processEvents();
  }

  QString message() const {
    const auto bars = window->findChildren<QLabel*>(QStringLiteral("messageBar"));
    return bars.isEmpty() ? QString() : bars.last()->text();
  }
  std::vector<Invoice> docs(InvoiceType type) const {
    std::vector<Invoice> out;
    for (const Invoice& doc : state->invoicesOfKind(type)) out.push_back(doc);
    return out;
  }
  // The texts the notice links carried.
  QStringList noticeTexts() const {
    QStringList out;
    for (const QUrl& url : platform->urls->launched) out << QUrlQuery(url).queryItemValue("text", QUrl::FullyDecoded);
    return out;
  }
  void screenshot(const QString& name) {
    QApplication::processEvents();
    const QImage image = window->grab().toImage();
    ASSERT_FALSE(image.isNull());
    image.save(outputDir() + "/" + name + ".png");
  }
};

}  // namespace zelk::test
