#include "qml_text_check.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

namespace {

enum class TokenKind { Name, String, Number, Punct };

struct Token {
    TokenKind kind;
    // A string keeps its quotes here, which `ownText` relies on when it matches a quoted argument.
    QString text;
    // For a string that spans lines, this is the line it opens on.
    int line = 0;
    // True for the first token on its line; QML ends most statements by a line break, so `file`
    // and `expression` use it to find where one stops.
    bool lineStart = false;
};

struct Lexed {
    QList<Token> tokens;
    // Lines with a `//` comment that contains the marker; block comments are not looked at for it.
    QSet<int> markedLines;
    // False when a string or block comment runs to the end of the text; the tokens are then
    // incomplete and must not be parsed.
    bool ok = true;
};

// The colon, dot, comma, semicolon and brackets are left out on purpose: they must stay tokens of
// one character, since the parser compares them singly, while a run such as `===` becomes one
// token.
bool isOperatorChar(QChar c)
{
    return QStringLiteral("+-*/%&|^!~<>=?").contains(c);
}

// Makes one pass over the text. Each branch moves `i` past what it has read, and the comment
// branches come before the operator branch because `/` is an operator character too.
Lexed lex(const QString& s)
{
    Lexed out;
    int line = 1;
    bool lineStart = true;
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto push = [&](TokenKind kind, qsizetype from, qsizetype to, int at) {
        out.tokens.append({kind, s.mid(from, to - from), at, lineStart});
        lineStart = false;
    };
    while (i < n) {
        const QChar c = s[i];
        if (c == u'\n') {
            ++line;
            lineStart = true;
            ++i;
        } else if (c.isSpace()) {
            ++i;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'/') {
            qsizetype end = s.indexOf(u'\n', i);
            // A comment on the last line may have no line break after it.
            if (end < 0)
                end = n;
            if (QStringView(s).mid(i, end - i).contains(QmlTextCheck::markerText()))
                out.markedLines.insert(line);
            // Stops on the line break rather than after it, so the next round counts the line and
            // sets `lineStart`.
            i = end;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0) {
                out.ok = false;
                return out;
            }
            const auto breaks = static_cast<int>(QStringView(s).mid(i, end - i).count(u'\n'));
            line += breaks;
            // A token that follows a comment spanning lines is the first on its line, even though
            // the loop saw no line break itself.
            lineStart = lineStart || breaks > 0;
            i = end + 2;
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            const int startLine = line;
            qsizetype j = i + 1;
            while (j < n && s[j] != c) {
                // Steps over the escaped character, so `\"` does not end the string. An escaped
                // line break is still counted just below, which keeps later line numbers right.
                if (s[j] == u'\\')
                    ++j;
                if (j < n && s[j] == u'\n')
                    ++line;
                ++j;
            }
            if (j >= n) {
                out.ok = false;
                return out;
            }
            push(TokenKind::String, i, j + 1, startLine);
            i = j + 1;
        } else if (c.isLetter() || c == u'_' || c == u'$') {
            qsizetype j = i + 1;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_' || s[j] == u'$'))
                ++j;
            push(TokenKind::Name, i, j, line);
            i = j;
        } else if (c.isDigit()) {
            qsizetype j = i + 1;
            // Letters and dots belong to the number, so `0xFF` and `1.5` are one token each.
            while (j < n && (s[j].isLetterOrNumber() || s[j] == u'.'))
                ++j;
            push(TokenKind::Number, i, j, line);
            i = j;
        } else if (isOperatorChar(c)) {
            qsizetype j = i + 1;
            while (j < n && isOperatorChar(s[j]))
                ++j;
            push(TokenKind::Punct, i, j, line);
            i = j;
        } else {
            push(TokenKind::Punct, i, i + 1, line);
            ++i;
        }
    }
    return out;
}

// One property's value with the lines it covers; a marker on any line from `firstLine` to
// `lastLine` applies to it.
struct Binding {
    QList<Token> value;
    int firstLine = 0;
    int lastLine = 0;
};

