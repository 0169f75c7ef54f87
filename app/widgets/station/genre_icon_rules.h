#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What a genre badge stands for: a genre text or a country name.
namespace GenreIconKind {
Q_NAMESPACE
QML_ELEMENT

enum Kind { Genre, Country };
Q_ENUM_NS(Kind)
} // namespace GenreIconKind

// The icon of a genre or country badge; GenreIconRules.iconFor(label, kind) in QML.
class GenreIconRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The Material icon name of a genre or country badge: the globe for any country; for a genre, the
    // first keyword group whose keyword occurs in the trimmed, lower-cased label, else the music note.
    Q_INVOKABLE static QString iconFor(const QString& label, GenreIconKind::Kind kind);
};
