#pragma once

namespace Win32 {

// Starts GDI+ the first time it is asked for; it is shut down when the process ends.
void ensureGdiplusStarted();

} // namespace Win32