// One QML object. Its children come from its body, from list values, from objects bound to a
// property, from `Behavior on x` forms and from inline components, so a walk over `children`
// reaches them all.
struct ObjectDecl {
    QString type;
    // Set just for `component Name: Type { ... }`; empty for ordinary objects.
    QString inlineName;
    int line = 0;
    // Keyed by the full dotted name, so `font.family: x` and `font { family: x }` both end up
    // under `font.family`. A repeated name replaces the earlier binding.
    QHash<QString, Binding> bindings;
    std::vector<ObjectDecl> children;
};

// A recursive reader of QML's object structure; expressions are only measured, never understood.
class Parser {
public:
    explicit Parser(const QList<Token>& tokens)
        : t(tokens)
    {
    }

    std::optional<ObjectDecl> file()
    {
        while (i < t.size() && t[i].kind == TokenKind::Name && (t[i].text == u"import" || t[i].text == u"pragma")) {
            ++i;
            // An import has no end mark, so it lasts until the first token of a new line: version
            // numbers and `as` names are skipped with it.
            while (i < t.size() && !t[i].lineStart)
                ++i;
        }
        if (!objectStartsHere())
            return std::nullopt;
        ObjectDecl root = object();
        if (failed || i != t.size())
            return std::nullopt;
        return root;
    }

private:
    // A reference, so the token list must outlive the parser. The list is not changed while
    // parsing, which keeps references to single tokens valid after `i` moves on.
    const QList<Token>& t;
    qsizetype i = 0;
    // Once set it stays set: the loops in `body` and `value` stop, and `file` gives up the whole
    // tree.
    bool failed = false;

    bool punct(qsizetype at, QStringView text) const
    {
        return at < t.size() && t[at].kind == TokenKind::Punct && t[at].text == text;
    }

    bool name(qsizetype at) const { return at < t.size() && t[at].kind == TokenKind::Name; }

    // A (dotted) type name whose last part is capitalised, then "{".
    bool objectStartsHere() const
    {
        qsizetype at = i;
        if (!name(at))
            return false;
        while (punct(at + 1, u".") && name(at + 2))
            at += 2;
        return t[at].text.front().isUpper() && punct(at + 1, u"{");
    }

    QString dottedName()
    {
        QString result = t[i++].text;
        while (punct(i, u".") && name(i + 1)) {
            result += u'.' + t[i + 1].text;
            i += 2;
        }
        return result;
    }

    // Must be called on an opening bracket; it ends just after the matching one. The three bracket
    // kinds share one depth count. Braces inside strings do no harm, as a string is a single
    // token.
    void skipBalanced()
    {
        int depth = 0;
        do {
            if (i >= t.size()) {
                failed = true;
                return;
            }
            if (t[i].kind == TokenKind::Punct) {
                const QString& p = t[i].text;
                if (p == u"{" || p == u"(" || p == u"[")
                    ++depth;
                else if (p == u"}" || p == u")" || p == u"]")
                    --depth;
            }
            ++i;
        } while (depth > 0);
    }

    // Call it only when `objectStartsHere` is true, since it takes the name and the brace
    // unchecked.
    ObjectDecl object()
    {
        ObjectDecl decl;
        decl.line = t[i].line;
        // Drops the import qualifier: `C.Label` is looked up as `Label`.
        decl.type = dottedName().section(u'.', -1);
        ++i; // "{"
        body(decl, QString());
        return decl;
    }

