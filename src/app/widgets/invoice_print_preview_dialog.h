#pragma once

#include "models/business.h"
#include "models/invoice.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zelk {
class StateAccess;
}

// The pages of a document in one of the invoice themes, with the theme to switch, print,
// share, save, and keep as the default print theme.
class InvoicePrintPreviewDialog : public QDialog {
  Q_OBJECT

 public:
  // `copy` is the copy an editor chose ("Duplicate"): the preview, the print, the share and the
  // download are that copy alone; none prints the copies the print settings tick.
  InvoicePrintPreviewDialog(Business business, Invoice invoice, const QString& theme, zelk::StateAccess* state = nullptr,
                            QWidget* parent = nullptr, std::optional<QString> copy = std::nullopt);

  // Opens the preview over `context` and returns when it closes.
  static void showOver(QWidget* context, const Business& business, const Invoice& invoice, const QString& theme,
                       zelk::StateAccess* state = nullptr, const std::optional<QString>& copy = std::nullopt);
  // A print as the screens start it: with a context, the preview over it; without, straight to
  // the print dialog. Throws std::runtime_error when printing failed; a cancelled dialog is no
  // failure.
  static void print(QWidget* context, const Business& business, const Invoice& invoice, const QString& theme,
                    zelk::StateAccess* state = nullptr, const std::optional<QString>& copy = std::nullopt);

  const QString& selectedTheme() const { return selectedTheme_; }
  void selectTheme(const QString& id);
  // The bytes the preview shows, and how many pages it drew of them.
  const QByteArray& shownPdf() const { return pdf_; }
  int shownPageCount() const { return pageCount_; }
  QComboBox* themeBox() const { return themeBox_; }

  void printNow();
  void setDefaultTheme();
  void share();
  void download();

 private:
  void rebuild();
  void message(const QString& text, bool error);
  // Sharing and saving hand the document out of the books: a team user needs the share right.
  bool mayShare();

  Business business_;
  Invoice invoice_;
  zelk::StateAccess* state_;
  std::optional<QString> copy_;
  QString selectedTheme_;
  bool printing_ = false;
  QByteArray pdf_;
  int pageCount_ = 0;
  QComboBox* themeBox_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QVBoxLayout* pages_ = nullptr;
  QLabel* status_ = nullptr;
};
