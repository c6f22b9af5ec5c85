#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <memory>

namespace zelk::pdf {
class QrNode;
}

namespace zelk {

// A QR code on a white square with a quiet zone, drawn by the PDF kit's encoder so that a code on
// screen and the same code on a printed bill are one and the same symbol.
class QrCodeView : public QWidget {
  Q_OBJECT
 public:
  explicit QrCodeView(const QString& text = {}, int side = 210, QWidget* parent = nullptr);
  ~QrCodeView() override;

  void setText(const QString& text);
  const QString& text() const { return text_; }
  // Whether the text could be encoded (an empty or over-long text draws only the white square).
  bool hasCode() const;
  void setColor(const QColor& color);
  void setSide(int side);

  QSize sizeHint() const override { return {side_, side_}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  QColor color_ = Qt::black;
  int side_;
  std::unique_ptr<pdf::QrNode> node_;
};

}  // namespace zelk
