#pragma once

#include <QList>
#include <QString>

// One QML file to check: its path (its base name is the component it defines) and its text.
struct QmlSource {
    QString path;
    QString text;
};

struct QmlTextFinding {
    QString path;
    int line = 0;
    QString message;

    bool operator==(const QmlTextFinding&) const = default;
};

// Finds the places where a QML view would let Qt guess that text is markup: an element that renders
// markup by default (Text, Label, a control's own text item, a tooltip, a dialog's title) bound to
// anything but the program's own literal text, without a plain format or its own plain item; and any
// other format than plain text. A line that carries the comment marker (`markerText`) is the
// program's own rich text and passes. Components defined by the files (their root element) and
// inline components are held to the rule of the element they are built on.
class QmlTextCheck {
public:
    static QList<QmlTextFinding> check(const QList<QmlSource>& sources);

    static QString markerText();
};
