#pragma once

#include "models/party.h"
#include "services/gst_lookup_service.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <functional>
#include <optional>

class AppProvider;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace zelk {

class ChipRow;

// Opens the party editor over `context` and returns at once; `onPartyAdded` gets each stored
// party with its new id. Refused with a message when the team user may not create parties.
void showAddPartyDialog(QWidget* context, AppProvider& state, const QString& initialName = {},
                        PartyType initialType = PartyType::customer,
                        std::function<void(const Party&)> onPartyAdded = {});

// The layout a window of `windowWidth` gets: compact below 700; the wide dialog's width.
struct AddPartyLayout {
  bool compact = false;
  int width = 0;
};
AddPartyLayout addPartyLayoutFor(int windowWidth);

// The name check of every save: "Please enter Party Name", the duplicate message, or none.
std::optional<QString> partyNameProblem(const QString& name, const std::vector<Party>& parties);

// The one dialog that creates parties, in its wide (tabs) or compact (one column) layout.
class AddPartyDialog : public QDialog {
  Q_OBJECT
 public:
  AddPartyDialog(QWidget* context, AppProvider& state, const QString& initialName, PartyType initialType,
                 std::function<void(const Party&)> onPartyAdded);

  bool isCompact() const { return layout_.compact; }
  PartyType partyType() const { return type_; }
  // The state the party is saved with: the company's until a GSTIN or the user picks another.
  QString workingState() const;
  const QString& gstType() const { return gstType_; }
  bool isSaving() const { return saving_; }
  bool isFetching() const { return fetching_ > 0; }
  // Where the look-ups ask; taken from the settings when the dialog opens.
  GstLookupSources& lookupSources() { return sources_; }

  // Runs the GSTIN auto-fill with the text as a fetch button does.
  void autoFill(const QString& gstin, bool openSection = false);
  // "Save" / "Save Party" (close after success) and "Save & New" (empty the form after success).
  void save(bool andNew);

 signals:
  void lookupFinished();

 private:
  void buildWide();
  void buildCompact();
  void setType(PartyType type);
  void setReceive(bool receive);
  void setWorkingState(const QString& state);
  void setSectionOpen(bool open);
  void setFetching(bool on);
  void onGstinEdited(const QString& text, bool openSection);
  // Every field as this opening's fresh editor shows it, with `name` in the name: the
  // constructor starts here and so does "Save & New", so the next party inherits nothing.
  void startFresh(const QString& name);
  // The party of the form, or the message that refuses it.
  std::optional<Party> partyFromForm(QString* problem) const;

  AppProvider& app_;
  QPointer<QWidget> context_;
  std::function<void(const Party&)> onPartyAdded_;
  AddPartyLayout layout_;
  GstLookupSources sources_;
  PartyType initialType_;
  PartyType type_;
  bool receive_ = true;
  QString gstType_ = QStringLiteral("Unregistered/Consumer");
  bool saving_ = false;
  int fetching_ = 0;
  int lookupSequence_ = 0;
  bool syncingGstin_ = false;

  QLineEdit* name_ = nullptr;
  QLineEdit* gstin_ = nullptr;
  QLineEdit* gstinSection_ = nullptr;  // compact only: the second field of the same text
  QLineEdit* phone_ = nullptr;
  QLineEdit* email_ = nullptr;
  QPlainTextEdit* billing_ = nullptr;
  QPlainTextEdit* shipping_ = nullptr;
  QLineEdit* opening_ = nullptr;
  QLineEdit* credit_ = nullptr;
  QComboBox* group_ = nullptr;
  QComboBox* gstTypeBox_ = nullptr;
  QComboBox* stateBox_ = nullptr;
  int freshStateIndex_ = 0;  // the company's state, as the choice first showed it
  QTabWidget* tabs_ = nullptr;
  ChipRow* typeChips_ = nullptr;
  QPushButton* customerTile_ = nullptr;
  QPushButton* supplierTile_ = nullptr;
  QPushButton* receiveButton_ = nullptr;
  QPushButton* payButton_ = nullptr;
  QPushButton* expander_ = nullptr;
  QWidget* section_ = nullptr;
  QList<QPushButton*> fetchButtons_;
  QList<QPushButton*> saveButtons_;
  QHash<QPushButton*, QString> idleTexts_;
};

}  // namespace zelk
