#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// The pages of the service's web site, opened in the listener's browser; WebPages.open(path) in QML.
class WebPages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The service's origin without a trailing "/", followed by `path`; empty without a service.
    Q_INVOKABLE static QString addressOf(const QString& path);
    // Opens the page; answers its address (the path without a service) when it could not be opened,
    // else nothing.
    Q_INVOKABLE static QString open(const QString& path);
};
