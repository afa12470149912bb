/*
 * Checks the file helpers on real files in temporary folders: what a write or copy leaves behind,
 * and how failures are reported. Each test makes its own folder, so none depends on another or on
 * their order. Two tests are driven by tables whose keys choose the operation or the kind of file.
 * Most helpers raise an Exception on failure, while tryReadRegularFile returns an empty optional
 * and fills in a reason, so the last test checks both styles on the same path.
 */
#include "app/core/utils/exceptions.h"
#include "app/core/utils/file_utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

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
        // The execute bit is one a newly written file would not have, so finding it after the
        // second write shows that the old file's permissions were carried over.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        FileUtils::writeText(path, QStringLiteral("name: second\n"));

        QCOMPARE(FileUtils::readText(path), QStringLiteral("name: second\n"));
        QVERIFY(QFileInfo(path).permissions().testFlag(QFileDevice::ExeOwner)); // kept on replace
        // Hidden files are listed too, so a temporary file left beside the target would be seen,
        // whatever its name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"pubspec.yaml"});

        const QString fresh = dir.filePath(QStringLiteral("new.txt"));
        // Writing an empty text must still create the file. Temporary files are commonly made
        // readable by their owner alone, so a new file must not keep such permissions. The check
        // assumes a umask that lets others read, such as 022.
        FileUtils::writeText(fresh, QString());
        QVERIFY(QFileInfo(fresh).permissions().testFlag(QFileDevice::ReadOther));
    }

    void writesUnderFoldersWithNonAsciiNames()
    {
        QTemporaryDir dir;
        // Both the folder and the file name have characters outside ASCII, so a path encoded
        // wrongly on the way would miss the folder or show up under another name in the listing.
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
        // QFile::copy refuses a target that exists, so replacing one is something copyFile has to
        // take care of itself.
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
        // The file holding "x" plays two parts: it stands in the way of makePath, and it is the
        // target of the failing copy. The other path lies in a folder that does not exist, which
        // writeText must report rather than create.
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
            // The shared beginning tells the helpers' own errors from others; what follows it
            // differs by operation and is not checked here.
            QVERIFY(error.text().startsWith(QLatin1String("Exception: Could not")));
        }
        // A failed operation must leave the existing file as it was. This matters most for the
        // copy, which must not empty its target before it finds that the source is missing.
        QCOMPARE(FileUtils::readText(file), QStringLiteral("x"));
    }

    // What is not a regular file within the limit is refused at once: a FIFO
    // would block the open until a writer came, /dev/zero never ends.
    void readsRegularFilesOnlyAndWithinTheLimit_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // empty: read
        QTest::newRow("regular file") << "regular" << "";
        QTest::newRow("exactly the limit") << "limit" << "";
        QTest::newRow("one byte more") << "larger" << "larger than 1 kB";
        QTest::newRow("fifo") << "fifo" << "not a regular file";
        QTest::newRow("link to /dev/zero") << "zero" << "not a regular file";
        QTest::newRow("folder") << "folder" << "not a regular file";
        QTest::newRow("missing") << "missing" << "No such file or directory";
    }

    void readsRegularFilesOnlyAndWithinTheLimit()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("input"));
        // The limit is inclusive: 1024 bytes are read and 1025 are refused. The text is made of
        // the letter x, which takes one byte in UTF-8, so the number of characters is the size of
        // the file.
        const qint64 limit = 1024;
        // The "missing" kind matches no branch, so nothing is created at the path.
        if (kind == QLatin1String("regular"))
            FileUtils::writeText(path, QStringLiteral("{}"));
        else if (kind == QLatin1String("limit"))
            FileUtils::writeText(path, QString(limit, QLatin1Char('x')));
        else if (kind == QLatin1String("larger"))
            FileUtils::writeText(path, QString(limit + 1, QLatin1Char('x')));
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));

        QString why;
        // For the link, what counts is the target: a device behind a symbolic link is refused like
        // the device itself.
        const std::optional<QByteArray> bytes = FileUtils::tryReadRegularFile(path, limit, why);
        if (reason.isEmpty()) {
            QVERIFY2(bytes, qPrintable(why));
            QCOMPARE(bytes->size(), QFileInfo(path).size());
            return;
        }
        QVERIFY(!bytes);
        QVERIFY2(why.contains(reason), qPrintable(why));
        // The same path goes through readText, which must raise for the kinds refused above,
        // except the file of 1025 bytes, and name the path in its message. A FIFO without a writer
        // must not hang here either.
        try {
            FileUtils::readText(path);
            if (kind != QLatin1String("larger")) // within readText's own, larger limit
                QFAIL("readText read it");
        } catch (const Exception &error) {
            QVERIFY2(error.message().contains(QDir::toNativeSeparators(path)), qPrintable(error.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestFileUtils)
#include "tst_file_utils.moc"
