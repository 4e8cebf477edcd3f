#include "app/AppWindows.h"
#include "app/TForm1.h"
#include "runtime/AppPaths.h"
#include "ui/PictureButton.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("Corvatek");
    rt::SetUserDataDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString());
    ui::InitArtworkResources();
    TForm1* mainWindow = CreateApplicationWindows();
    mainWindow->showMaximized();
    const int result = QApplication::exec();
    DestroyApplicationWindows();
    return result;
}
