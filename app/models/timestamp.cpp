/*
 * Converts between ISO-8601 text, QDateTime and a count of microseconds since 1970. Parsing moves
 * once through the text with a cursor and then splits: with a zone the count comes from
 * whole-number calendar arithmetic, without one QDateTime resolves the local time. Writing makes
 * the same split. Both sides use division that rounds down, so that instants before 1970 keep
 * their proper day and fraction.
 */
#include "models/timestamp.h"

#include <QTimeZone>
#include <QtNumeric>

#include <charconv>

namespace {

constexpr qint64 microsPerSecond = 1'000'000;
constexpr qint64 microsPerDay = 86'400 * microsPerSecond;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
constexpr qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // January and February count as the last months of the year before, which puts the leap day at
    // the very end of a counted year.
    y -= m <= 2;
    // Plain division rounds toward zero; the shift by 399 makes it round down, so year -1 lands in
    // era -1 and yoe stays within 0 to 399.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 moves day 0 from 0000-03-01 to 1970-01-01.
    // For 1970-01-01 itself: era 4, yoe 369, doy 306, doe 135080, and 584388 + 135080 - 719468 =
    // 0.
    return era * 146097 + static_cast<qint64>(doe) - 719468;
}

struct Civil {
    qint64 year;
    unsigned month;
    unsigned day;
};

// The inverse of daysFromCivil(), with the same eras and the same years that begin in March.
constexpr Civil civilFromDays(qint64 z)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 y = static_cast<qint64>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts from March, so 0 to 9 are March to December, while 10 and 11 are January and
    // February, which belong to the next calendar year.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

