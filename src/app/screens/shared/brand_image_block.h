#pragma once

#include "screens/shared/company_branding.h"

#include <QFrame>
#include <QPixmap>

#include <optional>

class AppProvider;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace zelk {

// The picture of a stored image for a `size` preview: cropped to fill it, or fitted inside
// it; a null pixmap when there is no image or its text does not decode as one.
QPixmap brandPreview(const std::optional<QString>& base64, const QSize& size, bool crop, qreal devicePixelRatio = 1.0);

// The framed row that shows a company image with its upload, change and remove buttons: the
// print page's logo and signature blocks (with their print switch) and the profile editor's
// logo block. It follows the state, so two blocks of one image always agree.
class BrandImageBlock : public QFrame {
  Q_OBJECT
 public:
  enum class Kind { printLogo, printSignature, profileLogo };
  // Immediate: a pick or a removal is stored at once for the active company. Held: the image
  // stays in the block until its owner stores it (a firm that has no id yet).
  enum class Storage { immediate, held };
  // Print blocks put their buttons on a second line below this inner width.
  static constexpr int kNarrowBelow = 360;

  BrandImageBlock(AppProvider& state, Kind kind, Storage storage = Storage::immediate,
                  CompanyBranding::PickFile pickFile = {}, QWidget* parent = nullptr);

  // The profile editor chooses the layout with its window; print blocks follow their width.
  void setNarrow(bool narrow);
  bool isNarrow() const { return narrow_; }
  // What the block shows: the stored image, or the held one; none when there is none.
  std::optional<QString> image() const;
  bool hasImage() const { return image().has_value(); }
  // The held image; empty when none was picked.
  const QString& heldImage() const { return held_; }

  void upload();
  void removeImage();

 signals:
  void imageChanged();
  // The edit mark of the signature designation; the print page opens its dialog.
  void designationEditRequested();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // A print block may always become as narrow as its two-line form, or it could never
  // reach it.
  QSize minimumSizeHint() const override;

 private:
  BrandImage imageKind() const;
  bool isPrintBlock() const { return kind_ != Kind::profileLogo; }
  void refresh();
  void placeButtons();

  AppProvider& state_;
  Kind kind_;
  Storage storage_;
  CompanyBranding branding_;
  QString held_;
  bool narrow_ = false;
  bool narrowFixed_ = false;

  QHBoxLayout* top_ = nullptr;
  QHBoxLayout* second_ = nullptr;
  QWidget* buttons_ = nullptr;
  QCheckBox* print_ = nullptr;
  QLabel* preview_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* status_ = nullptr;
  QToolButton* designationEdit_ = nullptr;
  QPushButton* upload_ = nullptr;
  QToolButton* remove_ = nullptr;
};

}  // namespace zelk
