/*
 * Keeps the list of registered cases and runs them one after another in main. Registration fills
 * the list before main starts. For each case, main compares the shared failure count before and
 * after the run to tell whether it passed. The show overloads turn compared values into text for
 * the messages that fail prints.
 */
#include "check.h"

#include "text_encoding.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace Check {

namespace {

struct Case {
    const char* name;
    CaseFunction run;
};

std::vector<Case>& cases()
{
    // Built on first use, because cases register from static initialisers in other source files,
    // whose order against this one is not fixed.
    static std::vector<Case> all;
    return all;
}

int failures = 0;

} // namespace

int registerCase(const char* name, CaseFunction run)
{
    cases().push_back({name, run});
    return 0;
}

void fail(const char* file, int line, const std::string& what)
{
    ++failures;
    std::printf("  %s:%d: %s\n", file, line, what.c_str());
}

std::string show(const std::string& text)
{
    return '"' + text + '"';
}

std::string show(const std::wstring& text)
{
    return show(Win32::utf8FromUtf16(text));
}

std::string show(const char* text)
{
    return show(std::string(text));
}

std::string show(const std::vector<std::string>& list)
{
    std::string out = "{";
    for (std::size_t i = 0; i < list.size(); ++i)
        out += (i ? ", " : "") + show(list[i]);
    return out + "}";
}

} // namespace Check

// Runs every case, or those whose names contain the first argument.
int main(int argc, char** argv)
{
    int failedCases = 0;
    int ran = 0;
    for (const Check::Case& testCase : Check::cases()) {
        if (argc > 1 && !std::strstr(testCase.name, argv[1]))
            continue;
        ++ran;
        const int before = Check::failures;
        std::printf("RUN  %s\n", testCase.name);
        std::fflush(stdout);
        try {
            // Abort needs no report of its own, since REQUIRE counts the failure before it throws.
            testCase.run();
        } catch (const Check::Abort&) {
        } catch (const std::exception& error) {
            Check::fail(__FILE__, __LINE__, std::string("exception: ") + error.what());
        }
        const bool passed = Check::failures == before;
        failedCases += passed ? 0 : 1;
        std::printf("%s %s\n", passed ? "PASS" : "FAIL", testCase.name);
        std::fflush(stdout);
    }
    std::printf("%d cases, %d failed\n", ran, failedCases);
    // A filter that matches no case also ends with 1, so a mistyped name does not pass as success.
    return failedCases == 0 && ran > 0 ? 0 : 1;
}
