// Test utility: pictures of what a calculation window tells about its prices.
//   QT_QPA_PLATFORM=offscreen ./calc_screenshot banner OUT.png [PRICEFILE]
//       the "From File" banner offering a file's decimals and time frame (a made-up hourly file of
//       three-decimal prices without PRICEFILE);
//   QT_QPA_PLATFORM=offscreen ./calc_screenshot outlier OUT.png
//       a price typed 10,000 times too large, marked in its box, and Calculate's question about it;
//   QT_QPA_PLATFORM=offscreen ./calc_screenshot sources OUT.png [PRICEFILE]
//       the support-and-resistance window naming the prices it shows, after a load in one window
//       and a Calculate in a second one that has been closed since.
#include "analysis/window/TFrmSupportLines.h"
#include "app/TAppContext.h"
#include "app/TForm1.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "runtime/AppPaths.h"
#include "runtime/Random.h"
#include "ui/Application.h"
#include "ui/PictureButton.h"
#include "ui/QtDialogService.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

const char* const kRow[] = {"1.3301", "1.3312", "1.3318", "1.3329", "1.3333",
                            "1.3341", "1.3347", "1.3352", "1.3355", "1.3358"};

QString HourlyFile(const QString& folder)
{
    QFile file(folder + "/CADJPY60.csv");
    if (file.open(QIODevice::WriteOnly)) {
        for (int bar = 0; bar < 120; ++bar) {
            file.write(QString("2022.09.%1,%2:00,105.5,105.6,105.4,%3,64\r\n")
                           .arg(5 + bar / 24, 2, 10, QChar('0'))
                           .arg(bar % 24, 2, 10, QChar('0'))
                           .arg(105.581 + 0.04 * std::sin(bar / 5.0) + 0.011 * bar, 0, 'f', 3)
                           .toUtf8());
        }
    }
    return file.fileName();
}

// Answers the next message box with `button` once it shows, first drawing it over `form` into
// `picture` when one is asked for.
void AnswerNextMessage(QWidget* form, QMessageBox::StandardButton button, QPixmap* picture = nullptr)
{
    QTimer::singleShot(200, form, [form, button, picture] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            AnswerNextMessage(form, button, picture);
            return;
        }
        if (picture != nullptr) {
            *picture = form->grab();
            QPainter painter(picture);
            const QPixmap shown = box->grab();
            painter.drawPixmap((picture->width() - shown.width()) / 2, (picture->height() - shown.height()) / 2, shown);
        }
        box->button(button)->click();
    });
}

}  // namespace

int main(int argc, char* argv[])
{
    ui::QtDialogService dialogs;
    ui::Application application(argc, argv, dialogs);
    if (argc < 3) {
        std::fprintf(stderr, "usage: calc_screenshot banner|outlier|sources OUT.png [PRICEFILE]\n");
        return 2;
    }
    const QString mode = argv[1];
    QTemporaryDir folder;  // settings of a fresh installation
    ui::InitArtworkResources();
    TAppContext context(dialogs, rt::AppPathsIn(folder.path().toStdString()));
    context.SeedSource = rt::Random::FixedSeed(2026);
    TForm1* form = context.CreateWindows();
    form->resize(1280, 800);
    form->show();
    QApplication::processEvents();
    TfrmNeuralNetExtend* calc = context.frmNeuralNetExtend;
    form->MdiArea->currentSubWindow()->move(0, 0);
    const QString file = argc > 3 ? QString(argv[3]) : HourlyFile(folder.path());
    bool saved = false;
    if (mode == "banner") {
        calc->LoadFile(file);
        QApplication::processEvents();
        saved = form->grab().save(argv[2]);
    } else if (mode == "outlier") {
        for (int k = 1; k <= 20; ++k) {
            calc->Edit(k)->setText(kRow[(k - 1) % 10]);
        }
        calc->Edit(10)->setText("13358");
        QPixmap picture;
        AnswerNextMessage(form, QMessageBox::No, &picture);
        calc->CalculateButtonClick();
        saved = picture.save(argv[2]);
    } else if (mode == "sources") {
        calc->LoadFile(file);
        TfrmNeuralNetExtend* second = form->new1Click();
        for (int k = 1; k <= 20; ++k) {
            second->Edit(k)->setText(QString::number(1.30 + 0.002 * ((k - 1) % 10) + 0.001 * (k % 3), 'f', 4));
        }
        second->CalculateButtonClick();
        AnswerNextMessage(form, QMessageBox::No);  // not saved
        form->MdiArea->currentSubWindow()->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        context.FrmSupportLines->show();
        QApplication::processEvents();
        saved = context.FrmSupportLines->grab().save(argv[2]);
        context.FrmSupportLines->hide();
    }
    context.DestroyWindows();
    return saved ? 0 : 1;
}
