#pragma once

#include "widgets/bottom_sheet.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zelk {

// The sheet that hands a return to the accountant: the chat summary, the accountant's
// WhatsApp number and the two actions. "Share Excel & Summary" closes it, opens the chat
// when a number was typed and hands over the workbook; "Copy Text" copies the summary and
// keeps it open. Failures are reported on `context`.
class CaShareSheet : public BottomSheet {
  Q_OBJECT
 public:
  CaShareSheet(QWidget* window, QWidget* context, QByteArray workbook, QString fileName, QString periodLabel,
               QString returnName, QString summary);
  // Opens the sheet over the window of `context` and answers it at once; the sheet deletes
  // itself when it closes. The bytes and texts end with the sheet.
  static CaShareSheet* present(QWidget* context, const QByteArray& workbook, const QString& fileName,
                               const QString& periodLabel, const QString& returnName, const QString& summary);

  QLineEdit* numberField() const { return number_; }
  QPushButton* shareButton() const { return share_; }
  QPushButton* copyButton() const { return copy_; }
  QPlainTextEdit* summaryView() const { return summaryView_; }

  void shareNow();
  void copyText();

 protected:
  int contentHeight(int width) const override;

 private:
  QPointer<QWidget> context_;
  QByteArray workbook_;
  QString fileName_;
  QString periodLabel_;
  QString returnName_;
  QString summary_;
  QWidget* content_ = nullptr;
  QLineEdit* number_ = nullptr;
  QPushButton* share_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPlainTextEdit* summaryView_ = nullptr;
};

}  // namespace zelk