    // Reads members until it has consumed the closing brace. A group calls it again with the same
    // `decl` and a longer prefix, while a nested object gets its own `decl` and an empty prefix.
    void body(ObjectDecl& decl, const QString& prefix)
    {
        while (!failed) {
            if (i >= t.size()) {
                failed = true;
                return;
            }
            const Token& tk = t[i];
            if (tk.kind != TokenKind::Name) {
                ++i;
                if (tk.kind == TokenKind::Punct && tk.text == u"}")
                    return;
                continue;
            }
            if (tk.text == u"readonly" || tk.text == u"required" || tk.text == u"default" || tk.text == u"property") {
                propertyDeclaration(decl, prefix);
            } else if (tk.text == u"signal" || tk.text == u"function" || tk.text == u"enum") {
                const bool function = tk.text == u"function";
                // Skips the keyword and the name. Bodies are then skipped whole, so that `{ text:
                // x }` in a function is not taken for a binding.
                i += 2;
                if (punct(i, u"("))
                    skipBalanced();
                // A function may declare its return type between the parameters and the body.
                if (function && punct(i, u":")) {
                    ++i;
                    dottedName();
                }
                if (punct(i, u"{"))
                    skipBalanced();
            } else if (tk.text == u"component" && name(i + 1) && punct(i + 2, u":")) {
                const QString inlineName = t[i + 1].text;
                i += 3;
                if (!objectStartsHere()) {
                    failed = true;
                    return;
                }
                ObjectDecl child = object();
                child.inlineName = inlineName;
                decl.children.push_back(std::move(child));
            } else if (tk.text.front().isUpper() && name(i + 1) && t[i + 1].text == u"on") {
                // "Behavior on opacity { ... }"
                ObjectDecl child;
                child.line = tk.line;
                child.type = tk.text;
                i += 2;
                dottedName();
                if (!punct(i, u"{")) {
                    failed = true;
                    return;
                }
                ++i;
                body(child, QString());
                decl.children.push_back(std::move(child));
            } else if (objectStartsHere()) {
                decl.children.push_back(object());
            } else {
                // Reached after the object test, because `Text {` would otherwise be read as a
                // group. `dottedName` takes at least one token, so the loop moves on even when
                // neither a brace nor a colon follows.
                const int line = tk.line;
                const QString member = prefix + dottedName();
                if (punct(i, u"{")) {
                    ++i; // a group: "font { pixelSize: 12 }"
                    body(decl, member + u'.');
                } else if (punct(i, u":")) {
                    ++i;
                    value(decl, member, line);
                }
            }
        }
    }

    // Handles `readonly property int n: 1` as well as `required name`, which has no type. A
    // declaration without a value leaves no binding behind.
    void propertyDeclaration(ObjectDecl& decl, const QString& prefix)
    {
        const int line = t[i].line;
        while (name(i) && (t[i].text == u"readonly" || t[i].text == u"required" || t[i].text == u"default"))
            ++i;
        // The name after `property` is required because `property: "x"` can also be a binding to a
        // member of that name; it is then stored like any other.
        if (name(i) && t[i].text == u"property" && name(i + 1)) {
            ++i;
            dottedName(); // the type
            if (punct(i, u"<")) {
                skipTypeArgument();
            }
        }
        if (!name(i)) {
            failed = true;
            return;
        }
        const QString member = prefix + t[i++].text;
        if (punct(i, u":")) {
            ++i;
            value(decl, member, line);
        }
    }

    // Skips the `<Item>` of `list<Item>`. If no `>` follows, `i` ends past the last token and the
    // caller's test for a name fails the parse.
    void skipTypeArgument()
    {
        while (i < t.size() && !(t[i].kind == TokenKind::Punct && t[i].text.startsWith(u'>')))
            ++i;
        ++i;
    }

    // Stores the value under `member`, and passes objects found in it to `decl.children`, so that
    // they are checked in their own right. `line` is where the member starts, which is where
    // findings point.
    void value(ObjectDecl& decl, const QString& member, int line)
    {
        Binding binding;
        binding.firstLine = line;
        if (punct(i, u"[")) {
            ++i;
            while (!failed && !punct(i, u"]")) {
                if (i >= t.size()) {
                    failed = true;
                    return;
                }
                const qsizetype before = i;
                if (objectStartsHere())
                    decl.children.push_back(object());
                else if (!punct(i, u","))
                    binding.value += expression();
                // Neither branch consumes a comma, so this step keeps the loop from standing
                // still.
                if (i == before)
                    ++i;
            }
            binding.lastLine = t[i++].line;
        } else if (objectStartsHere()) {
            const qsizetype start = i;
            decl.children.push_back(object());
            // The type name alone stands for the object. That is enough, as the checker asks
            // whether a `contentItem` exists and visits the object itself as a child.
            binding.value = t.mid(start, 1);
            binding.lastLine = t[i - 1].line;
        } else {
            binding.value = expression();
            // An empty value has no last token, so it covers just the member's own line.
            binding.lastLine = binding.value.isEmpty() ? line : binding.value.back().line;
        }
        decl.bindings.insert(member, binding);
    }

