#include "l10n/texts_source.h"

#include "state/app_state.h"

TextsSource::TextsSource(AppState* state, QObject* parent)
    : QObject(parent)
{
    follow(state);
}

TextsSource* TextsSource::create(QQmlEngine*, QJSEngine*)
{
    auto* source = new TextsSource(AppState::shared());
    source->m_followShared = true;
    return source;
}

void TextsSource::follow(AppState* state)
{
    disconnect(m_stateConnection);
    m_state = state;
    if (!state)
        return;
    m_stateConnection = connect(state, &AppState::changed, this, [this] {
        if (m_state)
            setLocale(m_state->locale());
    });
    setLocale(state->locale());
}

void TextsSource::setLocale(const QString& code)
{
    if (code == m_locale)
        return;
    m_locale = code;
    emit localeChanged();
}

L10n TextsSource::textsFor(const QString& locale)
{
    // A view may show texts before the root has shared the state; take the state up once it is there.
    if (m_followShared && !m_state)
        followSharedStateLater();
    return L10n(locale);
}

// Later, not now: the caller is a binding being evaluated, and a change of language must notify after
// it, not inside it.
void TextsSource::followSharedStateLater()
{
    if (m_followScheduled || !AppState::shared())
        return;
    m_followScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_followScheduled = false;
            if (!m_state)
                follow(AppState::shared());
        },
        Qt::QueuedConnection);
}

QString TextsSource::t(const QString& locale, const QString& key)
{
    return textsFor(locale).t(key);
}

QString TextsSource::radioCount(const QString& locale, qint64 count)
{
    return textsFor(locale).radioCount(count);
}

QString TextsSource::listenersCount(const QString& locale, qint64 count)
{
    return textsFor(locale).listenersCount(count);
}

QString TextsSource::chatComposeTo(const QString& locale, const QString& name)
{
    return textsFor(locale).chatComposeTo(name);
}

QString TextsSource::weekdayShort(const QString& locale, int weekday)
{
    return textsFor(locale).weekdayShort(weekday);
}

QString TextsSource::listenerMsg(
    const QString& locale, const QString& code, const QVariant& httpStatus, const QVariant& detail)
{
    std::optional<int> status;
    if (httpStatus.isValid() && !httpStatus.isNull())
        status = httpStatus.toInt();
    std::optional<QString> text;
    if (detail.isValid() && !detail.isNull())
        text = detail.toString();
    return textsFor(locale).listenerMsg(code, status, text);
}
