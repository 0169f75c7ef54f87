// The restart script, run by Windows' own command interpreter: it waits, starts the launcher in the
// launcher's folder, and deletes itself, whatever the folder is called.
#include "check.h"
#include "services/updater/relaunch_cmd_script.h"
#include "test_windows.h"
#include "text_encoding.h"

#include <filesystem>
#include <fstream>

namespace {

std::wstring temporaryFolder()
{
    wchar_t path[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, path);
    return path;
}

std::wstring ownFolder()
{
    wchar_t path[MAX_PATH + 1] = {};
    const std::wstring self(path, GetModuleFileNameW(nullptr, path, MAX_PATH + 1));
    return self.substr(0, self.find_last_of(L'\\') + 1);
}

void writeFile(const std::wstring& path, const std::string& text)
{
    std::ofstream(std::filesystem::path(path), std::ios::binary) << text;
}

std::string readFile(const std::wstring& path)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the interpreter wrote, in the console's code page.
std::wstring consoleText(const std::string& bytes)
{
    std::wstring text(bytes.size(), L'\0');
    text.resize(
        std::size_t(MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), int(bytes.size()), text.data(), int(text.size()))));
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r'))
        text.pop_back();
    return text;
}

bool exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

TEST_CASE(scriptText)
{
    CHECK_EQ(RelaunchCmdScript::build(" \"C:\\Program Files\\Vellora\\Vellora.exe\" ", "C:\\Program Files\\Vellora\\/"),
        std::string("@echo off\r\ntimeout /t 2 /nobreak >nul\r\n"
                    "start \"\" /D \"C:\\Program Files\\Vellora\" \"C:\\Program Files\\Vellora\\Vellora.exe\"\r\n"
                    "del \"%~f0\"\r\n"));
}

TEST_CASE(scriptStartsTheLauncherInItsFolderAndDeletesItself)
{
    // A space, a letter outside ASCII and percent signs: none may change what the script runs.
    const std::wstring folder = temporaryFolder() + L"Jos\u00e9 100%";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring started = folder + L"\\started.txt";
    DeleteFileW(started.c_str());
    const std::wstring launcher = folder + L"\\Vellora.cmd";
    writeFile(launcher, "@cd > started.txt\r\n");
    const std::wstring script = temporaryFolder() + L"vellora-relaunch-test.cmd";
    // Wine has no "timeout"; a stand-in in the working folder, which the interpreter looks in first,
    // records how it was asked to wait.
    const std::wstring waited = temporaryFolder() + L"timeout-arguments.txt";
    DeleteFileW(waited.c_str());
    REQUIRE(CopyFileW((ownFolder() + L"timeout.exe").c_str(), (temporaryFolder() + L"timeout.exe").c_str(), FALSE));
    writeFile(script,
        RelaunchCmdScript::inConsoleCodePage(
            RelaunchCmdScript::build(Win32::utf8FromUtf16(launcher), Win32::utf8FromUtf16(folder) + "\\")));

    const TestWindows::ProgramRun run
        = TestWindows::runProgram("cmd.exe", {"/c", "call", Win32::utf8FromUtf16(script)}, temporaryFolder());
    CHECK(run.started);
    // The launcher runs on its own; give it time on a busy machine.
    for (int i = 0; i < 200 && readFile(started).empty(); ++i)
        Sleep(50);
    CHECK_EQ(consoleText(readFile(started)), folder);
    CHECK(!exists(script));
    CHECK_EQ(readFile(waited), std::string("/t 2 /nobreak"));
    if (!run.output.empty())
        Check::fail(__FILE__, __LINE__, "the script printed " + Check::show(run.output));
}
