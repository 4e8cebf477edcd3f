// One test main for the window tests: offscreen, a pinned style and locale, the artwork, and a
// dialog service of the application's own error box that fails on any dialog, so no test can ever
// block in a real modal loop.
#include "support/ScriptedDialogService.h"
#include "ui/Application.h"
#include "ui/PictureButton.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale::c());
    ui::ScriptedDialogService noRealDialogs;
    noRealDialogs.OnUnexpected = [](const ui::ScriptedDialogService::Call& call) {
        ADD_FAILURE() << "a real dialog would have opened: " << call.kind.toStdString() << " "
                      << call.caption.toStdString() << " " << call.text.toStdString();
    };
    ui::Application application(argc, argv, noRealDialogs);
    QApplication::setStyle("Fusion");
    ui::InitArtworkResources();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
