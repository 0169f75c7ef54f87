#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The texts of the directory's rows and chips; DirectoryRowRules.formatLine("MP3", 128) in QML.
class DirectoryRowRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // "MP3 · 128 kbps": the codec and the bitrate, each only when known; empty when neither is.
    Q_INVOKABLE static QString formatLine(const QString& codec, qint64 bitrate);
    // "Italy 1,234": a facet's name and its station count in the locale's digits.
    Q_INVOKABLE static QString facetLabel(const QString& name, qint64 count, const QString& locale);
    // The order names the directory state takes, in the order the chips show them.
    Q_INVOKABLE static QStringList orders();
    // The text key of an order's chip.
    Q_INVOKABLE static QString orderTextKey(const QString& order);
};
