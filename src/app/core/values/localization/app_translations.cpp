#include "app/core/values/localization/app_translations.h"

#include "app/core/values/localization/langs/ar.h"
#include "app/core/values/localization/langs/en.h"

namespace vantelo {

AppTranslations &AppTranslations::instance()
{
    static AppTranslations translations;
    return translations;
}

QList<QPair<QString, TranslationTable>> AppTranslations::keys()
{
    return {{QStringLiteral("en"), langs::en()}, {QStringLiteral("ar"), langs::ar()}};
}

AppTranslations::AppTranslations()
{
    for (const auto &[language, entries] : keys()) {
        QHash<QString, QString> &table = m_tables[language];
        table.reserve(qsizetype(entries.size()));
        for (const TranslationEntry &entry : entries)
            table.insert(QString::fromUtf8(entry.key), QString::fromUtf8(entry.text));
    }
}

const QHash<QString, QString> *AppTranslations::table(const QString &name) const
{
    auto it = m_tables.constFind(name);
    return it == m_tables.constEnd() ? nullptr : &it.value();
}

QString AppTranslations::lookup(const QLocale &locale, const QString &key, bool *found) const
{
    const QString language = locale.name().section(QLatin1Char('_'), 0, 0);
    // QLocale::name() is "language_TERRITORY"; both the full and short names are tried.
    for (const QString &name : {locale.name(), language}) {
        if (const auto *entries = table(name)) {
            auto it = entries->constFind(key);
            if (it != entries->constEnd()) {
                *found = true;
                return it.value();
            }
        }
    }
    *found = false;
    return {};
}

QString AppTranslations::text(const QString &key) const
{
    bool found = false;
    QString value = lookup(m_locale, key, &found);
    if (found)
        return value;
    value = lookup(fallbackLocale(), key, &found);
    return found ? value : key;
}

void AppTranslations::setLocale(const QLocale &locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    Q_EMIT localeChanged();
}

} // namespace vantelo
