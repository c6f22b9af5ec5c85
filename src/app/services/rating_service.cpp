/*
 * Counts new sale documents in the settings and schedules a rating prompt at a few set counts. The
 * answer comes back through submitRating or remindLater, whose stored values the next
 * onInvoiceCreated reads: the rated flag stops both counting and prompting, the dismissal time
 * holds the prompt back for a while. Low ratings lead to a support chat, high ones to the store.
 */
#include "services/rating_service.h"

#include "core/utils/clock.h"
#include "core/utils/debug_log.h"
#include "core/utils/product_info.h"
#include "core/utils/settings_access.h"
#include "services/file_download_service.h"
#include "services/whatsapp_service.h"

#include <stdexcept>

namespace zelk {

using namespace settings_keys;

namespace {
// Missing or unreadable text reads as 0, so a damaged count starts over at 1.
std::int64_t readInt(const std::optional<QString>& text) {
  if (!text) return 0;
  bool ok = false;
  const qlonglong v = text->trimmed().toLongLong(&ok);
  return ok ? v : 0;
}
}  // namespace

RatingService::RatingService(Dependencies deps) : deps_(std::move(deps)) {
  // instance() passes nullptr for openLink, which makes an empty std::function and so selects this
  // default.
  if (!deps_.openLink) {
    deps_.openLink = [](const QString& link) {
      FileDownloadService::openUrl(link);
      return true;
    };
  }
}

RatingService& RatingService::instance() {
  static RatingService service(Dependencies{&appSettings(), &systemClock(), &systemTimers(), nullptr});
  return service;
}

void RatingService::onInvoiceCreated(RatingPrompt prompt) {
  try {
    if (deps_.settings->getSetting(kRatingHasRated).value_or("") == "true") return;
    const std::int64_t count = readInt(deps_.settings->getSetting(kRatingInvoiceCount)) + 1;
    // Stored before the checks below, so a prompt held back is not made up later: put off at 3,
    // with the 7th saved within the snooze, the next chance is the 15th.
    deps_.settings->setSetting(kRatingInvoiceCount, QString::number(count));
    if (count != 3 && count != 7 && count != 15) return;
    if (const auto dismissed = deps_.settings->getSetting(kRatingLastDismissed)) {
      if (deps_.clock->nowMs() - readInt(dismissed) < kSnoozeMs) return;
    }
    const auto shown = [prompt] { return prompt.shown && prompt.shown(); };
    if (!shown()) return;
    // The callbacks are captured by value because this runs after onInvoiceCreated has returned.
    pending_ = deps_.timers->singleShot(kPromptDelayMs, [shown, prompt] {
      if (shown() && prompt.show) prompt.show();
    });
  } catch (const std::exception& e) {
    debugLog("[RatingService] error: ", e);
  }
}

void RatingService::submitRating(int stars) {
  // Three stars leave the rated flag unset, so a later count can prompt again; four set it and
  // open the store.
  if (stars < 4) {
    launchSupportFeedback(stars);
    return;
  }
  try {
    deps_.settings->setSetting(kRatingHasRated, QStringLiteral("true"));
  } catch (const std::exception& e) {
    debugLog("[RatingService] error: ", e);
  }
  launchPlayStore();
}

void RatingService::remindLater() {
  try {
    deps_.settings->setSetting(kRatingLastDismissed, QString::number(deps_.clock->nowMs()));
  } catch (const std::exception& e) {
    debugLog("[RatingService] error: ", e);
  }
}

QString RatingService::supportFeedbackLink(int stars) {
  const QString text =
      QStringLiteral("Hello ZelkBooks Team, I rated the app %1 stars and would like to share feedback: ").arg(stars);
  return WhatsAppService::supportChatLink(text);
}

void RatingService::launchSupportFeedback(int stars) {
  try {
    deps_.openLink(supportFeedbackLink(stars));
  } catch (const std::exception&) {
  }
}

void RatingService::launchPlayStore() {
  const QString appLink = QString::fromLatin1(product::kStoreAppLink) + product::kStoreId;
  // The web page is the fallback, opened when openStoreLink answers false.
  if (FileDownloadService::openStoreLink(appLink)) return;
  try {
    deps_.openLink(QString::fromLatin1(product::kStoreWebLink) + product::kStoreId);
  } catch (const std::exception&) {
  }
}

}  // namespace zelk
