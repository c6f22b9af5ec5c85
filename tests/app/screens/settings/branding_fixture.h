/*
 * Runs settings screens against a real test database while logging each settings write. SetUp
 * builds a recording store over the database helper, swaps it into the services and loads an
 * AppProvider from them, so writes made through that state pass through the log. A test then calls
 * host() for a window, willPick() for the file the next upload receives, and settle() before
 * reading widgets. stored() reads the database itself, which shows what was really saved rather
 * than what the state holds in memory.
 */
#pragma once

#include "../../providers/database_state_fixture.h"
#include "providers/database_books_store.h"
#include "services/file_download_service.h"
#include "support/png_bytes.h"
#include "support/test_env.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <stdexcept>
#include <optional>

namespace zelk::test {

// The database books, with every settings write noted in order together with the number of
// cloud pushes started before it.
class RecordingStore : public DatabaseBooksStore {
 public:
  // The sync service is kept by reference and has to outlive the store.
  RecordingStore(DBHelper& db, const ScriptedSyncService& sync) : DatabaseBooksStore(db), sync_(sync) {}
  struct Write {
    QString key;
    QString value;
    // Comparing this with a later push count shows whether the write came before or after a push.
    int pushesBefore = 0;
  };
  std::vector<Write> writes;
  // Makes the next change of the active company fail, as a locked database would.
  bool refuseSwitch = false;
  // Throws before the base class is reached, so the stored active company stays as it was. The
  // flag is not cleared here: each switch fails while it is true.
  void setActiveBusinessId(qint64 id) override {
    if (refuseSwitch) throw std::runtime_error("database is locked");
    DatabaseBooksStore::setActiveBusinessId(id);
  }
  void setSetting(const QString& key, const QString& value) override {
    // Logged before the database is asked, so a write that then throws is still in the list.
    writes.push_back({key, value, sync_.backupCalls});
    DatabaseBooksStore::setSetting(key, value);
  }
  // Pass an earlier writes.size() to get only what came later, as "key=value". Values are cut to
  // 12 characters so a base64 picture stays readable in a failure message.
  QStringList keysSince(size_t from) const {
    QStringList keys;
    for (size_t i = from; i < writes.size(); ++i) keys << writes[i].key + "=" + writes[i].value.left(12);
    return keys;
  }

 private:
  const ScriptedSyncService& sync_;
};

inline QString base64Png(int width, int height, const QColor& colour) {
  return QString::fromLatin1(pngBytes(width, height, colour).toBase64());
}

// The colour of the middle of a stored image.
inline QColor colourOf(const QString& base64) {
  // Text that is no picture gives an invalid QColor, which equals no real colour.
  const QImage image = QImage::fromData(QByteArray::fromBase64(base64.toLatin1()));
  return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

// The state over the database, its settings writes recorded, in a window of a chosen size.
class BrandingScreenTest : public DatabaseStateTest {
 protected:
  std::unique_ptr<RecordingStore> store;
  std::unique_ptr<AppProvider> state;
  std::unique_ptr<QWidget> window;
  std::optional<PickedFile> nextPick;

  void SetUp() override {
    DatabaseStateTest::SetUp();
    theme::apply();
    store = std::make_unique<RecordingStore>(helper, sync);
    AppProvider::Services services = databaseServices();
    // Only a raw pointer is handed over, so the store must live as long as the state.
    services.store = store.get();
    state = std::make_unique<AppProvider>(services);
    state->loadAllData();
  }
  // The window goes first because its widgets may still use the state, and the state goes before
  // the database beneath it.
  void TearDown() override {
    window.reset();
    state.reset();
    DatabaseStateTest::TearDown();
  }

  QWidget& host(int width, int height = 800) {
    window = std::make_unique<QWidget>();
    window->resize(width, height);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    window->show();
    QApplication::processEvents();
    return *window;
  }

  std::function<std::optional<PickedFile>()> picker() {
    // Reads nextPick when called, so willPick() also works after a dialog was built.
    return [this] { return nextPick; };
  }
  void willPick(const QByteArray& bytes, const QString& name = QStringLiteral("logo.png")) {
    nextPick = PickedFile{name, bytes, QString()};
  }

  void settle() {
    // Handling one event can post another, such as a layout request, so one round may not be
    // enough.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  // The marker tells a missing key from one stored with empty text.
  QString stored(const QString& key) { return helper.getSetting(key).value_or(QStringLiteral("<absent>")); }

  // The latest message bar shown in the window of `anchor`.
  static QString messageIn(QWidget* anchor) {
    QString text;
    for (auto* bar : anchor->window()->findChildren<QLabel*>(QStringLiteral("messageBar"))) text = bar->text();
    return text;
  }

  static void screenshot(QWidget* widget, const QString& name) {
    QApplication::processEvents();
    const QImage image = widget->grab().toImage();
    // ASSERT ends only this helper; the calling test runs on.
    ASSERT_FALSE(image.isNull());
    image.save(outputDir() + "/" + name + ".png");
  }

  qint64 currentId() const { return state->currentBusiness()->id.value_or(0); }
};

}  // namespace zelk::test
