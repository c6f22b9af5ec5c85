#pragma once

#include "core/pdf/pdf_layout.h"
#include "screens/settings/invoice_preview_picture.h"

#include <QFrame>

class QGridLayout;
class QLabel;

namespace zelk {

// The print page's live picture of a sample invoice in the selected theme: a label strip
// naming the theme and its paper over the picture, which is drawn at its reference width and
// scaled down to fit a narrower room (never up).
class LiveInvoicePreview : public QFrame {
  Q_OBJECT
 public:
  // Below this width the label strip takes two lines.
  static constexpr int kStripOneLineFrom = 360;

  explicit LiveInvoicePreview(QWidget* parent = nullptr);

  // Draws the theme's picture for the inputs; the theme name is shown exactly as given.
  void showTheme(const QString& theme, const PreviewInputs& inputs);

  const QString& theme() const { return theme_; }
  const pdf::NodePtr& picture() const { return picture_; }
  // Every text of the picture shown now, in the order it is drawn.
  const QStringList& pictureTexts() const { return texts_; }
  // The scale the picture is shown at in the room it has now.
  double scale() const;
  bool stripOnOneLine() const { return oneLine_; }
  // As narrow as the two-line strip allows, so that the strip can reach that form.
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrangeStrip(int width);

  QString theme_;
  pdf::NodePtr picture_;
  QStringList texts_;
  QFrame* strip_ = nullptr;
  QGridLayout* stripGrid_ = nullptr;
  QLabel* eye_ = nullptr;
  QLabel* caption_ = nullptr;
  QLabel* chip_ = nullptr;
  QLabel* format_ = nullptr;
  QWidget* canvas_ = nullptr;
  bool oneLine_ = true;
};

}  // namespace zelk