    static bool closes(const Token& tk)
    {
        return tk.kind == TokenKind::Punct
            && (tk.text == u"}" || tk.text == u"]" || tk.text == u")" || tk.text == u";" || tk.text == u",");
    }

    // A line that ends in an operator, or a next line that starts with one, goes on: no member of
    // an object starts with an operator.
    static bool goesOn(const Token& last, const Token& next)
    {
        // An open bracket, dot, colon or question mark at the end of a line counts as unfinished
        // too, being punctuation that does not close anything.
        const bool lastOpen = last.kind == TokenKind::Punct && !closes(last);
        const bool nextOperator = next.kind == TokenKind::Punct && !closes(next) && next.text != u"{";
        return lastOpen || nextOperator;
    }

    // Takes tokens up to the end of the value. At depth 0 that is a closing token or a line that
    // does not continue the one before; inside brackets, commas and line breaks are part of the
    // value. In `text: a`, then `? b`, then `: c`, then `color: d`, it stops at `color`, since `c`
    // and `color` are both names.
    QList<Token> expression()
    {
        const qsizetype start = i;
        int depth = 0;
        while (i < t.size()) {
            const Token& tk = t[i];
            // The first token is exempt from the line test, so a value may begin on the line below
            // its colon.
            if (depth == 0 && i > start && (closes(tk) || (tk.lineStart && !goesOn(t[i - 1], tk))))
                break;
            if (depth == 0 && i == start && closes(tk))
                break;
            if (tk.kind == TokenKind::Punct) {
                if (tk.text == u"{" || tk.text == u"(" || tk.text == u"[")
                    ++depth;
                else if (tk.text == u"}" || tk.text == u")" || tk.text == u"]")
                    --depth;
            }
            ++i;
        }
        // The tokens ran out inside a bracket.
        if (depth != 0)
            failed = true;
        if (punct(i, u";"))
            ++i;
        return t.mid(start, i - start);
    }
};

// Pairs the property that can carry markup with the one that settles how it is drawn, such as
// `text` with `textFormat`, or `title` with `header`.
struct TextRule {
    QString shown; // the property whose text the element shows
    QString remedy; // what makes it plain: the format, or an item of the view's own
};

struct Kind {
    // Without a rule the element is not held to anything, which is also the answer for types
    // nobody knows.
    std::optional<TextRule> rule;
    bool plain = false; // for elements with a textFormat: plain unless told otherwise
};

// Built once, on the first call. An element that should be checked must have an entry here or be
// built on one that has.
const QHash<QString, Kind>& builtInKinds()
{
    static const QHash<QString, Kind> kinds = [] {
        QHash<QString, Kind> k;
        const TextRule format{QStringLiteral("text"), QStringLiteral("textFormat")};
        k.insert(QStringLiteral("Text"), Kind{format, false});
        k.insert(QStringLiteral("Label"), Kind{format, false});
        // These two default to plain text in Qt, while Text and Label guess the format, so they
        // are reported just when a format is set.
        k.insert(QStringLiteral("TextEdit"), Kind{format, true});
        k.insert(QStringLiteral("TextArea"), Kind{format, true});
        // Qt Quick Controls draw these texts with a Text (or an IconLabel's) in the default format.
        const TextRule content{QStringLiteral("text"), QStringLiteral("contentItem")};
        for (const char* control : {"Button", "ToolButton", "RoundButton", "DelayButton", "CheckBox", "RadioButton",
                 "Switch", "TabButton", "MenuItem", "MenuBarItem", "ItemDelegate", "CheckDelegate", "RadioDelegate",
                 "SwitchDelegate", "ToolTip"})
            k.insert(QString::fromLatin1(control), Kind{content, false});
        k.insert(QStringLiteral("Dialog"), Kind{TextRule{QStringLiteral("title"), QStringLiteral("header")}, false});
        k.insert(QStringLiteral("GroupBox"), Kind{TextRule{QStringLiteral("title"), QStringLiteral("label")}, false});
        k.insert(
            QStringLiteral("ComboBox"), Kind{TextRule{QStringLiteral("model"), QStringLiteral("delegate")}, false});
        k.insert(QStringLiteral("Tumbler"), Kind{TextRule{QStringLiteral("model"), QStringLiteral("delegate")}, false});
        return k;
    }();
    return kinds;
}

