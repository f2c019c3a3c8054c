#include "desktop/fonts.h"
#include "dialogs/qtmessageboxes.h"
#include "form1.h"
#include "process/programend.h"
#include "programstarter.h"
#include "welcomesound.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Portico"));
    // The window ends the program itself once setup is started, or after telling why it could
    // not be; closing the window must not end the program before that.
    QApplication::setQuitOnLastWindowClosed(false);
    kvt::desktop::installFontSubstitutions();

    kvt::dialogs::QtMessageBoxes messages;
    kvt::process::ImmediateProgramEnd programEnd;
    portico::DetachedProgramStarter starter(QApplication::applicationDirPath());
    portico::QtSoundPlayer sound;

    portico::Form1 form({messages, programEnd, starter, sound});
    form.show();
    return app.exec();
}
