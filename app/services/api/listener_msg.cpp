/*
 * Maps free error texts to fixed message codes by searching them for known fragments. The two
 * flags are tested first and win over the text; otherwise the message is normalised and the rule
 * table is walked from top to bottom. The fragments are compared as they stand, so they must be
 * written in the normalised form.
 */
#include "services/api/listener_msg.h"

#include <array>
#include <initializer_list>

namespace ListenerMsg {

namespace {

// Holds fragments that must all occur, in any order. The array's size must equal the number of
// rules: a surplus entry would have no texts and match every message that reaches it.
struct Rule {
    std::initializer_list<const char*> texts;
    const char* code;
};

// In priority order: the first rule whose texts all occur decides.
const std::array<Rule, 24> kRules{{
    {{"gia registrata"}, "VL-A12"},
    {{"credenziali"}, "VL-A13"},
    {{"email e password"}, "VL-A14"},
    {{"email richiesta"}, "VL-A15"},
    {{"registrazione temporaneamente"}, "VL-A16"},
    {{"email non configurata"}, "VL-A16"},
    {{"invio email non configurato"}, "VL-A21"},
    {{"servizio non disponibile"}, "VL-A17"},
    {{"database non configurato"}, "VL-A18"},
    {{"account non attivo"}, "VL-A19"},
    {{"account non trovato"}, "VL-A25"},
    {{"password deve contenere"}, "VL-A20"},
    {{"carattere speciale"}, "VL-A20"},
    {{"ti abbiamo inviato", "conferma"}, "VL-A10"},
    {{"conferma", "email"}, "VL-A11"},
    {{"recupero temporaneamente"}, "VL-A22"},
    {{"richiesta non riuscita"}, "VL-A23"},
    {{"reset non riuscito"}, "VL-A23"},
    {{"accedi per"}, "VL-A24"},
    {{"in aggiornamento"}, "VL-A06"},
    {{"maintenance"}, "VL-A06"},
    {{"reimpostare la password"}, "VL-A26"},
    {{"link per reimpostare"}, "VL-A26"},
    {{"reinviato", "email"}, "VL-A27"},
}};

} // namespace

QString normalize(const std::optional<QString>& message)
{
    // Lower-casing comes before the folding, so À is already à when the six pairs are applied. "
    // Email già registrata " becomes "email gia registrata" and matches "VL-A12".
    QString text = message.value_or(QString()).trimmed().toLower();
    static const std::array<std::pair<char16_t, char16_t>, 6> folds{{
        {u'à', u'a'},
        {u'è', u'e'},
        {u'é', u'e'},
        {u'ì', u'i'},
        {u'ò', u'o'},
        {u'ù', u'u'},
    }};
    for (const auto& [from, to] : folds)
        text.replace(QChar(from), QChar(to));
    return text;
}

QString fromServerMessage(const std::optional<QString>& message, bool maintenance, bool requiresEmailConfirmation)
{
    if (maintenance)
        return QStringLiteral("VL-A06");
    if (requiresEmailConfirmation)
        return QStringLiteral("VL-A11");
    const QString norm = normalize(message);
    if (norm.isEmpty())
        return QStringLiteral("VL-A07");
    // "Ti abbiamo inviato una email di conferma" fits both "VL-A10" and "VL-A11"; the first stands
    // higher in the table and wins. A narrower rule must stay above a broader one.
    for (const Rule& rule : kRules) {
        bool all = true;
        for (const char* text : rule.texts) {
            if (!norm.contains(QLatin1String(text))) {
                all = false;
                break;
            }
        }
        if (all)
            return QLatin1String(rule.code);
    }
    return QStringLiteral("VL-A07");
}

} // namespace ListenerMsg
