/*
 * Tests the ESC/POS receipt encoder and the raw printer senders. receiptJob turns a picture into a
 * byte stream, and decode parses such a stream back into a list of commands plus the monochrome
 * picture they print, so the tests compare commands and dots rather than raw bytes; decode also
 * refuses streams with unknown or truncated commands and names the byte. sendToDevice is tried on
 * a plain file, a FIFO with no reader and a missing path. sendToQueue and queueNames are tried
 * against a print service started by the test in its own folder, and that test is skipped when the
 * service tools are missing or do not start.
 */
#include "escpos/escpos.h"
#include "escpos/rawprinter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using kvt::escpos::Command;
using Kind = kvt::escpos::Command::Kind;

namespace {

// Text, a rule, a grey and a transparent corner, on a width that is not a whole byte.
QImage samplePicture(int width, int height)
{
    // ARGB32 keeps an alpha channel, so the transparent corner survives for the conversion to see.
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
    for (int y = 30; y < height; y += 40)
        painter.drawText(4, y, QStringLiteral("Élodie 12,50 € — ŝ ø"));
    painter.fillRect(0, height / 2, width, 3, Qt::black);
    painter.fillRect(10, 10, 40, 40, QColor(60, 60, 60));
    // Source mode replaces the corner's pixels with transparency; the default mode would blend
    // transparency over white and leave white.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(width - 30, 0, 30, 30, Qt::transparent);
    return picture;
}

bool black(const QImage& mono, int x, int y)
{
    // Palette index 1 is taken as a printed dot; the threshold test shows a fully black pixel
    // lands on it.
    return mono.pixelIndex(x, y) == 1;
}

QList<Kind> kinds(const QList<Command>& commands)
{
    QList<Kind> list;
    for (const Command& command : commands)
        list.append(command.kind);
    return list;
}

} // namespace

class TestEscpos final : public QObject
{
    Q_OBJECT

private slots:
    void aReceiptReadsBackCommandByCommand();
    void thePictureTurnsBlackAndWhiteByAThreshold();
    void aStreamOfOtherBytesIsRefused_data();
    void aStreamOfOtherBytesIsRefused();
    void aDeviceFileTakesTheBytes();
    void aDeviceNobodyReadsTimesOut();
    void aDeviceThatIsNotThereIsSaid();
    void aCupsQueueTakesARawJob();
};

void TestEscpos::aReceiptReadsBackCommandByCommand()
{
    // 203 dots across: the last byte of each line is partly past the picture. 600 lines: three
    // bands, the last one short.
    const QImage picture = samplePicture(203, 600);
    // True asks for the drawer pulse after the cut.
    const QByteArray job = kvt::escpos::receiptJob(picture, true);
    const kvt::Result<kvt::escpos::Decoded> decoded = kvt::escpos::decode(job);
    QVERIFY2(decoded.ok(), qPrintable(decoded.reason()));
    QCOMPARE(kinds(decoded->commands),
             (QList<Kind>{Kind::Initialise,
                          Kind::Raster,
                          Kind::Raster,
                          Kind::Raster,
                          Kind::Feed,
                          Kind::Cut,
                          Kind::DrawerPulse}));
    // b holds the band's height in lines, at most 255, so 600 lines split as 255, 255 and 90.
    QCOMPARE(decoded->commands[1].b, 255);
    // The last band is the remainder: 600 - 510 = 90.
    QCOMPARE(decoded->commands[3].b, 600 - 2 * 255);
    QCOMPARE(decoded->commands[4].a, kvt::escpos::kFeedBeforeCut);
    QCOMPARE(decoded->commands[5].a, 66); // partial cut after a feed
    QCOMPARE(decoded->commands[6].a, 0);
    QCOMPARE(decoded->commands[6].b, kvt::escpos::kDrawerOnUnits);
    QCOMPARE(decoded->commands[6].c, kvt::escpos::kDrawerOffUnits);

    // Dot for dot the picture in black and white, and white past its width.
    const QImage expected = kvt::escpos::blackAndWhite(picture);
    // Rows are sent in whole bytes: 203 dots round up to 26 bytes, so the decoded picture is 26 ×
    // 8 = 208 dots wide.
    QCOMPARE(decoded->picture.size(), QSize(208, 600));
    int blackDots = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 208; ++x) {
            const bool printed = black(decoded->picture, x, y);
            // The five padding dots, x from 203 to 207, must all be white.
            QCOMPARE(printed, x < 203 && black(expected, x, y));
            blackDots += printed;
        }
    // Keeps a blank picture from passing the dot-for-dot check trivially.
    QVERIFY(blackDots > 1000);

    // Without the drawer the job ends with the cut.
    const kvt::Result<kvt::escpos::Decoded> shut = kvt::escpos::decode(
        kvt::escpos::receiptJob(picture, false));
    QVERIFY(shut.ok());
    // With false, no drawer pulse follows, so the cut is the last command.
    QCOMPARE(shut->commands.last().kind, Kind::Cut);
}

