/*
 * Pairs a label with a count as a value type that QML can read and C++ can compare and carry in a
 * QVariant.
 */
#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A genre or a country with the number of stations that carry it. Immutable.
class CatalogFacet {
    Q_GADGET
    QML_VALUE_TYPE(catalogFacet)

    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(qint64 count READ count CONSTANT)

public:
    CatalogFacet() = default;
    CatalogFacet(QString label, qint64 count)
        : m_label(std::move(label))
        , m_count(count)
    {
    }

    const QString& label() const { return m_label; }
    qint64 count() const { return m_count; }

    // Both parts count: the same label with a new count is a different facet, and labels compare
    // case-sensitively.
    friend bool operator==(const CatalogFacet& a, const CatalogFacet& b)
    {
        return a.m_label == b.m_label && a.m_count == b.m_count;
    }

private:
    QString m_label;
    qint64 m_count = 0;
};

Q_DECLARE_METATYPE(CatalogFacet)
