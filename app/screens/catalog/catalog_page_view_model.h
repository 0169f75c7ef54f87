/*
 * Declares a view model whose properties all read from one stored View and share one change
 * signal. bindState attaches it to the application state and update replaces the View, so a reader
 * of the properties sees values computed together. The invokable methods are the way in from the
 * page: they answer layout and search-field questions or pass a chip tap on to the catalog.
 */
#pragma once

#include "screens/common/state_bound_view_model.h"
#include "widgets/station/genre_icon_rules.h"

#include <QObject>
#include <QQmlEngine>
#include <QStringList>

class AppState;

// What the catalog page shows beyond the state's own fields: hub or results, the results header and
// the refinement chips; and the page's chip taps.
class CatalogPageViewModel : public StateBoundViewModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool browsing READ browsing NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString badgeLabel READ badgeLabel NOTIFY changed)
    Q_PROPERTY(GenreIconKind::Kind badgeKind READ badgeKind NOTIFY changed)
    Q_PROPERTY(bool showsCountryChips READ showsCountryChips NOTIFY changed)
    Q_PROPERTY(bool showsGenreChips READ showsGenreChips NOTIFY changed)
    Q_PROPERTY(QStringList countryChips READ countryChips NOTIFY changed)
    Q_PROPERTY(QStringList genreChips READ genreChips NOTIFY changed)
    Q_PROPERTY(QString countryFilter READ countryFilter NOTIFY changed)
    Q_PROPERTY(QString genreFilter READ genreFilter NOTIFY changed)

public:
    explicit CatalogPageViewModel(QObject* parent = nullptr);

    bool browsing() const { return m_view.browsing; }
    QString title() const { return m_view.title; }
    QString badgeLabel() const { return m_view.badgeLabel; }
    GenreIconKind::Kind badgeKind() const { return m_view.badgeKind; }
    bool showsCountryChips() const { return m_view.showsCountryChips; }
    bool showsGenreChips() const { return m_view.showsGenreChips; }
    QStringList countryChips() const { return m_view.countryChips; }
    QStringList genreChips() const { return m_view.genreChips; }
    QString countryFilter() const { return m_view.countryFilter; }
    QString genreFilter() const { return m_view.genreFilter; }

    // Not part of the View, because it depends on the window's width and not on the state; the
    // page asks again when the width changes.
    Q_INVOKABLE int facetColumns(double windowWidth) const;
    // The search field's text when the page is shown: a query started elsewhere replaces it.
    Q_INVOKABLE QString fieldTextOnShow(const QString& fieldText) const;
    // Both taps toggle: the label already in use clears its filter, another label replaces it. The
    // other filter is not touched directly.
    Q_INVOKABLE void tapCountryChip(const QString& label);
    Q_INVOKABLE void tapGenreChip(const QString& label);

signals:
    void changed();

private:
    void bindState(AppState* state) override;
    // The initial values are also what the page shows without a state, since update then compares
    // and stores a fresh View.
    struct View {
        bool browsing = false;
        QString title;
        QString badgeLabel;
        GenreIconKind::Kind badgeKind = GenreIconKind::Genre;
        bool showsCountryChips = false;
        bool showsGenreChips = false;
        QStringList countryChips;
        QStringList genreChips;
        QString countryFilter;
        QString genreFilter;
        // Defaulted, so a newly added field joins the comparison by itself; update relies on this
        // to notice a change in it.
        bool operator==(const View&) const = default;
    };

    // Rebuilds the whole View from the current state; emits changed only when the result differs.
    void update();

    View m_view;
};
