// The program's arguments as the application receives them: split by the system's rules, program
// name dropped, each in UTF-8, invalid UTF-16 as an empty argument.
#include "check.h"
#include "command_line.h"

using Arguments = std::vector<std::string>;

TEST_CASE(argumentsAreSplitByTheSystemsRules)
{
    CHECK_EQ(Win32::commandLineArguments(L"vellora.exe"), Arguments{});
    CHECK_EQ(Win32::commandLineArguments(L"\"C:\\Program Files\\Vellora\\vellora.exe\" vellora://play/4"),
        Arguments{"vellora://play/4"});
    CHECK_EQ(Win32::commandLineArguments(L"vellora.exe \"two words\" \"C:\\My Music\\\\\" a\\\"b"),
        (Arguments{"two words", "C:\\My Music\\", "a\"b"}));
}

TEST_CASE(argumentsAreUtf8)
{
    CHECK_EQ(Win32::commandLineArguments(L"vellora.exe Citt\u00e0 \U0001F4FB https://vellora.app/radio/citt\u00e0"),
        (Arguments{"Citt\xc3\xa0", "\xf0\x9f\x93\xbb", "https://vellora.app/radio/citt\xc3\xa0"}));
}

TEST_CASE(invalidUtf16BecomesAnEmptyArgument)
{
    const wchar_t line[] = {L'v', L'.', L'e', L'x', L'e', L' ', L'a', 0xD800, L'b', L' ', 0xDC01, L' ', L'o', L'k', 0};
    CHECK_EQ(Win32::commandLineArguments(line), (Arguments{"", "", "ok"}));
}

TEST_CASE(anArgumentIsReadUpToTheLimitOfACommandLine)
{
    const std::wstring line = L"vellora.exe " + std::wstring(40000, L'x');
    const Arguments arguments = Win32::commandLineArguments(line.c_str());
    REQUIRE(arguments.size() == 1);
    CHECK_EQ(arguments[0], std::string(32767, 'x'));
}

TEST_CASE(thisProcessHasNoArgumentsButItsOwn)
{
    // The harness runs without a filter; the program name never appears.
    for (const std::string& argument : Win32::processArguments())
        CHECK(argument.find("win32_tests") == std::string::npos);
}
