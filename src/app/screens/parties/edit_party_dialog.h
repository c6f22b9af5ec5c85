#pragma once

#include "models/party.h"
#include "services/gst_lookup_service.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class AppProvider;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zelk {

class ChipRow;

// Changes a stored party. The parties page's version edits the balance, group and shipping
// address too; the detail page's version has the GSTIN auto-fill instead.
class EditPartyDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Variant { partiesPage, detailPage };

  EditPartyDialog(QWidget* context, AppProvider& state, const Party& party, Variant variant,
                  std::function<void(const Party&)> onUpdated);

  Variant variant() const { return variant_; }
  bool isFetching() const { return fetching_; }
  GstLookupSources& lookupSources() { return sources_; }

  // The party the form describes, or the message that refuses it.
  std::optional<Party> updatedParty(QString* problem) const;
  // "Update Party" / "Update".
  void update();
  // The detail page's lightning button.
  void autoFill();

 signals:
  void lookupFinished();

 private:
  AppProvider& app_;
  QPointer<QWidget> context_;
  Party party_;
  Variant variant_;
  std::function<void(const Party&)> onUpdated_;
  GstLookupSources sources_;
  PartyType type_;
  bool fetching_ = false;
  int lookupSequence_ = 0;

  ChipRow* typeChips_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* phone_ = nullptr;
  QLineEdit* gstin_ = nullptr;
  QLineEdit* opening_ = nullptr;
  QLineEdit* credit_ = nullptr;
  QComboBox* group_ = nullptr;
  QComboBox* stateBox_ = nullptr;
  QPlainTextEdit* billing_ = nullptr;
  QPlainTextEdit* shipping_ = nullptr;
  QPushButton* fetch_ = nullptr;
  QPushButton* updateButton_ = nullptr;
};

// Opens the edit dialog and returns at once. Refused with a message without the "edit" right.
void showEditPartyDialog(QWidget* context, AppProvider& state, const Party& party, EditPartyDialog::Variant variant,
                         std::function<void(const Party&)> onUpdated = {});

// Asks "Delete Party?" and deletes the party's row (its documents stay). `onDeleted` runs after
// a successful delete. Refused with a message without the "delete" right.
void confirmDeleteParty(QWidget* context, AppProvider& state, const Party& party, std::function<void()> onDeleted = {});

// The text of the delete question.
QString deletePartyQuestion(const Party& party);

}  // namespace zelk
