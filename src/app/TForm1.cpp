#include "app/TForm1.h"

#include "analysis/window/TFrmMovingAverage.h"
#include "analysis/window/TFrmSupportLines.h"
#include "app/TAppContext.h"
#include "app/TFrmAbout.h"
#include "app/TFrmHelp.h"
#include "calc/window/TFrmTrackRecord.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "money/window/TFrmMoneyManager.h"
#include "settings/TimeFrameOptions.h"
#include "settings/window/TFrmOptions.h"
#include "ui/DialogService.h"
#include "ui/Guard.h"
#include "ui/PictureButton.h"
#include "ui/ScreenFit.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>

namespace {
QIcon Icon(const char* name) { return QIcon(ui::Artwork(QString("icon_") + name)); }
}  // namespace

TForm1::TForm1(TAppContext& context, QWidget* parent)
    : QMainWindow(parent), context_(context), dialogs_(context.Dialogs)
{
    setObjectName("Form1");
    setWindowTitle("Corvatek");
    setWindowIcon(QIcon(ui::Artwork("logo")));
    resize(1022, 736);
    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName("MdiArea");
    MdiArea->setBackground(QColor(0x5a, 0x6b, 0x80));
    // Windows larger than the frame (a small screen, a large scale) stay reachable.
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(MdiArea);
    MdiArea->installEventFilter(this);
    MdiArea->viewport()->installEventFilter(this);
    // Made after the frame's area: children go in the order they came, so the windows it locks are
    // gone before it is.
    TeachingCounter = new TTeachingCounter(this);
    connect(TeachingCounter, &TTeachingCounter::teachingChanged, this, [this](bool teaching) {
        if (!teaching && closeWhenIdle_) {
            closeWhenIdle_ = false;
            QTimer::singleShot(0, this, &QWidget::close);
        }
    });
    BuildMenuAndToolBar();
}

TForm1::~TForm1()
{
    // A track record ends its test while the lock it holds and the windows it tells still exist;
    // the children outlive this part of the frame, so their last signals must not reach it.
    qDeleteAll(findChildren<TFrmTrackRecord*>(Qt::FindDirectChildrenOnly));
    MdiArea->disconnect(this);
    TeachingCounter->disconnect(this);
    for (TfrmNeuralNetExtend* calc : Calculations()) {
        calc->disconnect(this);
    }
}

