/*
 * Tests the splash window against a registry file in a temporary folder, where initTestCase
 * registers the control library so the later tests can pass that file to Splash. Each test builds
 * its own Splash with a MessageRecorder, stops the splash's real timers and then calls
 * Timer1_Timer or Timer2_Timer by hand, so every tick is counted exactly. The checks cover the
 * bar's designed properties, the status texts and the hand-over at the end of the bar, and the
 * name revealed letter by letter. A control that is unregistered or cannot be loaded must be
 * reported once, and the splash must still hand over.
 */
#include "messagerecorder.h"
#include "registry/comhost.h"
#include "registry/registry.h"
#include "shell/splash.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using kvt::dialogs::Icon;
using kvt::shell::Splash;

namespace {

const QString kLibrary = QStringLiteral(KVT_CONTROL_LIBRARY);

// True only when an override cursor is set and its shape is the wait cursor, so no override at all
// counts as not shown.
bool hourglassShown()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

// The test drives the ticks itself.
void stopTimers(Splash& splash)
{
    // Every child QTimer is stopped after start(), so a real timeout cannot add a tick and shift
    // the counts the tests expect.
    for (QTimer* timer : splash.findChildren<QTimer*>())
        timer->stop();
}

} // namespace

class TestSplash final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void barIsMadeByClassIdentifierAsDesigned();
    void ticksGiveTheStatusTextsThenHandOver();
    void productNameIsWholeAfterSevenTicks();
    void missingControlIsReportedAndTheSplashStillHandsOver_data();
    void missingControlIsReportedAndTheSplashStillHandsOver();

private:
    // Holds the registry files for the whole run; the data-driven test writes one extra file per
    // row next to the shared one.
    QTemporaryDir m_folder;
    // Path of the registry file where the library was registered; the first three tests build
    // their Splash from it.
    QString m_registered;
};

void TestSplash::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_registered = m_folder.filePath(QStringLiteral("registry.ini"));
    // The library registers itself in the registry the environment names.
    qputenv("KVT_REGISTRY", QFile::encodeName(m_registered));
    const kvt::registry::Outcome registration = kvt::registry::registerServer(kLibrary);
    // The registration error is the failure message, so a failed setup says why.
    QVERIFY2(registration.ok(), qPrintable(registration.error));
}

void TestSplash::barIsMadeByClassIdentifierAsDesigned()
{
    MessageRecorder messages;
    Splash splash({messages, QString(), m_registered});
    // An empty problem text means the bar control was created.
    QCOMPARE(splash.barProblem(), QString());
    auto* bar = splash.findChild<QWidget*>(QStringLiteral("Bar"));
    QVERIFY(bar);
    QCOMPARE(bar->metaObject()->className(), "KorvelXPProgresbar::KorvelXPBars");
    QCOMPARE(bar->geometry(), QRect(13, 112, 423, 25));
    QCOMPARE(bar->property("Color").toUInt(), 8454016u);
    QCOMPARE(bar->property("ShowText").toBool(), true);
    QCOMPARE(bar->property("Min").toInt(), 0);
    QCOMPARE(bar->property("Max").toInt(), 100);
    QCOMPARE(bar->property("Value").toInt(), 0);
    QVariantMap saved;
    // The method is called by name through the meta-object system, and invokeMethod returns false
    // when no such method exists, so this also proves it is there; only the saved keys are
    // compared with the design, not their values.
    QVERIFY(QMetaObject::invokeMethod(bar, "WriteProperties", Q_RETURN_ARG(QVariantMap, saved)));
    QCOMPARE(saved.keys(), Splash::barDesign().keys());
    QCOMPARE(splash.size(), QSize(448, 174));
}

