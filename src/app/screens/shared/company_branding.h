#pragma once

#include "services/file_download_service.h"

#include <QString>

#include <functional>
#include <optional>

class AppProvider;
class QWidget;

namespace zelk {

enum class BrandImage { logo, signature };

// The company logo and signature that invoices print: picking a picture, keeping it as
// Base64 text under the plain key (what documents print) and the active company's own key,
// the print switch, removal, and the forced cloud push after each change. The profile
// editor, the companies dialog and the print page all go through this one class.
class CompanyBranding {
 public:
  using PickFile = std::function<std::optional<PickedFile>()>;

  // Without `pickFile` the desktop's file dialog is asked.
  explicit CompanyBranding(AppProvider& state, PickFile pickFile = {});

  // The stored image of the active company; none when absent or blank.
  std::optional<QString> current(BrandImage image) const;
  bool isSet(BrandImage image) const { return current(image).has_value(); }
  // Printing is on unless the switch says "false".
  bool printFlag(BrandImage image) const;

  // The picked file as the Base64 text to keep, by the item picture rule (pictures only; one
  // over 1 MB or 1024 px on its long side is scaled down and re-encoded); none with the
  // reason in `error` otherwise.
  static std::optional<QString> encode(const PickedFile& file, QString* error);
  // Lets the user pick a picture; none when cancelled. A refused file shows "Could not upload
  // logo: " (or signature) and the reason on `context`, and none is answered.
  std::optional<QString> pick(QWidget* context, BrandImage image) const;

  // Picks and stores; true when a picture was stored. Messages go to `context`.
  bool pickAndSave(QWidget* context, BrandImage image);
  // Stores the empty text and switches printing off.
  bool remove(QWidget* context, BrandImage image);
  // Writes, in order, the plain key, the active company's own key and the print switch
  // ("true" for a picture, "false" for the empty text), then starts the forced push. False,
  // with nothing pushed, when the books refused a write.
  bool persist(BrandImage image, const QString& base64);
  // Only the switch changes: the picture stays and nothing is pushed.
  bool setPrintFlag(BrandImage image, bool on);

  // The keys of one image.
  static QString plainKey(BrandImage image);
  static QString companyKey(BrandImage image, qint64 companyId);
  static QString printKey(BrandImage image);

 private:
  AppProvider& state_;
  PickFile pickFile_;
};

}  // namespace zelk