void TForm1::BuildMenuAndToolBar()
{
    const auto action = [this](QMenu* menu, const char* name, const QString& text, const QKeySequence& shortcut,
                               const char* icon, const std::function<void()>& handler) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        a->setShortcut(shortcut);
        if (icon != nullptr) {
            a->setIcon(Icon(icon));
        }
        ui::ConnectGuarded(a, &QAction::triggered, this, dialogs_, handler);
        menu->addAction(a);
        return a;
    };
    // Every menu and item has its underlined letter (Alt+letter); F10 opens the first menu.
    QMenu* file = menuBar()->addMenu("&File");
    QAction* newAction = action(file, "new1", "&New", QKeySequence::New, "new", [this] { new1Click(); });
    QAction* open = action(file, "Open1", "&Open...", QKeySequence::Open, "open", [this] { Open1Click(); });
    QAction* save = action(file, "Save1", "&Save...", QKeySequence::Save, "save", [this] { Save1Click(); });
    action(file, "Clear1", "C&lear", {}, nullptr, [this] { Clear1Click(); });
    action(file, "Close1", "&Close", QKeySequence("Ctrl+W"), nullptr, [this] { MdiArea->closeActiveSubWindow(); });
    file->addSeparator();
    action(file, "Exit1", "E&xit", QKeySequence("Ctrl+Q"), nullptr, [this] { Exit1Click(); });

    QMenu* managers = menuBar()->addMenu("&Managers");
    QAction* money = action(managers, "MoneyManager1", "&Money Manager", QKeySequence("Ctrl+M"), "money",
                            [this] { MoneyManager1Click(); });
    QMenu* analyse = menuBar()->addMenu("&Analyse");
    QAction* lines = action(analyse, "Lines1", "&Support / Resistance Levels", QKeySequence("Ctrl+L"), "lines",
                            [this] { Lines1Click(); });
    QAction* ma =
        action(analyse, "tbMA", "&Moving Average", QKeySequence("Ctrl+Shift+M"), "ma", [this] { tbMAClick(); });
    TrackRecordAction = action(analyse, "TrackRecord1", "&Track Record...", QKeySequence("Ctrl+T"), "track",
                               [this] { TrackRecord1Click(); });
    // Follows the active calculation window's history.
    connect(MdiArea, &QMdiArea::subWindowActivated, this, [this] { UpdateTrackRecordAction(); });
    UpdateTrackRecordAction();
    QMenu* options = menuBar()->addMenu("&Options");
    QAction* optionsAction =
        action(options, "Options2", "&Options...", QKeySequence("Ctrl+P"), nullptr, [this] { Options2Click(); });
    // The options reach every calculation window's boxes, which stay locked while one teaches.
    connect(TeachingCounter, &TTeachingCounter::teachingChanged, optionsAction,
            [optionsAction](bool teaching) { optionsAction->setEnabled(!teaching); });
    QMenu* window = menuBar()->addMenu("&Window");
    action(window, "Cascade1", "&Cascade", {}, nullptr, [this] { Cascade1Click(); });
    window->setObjectName("Window1");
    connect(window, &QMenu::aboutToShow, this, [this, window] { ListWindows(window); });
    QMenu* help = menuBar()->addMenu("&Help");
    QAction* instructions = action(help, "DetailedInstructions1", "&Detailed Instructions...", QKeySequence("F1"),
                                   "help", [this] { DetailedInstructions1Click(); });
    help->addSeparator();
    action(help, "Copyrights1", "&Copyrights", {}, nullptr, [this] { Copyrights1Click(); });
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] {
        menuBar()->setFocus(Qt::ShortcutFocusReason);
        menuBar()->setActiveAction(menuBar()->actions().constFirst());
    });

    QToolBar* bar = addToolBar("ToolBar1");
    bar->setObjectName("ToolBar1");
    bar->setMovable(false);
    bar->setIconSize(QSize(24, 24));
    // A tool button's hint names its shortcut, as the menu does.
    const auto button = [bar](QAction* a, const char* hint) {
        bar->addAction(a);
        const QString keys = a->shortcut().toString(QKeySequence::NativeText);
        bar->widgetForAction(a)->setToolTip(keys.isEmpty() ? QString(hint) : QString("%1 (%2)").arg(hint, keys));
        bar->widgetForAction(a)->setAccessibleName(QString(hint).replace("&", " and "));
    };
    button(newAction, "New");
    button(open, "Open Existing");
    button(save, "Save");
    bar->addSeparator();
    button(money, "Money Manager");
    button(lines, "Support&Resistance Lines");
    button(ma, "Moving Average");
    bar->addAction(TrackRecordAction);
    bar->addSeparator();
    button(instructions, "Detailed Instruction");
}

TfrmNeuralNetExtend* TForm1::ActiveCalculation() const
{
    QMdiSubWindow* sub = MdiArea->currentSubWindow();
    return sub != nullptr ? qobject_cast<TfrmNeuralNetExtend*>(sub->widget()) : nullptr;
}

QList<TfrmNeuralNetExtend*> TForm1::Calculations() const
{
    QList<TfrmNeuralNetExtend*> result;
    for (QMdiSubWindow* sub : MdiArea->subWindowList()) {
        if (auto* calc = qobject_cast<TfrmNeuralNetExtend*>(sub->widget())) {
            result << calc;
        }
    }
    return result;
}

