/*
 * Creates and wires the program's windows: the main frame, its first calculation window, the two
 * chart windows and the money manager, all with Form1 as parent. The chart windows and the money
 * manager get callbacks that look up the active calculation window on each call. Every calculation
 * window is hooked once, so that its long-term prices can be named in the support-and-resistance
 * window.
 */
#include "app/TAppContext.h"

#include "analysis/window/TFrmMovingAverage.h"
#include "analysis/window/TFrmSupportLines.h"
#include "app/TForm1.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "money/window/TFrmMoneyManager.h"
#include "settings/TimeFrameOptions.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

// Destruction goes through DestroyWindows, which deletes the frame and, with it, its child
// windows.
TAppContext::~TAppContext() { DestroyWindows(); }

TForm1* TAppContext::CreateWindows()
{
    Form1 = new TForm1(*this);
    // new1Click makes the first calculation window, so Form1 must exist before it.
    frmNeuralNetExtend = Form1->new1Click();
    // Closing a calculation window destroys it; the reference must not outlive it.
    QObject::connect(frmNeuralNetExtend, &QObject::destroyed, Form1, [this] { frmNeuralNetExtend = nullptr; });
    // Side windows are owned by the frame and live until the program ends. The chart windows read
    // the active calculation window's long-term prices and decimals.
    const analysis::TCalculationSource chartSource = [this]() -> std::optional<analysis::TCalculationView> {
        // The lookup happens at each call, so the chart windows read whichever calculation window
        // is active at that moment, and nothing once Form1 is gone.
        const TfrmNeuralNetExtend* calc = Form1 != nullptr ? Form1->ActiveCalculation() : nullptr;
        if (calc == nullptr) {
            return std::nullopt;
        }
        const calc::TCalculation& model = calc->Model;
        return analysis::TCalculationView{model.Decimals, model.LongTermNoData, model.LongLoadedSeries.values()};
    };
    FrmSupportLines = new TFrmSupportLines(Dialogs, Form1, chartSource);
    // The period and settings dialogs belong to their chart windows; the globals only alias them.
    FrmSetLinesPeriod = FrmSupportLines->PeriodDialog;
    // Every calculation window becomes the active one when it is made.
    NameSupportLinesPrices(frmNeuralNetExtend);
    // The first window was made before this connection existed, so it is hooked above; later ones
    // are hooked through their activation.
    QObject::connect(Form1->MdiArea, &QMdiArea::subWindowActivated, Form1, [this](QMdiSubWindow* sub) {
        if (auto* calc = sub != nullptr ? qobject_cast<TfrmNeuralNetExtend*>(sub->widget()) : nullptr) {
            NameSupportLinesPrices(calc);
        }
    });
    FrmMoneyManager = new TFrmMoneyManager(Dialogs, settings::SettingsFilePath(Paths), Form1);
    // The order prices come from the active calculation window's signal.
    FrmMoneyManager->SignalSource = [this](money::TSignalTerm term) -> std::optional<money::TSignalSnapshot> {
        const TfrmNeuralNetExtend* calc = Form1 != nullptr ? Form1->ActiveCalculation() : nullptr;
        if (calc == nullptr) {
            return std::nullopt;
        }
        const calc::TCalculation& model = calc->Model;
        const calc::TTerm of = term == money::TSignalTerm::Short ? calc::TTerm::Short : calc::TTerm::Long;
        // Shown is indexed by the term's enum value, Short or Long.
        const calc::TShownResult& shown = model.Shown[static_cast<std::size_t>(of)];
        return money::TSignalSnapshot{model.NotCalculated(),
                                      of == calc::TTerm::Short ? model.ShortSignal : model.LongSignal,
                                      model.Box(of, calc::kShortTermPrices - 1), shown.TakeProfit, shown.StopLoss};
    };
    FrmMovingAverage = new TFrmMovingAverage(Dialogs, Form1, chartSource);
    FrmSetMAOptions = FrmMovingAverage->SettingsDialog;
    return Form1;
}

void TAppContext::NameSupportLinesPrices(TfrmNeuralNetExtend* calc)
{
    // The dynamic property marks a window that is already connected, since activation repeats and
    // must not add a second connection.
    if (calc == nullptr || calc->property("namesSupportLinesPrices").toBool()) {
        return;
    }
    calc->setProperty("namesSupportLinesPrices", true);
    QObject::connect(calc, &TfrmNeuralNetExtend::longSeriesShown, FrmSupportLines,
                     [this, window = QPointer<TfrmNeuralNetExtend>(calc)](bool calculated) {
                         // Any of the three windows may have been destroyed or cleared before this
                         // runs; in that case nothing is named.
                         if (window == nullptr || FrmSupportLines == nullptr || Form1 == nullptr) {
                             return;
                         }
                         const calc::TCalculation& model = window->Model;
                         // A file's prices by the file's name; typed ones by the window's, numbered
                         // as the Window menu lists it.
                         std::string name = model.FromFile ? model.FileName : std::string();
                         if (name.empty()) {
                             const QList<QMdiSubWindow*> subs = Form1->MdiArea->subWindowList();
                             const auto at = std::find_if(subs.begin(), subs.end(), [&](const QMdiSubWindow* sub) {
                                 return sub->widget() == window;
                             });
                             // A typed series in the third listed sub-window, titled Calc, is
                             // named "Calc (window 3)"; a window not in the list gets its title
                             // alone.
                             name = window->windowTitle().toStdString() +
                                    (at == subs.end() ? "" : " (window " + std::to_string(at - subs.begin() + 1) + ")");
                         }
                         const analysis::TPriceOrigin origin{name, calculated, Clock().toString("HH:mm").toStdString()};
                         // SetSeriesOrigin keeps this only while these prices are still the ones
                         // on the chart.
                         FrmSupportLines->SetSeriesOrigin(origin, window, model.LongLoadedSeries.values());
                     });
}

void TAppContext::DestroyWindows()
{
    // Deleting Form1 takes its child windows with it, so every other reference is cleared without
    // a delete of its own.
    delete Form1;
    Form1 = nullptr;
    frmNeuralNetExtend = nullptr;
    FrmSupportLines = nullptr;
    FrmSetLinesPeriod = nullptr;
    FrmMoneyManager = nullptr;
    FrmMovingAverage = nullptr;
    FrmSetMAOptions = nullptr;
}
