// libFuzzer target for the readers of GSTINs and phone numbers as parties, imports, snapshots
// and the sign-in hand them over. Build and run: scripts/fuzz.sh gstin_phone [seconds]
#include "core/utils/security_helper.h"
#include "services/cloud_sync_service.h"
#include "utils/gst_states.h"

#include "fuzz/fuzz_quiet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool silenced = (zelk::fuzz::silenceLog(), true);
  (void)silenced;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

  const QString kept = gst::normalisedGstin(text);
  const std::optional<QString> problem = gst::gstinProblem(text);
  // A GSTIN is fifteen characters as kept, reads the same once kept, and names its state.
  if (!problem && (kept.size() != 15 || gst::gstinProblem(kept) || gst::stateFromGstin(kept).isEmpty()))
    __builtin_trap();
  if (problem && problem->isEmpty()) __builtin_trap();
  (void)gst::registrationState(text, text);
  (void)gst::partySupplyState(text, text);
  (void)gst::stateNamed(text);
  (void)gst::canonicalStateName(text);

  // The account a phone number stands for: at most its last ten digits.
  const QString account = CloudSyncService::accountDigits(text);
  if (account.size() > 10) __builtin_trap();
  for (const QChar c : account)
    if (!c.isDigit()) __builtin_trap();
  if (SecurityHelper::maskPhone(text).isEmpty()) __builtin_trap();
  return 0;
}
