#include "app/core/utils/exceptions.h"
#include "app/core/utils/file_utils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vantelo;

class TestFileUtils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replacesWholeFilesAndLeavesNothingBehind()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pubspec.yaml"));
        FileUtils::writeText(path, QStringLiteral("name: first ✅\n"));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        FileUtils::writeText(path, QStringLiteral("name: second\n"));

        QCOMPARE(FileUtils::readText(path), QStringLiteral("name: second\n"));
        QVERIFY(QFileInfo(path).permissions().testFlag(QFileDevice::ExeOwner)); // kept on replace
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"pubspec.yaml"});

        const QString fresh = dir.filePath(QStringLiteral("new.txt"));
        FileUtils::writeText(fresh, QString());
        QVERIFY(QFileInfo(fresh).permissions().testFlag(QFileDevice::ReadOther));
    }

    void writesUnderFoldersWithNonAsciiNames()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("José 名前"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/main_é.dart");
        FileUtils::writeText(path, QStringLiteral("void main() {}\n"));
        QCOMPARE(FileUtils::readText(path), QStringLiteral("void main() {}\n"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("main_é.dart")});
    }

    void copyReplacesTheTarget()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("logo.png"));
        const QString target = dir.filePath(QStringLiteral("app_logo.png"));
        FileUtils::writeText(source, QStringLiteral("new"));
        FileUtils::writeText(target, QStringLiteral("old"));
        FileUtils::copyFile(source, target);
        QCOMPARE(FileUtils::readText(target), QStringLiteral("new"));
    }

    void failuresRaise_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("write where a folder stands") << "write-folder";
        QTest::newRow("write into a missing folder") << "write-missing";
        QTest::newRow("folder where a file stands") << "mkpath-file";
        QTest::newRow("copy a missing file") << "copy-missing";
        QTest::newRow("read a missing file") << "read-missing";
    }
    void failuresRaise()
    {
        QFETCH(QString, operation);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("file"));
        FileUtils::writeText(file, QStringLiteral("x"));
        const QString missing = dir.filePath(QStringLiteral("missing/a.txt"));
        try {
            if (operation == QLatin1String("write-folder"))
                FileUtils::writeText(dir.path(), QStringLiteral("x"));
            else if (operation == QLatin1String("write-missing"))
                FileUtils::writeText(missing, QStringLiteral("x"));
            else if (operation == QLatin1String("mkpath-file"))
                FileUtils::makePath(file + QStringLiteral("/sub"));
            else if (operation == QLatin1String("copy-missing"))
                FileUtils::copyFile(missing, file);
            else
                FileUtils::readText(missing);
            QFAIL("no failure raised");
        } catch (const Exception &error) {
            QVERIFY(error.text().startsWith(QLatin1String("Exception: Could not")));
        }
        QCOMPARE(FileUtils::readText(file), QStringLiteral("x"));
    }
};

QTEST_GUILESS_MAIN(TestFileUtils)
#include "tst_file_utils.moc"