// Puts the tokens together without spaces, so the patterns below need not allow for spacing or
// line breaks.
QString joined(const QList<Token>& tokens)
{
    QString text;
    for (const Token& tk : tokens)
        text += tk.text;
    return text;
}

// A literal, or a literal through the program's own text table.
bool ownText(const QList<Token>& value)
{
    // A lone string or number holds nothing from outside; a lone name such as `title` does not
    // pass.
    if (value.size() == 1)
        return value[0].kind == TokenKind::String || value[0].kind == TokenKind::Number;
    // Anchored at both ends: `Texts.t("a")` matches, but `Texts.t("a").arg(name)` does not,
    // because `arg` can bring in outside text.
    static const QRegularExpression own(QStringLiteral(R"(^(Texts\.t|qsTr)\(("[^"\\]*"|'[^'\\]*')\)$)"));
    return own.match(joined(value)).hasMatch();
}

bool plainFormat(const QList<Token>& value)
{
    // Takes `Text.PlainText` and `TextEdit.PlainText`. A condition such as `a ? Text.PlainText :
    // Text.AutoText` does not match and counts as not plain.
    static const QRegularExpression plain(QStringLiteral(R"(^\w+\.PlainText$)"));
    return plain.match(joined(value)).hasMatch();
}

// Works through one file at a time; `components` stays the same throughout, while the inline
// kinds, path and marked lines are replaced for each file.
class Checker {
public:
    Checker(QList<QmlTextFinding>& findings, const QHash<QString, const ObjectDecl*>& components)
        : findings(findings)
        , components(components)
    {
    }

    void checkFile(const QString& path, const ObjectDecl& root, const QSet<int>& marked)
    {
        current = path;
        markedLines = &marked;
        // Inline components are looked up by bare name, so those of the previous file must not
        // leak into this one.
        inlineKinds.clear();
        // Comes before the visit, so that an object may use an inline component declared further
        // down.
        collectInline(root);
        visit(root);
    }

    // Inline components win over built-in types, and those win over components from other files.
    Kind kindOf(const QString& type, int depth = 0)
    {
        if (const auto local = inlineKinds.constFind(type); local != inlineKinds.cend())
            return *local;
        if (const auto builtIn = builtInKinds().constFind(type); builtIn != builtInKinds().cend())
            return *builtIn;
        const auto component = components.constFind(type);
        // The depth limit ends the search when components are built on each other in a circle,
        // such as a file whose root has the file's own name; such a type gets no rule.
        if (component == components.cend() || depth > 32)
            return {};
        return derived(**component, depth);
    }

private:
    QList<QmlTextFinding>& findings;
    const QHash<QString, const ObjectDecl*>& components;
    QHash<QString, Kind> inlineKinds;
    QString current;
    const QSet<int>* markedLines = nullptr;

    // What a component built on `root` shows: its base's rule, unless the root already made it plain.
    Kind derived(const ObjectDecl& root, int depth)
    {
        Kind kind = kindOf(root.type, depth + 1);
        if (!kind.rule)
            return kind;
        const auto remedy = root.bindings.constFind(kind.rule->remedy);
        if (remedy == root.bindings.cend())
            return kind;
        if (kind.rule->remedy == u"textFormat")
            kind.plain = plainFormat(remedy->value);
        else
            kind.rule.reset();
        return kind;
    }

    void collectInline(const ObjectDecl& decl)
    {
        for (const ObjectDecl& child : decl.children) {
            // Kinds are stored in document order, so an inline component can be built on one
            // declared before it.
            if (!child.inlineName.isEmpty())
                inlineKinds.insert(child.inlineName, derived(child, 0));
            collectInline(child);
        }
    }

    // A marker counts on the line of the object's type name or on a line of the binding, not on a
    // separate line above.
    bool marked(const ObjectDecl& decl, const Binding& binding) const
    {
        if (markedLines->contains(decl.line))
            return true;
        for (int line = binding.firstLine; line <= binding.lastLine; ++line) {
            if (markedLines->contains(line))
                return true;
        }
        return false;
    }

    void report(int line, const QString& message) { findings.append({current, line, message}); }

    void visit(const ObjectDecl& decl)
    {
        checkObject(decl);
        for (const ObjectDecl& child : decl.children)
            visit(child);
    }

    void checkObject(const ObjectDecl& decl)
    {
        const auto tip = decl.bindings.constFind(QStringLiteral("ToolTip.text"));
        // Attached tooltips can sit on any type, so this comes before the early return for types
        // without a rule.
        if (tip != decl.bindings.cend() && !ownText(tip->value) && !marked(decl, *tip))
            report(tip->firstLine,
                QStringLiteral("the attached ToolTip guesses markup from what it is given: use PlainToolTip"));

        const Kind kind = kindOf(decl.type);
        if (!kind.rule)
            return;
        const TextRule& rule = *kind.rule;
        const auto shown = decl.bindings.constFind(rule.shown);
        const auto remedy = decl.bindings.constFind(rule.remedy);
        if (rule.remedy == u"textFormat") {
            bool plain = kind.plain;
            if (remedy != decl.bindings.cend()) {
                plain = plainFormat(remedy->value);
                if (!plain) {
                    if (!marked(decl, *remedy))
                        report(remedy->firstLine,
                            QStringLiteral("%1 is set to a format that reads markup: keep Text.PlainText, or mark "
                                           "the program's own rich text with \"// %2\"")
                                .arg(rule.remedy, QmlTextCheck::markerText()));
                    // Returns even when the format is marked: the mark then covers the text as
                    // well, and an unmarked format is reported once instead of again at its text.
                    return;
                }
            }
            if (!plain && shown != decl.bindings.cend() && !ownText(shown->value) && !marked(decl, *shown))
                report(shown->firstLine,
                    QStringLiteral("%1 shows bound text in the format Qt guesses: use PlainText "
                                   "(or textFormat: Text.PlainText)")
                        .arg(decl.type));
            return;
        }
        // A remedy of any content is enough here. If it is a `Text` bound to outside text, that is
        // reported when the child itself is visited.
        if (remedy == decl.bindings.cend() && shown != decl.bindings.cend() && !ownText(shown->value)
            && !marked(decl, *shown))
            report(shown->firstLine,
                QStringLiteral("%1 shows its %2 through the style's own text, which guesses markup: give it a "
                               "%3 of PlainText")
                    .arg(decl.type, rule.shown, rule.remedy));
    }
};

} // namespace

QString QmlTextCheck::markerText()
{
    return QStringLiteral("own rich text");
}

QList<QmlTextFinding> QmlTextCheck::check(const QList<QmlSource>& sources)
{
    QList<QmlTextFinding> findings;
    struct Parsed {
        QString path;
        ObjectDecl root;
        QSet<int> marked;
    };
    std::vector<Parsed> parsed;
    parsed.reserve(sources.size());
    for (const QmlSource& source : sources) {
        Lexed lexed = lex(source.text);
        std::optional<ObjectDecl> root;
        if (lexed.ok)
            root = Parser(lexed.tokens).file();
        if (!root) {
            findings.append({source.path, 0, QStringLiteral("not read as QML: the check cannot vouch for it")});
            continue;
        }
        parsed.push_back({source.path, std::move(*root), std::move(lexed.markedLines)});
    }

    // Filled after the loop above is done, because the map points into `parsed`, and growing or
    // moving that vector would leave the pointers dangling. Files with the same base name in
    // different folders share one entry, and the last wins.
    QHash<QString, const ObjectDecl*> components;
    for (const Parsed& file : parsed)
        components.insert(QFileInfo(file.path).completeBaseName(), &file.root);

    Checker checker(findings, components);
    for (const Parsed& file : parsed)
        checker.checkFile(file.path, file.root, file.marked);

    std::stable_sort(findings.begin(), findings.end(), [](const QmlTextFinding& a, const QmlTextFinding& b) {
        return std::tie(a.path, a.line) < std::tie(b.path, b.line);
    });
    return findings;
}
