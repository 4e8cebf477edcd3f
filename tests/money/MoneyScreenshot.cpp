// Test utility: the money manager's three pages offscreen, saved as FOLDER/money_page1.png .. 3,
// and page 2 again after Back as money_page4.png (its bars then in the settings' decimals).
//   QT_QPA_PLATFORM=offscreen ./money_screenshot FOLDER [standard]
#include "money/window/TFrmMoneyManager.h"
#include "runtime/AppPaths.h"
#include "ui/Application.h"
#include "ui/PictureButton.h"
#include "ui/QtDialogService.h"

#include <QApplication>
#include <QComboBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char* argv[])
{
    ui::QtDialogService dialogs;
    ui::Application application(argc, argv, dialogs);
    if (argc < 2) {
        std::fprintf(stderr, "usage: money_screenshot FOLDER\n");
        return 2;
    }
    QTemporaryDir folder;  // settings of a fresh installation: 4 decimals
    ui::InitArtworkResources();
    TFrmMoneyManager window(dialogs, (folder.path() + "/SYS").toStdString());
    window.show();
    if (argc > 2 && QString(argv[2]) == "standard") {
        window.ComboBox2->setCurrentIndex(1);
    }
    bool saved = true;
    const auto grab = [&](int page) {
        QApplication::processEvents();
        saved = window.grab().save(QString("%1/money_page%2.png").arg(argv[1]).arg(page)) && saved;
    };
    grab(1);
    window.NextImageClick();
    grab(2);
    window.CalculateImageClick();
    grab(3);
    const bool calculated = window.PageControl1->currentIndex() == 2;
    window.BackImageClick();
    grab(4);
    return saved && calculated ? 0 : 1;
}
