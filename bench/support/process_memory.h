#pragma once

namespace bench_memory {

// A field of /proc/self/status in bytes ("VmRSS:", "VmHWM:"); 0 when it cannot be read.
long long statusBytes(const char* field);
// Starts the peak ("VmHWM:") again from the present size.
void resetPeak();

}  // namespace bench_memory
