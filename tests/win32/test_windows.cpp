/*
 * Gives the tests real windows to look at, child processes to run and environment variables to
 * change. The window functions pump messages before they return, so that painting has been handled
 * by the time pixelAt reads the screen. runProgram builds a quoted command line and collects the
 * child's output through a pipe. Text is UTF-8 towards the tests and UTF-16 towards Windows,
 * except for program output, which stays as raw bytes.
 */
#include "test_windows.h"

#include "text_encoding.h"

namespace TestWindows {

namespace {

// No paint code is needed: on WM_PAINT the default procedure erases the window with its class
// brush, which is what colours a view.
LRESULT CALLBACK plainWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcW(window, message, wparam, lparam);
}

// Registering a name again fails and leaves the first class in place, so callers may repeat the
// call.
void registerOnce(const wchar_t* name, HBRUSH background)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = plainWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
}

std::wstring quoted(const std::wstring& argument)
{
    // An empty argument must still get quotes, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring out = L"\"";
    // Counts the backslashes not yet written, since their number in the output depends on what
    // follows. One before a letter stays one; one before a quote becomes 1 * 2 + 1 = 3, the last
    // of which escapes the quote.
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes double only before a quote.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

} // namespace

HWND makeParent(int clientWidth, int clientHeight)
{
    registerOnce(L"VelloraTestParent", nullptr);
    // A popup without a border has a client area as large as the window, so the size needs no
    // adjustment.
    HWND window = CreateWindowExW(0, L"VelloraTestParent", L"parent", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
        clientWidth, clientHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    pumpMessages();
    return window;
}

HWND makeView(HWND parent, COLORREF colour)
{
    // Each colour gets a class of its own; the brush lives as long as the process.
    const std::wstring name = L"VelloraTestView" + std::to_wstring(colour);
    registerOnce(name.c_str(), CreateSolidBrush(colour));
    RECT client{};
    GetClientRect(parent, &client);
    HWND view = CreateWindowExW(0, name.c_str(), L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, client.right,
        client.bottom, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    UpdateWindow(view);
    pumpMessages();
    return view;
}

void pumpMessages()
{
    MSG message;
    // PeekMessageW returns at once when the queue is empty, where GetMessageW would block.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

COLORREF pixelAt(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

ProgramRun runProgram(
    const std::string& program, const std::vector<std::string>& arguments, const std::wstring& workingFolder)
{
    std::wstring commandLine = quoted(Win32::utf16FromUtf8(program));
    for (const std::string& argument : arguments)
        commandLine += L" " + quoted(Win32::utf16FromUtf8(argument));

    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0))
        return {};
    // The child inherits only the write end; the read end stays with this process.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer. With no
    // application name given, it takes the program from the first word and searches for it.
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
        workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &process);
    // This copy has to be closed before reading: while any write handle is open, the pipe never
    // reports its end and the loop below would hang.
    CloseHandle(writeEnd);
    ProgramRun run;
    if (started) {
        run.started = true;
        char buffer[4096];
        DWORD read = 0;
        // Read to the end before waiting for the process, because a child that fills the pipe
        // blocks until somebody reads.
        while (ReadFile(readEnd, buffer, sizeof(buffer), &read, nullptr) && read > 0)
            run.output.append(buffer, read);
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
    return run;
}

std::optional<std::string> environmentVariable(std::string_view name)
{
    const std::wstring wideName = Win32::utf16FromUtf8(name);
    const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    // Only ERROR_ENVVAR_NOT_FOUND means unset; any other zero is given back as an empty value.
    if (size == 0)
        return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<std::string>(std::string());
    std::wstring value(size, L'\0');
    // The first call counted the terminator and this one does not: for "abc" size is 4 and length
    // 3, so the resize drops the extra character.
    const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
    value.resize(length);
    return Win32::utf8FromUtf16(value);
}

void setEnvironmentVariable(std::string_view name, const std::optional<std::string>& value)
{
    const std::wstring wideName = Win32::utf16FromUtf8(name);
    const std::wstring wideValue = value ? Win32::utf16FromUtf8(*value) : std::wstring();
    // A null pointer removes the variable, whereas an empty string is passed on as a value.
    SetEnvironmentVariableW(wideName.c_str(), value ? wideValue.c_str() : nullptr);
}

} // namespace TestWindows
