/*
 * Keeps the shell's tab, search text and scroll position, and turns requests to navigate into
 * signals that the view acts on. Binding a state connects the account, the pending update and the
 * tray to this object. The first two recompute the avatar's facts in one place, while the tray's
 * request goes through the same page check as one from QML. The setters signal on a real change,
 * so writing back the same value ends there.
 */
#include "screens/shell/shell_view_model.h"

#include "screens/shell/shell_rules.h"
#include "services/desktop/store_package.h"
#include "state/app_state.h"

namespace {

struct TabInfo {
    const char* labelKey;
    const char* icon;
    const char* selectedIcon;
    const char* objectName;
    // The font has this icon only filled: the unselected form is drawn as its outline.
    bool outlined;
};

// One row per ShellViewModel::Tab value, in that order, since a row's position is its tab index.
// Fewer rows than tabCount would still compile and leave null strings at the end.
constexpr TabInfo tabInfo[ShellViewModel::tabCount] = {
    {"home", "home", "home", "tabHome", true},
    {"catalog", "explore", "explore", "tabCatalog", true},
    {"favorites", "favorite_border", "favorite", "tabFavorites", false},
    {"topChart", "show_chart", "show_chart", "tabCharts", false},
    {"settings", "settings", "settings", "tabSettings", true},
};

} // namespace

ShellViewModel::ShellViewModel(QObject* parent)
    : StateBoundViewModel(parent)
{
    // Gives the avatar its letters before a state is bound: with no listener name they are "VL",
    // not the empty initial value.
    updateAvatar();
}

void ShellViewModel::bindState(AppState* state)
{
    if (state) {
        follow(state->session(), &ListenerSession::accountChanged, &ShellViewModel::updateAvatar);
        follow(state->updates(), &UpdatesState::pendingUpdateChanged, &ShellViewModel::updateAvatar);
        follow(state->tray(), &TrayState::songsRequested, [this] { openPage(QStringLiteral("songs")); });
    }
    // Runs for a null state too, because replacing the state can change the name and the dot
    // without a signal from either source.
    updateAvatar();
}

void ShellViewModel::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
}

void ShellViewModel::setHomeScroll(double position)
{
    // qFuzzyCompare is relative and of little use around 0, the starting position. Adding 1 to
    // both sides makes 0 and 1e-13 count as equal.
    if (qFuzzyCompare(position + 1, m_homeScroll + 1))
        return;
    m_homeScroll = position;
    emit homeScrollChanged();
}

QVariantList ShellViewModel::tabs() const
{
    QVariantList list;
    for (const TabInfo& tab : tabInfo) {
        list.append(QVariantMap{{QStringLiteral("labelKey"), QLatin1String(tab.labelKey)},
            {QStringLiteral("icon"), QLatin1String(tab.icon)},
            {QStringLiteral("selectedIcon"), QLatin1String(tab.selectedIcon)},
            {QStringLiteral("objectName"), QLatin1String(tab.objectName)}, {QStringLiteral("outlined"), tab.outlined}});
    }
    return list;
}

QString ShellViewModel::initials() const
{
    return m_initials;
}

bool ShellViewModel::updateDotVisible() const
{
    return m_updateDotVisible;
}

bool ShellViewModel::selectTab(int index)
{
    if (index < 0 || index >= tabCount)
        return false;
    if (index != m_tabIndex) {
        m_tabIndex = index;
        emit tabIndexChanged();
    }
    // Selecting the tab already shown also succeeds, without a signal.
    return true;
}

void ShellViewModel::goCatalog(const QVariant& query)
{
    // Undefined arrives as an invalid variant and leaves the text and results alone. Null is
    // valid: it empties the field and searches with empty text. Without a state the field and the
    // tab still change, but no search runs.
    if (query.isValid()) {
        const QString text = query.isNull() ? QString() : query.toString();
        setSearchText(text);
        if (state())
            state()->catalog()->search(text);
    }
    selectTab(Catalog);
}

bool ShellViewModel::openPage(const QString& page)
{
    static const QStringList pages{QStringLiteral("account"), QStringLiteral("timers"), QStringLiteral("emitters"),
        QStringLiteral("passport"), QStringLiteral("recording"), QStringLiteral("shortcuts"), QStringLiteral("sound"),
        QStringLiteral("songs")};
    if (!pages.contains(page))
        return false;
    // By this route "account" opens with the sign-in form; openAccount is the way to the
    // registration form.
    emit pageRequested(page, false);
    return true;
}

void ShellViewModel::openAccount(bool registering)
{
    emit pageRequested(QStringLiteral("account"), registering);
}

void ShellViewModel::updateAvatar()
{
    const QString initials
        = ShellRules::initials(state() ? state()->session()->listenerName().value_or(QString()) : QString());
    const bool dot = ShellRules::showsUpdateDot(
        state() && state()->updates()->pendingUpdate().has_value(), StorePackage::isPackaged());
    // The initials and the dot share one signal, so it is sent once when either differs, after
    // both fields hold their new values.
    if (initials == m_initials && dot == m_updateDotVisible)
        return;
    m_initials = initials;
    m_updateDotVisible = dot;
    emit avatarChanged();
}