constexpr bool isLeap(qint64 y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

constexpr unsigned daysInMonth(qint64 y, unsigned m)
{
    constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

constexpr qint64 floorDiv(qint64 a, qint64 b)
{
    // Rounds down where "/" rounds toward zero: floorDiv(-1, 1000) is -1, not 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// A reading position in text that it does not own, so the text must outlive it. At the end peek()
// gives 0, which lets take() fail there without a check of its own.
class Cursor {
public:
    explicit Cursor(QStringView text)
        : m_p(text.utf16())
        , m_end(text.utf16() + text.size())
    {
    }
    bool atEnd() const { return m_p == m_end; }
    char16_t peek() const { return atEnd() ? 0 : *m_p; }
    bool take(char16_t c)
    {
        if (peek() != c)
            return false;
        ++m_p;
        return true;
    }
    static bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
    int digitRun() const
    {
        int n = 0;
        while (m_p + n != m_end && isDigit(m_p[n]))
            ++n;
        return n;
    }
    // Reads exactly n digits.
    bool digits(int n, qint64& out)
    {
        out = 0;
        for (int i = 0; i < n; ++i) {
            // Digits read before a failure stay consumed; the parser gives up at once in that
            // case, so it never needs to step back.
            if (atEnd() || !isDigit(*m_p))
                return false;
            out = out * 10 + (*m_p++ - u'0');
        }
        return true;
    }

private:
    const char16_t* m_p;
    const char16_t* m_end;
};

void appendDigits(char*& out, qint64 value, int width)
{
    // Fills from the right, which pads with zeros: 7 at width 2 gives "07". The value must not be
    // negative, and digits beyond the width are lost.
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    out += width;
}

} // namespace

std::optional<Timestamp> Timestamp::fromDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return std::nullopt;
    // Only a time in plain UTC is marked as UTC; one with another offset or zone keeps its instant
    // but is written out as local time.
    return fromMicrosSinceEpoch(dateTime.toMSecsSinceEpoch() * 1000, dateTime.timeSpec() == Qt::UTC);
}

Timestamp Timestamp::nowUtc()
{
    return fromMicrosSinceEpoch(QDateTime::currentMSecsSinceEpoch() * 1000, true);
}

std::optional<Timestamp> Timestamp::parseIso8601(QStringView text)
{
    Cursor c(text);
    int sign = 1;
    if (c.take(u'+'))
        sign = 1;
    else if (c.take(u'-'))
        sign = -1;
    // The year has 4 to 6 digits; in the compact form ("20240305") the last four digits are month and day.
    const int run = c.digitRun();
    // "20240305" has a run of 8, so the year takes 4 digits and leaves "0305"; "2024-03-05" has a
    // run of 4, all year. A run of 7 fits neither form and is refused below.
    const int yearDigits = (run >= 8 && run <= 10) ? run - 4 : run;
    if (yearDigits < 4 || yearDigits > 6)
        return std::nullopt;
    qint64 year = 0, month = 0, day = 0;
    c.digits(yearDigits, year);
    year *= sign;
    const bool dashed = c.take(u'-');
    if (!c.digits(2, month))
        return std::nullopt;
    // The dashes come both or not at all: "2024-0305" is refused.
    if (dashed != c.take(u'-'))
        return std::nullopt;
    if (!c.digits(2, day))
        return std::nullopt;
    // The month is tested first because daysInMonth() uses it as a table index.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, unsigned(month)))
        return std::nullopt;

    qint64 hour = 0, minute = 0, second = 0, fraction = 0;
    std::optional<qint64> offsetMinutes; // absent: local time
    if (c.take(u'T') || c.take(u' ')) {
        if (!c.digits(2, hour))
            return std::nullopt;
        const bool colon = c.take(u':');
        // Minutes and seconds may be left out, but a colon promises digits: "12" and "1234" pass,
        // "12:" does not.
        if (Cursor::isDigit(c.peek())) {
            if (!c.digits(2, minute))
                return std::nullopt;
            const bool colon2 = c.take(u':');
            if (Cursor::isDigit(c.peek())) {
                if (!c.digits(2, second))
                    return std::nullopt;
                if (c.take(u'.') || c.take(u',')) {
                    const int n = c.digitRun();
                    if (n == 0)
                        return std::nullopt;
                    qint64 digits = 0;
                    for (int i = 0; i < n; ++i) {
                        qint64 d = 0;
                        c.digits(1, d);
                        // Digits after the sixth are consumed but dropped, and the loop below
                        // fills up short fractions: "5" becomes 500000 and "1234567" becomes
                        // 123456.
                        if (i < 6)
                            digits = digits * 10 + d;
                    }
                    for (int i = n; i < 6; ++i)
                        digits *= 10;
                    fraction = digits;
                }
            } else if (colon2) {
                return std::nullopt;
            }
        } else if (colon) {
            return std::nullopt;
        }
        if (hour > 23 || minute > 59 || second > 59)
            return std::nullopt;

        c.take(u' ');
        if (c.take(u'Z') || c.take(u'z')) {
            offsetMinutes = 0;
        } else if (c.peek() == u'+' || c.peek() == u'-') {
            // peek() has already seen a sign, so if it is not "-" it is "+", and the comma
            // expression consumes it.
            const int offsetSign = c.take(u'-') ? -1 : (c.take(u'+'), 1);
            qint64 oh = 0, om = 0;
            if (!c.digits(2, oh))
                return std::nullopt;
            const bool offsetColon = c.take(u':');
            if (Cursor::isDigit(c.peek())) {
                if (!c.digits(2, om))
                    return std::nullopt;
            } else if (offsetColon) {
                return std::nullopt;
            }
            if (oh > 23 || om > 59)
                return std::nullopt;
            offsetMinutes = offsetSign * (oh * 60 + om);
        }
    }
    if (!c.atEnd())
        return std::nullopt;

    // Six-digit years reach past what microseconds since 1970 can count (about 292,000 years either
    // way): such an instant is no instant.
    const qint64 secondsOfDay = hour * 3600 + minute * 60 + second;
    qint64 micros = 0;
    if (offsetMinutes) {
        const qint64 days = daysFromCivil(year, unsigned(month), unsigned(day));
        // The offset is subtracted to reach UTC. 01:00 at +02:00 gives minus one hour, which is
        // 23:00 of the day before, so this part may be negative.
        const qint64 rest = secondsOfDay * microsPerSecond + fraction - *offsetMinutes * 60 * microsPerSecond;
        if (qMulOverflow(days, microsPerDay, &micros) || qAddOverflow(micros, rest, &micros))
            return std::nullopt;
        return fromMicrosSinceEpoch(micros, true);
    }
    const QDateTime local(QDate(int(year), int(month), int(day)),
        QTime(int(hour), int(minute), int(second), int(fraction / 1000)), Qt::LocalTime);
    if (!local.isValid() || qMulOverflow(local.toMSecsSinceEpoch(), qint64(1000), &micros))
        return std::nullopt;
    // QTime holds whole milliseconds, so the last three digits are added back here: a fraction of
    // 123456 passes 123 through QDateTime and adds 456.
    return fromMicrosSinceEpoch(micros + fraction % 1000, false);
}

QDateTime Timestamp::toDateTime() const
{
    // Rounding down keeps the order of instants before 1970: -1 microsecond becomes -1 millisecond
    // rather than 0.
    const qint64 ms = floorDiv(m_micros, 1000);
    return QDateTime::fromMSecsSinceEpoch(ms, m_utc ? Qt::UTC : Qt::LocalTime);
}

QString Timestamp::toIso8601() const
{
    QString out;
    appendIso8601(out);
    return out;
}

void Timestamp::appendIso8601(QString& out) const
{
    qint64 year = 0;
    unsigned month = 1, day = 1;
    qint64 secondsOfDay = 0;
    // Taken from the count itself, since QDateTime has no microseconds. Rounding down keeps it
    // from being negative: a count of -1 gives 999999, the end of the second before 1970.
    const qint64 subMicros = m_micros - floorDiv(m_micros, microsPerSecond) * microsPerSecond;
    if (m_utc) {
        const qint64 days = floorDiv(m_micros, microsPerDay);
        const Civil civil = civilFromDays(days);
        year = civil.year;
        month = civil.month;
        day = civil.day;
        secondsOfDay = (m_micros - days * microsPerDay) / microsPerSecond;
    } else {
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(floorDiv(m_micros, 1000), Qt::LocalTime);
        year = local.date().year();
        month = unsigned(local.date().month());
        day = unsigned(local.date().day());
        const QTime t = local.time();
        secondsOfDay = t.hour() * 3600 + t.minute() * 60 + t.second();
    }

    // The longest text, with a signed six-digit year, six fraction digits and "Z", has 30
    // characters. No terminator is needed, as the length is passed along.
    char buffer[48];
    char* p = buffer;
    // Years outside 0 to 9999 get a sign and six digits, so -44 becomes "-000044", a form that
    // parseIso8601() reads back.
    if (year >= 0 && year <= 9999) {
        appendDigits(p, year, 4);
    } else {
        *p++ = year < 0 ? '-' : '+';
        appendDigits(p, year < 0 ? -year : year, 6);
    }
    *p++ = '-';
    appendDigits(p, month, 2);
    *p++ = '-';
    appendDigits(p, day, 2);
    *p++ = 'T';
    appendDigits(p, secondsOfDay / 3600, 2);
    *p++ = ':';
    appendDigits(p, secondsOfDay / 60 % 60, 2);
    *p++ = ':';
    appendDigits(p, secondsOfDay % 60, 2);
    *p++ = '.';
    appendDigits(p, subMicros / 1000, 3);
    // 789000 is written as "789" and 789123 as "789123".
    if (subMicros % 1000 != 0)
        appendDigits(p, subMicros % 1000, 3);
    // The missing "Z" is what makes parseIso8601() read a local time back as local.
    if (m_utc)
        *p++ = 'Z';
    out.append(QLatin1StringView(buffer, p - buffer));
}