void TestEscpos::thePictureTurnsBlackAndWhiteByAThreshold()
{
    // The cutoff lies between grey 127, which prints, and grey 128, which does not; a transparent
    // pixel is paper even though its colour is black.
    QImage picture(4, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgb(0, 0, 0));
    picture.setPixel(1, 0, qRgb(127, 127, 127));
    picture.setPixel(2, 0, qRgb(128, 128, 128));
    picture.setPixel(3, 0, qRgba(0, 0, 0, 0)); // transparent: paper
    const QImage mono = kvt::escpos::blackAndWhite(picture);
    QCOMPARE(mono.format(), QImage::Format_Mono);
    QVERIFY(black(mono, 0, 0));
    QVERIFY(black(mono, 1, 0));
    QVERIFY(!black(mono, 2, 0));
    QVERIFY(!black(mono, 3, 0));
}

void TestEscpos::aStreamOfOtherBytesIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("said");
    const QByteArray init("\x1b@", 2);
    // Positions count from the start of the stream, so the text after the two-byte initialise is
    // reported at byte 2.
    QTest::newRow("text") << init + "Hello"
                          << "Byte 2 (0x48) begins no command";
    QTest::newRow("a feed cut short") << init
                                             + QByteArray("\x1b"
                                                          "d",
                                                          2)
                                      << "byte 2 is cut short";
    // The picture's data ends before the size its header gives, and the reason points at byte 0,
    // where the command begins.
    QTest::newRow("a picture cut short")
        << QByteArray("\x1dv0\x00\x02\x00\x03\x00\xff\xff", 10) << "byte 0 is cut short";
    QTest::newRow("a picture of double density")
        << QByteArray("\x1dv0\x03\x01\x00\x01\x00\xff", 9) << "not of normal density";
}

void TestEscpos::aStreamOfOtherBytesIsRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, said);
    const kvt::Result<kvt::escpos::Decoded> decoded = kvt::escpos::decode(bytes);
    QVERIFY(!decoded.ok());
    // Only a key part of each reason is pinned, so the rest of the wording may change freely.
    QVERIFY2(decoded.reason().contains(said), qPrintable(decoded.reason()));
}

void TestEscpos::aDeviceFileTakesTheBytes()
{
    QTemporaryDir folder;
    const QString device = folder.filePath(QStringLiteral("lp0"));
    // Creates the empty file, so the device path exists before the send.
    QFile(device).open(QIODevice::WriteOnly);
    const QByteArray job = kvt::escpos::receiptJob(samplePicture(384, 300), false);
    const kvt::Done sent = kvt::rawprinter::sendToDevice(device, job);
    QVERIFY2(sent.ok(), qPrintable(sent.reason()));
    QFile written(device);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The file holds exactly the job, with nothing added or lost.
    QCOMPARE(written.readAll(), job);
}

