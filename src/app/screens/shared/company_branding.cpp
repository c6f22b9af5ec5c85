/*
 * Keeps the logo and signature images as settings text, from the file the user picks to the cloud
 * push. pickAndSave runs pick, which turns the file into Base64 text through encode, and hands
 * that text to persist; remove calls persist with empty text. The readers, current and printFlag,
 * ask the application state each time, so the object holds no copy of an image. Messages are shown
 * only while the context widget still exists.
 */
#include "screens/shared/company_branding.h"

#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "widgets/item_picture.h"
#include "widgets/message_bar.h"

#include <QPointer>

namespace zelk {

namespace {

struct Texts {
  const char* saved;
  const char* removed;
  const char* refused;
};

// The texts are function statics, so the returned reference stays valid after the call. Callers
// convert them with fromUtf8 because the saved messages begin with a check mark outside ASCII.
const Texts& textsOf(BrandImage image) {
  static const Texts logo{"✓ Company logo saved & synced to cloud!", "Company logo removed", "Could not upload logo: "};
  static const Texts signature{"✓ Digital signature saved & synced to cloud!", "Signature image removed",
                               "Could not upload signature: "};
  return image == BrandImage::logo ? logo : signature;
}

}  // namespace

CompanyBranding::CompanyBranding(AppProvider& state, PickFile pickFile)
    : state_(state), pickFile_(std::move(pickFile)) {}

QString CompanyBranding::plainKey(BrandImage image) {
  return image == BrandImage::logo ? QStringLiteral("company_logo_base64") : QStringLiteral("signature_image_base64");
}

// Company 7 keeps its logo under "company_logo_base64_7".
QString CompanyBranding::companyKey(BrandImage image, qint64 companyId) {
  return plainKey(image) + QLatin1Char('_') + QString::number(companyId);
}

QString CompanyBranding::printKey(BrandImage image) {
  return image == BrandImage::logo ? QStringLiteral("print_company_logo") : QStringLiteral("print_signature");
}

// Blank text counts as no image, which is how a removal reads back, since it stores empty text.
// Trimming serves only the test; the value is returned as stored.
std::optional<QString> CompanyBranding::current(BrandImage image) const {
  const QString value = state_.getSetting(plainKey(image));
  if (value.trimmed().isEmpty()) return std::nullopt;
  return value;
}

// Only the lower-case word "false", with or without spaces around it, switches printing off; a
// blank value leaves it on.
bool CompanyBranding::printFlag(BrandImage image) const {
  return state_.getSetting(printKey(image)).trimmed() != QLatin1String("false");
}

std::optional<QString> CompanyBranding::encode(const PickedFile& file, QString* error) {
  const std::optional<ItemPicture> picture = preparePicture(file, error);
  if (!picture) return std::nullopt;
  return picture->base64;
}

std::optional<QString> CompanyBranding::pick(QWidget* context, BrandImage image) const {
  // The file dialog runs its own event loop, in which the widget can be destroyed; the QPointer
  // then turns null and the message is skipped.
  QPointer<QWidget> guard(context);
  // This desktop has one file dialog, so the any-file picker and the picture-only picker are
  // one step; a cancel changes nothing and says nothing.
  const std::optional<PickedFile> file = pickFile_ ? pickFile_() : FileDownloadService::pickImage();
  if (!file) return std::nullopt;
  QString error;
  std::optional<QString> text = encode(*file, &error);
  if (!text) {
    const QString message = QString::fromUtf8(textsOf(image).refused) + error;
    debugLog(QStringLiteral("FilePicker ") + (image == BrandImage::logo ? "logo" : "signature") +
             QStringLiteral(" error: ") + error);
    if (guard) showMessageBar(guard, message, MessageKind::Error);
  }
  return text;
}

bool CompanyBranding::pickAndSave(QWidget* context, BrandImage image) {
  QPointer<QWidget> guard(context);
  const std::optional<QString> text = pick(context, image);
  // A cancel and a refused file both arrive as no text; pick has already reported the refusal, so
  // nothing more is said here.
  if (!text) return false;
  if (!persist(image, *text)) {
    if (guard)
      showMessageBar(guard, QString::fromUtf8(textsOf(image).refused) + QStringLiteral("the books could not be written."),
                     MessageKind::Error);
    return false;
  }
  if (guard) showMessageBar(guard, QString::fromUtf8(textsOf(image).saved), MessageKind::Success);
  return true;
}

bool CompanyBranding::remove(QWidget* context, BrandImage image) {
  QPointer<QWidget> guard(context);
  if (!persist(image, QString())) {
    if (guard) showMessageBar(guard, QStringLiteral("The books could not be written; nothing was removed."), MessageKind::Error);
    return false;
  }
  if (guard) showMessageBar(guard, QString::fromUtf8(textsOf(image).removed), MessageKind::Info);
  return true;
}

bool CompanyBranding::persist(BrandImage image, const QString& base64) {
  std::vector<std::pair<QString, QString>> writes{{plainKey(image), base64}};
  const auto& company = state_.currentBusiness();
  // Without an active company that has an id, just the plain key and the print switch are written.
  if (company && company->id) writes.emplace_back(companyKey(image, *company->id), base64);
  // The switch follows the picture, so storing a new one turns printing on again even if the user
  // had switched it off.
  writes.emplace_back(printKey(image), base64.isEmpty() ? QStringLiteral("false") : QStringLiteral("true"));
  // Together or not at all, so no key claims what another lacks.
  if (!state_.updateSettingsTogether(writes)) return false;
  state_.pushToCloudNow(true);
  return true;
}

bool CompanyBranding::setPrintFlag(BrandImage image, bool on) {
  return state_.updateSetting(printKey(image), on ? QStringLiteral("true") : QStringLiteral("false"));
}

}  // namespace zelk
