#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

// A point in time with microsecond precision, remembering whether it was given in UTC or in local
// time. QDateTime keeps only milliseconds, and the catalog cache must give back microseconds.
class Timestamp {
public:
    constexpr Timestamp() = default;
    static constexpr Timestamp fromMicrosSinceEpoch(qint64 micros, bool utc = true)
    {
        Timestamp t;
        t.m_micros = micros;
        t.m_utc = utc;
        return t;
    }
    // An invalid QDateTime gives absent.
    static std::optional<Timestamp> fromDateTime(const QDateTime& dateTime);
    static Timestamp nowUtc();

    // ISO-8601 as the catalog and the service write it: a date ("2024-03-05" or "20240305"), then
    // optionally "T" or a space and a time (hours, minutes, seconds, a fraction of up to six used
    // digits), then optionally "Z" or an offset. Without a zone the text is local time; with one the
    // result is in UTC. Absent when the text does not parse or names a day or time that does not exist.
    static std::optional<Timestamp> parseIso8601(QStringView text);

    constexpr qint64 microsSinceEpoch() const { return m_micros; }
    constexpr bool isUtc() const { return m_utc; }
    constexpr Timestamp toUtc() const { return fromMicrosSinceEpoch(m_micros, true); }

    // Milliseconds precision; the sub-millisecond part is dropped.
    QDateTime toDateTime() const;

    // Date, "T", time with milliseconds, the microseconds appended when not zero, and "Z" for a UTC
    // time (a local time is written in local time without a zone), e.g. "2024-03-05T12:34:56.789Z".
    QString toIso8601() const;
    // Appends the same text, without building an intermediate string.
    void appendIso8601(QString& out) const;

    // The same instant, whatever the zone it was given in.
    friend constexpr bool operator==(Timestamp a, Timestamp b) { return a.m_micros == b.m_micros; }
    friend constexpr auto operator<=>(Timestamp a, Timestamp b) { return a.m_micros <=> b.m_micros; }

private:
    qint64 m_micros = 0;
    bool m_utc = true;
};

Q_DECLARE_METATYPE(Timestamp)
