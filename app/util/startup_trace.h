#pragma once

// Logs start-up instants when VELLORA_TRACE_STARTUP=1, as "startup: <name> <microseconds since the epoch>",
// so that a harness can measure them against the moment it started the process.
namespace StartupTrace {
void mark(const char* name);
}
