#include "console.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace Win32 {

namespace {

void reopenOnConsole(FILE* stream, int descriptor)
{
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stream) != 0)
        _dup2(_fileno(stdout), descriptor);
}

void resyncStreams()
{
    // The C++ streams failed on the old, unusable descriptors; give them another go.
    std::ios::sync_with_stdio();
    std::cout.clear();
    std::cerr.clear();
    std::wcout.clear();
    std::wcerr.clear();
}

void createConsole()
{
    if (!AllocConsole())
        return;
    reopenOnConsole(stdout, 1);
    reopenOnConsole(stderr, 2);
    resyncStreams();
}

} // namespace

void attachConsole()
{
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        // A stream the parent redirected (to a file, a pipe) stays where it was sent.
        if (_fileno(stdout) < 0)
            reopenOnConsole(stdout, 1);
        if (_fileno(stderr) < 0)
            reopenOnConsole(stderr, 2);
        resyncStreams();
        return;
    }
    if (IsDebuggerPresent())
        createConsole();
}

} // namespace Win32
