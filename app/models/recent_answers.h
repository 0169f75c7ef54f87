#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <array>

// Remembers the answers for the texts seen last, in a small direct-mapped table: a catalog repeats a
// few dozen genres and countries thousands of times, so most questions are answered from here, and the
// stations share one copy of each answer. One per thread.
template <typename Answer> class RecentAnswers {
public:
    template <typename Make> const Answer& answer(QStringView text, Make make)
    {
        Entry& entry = m_entries[qHash(text) & (size - 1)];
        if (!entry.used || QStringView(entry.text) != text)
            entry = Entry{text.toString(), make(), true};
        return entry.answer;
    }

private:
    static constexpr size_t size = 256;
    struct Entry {
        QString text;
        Answer answer;
        bool used = false;
    };
    std::array<Entry, size> m_entries;
};
