// Test utility: starts the program's windows offscreen and saves a picture of the main window.
//   QT_QPA_PLATFORM=offscreen ./screenshot main.png [1280x800] [PRICES [calculate|teaching]]
// PRICES: "prices" for an example row, or ten comma-separated prices; both rows get them.
// "teaching" takes the picture while Calculate teaches, the long term from fifty prices.
//   QT_QPA_PLATFORM=offscreen ./screenshot record.png 1000x900 trackrecord [BARS [STEP]]
// loads BARS hourly prices (1500) of a made-up instrument, runs a track record every STEP bars (5)
// and saves a picture of its window with a trade picked.
#include "app/TAppContext.h"
#include "app/TForm1.h"
#include "calc/window/TFrmTrackRecord.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "runtime/AppPaths.h"
#include "runtime/Random.h"
#include "ui/Application.h"
#include "ui/PictureButton.h"
#include "ui/QtDialogService.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <cstdint>
#include <cstdio>

static const char* const kSignals[] = {"BUY", "SELL", "NOTRADE"};

// A track record of `bars` made-up hourly closes (trends and swings of some hundred pips), every
// `step` bars, its window saved to `file` with the middle trade of the short term picked.
static bool TrackRecordPicture(TAppContext& context, TForm1* form, const QString& folder, const char* file, QSize size,
                               int bars, int step)
{
    QFile prices(folder + "/EURUSD60.csv");
    if (!prices.open(QIODevice::WriteOnly)) {
        return false;
    }
    double close = 1.3;
    std::uint32_t state = 2026;
    for (int k = 0; k < bars; ++k) {
        state = state * 1664525u + 1013904223u;
        close += 0.0004 * std::sin(k / 90.0) + (static_cast<double>(state >> 8) / 16777216.0 - 0.5) * 0.0035;
        prices.write(QString("2026.01.01,10:00,1,1,1,%1,10\n").arg(close, 0, 'f', 4).toUtf8());
    }
    prices.close();
    TfrmNeuralNetExtend* calc = context.frmNeuralNetExtend;
    calc->LoadFile(prices.fileName());
    TFrmTrackRecord* window = form->OpenTrackRecord(*calc);
    if (window == nullptr) {
        return false;
    }
    window->resize(size);
    window->StepBox->setValue(step);
    window->SeedBox->setValue(1);
    QEventLoop wait;
    QObject::connect(window, &TFrmTrackRecord::testEnded, &wait, &QEventLoop::quit);
    QTimer::singleShot(15 * 60 * 1000, &wait, &QEventLoop::quit);
    window->RunButton->click();
    if (window->Running()) {
        wait.exec();
    }
    window->KindBox->setCurrentIndex(0);
    window->TradeBox->setValue(window->TradeBox->maximum() / 2);
    QApplication::processEvents();
    std::printf("%zu steps, %zu short-term trades; %s\n", window->DoneSteps().size(), window->Trades().size(),
                qPrintable(window->TradeText->text()));
    return window->grab().save(file);
}

int main(int argc, char* argv[])
{
    ui::QtDialogService dialogs;
    ui::Application application(argc, argv, dialogs);
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshot FILE.png [WIDTHxHEIGHT] [prices]\n");
        return 2;
    }
    QTemporaryDir folder;  // settings of a fresh installation
    ui::InitArtworkResources();
    TAppContext context(dialogs, rt::AppPathsIn(folder.path().toStdString()));
    TForm1* form = context.CreateWindows();
    const QStringList size = QString(argc > 2 ? argv[2] : "1280x800").split('x');
    form->resize(size.value(0).toInt(), size.value(1).toInt());
    form->show();
    QApplication::processEvents();
    if (argc > 3 && QString(argv[3]) == "trackrecord") {
        const bool saved = TrackRecordPicture(
            context, form, folder.path(), argv[1], QSize(size.value(0).toInt(), size.value(1).toInt()),
            argc > 4 ? QString(argv[4]).toInt() : 1500, argc > 5 ? QString(argv[5]).toInt() : 5);
        context.DestroyWindows();
        return saved ? 0 : 1;
    }
    if (argc > 3) {
        QStringList prices = QString(argv[3]).split(',');
        if (prices.size() != 10) {
            prices = QString("1.3301,1.3312,1.3318,1.3329,1.3333,1.3341,1.3347,1.3352,1.3355,1.3358").split(',');
        }
        for (int k = 1; k <= 20; ++k) {
            context.frmNeuralNetExtend->Edit(k)->setText(prices[(k - 1) % 10]);
        }
    }
    if (argc > 4 && QString(argv[4]) == "teaching") {
        // A file of fifty prices, so that the long term teaches a while.
        QFile file(folder.filePath("prices.csv"));
        if (file.open(QIODevice::WriteOnly)) {
            for (int k = 0; k < 50; ++k) {
                file.write(QString("2026.12.01,10:00,1,1,1,%1,10\n")
                               .arg(1.3 + 0.0007 * k + 0.002 * std::sin(k / 3.0), 0, 'f', 4)
                               .toUtf8());
            }
            file.close();
        }
        context.frmNeuralNetExtend->LoadFile(file.fileName());
        bool saved = false;
        QObject::connect(context.frmNeuralNetExtend->ProgressBar1, &QProgressBar::valueChanged, form, [&](int value) {
            if (!saved && value > 0 && value < context.frmNeuralNetExtend->ProgressBar1->maximum()) {
                form->MdiArea->currentSubWindow()->move(0, 0);
                saved = form->grab().save(argv[1]);
            }
        });
        context.frmNeuralNetExtend->CalculateButtonClick();
        context.DestroyWindows();
        return saved ? 0 : 1;
    }
    if (argc > 4 && QString(argv[4]) == "calculate") {
        context.frmNeuralNetExtend->SetSeedSource(rt::Random::FixedSeed(2026));
        context.frmNeuralNetExtend->CalculateButtonClick();
        std::printf("short %s (%s), long %s (%s)\n", kSignals[context.frmNeuralNetExtend->Model.ShortSignal],
                    qPrintable(context.frmNeuralNetExtend->Label1->text()),
                    kSignals[context.frmNeuralNetExtend->Model.LongSignal],
                    qPrintable(context.frmNeuralNetExtend->Label2->text()));
    }
    for (QMdiSubWindow* sub : {form->MdiArea->currentSubWindow()}) {
        if (sub != nullptr) {
            sub->move(0, 0);
        }
    }
    // "focus": the keyboard's focus ring on Calculate; "menu": the File menu open, its letters underlined.
    const QString extra = argc > 5 ? QString(argv[5]) : QString();
    if (extra == "focus") {
        QApplication::setActiveWindow(form);
        context.frmNeuralNetExtend->Image12->setFocus(Qt::TabFocusReason);
    }
    QApplication::processEvents();
    if (extra == "menu") {
        QMenu* file = form->menuBar()->actions().constFirst()->menu();
        file->popup(form->mapToGlobal(QPoint(0, form->menuBar()->height())));
        QApplication::processEvents();
        QPixmap shot = form->grab();
        QPainter painter(&shot);
        painter.drawPixmap(0, form->menuBar()->height(), file->grab());
        painter.end();
        const bool saved = shot.save(argv[1]);
        context.DestroyWindows();
        return saved ? 0 : 1;
    }
    const bool saved = form->grab().save(argv[1]);
    context.DestroyWindows();
    return saved ? 0 : 1;
}