TfrmNeuralNetExtend* TForm1::new1Click()
{
    auto* calc = new TfrmNeuralNetExtend(dialogs_, context_.Paths, TeachingCounter);
    calc->SetSeedSource(context_.SeedSource);
    calc->setAttribute(Qt::WA_DeleteOnClose);
    calc->OnOptionsCommand = [this] { Options2Click(); };
    calc->OnHelpCommand = [this] { DetailedInstructions1Click(); };
    calc->OnDecimalsChanged = [this] {
        if (context_.FrmMoneyManager != nullptr) {
            context_.FrmMoneyManager->FormShow();
        }
    };
    calc->OnTrackRecordCommand = [this, calc] { OpenTrackRecord(*calc); };
    connect(calc, &TfrmNeuralNetExtend::historyChanged, this, [this] { UpdateTrackRecordAction(); });
    calc->OnLongSeriesChanged = [this](const std::vector<double>& prices) {
        if (context_.FrmSupportLines != nullptr) {
            context_.FrmSupportLines->RefillSeries1(prices);
        }
    };
    // Fixed border: system menu, minimise and close only.
    QMdiSubWindow* sub = MdiArea->addSubWindow(calc, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                                                         Qt::MSWindowsFixedSizeDialogHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(QIcon(ui::Artwork("logo")));
    sub->adjustSize();
    sub->setFixedSize(sub->sizeHint());
    // The first window goes in the middle; each further one a step down and right of the last.
    if (QMdiSubWindow* last = lastNew_; last != nullptr && MdiArea->subWindowList().contains(last)) {
        PlaceBelowAndRight(sub, last);
    } else {
        CentreSubWindow(sub);
    }
    lastNew_ = sub;
    sub->show();
    MdiArea->setActiveSubWindow(sub);
    return calc;
}

void TForm1::CentreSubWindow(QMdiSubWindow* sub)
{
    const QSize area = MdiArea->viewport()->size();
    sub->move(std::max(0, (area.width() - sub->width()) / 2), std::max(0, (area.height() - sub->height()) / 2));
    centred_ = sub;
    centredAt_ = sub->pos();
}

void TForm1::PlaceBelowAndRight(QMdiSubWindow* sub, const QMdiSubWindow* last)
{
    const int step = sub->height() - sub->widget()->height();  // the title bar's height
    const QSize area = MdiArea->viewport()->size();
    QPoint at = last->pos() + QPoint(step, step);
    // The rest of a window may run past the frame (its scroll bars reach it), its title bar not:
    // a step that would leave the title bar out of sight starts again at the top left.
    if (at.x() + 2 * step > area.width() || at.y() + 2 * step > area.height()) {
        at = QPoint(0, 0);
    }
    sub->move(at);
    centred_ = nullptr;
}

void TForm1::ListWindows(QMenu* menu)
{
    for (QAction* entry : menu->actions()) {
        if (entry->property("windowEntry").toBool()) {
            menu->removeAction(entry);
            entry->deleteLater();
        }
    }
    const QList<QMdiSubWindow*> windows = MdiArea->subWindowList();
    if (windows.isEmpty()) {
        return;
    }
    menu->addSeparator()->setProperty("windowEntry", true);
    int number = 0;
    for (QMdiSubWindow* sub : windows) {
        ++number;
        QString title = sub->windowTitle();
        title.replace("&", "&&");  // a file called R&D.csv shows its ampersand
        auto* entry = new QAction(QString("&%1 %2").arg(number).arg(title), menu);
        entry->setProperty("windowEntry", true);
        entry->setCheckable(true);
        entry->setChecked(sub == MdiArea->activeSubWindow());
        connect(entry, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
            if (sub != nullptr) {
                if (sub->isMinimized()) {
                    sub->showNormal();
                }
                MdiArea->setActiveSubWindow(sub);
            }
        });
        menu->addAction(entry);
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MdiArea && event->type() == QEvent::Show) {
        // Windows added while the frame was hidden are placed when it shows (at the top left);
        // nobody can have moved them yet, so they are centred again once that is done.
        QTimer::singleShot(0, this, [this] {
            if (centred_) {
                CentreSubWindow(centred_);
            }
        });
    } else if (watched == MdiArea->viewport() && event->type() == QEvent::Resize && centred_ &&
               centred_->pos() == centredAt_) {
        CentreSubWindow(centred_);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::Open1Click()
{
    TfrmNeuralNetExtend* calc = ActiveCalculation();
    if (calc == nullptr) {
        new1Click();
        calc = ActiveCalculation();
    }
    if (calc != nullptr) {
        calc->LoadButtonClick();
    }
}

void TForm1::OpenFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        TfrmNeuralNetExtend* calc = path == paths.first() ? ActiveCalculation() : nullptr;
        if (calc == nullptr) {
            calc = new1Click();
        }
        ui::Guarded(calc, dialogs_, [calc, path] { calc->LoadFile(path); });
    }
}

void TForm1::Save1Click()
{
    if (TfrmNeuralNetExtend* calc = ActiveCalculation()) {
        calc->SaveButtonClick();
    }
}

void TForm1::Clear1Click()
{
    if (TfrmNeuralNetExtend* calc = ActiveCalculation()) {
        calc->ClearButtonClick();
    }
}

void TForm1::Exit1Click() { close(); }

