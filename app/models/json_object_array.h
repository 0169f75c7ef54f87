#pragma once

#include "models/json_map.h"
#include "models/result.h"

#include <QByteArrayView>
#include <QList>

#include <memory>

// A JSON text whose top-level value is an array of objects, checked as a whole when it is parsed and
// then read one object at a time. Reading is const and may run on several threads at once, so that a
// large catalog builds its records in parallel.
class JsonObjectArray {
public:
    // Fails on any other top-level or element kind, a syntax error, text that is not UTF-8, an escape
    // that is no Unicode character, an integer beyond 64 bits or nesting deeper than 256 levels
    // inside an element. The text need not outlive the result.
    static Result<JsonObjectArray> parse(QByteArrayView utf8);

    // Where to cut the text into at most `pieces` arrays of about equal length: the offsets of the "}"
    // that ends each piece but the last, each between two elements written without space ("},{"). Such
    // a place can also lie inside a text or a nested value; that piece then fails to parse, so a
    // caller that reads the pieces reads the whole text when one of them fails.
    static QList<qsizetype> cuts(QByteArrayView utf8, int pieces);
    // An empty array, to read pieces into.
    JsonObjectArray();
    // Replaces the array by the piece before the cut of that index (the last one after the last cut),
    // parsed as an array of its own; empty when it fails. The buffers of earlier pieces are reused, so
    // one array reads many pieces with the memory of one.
    Status readPiece(QByteArrayView utf8, const QList<qsizetype>& cuts, qsizetype piece);

    JsonObjectArray(JsonObjectArray&&) noexcept;
    JsonObjectArray& operator=(JsonObjectArray&&) noexcept;
    ~JsonObjectArray();

    qsizetype size() const;
    // Replaces the fields of map with those of the object at index, in their order; a key given
    // twice keeps both fields, and the map reads as the last.
    void read(qsizetype index, JsonMap& map) const;

private:
    struct Parsed;
    std::unique_ptr<Parsed> d;
};

// Every object of the array as a map of its own.
Result<QList<JsonMap>> parseJsonMapArray(QByteArrayView utf8);
