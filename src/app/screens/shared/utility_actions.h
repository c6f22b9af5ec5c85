#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppProvider;
class QPushButton;

namespace zelk {

// Picks the file an import reads (a path); none when cancelled.
using ImportFileChooser = std::function<std::optional<QString>(QWidget* parent, const QString& title)>;

// The dialog in front of an import: what the file should hold, a sample template, and the
// way on to the file picker.
class CsvImportDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Kind { items, parties };
  CsvImportDialog(Kind kind, QWidget* parent = nullptr);

  QPushButton* templateButton() const { return template_; }
  QPushButton* importButton() const { return import_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  void downloadTemplate();

  Kind kind_;
  QPushButton* template_ = nullptr;
  QPushButton* import_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// The shell's utilities of parties, items and financial years, each behind the right that
// governs it. Outcomes are reported in the shell's message bar while the shell is shown.
class UtilityActions {
 public:
  struct Hooks {
    ImportFileChooser chooseFile;  // a file dialog when empty
    // The refusal message for an action the role may not perform.
    std::function<void(const QString& action)> deny;
    // The barcode label utility; none until it is built.
    std::function<void()> barcodeGenerator;
  };

  UtilityActions(QWidget& shell, AppProvider& state, Hooks hooks);

  // The utility of `key` ("import_items_excel", "export_parties_excel", "open_financial_year",
  // "Barcode Generator", ...); false when the key names none.
  bool run(const QString& key);

  void openImportItems();
  void exportItems();
  void openImportParties();
  void exportParties();
  void openFinancialYear();
  void closeFinancialYear();

  // The file dialog offered for imports.
  static std::optional<QString> chooseWithDialog(QWidget* parent, const QString& title);

 private:
  void openImport(CsvImportDialog::Kind kind);
  void importFile(CsvImportDialog::Kind kind);
  bool allowed(const QString& module, const QString& action, const QString& what);

  QPointer<QWidget> shell_;
  AppProvider& state_;
  Hooks hooks_;
};

}  // namespace zelk
