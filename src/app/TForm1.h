#pragma once

#include <QMainWindow>
#include <QPointer>

class QMdiArea;
class QMenu;
class QMdiSubWindow;
class TfrmNeuralNetExtend;
class TFrmHelp;
class TFrmTrackRecord;
class QAction;
class TTeachingCounter;
class TAppContext;
namespace ui {
class DialogService;
}  // namespace ui

// The multiple-document frame "Corvatek": its menu and tool bar route commands to the active
// calculation window and to the side windows, which it finds in `context`.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(TAppContext& context, QWidget* parent = nullptr);
    ~TForm1() override;

    QMdiArea* MdiArea;
    // Shared by the calculation windows: while one teaches, the inputs of all and Options are
    // locked, and the program does not close.
    TTeachingCounter* TeachingCounter;
    // The program's own help window, made when first asked for.
    TFrmHelp* FrmHelp = nullptr;

    // The active child window as a calculation window, or nullptr.
    TfrmNeuralNetExtend* ActiveCalculation() const;
    QList<TfrmNeuralNetExtend*> Calculations() const;
    // Places a calculation window in the middle of the frame's client area.
    void CentreSubWindow(QMdiSubWindow* sub);

    TfrmNeuralNetExtend* new1Click();
    void Open1Click();
    // Opens price or calculation files named on the command line: the first in the active
    // calculation window, every further one in a new window.
    void OpenFiles(const QStringList& paths);
    void Save1Click();
    void Clear1Click();
    void Exit1Click();
    void MoneyManager1Click();
    void Lines1Click();
    void tbMAClick();
    // The track record of the active calculation window's history, in a window of its own.
    void TrackRecord1Click();
    TFrmTrackRecord* OpenTrackRecord(TfrmNeuralNetExtend& calc);
    QAction* TrackRecordAction = nullptr;
    void Options2Click();
    void Cascade1Click();
    void DetailedInstructions1Click();
    void Copyrights1Click();

protected:
    // The program does not end while a calculation window is teaching; each calculated window asks
    // its close question first.
    void closeEvent(QCloseEvent* event) override;
    // Keeps the window centred last in the middle while the frame changes size (a window manager
    // maximises the frame after start-up), until the user moves it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TAppContext& context_;
    ui::DialogService& dialogs_;
    void BuildMenuAndToolBar();
    // Enabled while the active calculation window holds a history long enough.
    void UpdateTrackRecordAction();
    void PlaceBelowAndRight(QMdiSubWindow* sub, const QMdiSubWindow* last);
    // The Window menu's entries after Cascade: one per open window, the active one checked.
    void ListWindows(QMenu* menu);
    QPointer<QMdiSubWindow> centred_;
    QPointer<QMdiSubWindow> lastNew_;
    QPoint centredAt_;
    // Closing was asked for while a window taught: the frame closes once teaching has stopped.
    bool closeWhenIdle_ = false;
};
