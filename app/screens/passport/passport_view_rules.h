#pragma once

#include "models/listener/passport_stamp.h"
#include "models/listener/radio_passport.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

// What the passport card shows of a passport and its stamps; PassportViewRules.stampTitle(stamp) in QML.
class PassportViewRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The highlights the card has tiles for, in the passport's order.
    Q_INVOKABLE static QVariantList shownHighlights(const RadioPassport& passport);
    // The name, or "Radio #" and the station id.
    Q_INVOKABLE static QString stampTitle(const PassportStamp& stamp);
    // The address the stamp's logo is loaded from, by the rule of station logos: empty for anything but
    // a web address.
    Q_INVOKABLE static QString stampLogoUrl(const PassportStamp& stamp);
    // The letter in place of a missing logo: the name's first character, or "R".
    Q_INVOKABLE static QString stampLetter(const PassportStamp& stamp);
    // The country (or "—"), then " · " and the genre when there is one.
    Q_INVOKABLE static QString stampDetail(const PassportStamp& stamp);
    // The account page's line under the passport row: the rank, " · " and the stamps; empty without stamps.
    Q_INVOKABLE static QString rowSummary(const RadioPassport& passport);
    // The first four top countries and the first four top genres, as {text, genre}.
    Q_INVOKABLE static QVariantList chips(const RadioPassport& passport);
};
