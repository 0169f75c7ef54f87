#pragma once

#include "models/result.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What became of one recording timer at one time: missed (the program was not running), recording,
// recorded, incomplete (the stream was lost or the copy stopped), failed. Immutable.
class ScheduledRecordingEntry {
    Q_GADGET
    QML_VALUE_TYPE(scheduledRecordingEntry)

    Q_PROPERTY(QString timerId READ timerId CONSTANT)
    Q_PROPERTY(QString time READ time CONSTANT)
    Q_PROPERTY(QString stationName READ stationName CONSTANT)
    Q_PROPERTY(QDateTime dueAt READ dueAt CONSTANT)
    Q_PROPERTY(QString outcome READ outcome CONSTANT)
    Q_PROPERTY(QString path READ path CONSTANT)
    Q_PROPERTY(double lengthSeconds READ lengthSeconds CONSTANT)

public:
    struct Fields {
        QString timerId;
        QString time; // the timer's "HH:MM"
        QString stationName;
        QDateTime dueAt;
        QString outcome;
        QString path;
        double lengthSeconds = 0;
    };

    static inline const QString missed = QStringLiteral("missed");
    static inline const QString recording = QStringLiteral("recording");
    static inline const QString recorded = QStringLiteral("recorded");
    static inline const QString incomplete = QStringLiteral("incomplete");
    static inline const QString failed = QStringLiteral("failed");

    ScheduledRecordingEntry() = default;
    explicit ScheduledRecordingEntry(Fields fields)
        : f(std::move(fields))
    {
    }

    // A JSON array of entries; anything else fails the whole text.
    static Result<QList<ScheduledRecordingEntry>> listFromJsonText(const QString& text);
    static QString listToJsonText(const QList<ScheduledRecordingEntry>& entries);

    const QString& timerId() const { return f.timerId; }
    const QString& time() const { return f.time; }
    const QString& stationName() const { return f.stationName; }
    const QDateTime& dueAt() const { return f.dueAt; }
    const QString& outcome() const { return f.outcome; }
    const QString& path() const { return f.path; }
    double lengthSeconds() const { return f.lengthSeconds; }

    ScheduledRecordingEntry withOutcome(QString outcome, QString path, double lengthSeconds) const;

private:
    Fields f;
};

Q_DECLARE_METATYPE(ScheduledRecordingEntry)