void TForm1::closeEvent(QCloseEvent* event)
{
    if (TeachingCounter->AnyTeaching()) {
        // Teaching stops at its next epoch; the program closes as soon as it has.
        closeWhenIdle_ = true;
        TeachingCounter->StopAll();
        event->ignore();
        return;
    }
    // Leaving the program skips each window's own close, not its question: a calculated window
    // asks, in turn, whether to save, as it does when it is closed on its own.
    for (TfrmNeuralNetExtend* calc : Calculations()) {
        if (!calc->Model.NotCalculated()) {
            MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(calc->parentWidget()));
            calc->FormClose();
        }
    }
    QMainWindow::closeEvent(event);
}

void TForm1::MoneyManager1Click()
{
    ui::FitToScreen(context_.FrmMoneyManager);
    context_.FrmMoneyManager->show();
    context_.FrmMoneyManager->raise();
    context_.FrmMoneyManager->activateWindow();
}

void TForm1::Lines1Click() { dialogs_.Exec(*context_.FrmSupportLines); }

void TForm1::tbMAClick() { dialogs_.Exec(*context_.FrmMovingAverage); }

void TForm1::UpdateTrackRecordAction()
{
    const TfrmNeuralNetExtend* calc = ActiveCalculation();
    TrackRecordAction->setEnabled(calc != nullptr && calc->Model.TrackRecordPossible());
    // A disabled command still says why.
    const QString hint = calc != nullptr ? QString::fromStdString(calc->Model.TrackRecordHint())
                                         : "Test the signal over a loaded history: load a price file first";
    TrackRecordAction->setToolTip(hint);
    TrackRecordAction->setStatusTip(hint);
}

void TForm1::TrackRecord1Click()
{
    if (TfrmNeuralNetExtend* calc = ActiveCalculation()) {
        OpenTrackRecord(*calc);
    }
}

TFrmTrackRecord* TForm1::OpenTrackRecord(TfrmNeuralNetExtend& calc)
{
    if (!calc.Model.TrackRecordPossible()) {
        dialogs_.MessageBox(this, "Information", QString::fromStdString(calc.Model.TrackRecordHint()),
                            ui::MsgIcon::Information, ui::MsgButtons::Ok);
        return nullptr;
    }
    auto* window = new TFrmTrackRecord(dialogs_, calc.Model.TrackRecordInput(), TeachingCounter, this);
    // The calculation window shows the line if it still holds that history and those settings; one
    // closed meanwhile is no longer told.
    connect(window, &TFrmTrackRecord::lineReady, &calc, &TfrmNeuralNetExtend::ShowTrackRecordLine);
    window->setWindowFlag(Qt::Window);
    ui::FitToScreen(window);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void TForm1::Options2Click()
{
    if (TeachingCounter->AnyTeaching()) {
        return;  // the windows' boxes are locked while a Calculate runs
    }
    {
        TFrmOptions dialog(dialogs_, settings::SettingsFilePath(context_.Paths), this);
        context_.FrmOptions = &dialog;
        dialogs_.Exec(dialog);
        context_.FrmOptions = nullptr;
    }
    // Whatever closed the dialog, every calculation window takes over what is stored now.
    for (TfrmNeuralNetExtend* calc : Calculations()) {
        calc->TakeStoredOptions();
    }
    if (context_.FrmMoneyManager != nullptr) {
        context_.FrmMoneyManager->FormShow();
    }
}

void TForm1::Cascade1Click() { MdiArea->cascadeSubWindows(); }

void TForm1::DetailedInstructions1Click()
{
    // A help file placed next to the program goes to the desktop as it always did; otherwise the
    // program's own help opens.
    const std::string helpFile = context_.Paths.ExecutablePath("vantrellhelp.chm");
    if (QFileInfo::exists(QString::fromStdString(helpFile))) {
        dialogs_.ShellOpen(this, QString::fromStdString(helpFile));
        return;
    }
    if (FrmHelp == nullptr) {
        FrmHelp = new TFrmHelp(this);
        if (const QScreen* screen = FrmHelp->screen()) {
            FrmHelp->resize(FrmHelp->size().boundedTo(screen->availableGeometry().size() - QSize(8, 40)));
        }
    }
    FrmHelp->show();
    FrmHelp->raise();
    FrmHelp->activateWindow();
}

void TForm1::Copyrights1Click()
{
    bool helpAsked = false;
    {
        TFrmAbout about(dialogs_, context_.Paths.DataDir, this);
        about.OnHelp = [&] { helpAsked = true; };
        context_.FrmAbout = &about;
        dialogs_.Exec(about);
        context_.FrmAbout = nullptr;
    }
    if (helpAsked) {
        DetailedInstructions1Click();
    }
}
