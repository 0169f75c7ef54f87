/*
 * Gives QML the interface texts of a language and signals when that language changes. `provide`
 * registers a source for an engine under `contextName`, and `create` looks it up by the same name,
 * so `provide` has to run before the engine makes the singleton. The text functions work from the
 * locale passed in, not from `m_locale`.
 */
#include "l10n/texts_source.h"

#include "state/session/settings_state.h"
#include "util/engine_context.h"

namespace {
constexpr char contextName[] = "velloraTextsSource";
}

TextsSource::TextsSource(SettingsState* settings, QObject* parent)
    : QObject(parent)
{
    if (!settings)
        return;
    // With `this` as context object, the connection ends when the source is destroyed.
    connect(settings, &SettingsState::localeChanged, this, [this, settings] { setLocale(settings->locale()); });
    // The signal reports later changes only, so the current language is read once here.
    setLocale(settings->locale());
}

void TextsSource::provide(QQmlEngine* engine, TextsSource* source)
{
    EngineContext::provide(engine, contextName, source);
}

TextsSource* TextsSource::create(QQmlEngine* engine, QJSEngine*)
{
    if (TextsSource* source = EngineContext::find<TextsSource>(engine, contextName)) {
        // Otherwise the engine would take ownership and delete an object that C++ code holds.
        QQmlEngine::setObjectOwnership(source, QQmlEngine::CppOwnership);
        return source;
    }
    return new TextsSource(nullptr);
}

void TextsSource::setLocale(const QString& code)
{
    // An unchanged code emits nothing, which spares the bindings a useless re-evaluation.
    if (code == m_locale)
        return;
    m_locale = code;
    emit localeChanged();
}

QString TextsSource::t(const QString& locale, const QString& key)
{
    return L10n(locale).t(key);
}

QString TextsSource::radioCount(const QString& locale, qint64 count)
{
    return L10n(locale).radioCount(count);
}

QString TextsSource::listenersCount(const QString& locale, qint64 count)
{
    return L10n(locale).listenersCount(count);
}

QString TextsSource::chatComposeTo(const QString& locale, const QString& name)
{
    return L10n(locale).chatComposeTo(name);
}

QString TextsSource::withName(const QString& locale, const QString& format, const QString& name)
{
    return L10n(locale).withName(format, name);
}

QString TextsSource::weekdayShort(const QString& locale, int weekday)
{
    return L10n(locale).weekdayShort(weekday);
}

QString TextsSource::listenerMsg(
    const QString& locale, const QString& code, const QVariant& httpStatus, const QVariant& detail)
{
    std::optional<int> status;
    // Without this test a null would convert to status 0 instead of staying absent.
    if (httpStatus.isValid() && !httpStatus.isNull())
        status = httpStatus.toInt();
    std::optional<QString> text;
    if (detail.isValid() && !detail.isNull())
        text = detail.toString();
    return L10n(locale).listenerMsg(code, status, text);
}
