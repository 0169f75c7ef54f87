#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Turns the bytes a station sends as text (ICY titles) into text. Valid UTF-8 stays as it is; other
// bytes are read in the single-byte encoding they were most likely written in, and the encoding a
// station used last is remembered, so that its next short titles read the same way.
class StationTextDecoder {
public:
    // The single-byte encodings a title may be read in, in the order that settles a tie.
    static const QList<QByteArray>& encodings();
    static inline const QByteArray utf8 = QByteArrayLiteral("UTF-8");

    // The encoding to read `raw` in: UTF-8 when the bytes are valid UTF-8 (plain ASCII included),
    // else the allowed encoding whose text reads most plausibly; `remembered`, then uchardet's guess,
    // win a tie.
    static QByteArray choose(const QByteArray& raw, const QByteArray& remembered = {});
    static QString decodeAs(const QByteArray& raw, const QByteArray& encoding);
    // How implausible a decoded title is: odd symbols, words mixing Latin and Cyrillic letters, and
    // Latin words made mostly of accented letters. 0 for ordinary text.
    static int oddities(const QString& text);

    // Decodes a title of the station `stationKey` and learns from it (nothing without a key). True in
    // `learnt` when what is remembered changed.
    QString decode(const QString& stationKey, const QByteArray& raw, bool* learnt = nullptr);
    QByteArray remembered(const QString& stationKey) const { return m_memory.value(stationKey); }

    // The memory as kept in the preferences ("key=encoding" entries, oldest first), and back; unknown
    // encodings and malformed entries are dropped.
    QStringList toStored() const;
    void restore(const QStringList& stored);

    // At most this many stations are remembered; the one learnt longest ago gives way.
    static constexpr int memoryLimit = 500;

private:
    void remember(const QString& stationKey, const QByteArray& encoding);

    QHash<QString, QByteArray> m_memory;
    QStringList m_order;
};
