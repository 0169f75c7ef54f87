#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What every target shares: the first byte picks the reader, the rest is its input.
namespace Fuzz {

struct Input {
    // The reader that the first byte picks among `count`; 0 for an empty input.
    int choice = 0;
    QByteArray bytes;
};

inline Input split(const uint8_t* data, size_t size, int count)
{
    if (size == 0)
        return {};
    return {int(data[0] % count), QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1))};
}

// The program's decoding of an answer's bytes, as the API client does for a JSON answer.
QString answerText(const QByteArray& body);

[[noreturn]] inline void fail(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: does not hold: %s\n", file, line, condition);
    std::abort();
}

} // namespace Fuzz

// What must hold of a reader's answer; a violation stops the run as a crash, with its input kept.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            Fuzz::fail(#condition, __FILE__, __LINE__);                                                                \
    } while (false)
