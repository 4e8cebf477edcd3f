// Test utility: pictures of the chart windows with lines, offscreen.
//   QT_QPA_PLATFORM=offscreen ./chart_screenshot lines FILE.png [START END]
//   QT_QPA_PLATFORM=offscreen ./chart_screenshot ma FILE.png [TYPE PERIOD SHIFT]
//   QT_QPA_PLATFORM=offscreen ./chart_screenshot navigated FILE.png   (lines zoomed in twice,
//                                    moved left, with the read-out under the pointer)
//   QT_QPA_PLATFORM=offscreen ./chart_screenshot period|settings FILE.png     (the dialogs)
// Both windows work on fifty example prices with four decimals.
#include "analysis/window/TFrmMovingAverage.h"
#include "analysis/window/TFrmSetLinesPeriod.h"
#include "analysis/window/TFrmSetMAOptions.h"
#include "analysis/window/TFrmSupportLines.h"
#include "support/ScriptedDialogService.h"
#include "ui/Application.h"
#include "ui/PictureButton.h"

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <cstdio>

int main(int argc, char* argv[])
{
    ui::ScriptedDialogService dialogs;
    ui::Application application(argc, argv, dialogs);
    if (argc < 3) {
        std::fprintf(stderr, "usage: chart_screenshot lines|ma FILE.png [numbers]\n");
        return 2;
    }
    ui::InitArtworkResources();
    const QString kind = argv[1];
    // Reads argument `at` as an integer when it is given and otherwise falls back to `otherwise`;
    // for example, `lines out.png 5` gives start 5 and the default end 49. Text that is not a
    // number reads as 0.
    const auto number = [&](int at, int otherwise) { return argc > at ? QString(argv[at]).toInt() : otherwise; };

    analysis::TCalculationView calc;
    calc.Decimals = 4;
    calc.LongTermNoData = false;
    for (int i = 0; i < 50; ++i) {
        // An upward drift of 0.0009 per position plus a sine wobble of amplitude 0.0042, rounded
        // to four decimals by scaling by 1e4; position 0 is exactly 1.3050.
        calc.LongLoadedSeries.push_back(std::round((1.3050 + 0.0009 * i + 0.0042 * std::sin(i * 0.45)) * 1e4) / 1e4);
    }
    // Wraps `calc` in an optional, so both windows see an open calculation holding these prices.
    const auto source = [&calc] { return std::optional<analysis::TCalculationView>(calc); };

    if (kind == "period" || kind == "settings") {
        TFrmSupportLines lines(dialogs, nullptr, source);
        TFrmMovingAverage ma(dialogs, nullptr, source);
        // The cast gives both branches of the conditional a common type. Each dialog is grabbed on
        // its own, with no chart window shown.
        QDialog* dialog = kind == "period" ? static_cast<QDialog*>(lines.PeriodDialog) : ma.SettingsDialog;
        dialog->show();
        QTest::qWait(50);
        const bool saved = dialog->grab().save(argv[2]);
        return saved ? 0 : 1;
    }
    std::unique_ptr<TFrmChartBase> window;
    if (kind == "lines" || kind == "navigated") {
        auto* lines = new TFrmSupportLines(dialogs, nullptr, source);
        window.reset(lines);
        lines->RefillSeries1(calc.LongLoadedSeries);
        // The script is queued before the click that opens the period dialog. It sets the start
        // and end from arguments 3 and 4 (defaults 0 and 49) and confirms with Button1.
        dialogs.DialogScripts.push_back([&](QDialog&) {
            lines->PeriodDialog->SpinEdit1->setValue(number(3, 0));
            lines->PeriodDialog->SpinEdit2->setValue(number(4, 49));
            lines->PeriodDialog->Button1->click();
        });
    } else {
        auto* ma = new TFrmMovingAverage(dialogs, nullptr, source);
        window.reset(ma);
        // Argument 3 is the type index, 4 the period (default 5) and 5 the shift (default 0); the
        // dialog is confirmed with Button1.
        dialogs.DialogScripts.push_back([&](QDialog&) {
            ma->SettingsDialog->ComboBoxMAType->setCurrentIndex(number(3, 0));
            ma->SettingsDialog->EditMAPeriod->setValue(number(4, 5));
            ma->SettingsDialog->EditMAShift->setValue(number(5, 0));
            ma->SettingsDialog->Button1->click();
        });
    }
    window->show();
    // Each 50 ms wait lets the shown window lay itself out and draw before the next step or before
    // the grab.
    QTest::qWait(50);
    // The queued script answers the dialog that this call opens.
    window->SetPeriod1Click();
    QTest::qWait(50);
    if (kind == "navigated") {
        window->Button1Click();
        window->Button1Click();
        window->ToolButton8Click();
        QTest::qWait(50);
        QTest::mouseMove(window->Chart1->viewport(), QPoint(300, 250));
        QTest::qWait(50);
    }
    const bool saved = window->grab().save(argv[2]);
    // Destroys the window explicitly once the picture is saved, before main returns.
    window.reset();
    return saved ? 0 : 1;
}