void TestSplash::ticksGiveTheStatusTextsThenHandOver()
{
    MessageRecorder messages;
    Splash splash({messages, QString(), m_registered});
    splash.start();
    stopTimers(splash);
    QSignalSpy handOver(&splash, &Splash::handOver);
    auto* status = splash.findChild<QLabel*>(QStringLiteral("lblbar"));
    auto* bar = splash.findChild<QWidget*>(QStringLiteral("Bar"));
    QCOMPARE(status->text(), QStringLiteral("Loading . . ."));
    QVERIFY(!hourglassShown());

    QStringList changes;
    QString last = status->text();
    // Each tick adds 2 to Value, so tick 50 reaches the Max of 100; a status change is recorded
    // with its tick, giving one change at tick 10 and one at tick 30.
    for (int tick = 1; tick <= 50; ++tick) {
        splash.Timer1_Timer();
        QCOMPARE(bar->property("Value").toInt(), 2 * tick);
        if (status->text() != last) {
            last = status->text();
            changes << QStringLiteral("%1: %2").arg(tick).arg(last);
        }
        // Through ticks 1 to 49 the hourglass shows and the splash stays up; only tick 50 hands
        // over, hides the window and removes the override cursor.
        if (tick < 50) {
            QVERIFY2(hourglassShown(), qPrintable(QString::number(tick)));
            QCOMPARE(handOver.count(), 0);
            QVERIFY(splash.isVisible());
        }
    }
    QCOMPARE(changes, QStringList({"10: Connecting To Database . . .", "30: Please wait . . ."}));
    QCOMPARE(handOver.count(), 1);
    QVERIFY(!splash.isVisible());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // With the control present, no message is shown.
    QCOMPARE(messages.shown().size(), 0);
}

void TestSplash::productNameIsWholeAfterSevenTicks()
{
    MessageRecorder messages;
    Splash splash({messages, QString(), m_registered});
    auto* name = splash.findChild<QLabel*>(QStringLiteral("Label1"));
    auto* credit = splash.findChild<QLabel*>(QStringLiteral("Label3(0)"));
    QStringList names;
    // One letter per tick: the seven letters are whole at tick 7, and ticks 8 and 9 leave them
    // unchanged.
    for (int tick = 0; tick < 9; ++tick) {
        splash.Timer2_Timer();
        names << name->text();
    }
    QCOMPARE(names,
             QStringList(
                 {"V", "Ve", "Vel", "Velm", "Velmo", "Velmor", "Velmora", "Velmora", "Velmora"}));
    QCOMPARE(credit->text().size(), 9);
    for (int tick = 0; tick < 40; ++tick)
        splash.Timer2_Timer();
    QCOMPARE(name->text(), QStringLiteral("Velmora"));
    // After 40 more ticks the name has not grown or restarted, and the credit label still has
    // text.
    QVERIFY(!credit->text().isEmpty());
}

void TestSplash::missingControlIsReportedAndTheSplashStillHandsOver_data()
{
    QTest::addColumn<QString>("inprocServer");
    QTest::addColumn<QString>("reason");

    // An empty server writes no class key, so the control is unregistered; the second row points
    // at a library path that does not exist.
    QTest::newRow("not registered") << QString() << "is not registered";
    QTest::newRow("library gone") << QStringLiteral("/nowhere/libKorvelXPProgresbar.so")
                                  << "/nowhere/libKorvelXPProgresbar.so cannot be loaded";
}

void TestSplash::missingControlIsReportedAndTheSplashStillHandsOver()
{
    QFETCH(QString, inprocServer);
    QFETCH(QString, reason);
    // Each row gets its own registry file, named by its data tag, so neither row sees the library
    // registered in the shared file.
    const QString registryFile = m_folder.filePath(QTest::currentDataTag() + QStringLiteral(".ini"));
    if (!inprocServer.isEmpty())
        QVERIFY(kvt::registry::Registry(registryFile)
                    .setValue(kvt::registry::classKey(
                                  QUuid::fromString(u"{23682938-738B-4BAA-A047-55FD3BEF6A2C}"))
                                  + QStringLiteral("\\InprocServer32"),
                              {},
                              inprocServer));

    MessageRecorder messages;
    // The expectation is set before the Splash is built; the text must open with the control
    // message and end with the escaped reason, and DotMatchesEverything lets .* cross line breaks.
    messages.expectMatching(
        QRegularExpression(QStringLiteral("^The progress bar control .* could not be created.*")
                               + QRegularExpression::escape(reason),
                           QRegularExpression::DotMatchesEverythingOption),
        Icon::Exclamation);
    Splash splash({messages, QString(), registryFile});
    splash.start();
    stopTimers(splash);
    // An empty unanswered text means the expected message was shown.
    QCOMPARE(messages.unanswered(), QString());
    QVERIFY(!splash.findChild<QWidget*>(QStringLiteral("Bar")));

    QSignalSpy handOver(&splash, &Splash::handOver);
    auto* status = splash.findChild<QLabel*>(QStringLiteral("lblbar"));
    // Without a bar, the ticks still change the status at tick 10 and hand over at tick 50.
    for (int tick = 1; tick <= 50; ++tick) {
        splash.Timer1_Timer();
        if (tick == 10)
            QCOMPARE(status->text(), QStringLiteral("Connecting To Database . . ."));
    }
    QCOMPARE(handOver.count(), 1);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
