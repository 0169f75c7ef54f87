/*
 * Turns function bodies into test cases and failed conditions into printed messages. TEST_CASE
 * hands a function to registerCase during static initialisation, and the check macros inside it
 * call fail with the place of the check. CHECK and CHECK_EQ let the case go on, while REQUIRE
 * leaves it by throwing Abort, which the runner catches.
 */
#pragma once

#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

// A small test harness for the programs that run under Wine: cases register themselves, every failed
// check is reported with its place and values, and the program ends with 1 when any check failed.
namespace Check {

using CaseFunction = void (*)();

int registerCase(const char* name, CaseFunction run);
void fail(const char* file, int line, const std::string& what);

// Ends the running case after a failed REQUIRE.
struct Abort { };

std::string show(const std::string& text);
std::string show(const std::wstring& text);
std::string show(const char* text);
std::string show(const std::vector<std::string>& list);
// Takes the types without an overload above, which must then work with operator<<. Enums are
// written as their underlying number, because a scoped enum has no stream output of its own.
template <typename T> std::string show(const T& value)
{
    std::ostringstream out;
    if constexpr (std::is_enum_v<T>)
        out << static_cast<std::underlying_type_t<T>>(value);
    else
        out << value;
    return out.str();
}

} // namespace Check

// Declares the function, registers its address through the initialiser of a static constant, then
// opens the definition, so the braces of the body follow the macro directly. The name must be
// unique within its source file.
#define TEST_CASE(name)                                                                                                \
    static void name();                                                                                                \
    [[maybe_unused]] static const int name##Registered = Check::registerCase(#name, &name);                            \
    static void name()

// The do-while wrapper makes the macro one statement, so it also works in an if without braces.
#define CHECK(condition)                                                                                               \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            Check::fail(__FILE__, __LINE__, #condition);                                                               \
    } while (0)

// For conditions the following lines depend on, such as a size checked before indexing. The throw
// unwinds the case, so its local objects are still destroyed.
#define REQUIRE(condition)                                                                                             \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            Check::fail(__FILE__, __LINE__, #condition);                                                               \
            throw Check::Abort{};                                                                                      \
        }                                                                                                              \
    } while (0)

// Binding to references evaluates each argument once and keeps temporaries alive until the message
// is built. A failure reads like "run.exitCode == DWORD(0): got 1, expected 0". An argument with
// commas inside braces needs parentheses around it, or the preprocessor splits it.
#define CHECK_EQ(actual, expected)                                                                                     \
    do {                                                                                                               \
        const auto& actualValue = (actual);                                                                            \
        const auto& expectedValue = (expected);                                                                        \
        if (!(actualValue == expectedValue))                                                                           \
            Check::fail(__FILE__, __LINE__,                                                                            \
                std::string(#actual " == " #expected ": got ") + Check::show(actualValue) + ", expected "              \
                    + Check::show(expectedValue));                                                                     \
    } while (0)
