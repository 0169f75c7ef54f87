#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What a genre badge stands for: a genre text or a country name.
namespace GenreIconKind {
Q_NAMESPACE
QML_ELEMENT

enum Kind { Genre, Country };
Q_ENUM_NS(Kind)
} // namespace GenreIconKind

namespace GenreIconRules {

// The Material icon name of a genre or country badge: the globe for any country; for a genre, the
// first keyword group whose keyword occurs in the trimmed, lower-cased label, else the music note.
QString iconFor(const QString& label, GenreIconKind::Kind kind);

} // namespace GenreIconRules
