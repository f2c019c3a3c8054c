/*
 * Tests how DetachedProgramStarter finds and starts "setup". Its own folder is tried before the
 * folders on PATH, a copy that is not executable is passed over, and start returns an empty string
 * on success or a message saying why it could not start. init gives each test a fresh own folder,
 * sets PATH to a single fresh folder, and exports the marker file's path as PORTICO_TEST_MARKER;
 * cleanup restores PATH. The script that runs writes its name into the marker, and the test polls
 * for that because the program runs detached.
 */
#include "programstarter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using portico::DetachedProgramStarter;

namespace {

// A stand-in for the setup program that writes `name` into the file named by
// $PORTICO_TEST_MARKER, so the test sees which one ran.
void writeStandIn(const QString& folder, const QString& name, bool executable = true)
{
    QFile file(folder + QStringLiteral("/setup"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The script reads the marker path from the environment when it runs, not when it is written.
    file.write("#!/bin/sh\nprintf '%s' " + name.toUtf8() + " > \"$PORTICO_TEST_MARKER\"\n");
    file.close();
    // The owner execute bit is added only when asked for, so the own copy can be made unrunnable.
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable)
        permissions |= QFileDevice::ExeOwner;
    QVERIFY(file.setPermissions(permissions));
}

QString readMarker(const QString& path)
{
    QFile file(path);
    // Gives an empty string until the script has created the file, so the polling comparison keeps
    // waiting.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Where the setup program that runs lies, and the name its stand-in writes.
enum class Folder { Own, Path };

QString nameOf(Folder folder)
{
    return folder == Folder::Own ? QStringLiteral("own") : QStringLiteral("path");
}

} // namespace

Q_DECLARE_METATYPE(Folder)

class TestSetupStart final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void findsTheOwnFolderBeforePath_data();
    void findsTheOwnFolderBeforePath();
    void saysWhyItCouldNotStart();

private:
    QByteArray m_path;
    std::unique_ptr<QTemporaryDir> m_ownFolder;
    std::unique_ptr<QTemporaryDir> m_pathFolder;
    QString m_marker;
};

void TestSetupStart::init()
{
    // New folders for every row, so no script from an earlier row can be found.
    m_ownFolder = std::make_unique<QTemporaryDir>();
    m_pathFolder = std::make_unique<QTemporaryDir>();
    m_path = qgetenv("PATH");
    qputenv("PATH", m_pathFolder->path().toLocal8Bit());
    // The marker sits in the PATH folder but is not named setup, so the search never picks it.
    m_marker = m_pathFolder->filePath(QStringLiteral("marker"));
    qputenv("PORTICO_TEST_MARKER", m_marker.toLocal8Bit());
}

void TestSetupStart::cleanup()
{
    qputenv("PATH", m_path);
}

void TestSetupStart::findsTheOwnFolderBeforePath_data()
{
    QTest::addColumn<bool>("inOwnFolder");
    QTest::addColumn<bool>("ownIsExecutable");
    QTest::addColumn<bool>("onPath");
    QTest::addColumn<Folder>("expected");

    QTest::newRow("both: the own folder wins") << true << true << true << Folder::Own;
    QTest::newRow("only the own folder") << true << true << false << Folder::Own;
    // With no own copy written, the ownIsExecutable value plays no part in this row.
    QTest::newRow("only on PATH") << false << false << true << Folder::Path;
    // Not a program: the search goes on, as the shell's does.
    QTest::newRow("own copy not executable") << true << false << true << Folder::Path;
}

void TestSetupStart::findsTheOwnFolderBeforePath()
{
    QFETCH(bool, inOwnFolder);
    QFETCH(bool, ownIsExecutable);
    QFETCH(bool, onPath);
    QFETCH(Folder, expected);

    if (inOwnFolder)
        writeStandIn(m_ownFolder->path(), nameOf(Folder::Own), ownIsExecutable);
    if (onPath)
        writeStandIn(m_pathFolder->path(), nameOf(Folder::Path));

    DetachedProgramStarter starter(m_ownFolder->path());
    const QString folder = expected == Folder::Own ? m_ownFolder->path() : m_pathFolder->path();
    // locate returns the full path of the file it chose, which tells which folder won without
    // running anything.
    QCOMPARE(starter.locate(QStringLiteral("setup")), folder + QStringLiteral("/setup"));
    QCOMPARE(starter.start(QStringLiteral("setup")), QString());
    // The program runs on its own; wait until it has written its mark.
    QTRY_COMPARE(readMarker(m_marker), nameOf(expected));
}

void TestSetupStart::saysWhyItCouldNotStart()
{
    DetachedProgramStarter starter(m_ownFolder->path());
    QCOMPARE(starter.start(QStringLiteral("setup")),
             QStringLiteral("There is no program \"setup\" in %1 or on the search path (PATH).")
                 .arg(m_ownFolder->path()));

    // Found, but the system cannot run it.
    QFile broken(m_ownFolder->filePath(QStringLiteral("setup")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // The file is found and executable, but its interpreter line names a path that does not exist,
    // so the system cannot run it.
    broken.write("#!/nonexistent/interpreter\n");
    broken.close();
    QVERIFY(broken.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QString failure = starter.start(QStringLiteral("setup"));
    QVERIFY2(failure.startsWith(broken.fileName() + QStringLiteral(": ")), qPrintable(failure));
    // The text after the path and ": " must not be empty; it must carry a reason.
    QVERIFY2(failure.size() > broken.fileName().size() + 2, qPrintable(failure));
}

QTEST_GUILESS_MAIN(TestSetupStart)
#include "tst_setupstart.moc"
