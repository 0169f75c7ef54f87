#pragma once

#include "models/json_map.h"
#include "models/listener/passport_highlight.h"
#include "models/listener/passport_stamp.h"
#include "models/result.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The listener's passport: the stamps summed up as counts, a rank, the most frequent countries and
// genres, highlight figures and the latest stamps. Made here from the local stamps, or read from the
// service's answer. Immutable.
class RadioPassport {
    Q_GADGET
    QML_VALUE_TYPE(radioPassport)

    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString rankTitle READ rankTitle CONSTANT)
    Q_PROPERTY(QString rankBlurb READ rankBlurb CONSTANT)
    Q_PROPERTY(qint64 stamps READ stamps CONSTANT)
    Q_PROPERTY(qint64 countries READ countries CONSTANT)
    Q_PROPERTY(qint64 genres READ genres CONSTANT)
    Q_PROPERTY(QStringList topCountries READ topCountries CONSTANT)
    Q_PROPERTY(QStringList topGenres READ topGenres CONSTANT)
    Q_PROPERTY(QVariantList highlights READ highlightList CONSTANT)
    Q_PROPERTY(QVariantList recentStamps READ recentStampList CONSTANT)
    Q_PROPERTY(bool shareEnabled READ shareEnabled CONSTANT)
    Q_PROPERTY(QString shareUrl READ shareUrlText CONSTANT)
    Q_PROPERTY(QString shareText READ shareText CONSTANT)

public:
    struct Fields {
        QString displayName;
        QString rankTitle;
        QString rankBlurb;
        qint64 stamps = 0;
        qint64 countries = 0;
        qint64 genres = 0;
        QStringList topCountries;
        QStringList topGenres;
        QList<PassportHighlight> highlights;
        QList<PassportStamp> recentStamps;
        bool shareEnabled = false;
        std::optional<QString> shareUrl;
        QString shareText;
    };

    RadioPassport() = default;
    explicit RadioPassport(Fields fields)
        : f(std::move(fields))
    {
    }

    // The service's summary as it is, with its defaults ("Ascoltatore" when it names nobody). A key of
    // the wrong kind fails the whole answer.
    static Result<RadioPassport> fromJson(const JsonMap& map);
    // The summary of the stamps kept on this computer; the ranks and texts are Italian in every
    // language. `now` is local time (discoveries count from the first of its month); the share text
    // ends with `publicAddress`.
    static RadioPassport fromLocalStamps(const QList<PassportStamp>& stamps, const QString& displayName,
        const QDateTime& now, const QString& publicAddress);

    // A genre text split at , ; | and /, each piece trimmed, empty ones dropped.
    static QStringList splitGenres(const std::optional<QString>& genre);
    // Whole hours from 10 on (halves away from zero), one decimal below: "5.5", "10", "11".
    static QString hoursText(double hours);

    const QString& displayName() const { return f.displayName; }
    const QString& rankTitle() const { return f.rankTitle; }
    const QString& rankBlurb() const { return f.rankBlurb; }
    qint64 stamps() const { return f.stamps; }
    qint64 countries() const { return f.countries; }
    qint64 genres() const { return f.genres; }
    const QStringList& topCountries() const { return f.topCountries; }
    const QStringList& topGenres() const { return f.topGenres; }
    const QList<PassportHighlight>& highlights() const { return f.highlights; }
    const QList<PassportStamp>& recentStamps() const { return f.recentStamps; }
    bool shareEnabled() const { return f.shareEnabled; }
    const std::optional<QString>& shareUrl() const { return f.shareUrl; }
    const QString& shareText() const { return f.shareText; }
    const Fields& fields() const { return f; }

private:
    QVariantList highlightList() const;
    QVariantList recentStampList() const;
    QString shareUrlText() const { return f.shareUrl.value_or(QString()); }

    Fields f;
};

Q_DECLARE_METATYPE(RadioPassport)
