// Start with Windows through the system's "reg" tool: the argument lists and the reading of its answer,
// run against the real registry.
#include "check.h"
#include "services/desktop/run_entry.h"
#include "services/desktop/system_programs.h"
#include "test_windows.h"
#include "text_encoding.h"

namespace {

bool registered()
{
    const TestWindows::ProgramRun run = TestWindows::runProgram("reg", RunEntry::queryArguments());
    return run.started && RunEntry::isRegistered(int(run.exitCode), run.output);
}

// The value as Windows keeps it; none when it is missing or not REG_SZ.
std::optional<std::string> storedValue()
{
    wchar_t data[1024] = {};
    DWORD size = sizeof(data);
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"Vellora",
            RRF_RT_REG_SZ | RRF_NOEXPAND, nullptr, data, &size)
        != ERROR_SUCCESS)
        return std::nullopt;
    return Win32::utf8FromUtf16(data);
}

} // namespace

TEST_CASE(runEntryRoundTrip)
{
    TestWindows::runProgram("reg", RunEntry::deleteArguments());
    CHECK(!registered());
    CHECK(!storedValue());

    const std::string first = "C:\\Program Files\\Vellora\\Vellora.exe";
    const TestWindows::ProgramRun added = TestWindows::runProgram("reg", RunEntry::addArguments(first));
    CHECK(added.started);
    CHECK_EQ(added.exitCode, DWORD(0));
    CHECK(registered());
    // In quotes: Windows reads the value as a command line, and would start C:\Program.exe without them.
    CHECK_EQ(storedValue().value_or("(none)"), "\"" + first + "\"");

    // Registering again overwrites the one value; the path is kept as given, in any script.
    const std::string second = "C:\\Users\\Jos\xc3\xa9\\AppData\\Local\\Vellora\\Vellora.exe";
    CHECK_EQ(TestWindows::runProgram("reg", RunEntry::addArguments(second)).exitCode, DWORD(0));
    CHECK_EQ(storedValue().value_or("(none)"), "\"" + second + "\"");

    const TestWindows::ProgramRun removed = TestWindows::runProgram("reg", RunEntry::deleteArguments());
    CHECK_EQ(removed.exitCode, DWORD(0));
    CHECK(!storedValue());
    CHECK(!registered());
    // Removing what is not there fails in the tool; the application does not look at it.
    CHECK(TestWindows::runProgram("reg", RunEntry::deleteArguments()).exitCode != 0);
}

TEST_CASE(anAnswerCountsOnlyWhenTheQuerySucceededAndNamesTheProgram)
{
    CHECK(RunEntry::isRegistered(0, "HKEY_CURRENT_USER\\...\\Run\r\n    Vellora    REG_SZ    C:\\V\\Vellora.exe\r\n"));
    CHECK(RunEntry::isRegistered(0, "    VELLORA    REG_SZ    x"));
    CHECK(!RunEntry::isRegistered(1, "ERROR: Vellora not found"));
    CHECK(!RunEntry::isRegistered(0, ""));
}

TEST_CASE(toolsAreStartedFromTheSystemFolder)
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    REQUIRE(length > 0);
    const std::wstring reg = SystemPrograms::path(L"reg.exe");
    CHECK_EQ(reg, std::wstring(folder, length) + L"\\reg.exe");
    CHECK(GetFileAttributesW(SystemPrograms::path(L"cmd.exe").c_str()) != INVALID_FILE_ATTRIBUTES);
    // By that path, the system's tool answers.
    const TestWindows::ProgramRun run = TestWindows::runProgram(Win32::utf8FromUtf16(reg), RunEntry::queryArguments());
    CHECK(run.started);
}
