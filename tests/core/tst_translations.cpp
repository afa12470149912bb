#include "app/core/values/localization/app_translations.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using namespace vantelo;

class TestTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { AppTranslations::instance().setLocale(QLocale(QLocale::English)); }

    void tablesHaveTheSameKeysInTheSameOrder()
    {
        const auto tables = AppTranslations::keys();
        QCOMPARE(tables.size(), 2);
        QCOMPARE(tables[0].first, QStringLiteral("en"));
        QCOMPARE(tables[1].first, QStringLiteral("ar"));
        const TranslationTable en = tables[0].second;
        const TranslationTable ar = tables[1].second;
        QCOMPARE(ar.size(), en.size());
        QSet<QString> seen;
        for (std::size_t i = 0; i < en.size(); ++i) {
            const QString key = QString::fromUtf8(en[i].key);
            QCOMPARE(QString::fromUtf8(ar[i].key), key);
            QVERIFY2(!seen.contains(key), qPrintable(key));
            seen.insert(key);
            QVERIFY2(qstrlen(en[i].text) > 0, qPrintable(key));
            QVERIFY2(qstrlen(ar[i].text) > 0, qPrintable(key));
        }
    }

    // Every text an Arabic session shows is Arabic, but for names that stay as
    // they are in any language.
    void everyTextIsTranslated()
    {
        static const QSet<QString> sameInBothLanguages = {
            QStringLiteral("getx"),               // product names
            QStringLiteral("bloc"),
            QStringLiteral("provider"),
            QStringLiteral("riverpod"),
            QStringLiteral("ide_vscode"),
            QStringLiteral("ide_android_studio"),
            QStringLiteral("ide_cursor"),
            QStringLiteral("step_label_flutter"),
            QStringLiteral("flavor_names_hint"),  // flavor names typed as identifiers
        };
        const auto tables = AppTranslations::keys();
        const TranslationTable en = tables[0].second;
        const TranslationTable ar = tables[1].second;
        QStringList untranslated;
        QSet<QString> keys;
        for (std::size_t i = 0; i < en.size(); ++i) {
            const QString key = QString::fromUtf8(en[i].key);
            keys.insert(key);
            const bool same = qstrcmp(en[i].text, ar[i].text) == 0;
            if (same != sameInBothLanguages.contains(key))
                untranslated << key;
        }
        // An exception whose key is gone or translated now is listed too.
        for (const QString &key : sameInBothLanguages) {
            if (!keys.contains(key))
                untranslated << key;
        }
        QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QStringLiteral(", "))));
    }

    // An Arabic text takes its direction from its first strong letter: one that
    // opens with a Latin name would be laid out left to right.
    void arabicTextsRunRightToLeft()
    {
        const auto tables = AppTranslations::keys();
        const TranslationTable en = tables[0].second;
        const TranslationTable ar = tables[1].second;
        QStringList leftToRight;
        for (std::size_t i = 0; i < ar.size(); ++i) {
            if (qstrcmp(en[i].text, ar[i].text) != 0 && !QString::fromUtf8(ar[i].text).isRightToLeft())
                leftToRight << QString::fromUtf8(ar[i].key);
        }
        QVERIFY2(leftToRight.isEmpty(), qPrintable(leftToRight.join(QStringLiteral(", "))));
    }

    // A value a text takes in one language has its place in the other.
    void placeholdersMatch()
    {
        static const QRegularExpression placeholder(QStringLiteral("%\\d"));
        const auto placeholders = [](const char *text) {
            QStringList found;
            for (const auto &match : placeholder.globalMatch(QString::fromUtf8(text)))
                found << match.captured();
            found.sort();
            return found;
        };
        const auto tables = AppTranslations::keys();
        const TranslationTable en = tables[0].second;
        const TranslationTable ar = tables[1].second;
        QStringList mismatched;
        for (std::size_t i = 0; i < en.size(); ++i) {
            if (placeholders(en[i].text) != placeholders(ar[i].text))
                mismatched << QString::fromUtf8(en[i].key);
        }
        QVERIFY2(mismatched.isEmpty(), qPrintable(mismatched.join(QStringLiteral(", "))));
    }

    void lookup_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const QLocale en(QLocale::English, QLocale::UnitedStates);
        const QLocale ar(QLocale::Arabic, QLocale::Egypt);
        QTest::newRow("english") << en << "invalid_package_name"
                                 << "Invalid package name. Use format: com.company.appname";
        QTest::newRow("quotes kept") << en << "ai_response_placeholder"
                                     << "Describe your project idea above and click \"Generate with AI\" "
                                        "to get a configuration";
        QTest::newRow("unknown key is itself") << en << "no_such_key" << "no_such_key";
        QTest::newRow("arabic by language") << ar << "app_title" << "منشئ مشاريع فلاتر";
        QTest::newRow("arabic keeps names") << ar << "getx" << "GetX";
        QTest::newRow("unknown language falls back to english")
            << QLocale(QLocale::French) << "error" << "Error";
        QTest::newRow("added paid-feature key") << en << "ai_feature_paid_note" << "AI Feature is Paid";
    }

    void lookup()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        AppTranslations::instance().setLocale(locale);
        QCOMPARE(textOf(key), expected);
    }

    void flavorHintHasThreeLines()
    {
        QCOMPARE(textOf(QStringLiteral("flavor_names_hint")).split(QLatin1Char('\n')),
                 QStringList({"dev", "staging", "prod"}));
    }

    void arabicIsRightToLeftAndAnnounced()
    {
        QSignalSpy changed(&AppTranslations::instance(), &AppTranslations::localeChanged);
        QVERIFY(!AppTranslations::instance().isRightToLeft());
        AppTranslations::instance().setLocale(QLocale(QLocale::Arabic));
        QCOMPARE(changed.size(), 1);
        QVERIFY(AppTranslations::instance().isRightToLeft());
    }
};

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
