/*
 * Starts the program. When an argument asks only for help or the version, a core application that
 * needs no display handles it. Otherwise it makes the Qt dialog service and the application,
 * parses the command line, registers the artwork and builds the context from the user's writable
 * data folder and the install folder. It then creates the windows, shows the frame maximised and
 * queues the opening of any files named on the command line.
 */
#include "app/TAppContext.h"
#include "app/TForm1.h"
#include "runtime/AppPaths.h"
#include "ui/Application.h"
#include "ui/PictureButton.h"
#include "ui/QtDialogService.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QStandardPaths>
#include <QTimer>
#include <cstring>

namespace {

void DescribeCommandLine(QCommandLineParser& options)
{
    QCoreApplication::setApplicationName("Corvatek");
    QCoreApplication::setApplicationVersion(CORVATEK_VERSION);
    options.setApplicationDescription("Vantrell: trading signals from short price series.");
    options.addHelpOption();
    options.addVersionOption();
    options.addPositionalArgument("files", "Price files (CSV, TXT, XML) or calculation files (SAV) to open.",
                                  "[files...]");
}

// --help and --version print and end without needing a display.
bool OnlyPrints(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "--help", "--help-all", "-?", "-v", "--version"}) {
            // Only exact matches count, so an option written any other way takes the full start-up
            // path.
            if (std::strcmp(argv[i], option) == 0) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCommandLineParser options;
    if (OnlyPrints(argc, argv)) {
        QCoreApplication core(argc, argv);
        DescribeCommandLine(options);
        // For help or the version, the parser prints and ends the process, so the return below is
        // not normally reached.
        options.process(core);  // prints and exits
        return 0;
    }
    // Locals are destroyed in reverse order: the dialog service outlives both the application and
    // the context, which hold references to it.
    ui::QtDialogService dialogs;
    ui::Application application(argc, argv, dialogs);
    DescribeCommandLine(options);
    options.process(application);
    ui::InitArtworkResources();
    // Declared after the application, so the context and its windows are destroyed while the
    // application still exists.
    TAppContext context(
        dialogs, rt::ProgramPaths(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString(),
                                  CORVATEK_INSTALL_BINDIR));
    TForm1* mainWindow = context.CreateWindows();
    mainWindow->showMaximized();
    if (const QStringList files = options.positionalArguments(); !files.isEmpty()) {
        // Queued until the event loop runs, so the files open in the frame once it has been shown.
        // If no calculation window is active, OpenFiles makes one for the first file.
        QTimer::singleShot(0, mainWindow, [mainWindow, files] { mainWindow->OpenFiles(files); });
    }
    return QApplication::exec();
}