void TestEscpos::aDeviceNobodyReadsTimesOut()
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("printer"));
    // A FIFO with no reader makes a write wait forever, so the send can only end through its own
    // 300 ms limit, shown as 0.3 seconds in the reason.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QElapsedTimer clock;
    clock.start();
    const kvt::Done sent = kvt::rawprinter::sendToDevice(fifo,
                                                         QByteArray(100, 'x'),
                                                         std::chrono::milliseconds(300));
    QVERIFY(!sent.ok());
    QCOMPARE(sent.reason(),
             QStringLiteral("The receipt printer %1 cannot be reached: it took nothing within "
                            "0.3 seconds.")
                 .arg(fifo));
    // Given up at the limit, not hung (a generous bound: the machine may be busy).
    QVERIFY(clock.elapsed() < 5000);
}

void TestEscpos::aDeviceThatIsNotThereIsSaid()
{
    const kvt::Done sent = kvt::rawprinter::sendToDevice(QStringLiteral("/nonexistent/lp0"),
                                                         QByteArray("x"));
    // A missing path gives the system's error text at the end of the reason.
    QCOMPARE(sent.reason(),
             QStringLiteral("The receipt printer /nonexistent/lp0 cannot be reached: No such "
                            "file or directory."));
}

// A print service of the test's own: its own folders and socket, and a raw queue whose backend
// (a script of the test's) appends each job to a file.
void TestEscpos::aCupsQueueTakesARawJob()
{
    // cupsd often lives outside PATH, so the usual sbin folders are searched as well.
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"),
                                                         {QStringLiteral("/usr/sbin"),
                                                          QStringLiteral("/usr/local/sbin")});
    const QString lpadmin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"),
                                                           {QStringLiteral("/usr/sbin"),
                                                            QStringLiteral("/usr/bin")});
    if (cupsd.isEmpty() || lpadmin.isEmpty())
        QSKIP("cupsd or lpadmin is not installed (packages cups-daemon and cups-client).");
    // The socket's path must fit a socket address: a short folder of its own under /tmp.
    QTemporaryDir root(QStringLiteral("/tmp/kvtcups-XXXXXX"));
    QVERIFY(root.isValid());
    // The service runs its helpers as another user, which must reach the folder.
    QFile::setPermissions(root.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                              | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    const QDir dir(root.path());
    // These are the folders that cups-files.conf points the service at.
    for (const char* sub : {"spool", "cache", "state", "log", "bin/backend"})
        QVERIFY(dir.mkpath(QLatin1String(sub)));
    const QString socket = dir.filePath(QStringLiteral("cups.sock"));
    const QString output = dir.filePath(QStringLiteral("printed.bin"));
    const auto write = [&](const QString& name, const QString& text) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    };
    // The service listens only on the socket in the test folder, with browsing and the web
    // interface off and every request allowed.
    write(QStringLiteral("cupsd.conf"),
          QStringLiteral("Listen %1\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                         "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
                         "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                         "  </Limit>\n</Policy>\n")
              .arg(socket));
    // Every folder and log is placed under root, so the service touches no system folder;
    // ServerBin at root/bin lets it find the kvttest backend.
    write(QStringLiteral("cups-files.conf"),
          QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                         "StateDir %1/state\nTempDir %1/spool\nErrorLog %1/log/error_log\n"
                         "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                         "ServerBin %1/bin\nPrintcap %1/printcap\n")
              .arg(root.path()));
    // Called without arguments, the backend lists itself as a direct device; for a job it appends
    // the file in argument 6, or else standard input, to the path after "kvttest:" in DEVICE_URI.
    write(QStringLiteral("bin/backend/kvttest"),
          QStringLiteral(
              "#!/bin/sh\nif [ $# -eq 0 ]; then echo 'direct kvttest \"Unknown\" "
              "\"KVT test\"'; exit 0; fi\ncat \"${6:--}\" >> \"${DEVICE_URI#kvttest:}\"\n"));
    // Its helpers (cups-exec, which starts a backend) are the installed ones.
    for (const char* helpers : {"daemon", "filter"})
        QFile::link(QStringLiteral("/usr/lib/cups/") + QLatin1String(helpers),
                    dir.filePath(QStringLiteral("bin/") + QLatin1String(helpers)));
    // A backend is run only when none but its owner may change it.
    QFile::setPermissions(dir.filePath(QStringLiteral("bin/backend/kvttest")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // -f keeps cupsd in the foreground, so QProcess owns it and can stop it; -c and -s name the
    // two files written above.
    QProcess service;
    service.start(cupsd,
                  {QStringLiteral("-f"),
                   QStringLiteral("-c"),
                   dir.filePath(QStringLiteral("cupsd.conf")),
                   QStringLiteral("-s"),
                   dir.filePath(QStringLiteral("cups-files.conf"))});
    // Stops the service on every way out of the test, including a skip or a failed check.
    const auto stop = qScopeGuard([&service] {
        service.terminate();
        service.waitForFinished(5000);
    });
    if (!service.waitForStarted(5000))
        QSKIP("cupsd cannot be started here.");
    // Waits up to 100 × 50 ms = 5 seconds for the socket to appear.
    for (int tries = 0; tries < 100 && !QFile::exists(socket); ++tries)
        QTest::qWait(50);
    if (!QFile::exists(socket))
        QSKIP("cupsd started but opened no socket (see its error_log): no print service here.");
    QProcess admin;
    // Creates and enables (-E) a queue named receipts on the test socket, with the backend's URI
    // pointing at printed.bin and the raw model, so no filter touches the job.
    admin.start(lpadmin,
                {QStringLiteral("-h"),
                 socket,
                 QStringLiteral("-p"),
                 QStringLiteral("receipts"),
                 QStringLiteral("-E"),
                 QStringLiteral("-v"),
                 QStringLiteral("kvttest:") + output,
                 QStringLiteral("-m"),
                 QStringLiteral("raw")});
    QVERIFY(admin.waitForFinished(10000));
    QVERIFY2(admin.exitCode() == 0, admin.readAllStandardError().constData());

    // CUPS_SERVER sends the library's requests to the test service instead of the system one; the
    // guard below takes it away again.
    qputenv("CUPS_SERVER", socket.toUtf8());
    const auto unset = qScopeGuard([] { qunsetenv("CUPS_SERVER"); });
    QVERIFY(kvt::rawprinter::queueNames().contains(QStringLiteral("receipts")));
    const QByteArray job = kvt::escpos::receiptJob(samplePicture(384, 400), true);
    const kvt::Done sent = kvt::rawprinter::sendToQueue(QStringLiteral("receipts"), job);
    QVERIFY2(sent.ok(), qPrintable(sent.reason()));
    // Byte for byte: a raw job passes no filter.
    for (int tries = 0; tries < 200 && QFileInfo(output).size() < job.size(); ++tries)
        QTest::qWait(50);
    // If the sizes differ, the tail of the service's error log goes into the failure message.
    QFile log(dir.filePath(QStringLiteral("log/error_log")));
    log.open(QIODevice::ReadOnly);
    QVERIFY2(QFileInfo(output).size() == job.size(), log.readAll().right(3000).constData());
    QFile printed(output);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    QCOMPARE(printed.readAll(), job);

    // A queue name the service does not know gets its own reason rather than a general failure.
    const kvt::Done missing = kvt::rawprinter::sendToQueue(QStringLiteral("kitchen"), job);
    QCOMPARE(missing.reason(),
             QStringLiteral("The receipt printer kitchen cannot be reached: the print service "
                            "has no queue of that name."));
}

// The full test main is used because samplePicture draws text with fonts through QPainter.
QTEST_MAIN(TestEscpos)
#include "tst_escpos.moc"
