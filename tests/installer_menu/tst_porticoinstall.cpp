#include "form1.h"
#include "messagerecorder.h"
#include "programstarter.h"
#include "recordingprogramend.h"
#include "welcomesound.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

class SilentSound final : public portico::SoundPlayer
{
public:
    void play(const QString&) override {}
};

// A detached process is not our child: it is gone when /proc no longer lists it running.
bool running(qint64 processId)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray fields = stat.readAll();
    const qsizetype end = fields.lastIndexOf(')');
    return end < 0 || fields.mid(end + 2, 1) != "Z";
}

} // namespace

// The menu as the shop starts it, in the distribution folder: Install runs that folder's setup
// on its own, which installs KVT for the user.
class TestPorticoInstall final : public QObject
{
    Q_OBJECT

private slots:
    void installFromTheDistributionFolder();
};

void TestPorticoInstall::installFromTheDistributionFolder()
{
    // "The current user" lives in a temporary folder, and setup opens no window.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("KVT_REGISTRY", (home.path() + QStringLiteral("/registry.ini")).toLocal8Bit());
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");

    MessageRecorder messages;
    RecordingProgramEnd programEnd;
    portico::DetachedProgramStarter starter(QStringLiteral(KVT_DISTRIBUTION_DIR));
    SilentSound sound;
    portico::Form1 form({messages, programEnd, starter, sound});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QCOMPARE(programEnd.exitCode(), 0);
    const qint64 setup = starter.startedProcessId();
    QVERIFY(setup > 0);
    QTRY_VERIFY_WITH_TIMEOUT(!running(setup), 60000);

    const QString prefix = home.path() + QStringLiteral("/.local");
    QVERIFY(QFile::exists(home.path() + QStringLiteral("/.local/share/applications/kvt.desktop")));
    QProcess kvt;
    kvt.start(prefix + QStringLiteral("/bin/KVT"), {QStringLiteral("--version")});
    QVERIFY(kvt.waitForFinished());
    const QString answer = QString::fromLocal8Bit(kvt.readAllStandardOutput());
    QVERIFY2(answer.startsWith(QStringLiteral("KVT 2.0.0\n")), qPrintable(answer));
    QVERIFY2(answer.contains(QStringLiteral("installation folder: ") + prefix
                             + QStringLiteral("/share/kvt\n")),
             qPrintable(answer));
}

QTEST_MAIN(TestPorticoInstall)
#include "tst_porticoinstall.moc"
