/*
 * Turns a job's counters into a percentage and a worker's reports into those counters.
 */
#include "screens/sync_backup/background_job.h"

#include <algorithm>

namespace zelk {

std::optional<int> BackgroundJob::percent() const {
  const qint64 all = total.load();
  if (all <= 0) return std::nullopt;
  // 50 of 200 gives 25; a count beyond the total stays at 100.
  return static_cast<int>(std::clamp<qint64>(done.load() * 100 / all, 0, 100));
}

JobProgress progressInto(std::shared_ptr<BackgroundJob> job) {
  return [job = std::move(job)](qint64 done, qint64 total) {
    job->total = total;
    job->done = done;
    return !job->cancelled.load();
  };
}

}  // namespace zelk
