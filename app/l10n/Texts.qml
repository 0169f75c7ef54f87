pragma Singleton
import QtQml
import Vellora

// The interface texts for every view, in the language of the application state:
// Texts.t("home"), Texts.radioCount(n), Texts.listenersCount(n), Texts.chatComposeTo(name),
// Texts.withName("playStation", name), Texts.weekdayShort(day), Texts.listenerMsg(code, httpStatus, detail). Each function reads `locale`,
// so a binding that calls one is evaluated again when the language changes: one change re-labels
// every view at once.
QtObject {
    readonly property string locale: TextsSource.locale
    // The language codes of the texts, in their order ("it", "en", "fr", "es").
    readonly property var languages: TextsSource.languages

    function t(key: string): string {
        return TextsSource.t(locale, key)
    }
    function radioCount(count: int): string {
        return TextsSource.radioCount(locale, count)
    }
    function listenersCount(count: int): string {
        return TextsSource.listenersCount(locale, count)
    }
    function chatComposeTo(name: string): string {
        return TextsSource.chatComposeTo(locale, name)
    }
    function withName(format: string, name: string): string {
        return TextsSource.withName(locale, format, name)
    }
    function weekdayShort(weekday: int): string {
        return TextsSource.weekdayShort(locale, weekday)
    }
    function listenerMsg(code: string, httpStatus, detail): string {
        return TextsSource.listenerMsg(locale, code, httpStatus, detail)
    }
}
