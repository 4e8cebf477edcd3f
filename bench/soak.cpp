// Soak figures of the window layer, as a program rather than a timed test:
//   soak [calculates] [windows]
// runs that many Calculates in one calculation window (default 1,000) and reports how the resident
// set grew after the first ten; then opens and closes that many calculation windows in the main
// window (default 200), each with its prices typed, and reports the resident set before and after.

#include "app/TAppContext.h"
#include "app/TForm1.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "runtime/AppPaths.h"
#include "runtime/ProcessStatus.h"
#include "support/ScriptedDialogService.h"
#include "ui/Application.h"
#include "ui/PictureButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>

namespace {

// Bytes the program holds on the heap, whatever the allocator keeps of what was freed.
long HeapInUseKb() { return static_cast<long>(mallinfo2().uordblks / 1024); }

long ResidentKb()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return rt::ProcessStatusKb("VmRSS");
}

void Type(TfrmNeuralNetExtend& w, double first)
{
    for (int k = 0; k < 10; ++k) {
        w.Edit(k + 1)->setText(QString::number(first + 0.001 * k + 0.0005 * (k % 3), 'f', 4));
        w.Edit(k + 11)->setText(QString::number(first - 0.01 + 0.0012 * k, 'f', 4));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::ScriptedDialogService dialogs;
    long unexpected = 0;
    dialogs.OnUnexpected = [&unexpected](const ui::ScriptedDialogService::Call&) { ++unexpected; };
    ui::Application application(argc, argv, dialogs);
    ui::InitArtworkResources();
    const long calculates = std::max(10L, argc > 1 ? std::atol(argv[1]) : 1000);
    const long windows = argc > 2 ? std::atol(argv[2]) : 200;
    QTemporaryDir folder;
    const rt::TAppPaths paths = rt::AppPathsIn(folder.path().toStdString());

    {
        TfrmNeuralNetExtend w(dialogs, paths);
        w.show();
        Type(w, 1.3300);
        long afterTen = 0;
        long heapAfterTen = 0;
        for (long i = 1; i <= calculates; ++i) {
            // A changed last price makes every Calculate a new one.
            w.Edit(10)->setText(i % 2 == 0 ? "1.3390" : "1.3391");
            w.CalculateButtonClick();
            if (i == 10) {
                afterTen = ResidentKb();
                heapAfterTen = HeapInUseKb();
            }
        }
        const long end = ResidentKb();
        std::printf("calculates: %ld, resident set after 10: %ld KB, after %ld: %ld KB, growth %+ld KB"
                    " (heap in use %+ld KB)\n",
                    calculates, afterTen, calculates, end, end - afterTen, HeapInUseKb() - heapAfterTen);
    }

    TAppContext context(dialogs, paths);
    TForm1* main = context.CreateWindows();
    main->show();
    // The window of start-up goes first, so that the count starts from a frame without one.
    for (QMdiSubWindow* sub : main->MdiArea->subWindowList()) {
        sub->close();
    }
    const long before = ResidentKb();
    const long heapBefore = HeapInUseKb();
    for (long i = 0; i < windows; ++i) {
        TfrmNeuralNetExtend* w = main->new1Click();
        Type(*w, 1.1 + 0.01 * static_cast<double>(i % 7));
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        // A closed window goes when its deferred deletion is served, as the event loop does.
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const long after = ResidentKb();
    std::printf("windows: %ld opened and closed, resident set before: %ld KB, after: %ld KB, difference %+ld KB"
                " (heap in use %+ld KB)\n",
                windows, before, after, after - before, HeapInUseKb() - heapBefore);
    context.DestroyWindows();
    if (unexpected != 0) {
        std::printf("%ld unexpected dialogs\n", unexpected);
        return 1;
    }
    return 0;
}
