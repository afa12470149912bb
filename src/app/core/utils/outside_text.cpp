#include "app/core/utils/outside_text.h"

#include "app/core/values/localization/app_translations.h"

#include <algorithm>

namespace vantelo::OutsideText {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isSuffixCharacter(QChar c)
{
    return isDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+');
}

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

bool isReleaseVersion(QStringView text)
{
    if (text.isEmpty() || text.size() > kMaximumVersionLength)
        return false;
    qsizetype i = text.front() == QLatin1Char('v') ? 1 : 0;
    // Numbers joined by single dots: never empty, never ending on a dot.
    bool wantDigit = true;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i]))
            wantDigit = false;
        else if (text[i] == QLatin1Char('.') && !wantDigit)
            wantDigit = true;
        else
            break;
    }
    if (wantDigit)
        return false;
    if (i == text.size())
        return true;
    if (text[i] != QLatin1Char('-') && text[i] != QLatin1Char('+'))
        return false;
    if (++i == text.size())
        return false;
    for (; i < text.size(); ++i) {
        if (!isSuffixCharacter(text[i]))
            return false;
        if (text[i] == QLatin1Char('.') && text[i - 1] == QLatin1Char('.'))
            return false;
    }
    return true;
}

QString forTerminal(QStringView text, Keep keep)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (isIsolateMark(code))
            continue;
        const bool layout = code == u'\t' || code == u'\n';
        if (!isControl(code) || (layout && keep == Keep::tabsAndLineBreaks)) {
            shown.append(c);
            continue;
        }
        shown.append(QStringLiteral("\\x%1").arg(int(code), 2, 16, QLatin1Char('0')));
    }
    return shown;
}

bool isIsolateMark(char16_t c)
{
    return c >= 0x2066 && c <= 0x2069;
}

QString leftToRight(const QString &value)
{
    const bool holdsRightToLeft = std::any_of(value.cbegin(), value.cend(), [](QChar c) {
        const QChar::Direction direction = c.direction();
        return direction == QChar::DirR || direction == QChar::DirAL;
    });
    if (value.isEmpty() || (!holdsRightToLeft && !AppTranslations::instance().isRightToLeft()))
        return value;
    return QChar(0x2066) + value + QChar(0x2069);
}

QString quoted(QStringView text, qsizetype length)
{
    if (text.size() <= length)
        return forTerminal(text);
    return forTerminal(text.first(length)) + QStringLiteral("…");
}

} // namespace vantelo::OutsideText
