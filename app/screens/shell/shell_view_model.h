#pragma once

#include "screens/common/state_bound_view_model.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariant>

class AppState;

// The home shell's own state and navigation: the selected tab, the top bar's search text and the
// favourites row's scroll position, which survive a change of tab, and the avatar's facts. One
// exists per shell view.
class ShellViewModel : public StateBoundViewModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int tabIndex READ tabIndex NOTIFY tabIndexChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(double homeScroll READ homeScroll WRITE setHomeScroll NOTIFY homeScrollChanged)
    Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)
    Q_PROPERTY(QString initials READ initials NOTIFY avatarChanged)
    Q_PROPERTY(bool updateDotVisible READ updateDotVisible NOTIFY avatarChanged)

public:
    enum Tab { Home, Catalog, Favorites, Charts, Settings };
    Q_ENUM(Tab)
    static constexpr int tabCount = 5;

    explicit ShellViewModel(QObject* parent = nullptr);

    int tabIndex() const { return m_tabIndex; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    double homeScroll() const { return m_homeScroll; }
    void setHomeScroll(double position);
    QVariantList tabs() const;
    QString initials() const;
    bool updateDotVisible() const;

    // False, changing nothing, for an index outside the five tabs.
    Q_INVOKABLE bool selectTab(int index);
    // With a query (not undefined): puts it into the search field and searches the catalog; then
    // shows the catalog tab either way.
    Q_INVOKABLE void goCatalog(const QVariant& query = {});
    // Pushes a page over the shell: "account", "timers", "emitters", "passport", "recording", "sound" or "songs", or
    // opens the sheet of keyboard shortcuts ("shortcuts"); false, showing nothing, for another name.
    Q_INVOKABLE bool openPage(const QString& page);
    // Pushes the account page with the registration form, or with the sign-in form.
    Q_INVOKABLE void openAccount(bool registering);

signals:
    void tabIndexChanged();
    void searchTextChanged();
    void homeScrollChanged();
    void avatarChanged();
    // The shell pushes the named page on top of itself; the account page with its registration form
    // when `registering` is set.
    void pageRequested(const QString& page, bool registering);

private:
    void bindState(AppState* state) override;
    void updateAvatar();

    int m_tabIndex = Home;
    QString m_searchText;
    double m_homeScroll = 0;
    QString m_initials;
    bool m_updateDotVisible = false;
};
