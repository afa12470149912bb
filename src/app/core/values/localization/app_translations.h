#pragma once

#include "app/core/values/localization/langs/translation_entry.h"

#include <QHash>
#include <QLocale>
#include <QObject>
#include <QString>

namespace vantelo {

// The user-visible texts by key, in English and Arabic.
//
// Lookup order: the table of "<language>_<country>", then "<language>", for
// the current locale and then for the fallback locale; when no table holds
// the key, the key itself is the text.
class AppTranslations : public QObject
{
    Q_OBJECT

public:
    static AppTranslations &instance();

    // Language code to table: exactly "en" and "ar".
    static QList<QPair<QString, TranslationTable>> keys();

    QString text(const QString &key) const;

    QLocale locale() const { return m_locale; }
    QLocale fallbackLocale() const { return QLocale(QLocale::English); }
    void setLocale(const QLocale &locale);

    // True while the current language is written right to left.
    bool isRightToLeft() const { return m_locale.textDirection() == Qt::RightToLeft; }

Q_SIGNALS:
    void localeChanged();

private:
    AppTranslations();
    const QHash<QString, QString> *table(const QString &name) const;
    QString lookup(const QLocale &locale, const QString &key, bool *found) const;

    QHash<QString, QHash<QString, QString>> m_tables;
    QLocale m_locale{QLocale::English};
};

// The text of a key in the current locale. A text that takes arguments holds %1, %2, …
// where they go, in whatever order the language needs; fill them with QString::arg.
inline QString textOf(const QString &key)
{
    return AppTranslations::instance().text(key);
}

} // namespace vantelo
