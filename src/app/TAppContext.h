#pragma once

#include "runtime/AppPaths.h"
#include "runtime/Random.h"

#include <QTime>
#include <functional>

class TForm1;
class TfrmNeuralNetExtend;
class TFrmSupportLines;
class TFrmSetLinesPeriod;
class TFrmMoneyManager;
class TFrmMovingAverage;
class TFrmSetMAOptions;
class TFrmOptions;
class TFrmAbout;
namespace ui {
class DialogService;
}  // namespace ui

// What the program's windows share, made by the start-up code: the dialog service (the Qt one in
// the program, a scripted one in tests), the program's folders (tests give a temporary one) and
// the windows created at start-up. The windows go with the context.
class TAppContext {
public:
    TAppContext(ui::DialogService& dialogs, rt::TAppPaths paths) : Dialogs(dialogs), Paths(std::move(paths)) {}
    ~TAppContext();
    TAppContext(const TAppContext&) = delete;
    TAppContext& operator=(const TAppContext&) = delete;

    // Creates the windows of start-up in their order; the main window is returned, not yet shown.
    TForm1* CreateWindows();
    // Destroys the main window and every window it owns; CreateWindows may start the program again.
    void DestroyWindows();

    ui::DialogService& Dialogs;
    // Where the settings file, the training files and the signal logs are kept, and the help file.
    const rt::TAppPaths Paths;
    // Handed to every calculation window the main window makes: where its networks' reseeds come
    // from (empty, the program's choice, is the clock).
    rt::Random::TSeedSource SeedSource;
    // The time of day the support-and-resistance window gives its prices' load or Calculate.
    std::function<QTime()> Clock = [] { return QTime::currentTime(); };
    TForm1* Form1 = nullptr;
    TfrmNeuralNetExtend* frmNeuralNetExtend = nullptr;  // nullptr once that window is closed
    TFrmSupportLines* FrmSupportLines = nullptr;
    TFrmSetLinesPeriod* FrmSetLinesPeriod = nullptr;
    TFrmMoneyManager* FrmMoneyManager = nullptr;
    TFrmMovingAverage* FrmMovingAverage = nullptr;
    TFrmSetMAOptions* FrmSetMAOptions = nullptr;
    TFrmOptions* FrmOptions = nullptr;  // only while the options dialog is open
    TFrmAbout* FrmAbout = nullptr;      // only while the about dialog is open

private:
    // The support-and-resistance window learns from `calc` whose prices it shows.
    void NameSupportLinesPrices(TfrmNeuralNetExtend* calc);
};
