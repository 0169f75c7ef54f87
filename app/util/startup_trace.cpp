/*
 * Prints a name and the wall-clock time to stderr when tracing is on.
 */
#include "util/startup_trace.h"

#include <QtGlobal>

#include <chrono>
#include <cstdio>

namespace StartupTrace {

void mark(const char* name)
{
    // Read once, on the first call; later changes of the variable have no effect.
    static const bool enabled = qEnvironmentVariableIntValue("VELLORA_TRACE_STARTUP") == 1;
    if (!enabled)
        return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(stderr, "startup: %s %lld\n", name,
        static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
    std::fflush(stderr);
}

} // namespace StartupTrace
