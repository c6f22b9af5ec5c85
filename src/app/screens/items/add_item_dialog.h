#pragma once

#include "models/item.h"
#include "screens/items/item_draft.h"
#include "services/file_download_service.h"
#include "services/smart_item_filler_service.h"
#include "widgets/item_picture.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

class AppProvider;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMargins;
class QMenu;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace zelk {

class Clock;

struct AddItemOptions {
  QString initialName;
  // Called once for every item saved from this opening, with the stored item (its id and
  // code set).
  std::function<void(const Item&)> onItemCreated;
};

// What tests replace.
struct ItemEditorHooks {
  // The picture file; the desktop's file dialog when empty.
  std::function<std::optional<PickedFile>()> pickFile;
  // The smart fill's outside services; the settings' addresses when none.
  std::optional<SmartItemFillerService::Sources> smartFill;
  const Clock* clock = nullptr;  // the system clock when null
};

// The shared editor for a new item, over `context`, in the layout its window's width asks
// for. Returns at once; the dialog deletes itself when closed.
class AddItemDialog;
AddItemDialog* showAddItemDialog(QWidget* context, AppProvider& state, AddItemOptions options = {},
                                 ItemEditorHooks hooks = {});

class AddItemDialog : public QDialog {
  Q_OBJECT

 public:
  AddItemDialog(AppProvider& state, const QSize& windowSize, AddItemOptions options, ItemEditorHooks hooks,
                QWidget* parent = nullptr);

  item_editor::Layout editorLayout() const { return geometry_.layout; }
  const item_editor::Draft& draft() const { return draft_; }

  // The smart fill of the banner and the name's button. With nothing typed or picked it asks
  // for a name first. Only the newest fill writes the fields.
  void runSmartFill();
  // "Save" / "Save Item", or "Save & New" when `andNew`.
  void save(bool andNew);
  // Rebuilds the shown values and sections from the draft.
  void refresh();

 private:
  // The draft and the sections as this opening's fresh editor shows them, with `name` in the
  // name: the constructor starts here and so does "Save & New", so the next item inherits nothing.
  void startFresh(const QString& name);

  struct Binding {
    QLineEdit* field;
    QString item_editor::Draft::*value;
    bool shownAsDate = false;  // a stored day the field shows as every screen shows a date
  };

  QWidget* buildFullLayout();
  QWidget* buildCompactLayout();
  // The start of a layout's `page`: its header (`title`, with the product switch when
  // `productSwitch`) over the scrolling body, whose column of `margins` and `spacing` it
  // answers. `closePage` ends it with the action bar, whose row it answers.
  QVBoxLayout* openPage(QWidget* page, const QString& title, bool productSwitch, const QMargins& margins, int spacing);
  QHBoxLayout* closePage(QWidget* page, const QMargins& margins);
  QWidget* header(const QString& title, bool productSwitch);
  // The item name's field with the smart fill button at its end.
  QWidget* nameField(const QString& hint);
  static QWidget* row(std::initializer_list<QWidget*> widgets, std::initializer_list<int> stretches = {});
  QWidget* banner(const QString& line, const QString& button, bool compact);
  QLineEdit* bind(QLineEdit* field, QString item_editor::Draft::*value);
  QLineEdit* textField(const QString& objectName, QString item_editor::Draft::*value, const QString& hint = {});
  QWidget* labelled(const QString& label, QWidget* field);
  QWidget* expiryInput();
  QWidget* pictureBox(bool compact);
  QComboBox* taxPicker(item_editor::Layout layout);
  QComboBox* categoryPicker(bool withCreate);
  void pickExpiry();
  void pickPicture();
  void openCategoryModal();
  void applyFillResult(const SmartItemFillResult& result);
  void drawCode(bool assign);
  void scanCode();
  bool setting(const char* key, bool defaultValue) const;
  // As tall as the content asks, up to the layout's share of the window; beyond it scrolls.
  void fitHeight();

  AppProvider& state_;
  item_editor::Geometry geometry_;
  AddItemOptions options_;
  ItemEditorHooks hooks_;
  item_editor::Draft draft_;
  QPointer<QWidget> page_;
  int fillGeneration_ = 0;
  bool refreshing_ = false;

  std::vector<Binding> bindings_;
  std::vector<std::pair<QWidget*, std::function<bool()>>> conditional_;
  std::vector<QComboBox*> taxPickers_;
  std::vector<QComboBox*> categoryPickers_;
  QComboBox* unitPicker_ = nullptr;
  QComboBox* secondaryPicker_ = nullptr;
  QLabel* conversionLabel_ = nullptr;
  QPushButton* unitButton_ = nullptr;
  QMenu* unitMenu_ = nullptr;
  QWidget* header_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* body_ = nullptr;
  QWidget* actions_ = nullptr;
  QWidget* emptyPicture_ = nullptr;
  QWidget* shownPicture_ = nullptr;
  QLabel* picturePreview_ = nullptr;
  QLabel* pictureName_ = nullptr;
  QPushButton* extraToggle_ = nullptr;
  QLabel* extraToggleText_ = nullptr;
  QLabel* extraToggleHint_ = nullptr;
  QWidget* extraSection_ = nullptr;
  QLabel* productLabel_ = nullptr;
  QLabel* serviceLabel_ = nullptr;
  QCheckBox* productSwitch_ = nullptr;
  QTabWidget* tabs_ = nullptr;
};

}  // namespace zelk
