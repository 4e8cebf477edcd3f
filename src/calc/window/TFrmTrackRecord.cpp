/*
 * Shows a dialog that runs the track record of one history in the background and shows it as it
 * grows. RunClick starts run_ and takes the teaching counter's lock. A timer polls run_ and
 * updates the progress, and at most about once a second the table, the equity chart and the price
 * chart's trades. EndTest releases the lock, and a finished run emits lineReady with the key it
 * was made of. A trade is selected by its bar, so the selection survives renumbering. The trade
 * box, both charts and the kind list keep each other in step. Closing during a test cancels it and
 * hides the window until the workers stop.
 */
#include "calc/window/TFrmTrackRecord.h"

#include "backtest/StepsFile.h"
#include "calc/window/TeachingCounter.h"
#include "runtime/Convert.h"
#include "runtime/TextFile.h"
#include "ui/Announce.h"
#include "ui/DialogService.h"
#include "ui/Guard.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <sstream>
#include <thread>
#include <utility>

namespace {

// Figures and chart follow the steps this often while a test runs; the progress every poll.
constexpr int kPollMs = 50;
constexpr double kFiguresSeconds = 1;

// Either chart is never shorter than this: its axes, legend and a readable plot.
constexpr int kChartHeight = 280;

QString Seconds(double seconds)
{
    // Under 90 s the time reads in whole seconds, never negative. From there it reads in minutes
    // with one decimal, so 150 s reads "2.5 min".
    return seconds < 90 ? QString("%1 s").arg(std::max(0.0, seconds), 0, 'f', 0)
                        : QString("%1 min").arg(seconds / 60, 0, 'f', 1);
}

}  // namespace

TFrmTrackRecord::TFrmTrackRecord(ui::DialogService& dialogs, backtest::TTrackRecordInput input, TTeachingCounter* lock,
                                 QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), counter_(lock), input_(std::move(input)), key_(backtest::KeyOf(input_))
{
    // Raises on a negative stop loss or take profit before any control is built, so no dialog is
    // made for such settings.
    backtest::CheckTrackRecordSettings(key_.Settings);
    setObjectName("FrmTrackRecord");
    // The dialog deletes itself when closed, and its destructor stops any run still going.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle("Track record - " + QString::fromStdString(input_.Name));
    BuildControls();
    timer_ = new QTimer(this);
    timer_->setInterval(kPollMs);
    ui::ConnectGuarded(timer_, &QTimer::timeout, this, dialogs_, [this] { Poll(); });
    if (counter_ != nullptr) {
        // Closing the program stops the test as it stops teaching.
        connect(counter_, &TTeachingCounter::stopRequested, this, [this] { CancelClick(); });
    }
    resize(1000, 900);  // the program shrinks it to a smaller screen
}

TFrmTrackRecord::~TFrmTrackRecord()
{
    // The counter is left once the workers have stopped: they share what it guards.
    run_.Stop();
    if (holdsLock_ && counter_ != nullptr) {
        counter_->Leave(LockReason());
    }
}

void TFrmTrackRecord::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    Header = new QLabel(this);
    Header->setObjectName("Header");
    Header->setText(QString("%1: %2 prices, %3, stop loss %4 / take profit %5 pips (the long term 1.5 times both), "
                            "%6 decimals")
                        .arg(QString::fromStdString(input_.Name))
                        .arg(input_.History.size())
                        .arg(QString::fromStdString(input_.TimeFrame))
                        .arg(key_.Settings.StopLossPips)
                        .arg(key_.Settings.TakeProfitPips)
                        .arg(key_.Settings.Decimals));
    Header->setWordWrap(true);
    layout->addWidget(Header);

    // The boxes and the commands in rows of their own, and the table and chart in a scrolled page
    // below them: on a small screen at a large scale the window shrinks and the commands stay in view.
    auto* row = new QHBoxLayout;
    const auto spin = [this, row](const char* name, const QString& label, int min, int max, int value,
                                  const QString& hint) {
        auto* box = new QSpinBox(this);
        box->setObjectName(name);
        box->setRange(min, max);
        box->setValue(value);
        box->setToolTip(hint);
        auto* text = new QLabel(label, this);
        text->setBuddy(box);
        row->addWidget(text);
        row->addWidget(box);
        return box;
    };
    const backtest::TBacktestOptions defaults;
    const int horizon = static_cast<int>(defaults.Horizon);
    // The default step comes from the history's length and the default horizon; changing the
    // horizon box leaves the step as it is.
    StepBox = spin("StepBox", "&Step", 1, 1000000,
                   static_cast<int>(backtest::DefaultTrackRecordStep(input_.History.size(), defaults.Horizon)),
                   "Test every this many bars; the default keeps the test under about a minute");
    HorizonBox = spin("HorizonBox", "&Horizon", 1, 100000, horizon, "Bars a trade is followed");
    SeedBox = spin("SeedBox", "S&eed", 0, 2147483647, static_cast<int>(defaults.Seed),
                   "The same seed gives the same numbers, here and on the command line");
    row->addStretch();
    layout->addLayout(row);
    auto* commands = new QHBoxLayout;
    RunButton = new QPushButton("&Run", this);
    RunButton->setObjectName("RunButton");
    CancelButton = new QPushButton("&Cancel", this);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setEnabled(false);
    ExportButton = new QPushButton("E&xport steps...", this);
    ExportButton->setObjectName("ExportButton");
    ExportButton->setEnabled(false);
    for (QPushButton* button : {RunButton, CancelButton, ExportButton}) {
        // These buttons are not auto-default, so Enter in a spin box does not press one of them.
        button->setAutoDefault(false);
        commands->addWidget(button);
    }
    commands->addStretch();
    layout->addLayout(commands);
    ui::ConnectGuarded(RunButton, &QPushButton::clicked, this, dialogs_, [this] { RunClick(); });
    ui::ConnectGuarded(CancelButton, &QPushButton::clicked, this, dialogs_, [this] { CancelClick(); });
    ui::ConnectGuarded(ExportButton, &QPushButton::clicked, this, dialogs_, [this] { ExportClick(); });

    auto* progress = new QHBoxLayout;
    Progress = new QProgressBar(this);
    Progress->setObjectName("Progress");
    // A range of 0 to 1 at 0 shows an empty bar until a run sets its step count.
    Progress->setRange(0, 1);
    Progress->setValue(0);
    Status = new QLabel("Press Run to test the signal on this history.", this);
    Status->setObjectName("Status");
    Status->setWordWrap(true);
    progress->addWidget(Progress, 1);
    progress->addWidget(Status, 2);
    layout->addLayout(progress);

    auto* page = new QScrollArea(this);
    page->setAccessibleName("Track record");
    page->setObjectName("Page");
    page->setWidgetResizable(true);
    page->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(page);
    new QVBoxLayout(content);
    content->layout()->setContentsMargins(0, 0, 0, 0);
    page->setWidget(content);
    layout->addWidget(page, 1);

    Table = new TTrackRecordTable(content);
    content->layout()->addWidget(Table);
    BuildTradeControls(content);
}

void TFrmTrackRecord::BuildTradeControls(QWidget* content)
{
    auto* row = new QHBoxLayout;
    KindBox = new QComboBox(content);
    KindBox->setObjectName("KindBox");
    KindBox->setAccessibleName("Trades of");
    KindBox->setToolTip("Whose trades the price chart marks, and a click on either chart picks");
    for (const backtest::TTradeKind& kind : backtest::kTradeKinds) {
        KindBox->addItem(kind.Name);
    }
    TradeBox = new QSpinBox(content);
    TradeBox->setObjectName("TradeBox");
    TradeBox->setAccessibleName("Trade");
    TradeBox->setToolTip("The trade marked on both charts, by its number; a click on either chart picks one too");
    TradeBox->setRange(0, 0);
    TradeBox->setSpecialValueText("none");
    TradeBox->setMinimumWidth(TradeBox->fontMetrics().horizontalAdvance("0000000") + 40);
    TradeText = new QLabel(content);
    TradeText->setObjectName("TradeText");
    TradeText->setWordWrap(true);
    auto* kindLabel = new QLabel("&Trades of", content);
    kindLabel->setBuddy(KindBox);
    auto* tradeLabel = new QLabel("Tr&ade", content);
    tradeLabel->setBuddy(TradeBox);
    row->addWidget(kindLabel);
    row->addWidget(KindBox);
    row->addSpacing(12);
    row->addWidget(tradeLabel);
    row->addWidget(TradeBox);
    row->addSpacing(12);
    row->addWidget(TradeText, 1);
    static_cast<QVBoxLayout*>(content->layout())->addLayout(row);

    Chart = new TTrackRecordEquityChart(content, dialogs_);
    PriceChart = new TTrackRecordPriceChart(content, dialogs_, input_.History, key_.Settings.Decimals);
    auto* charts = new QSplitter(Qt::Vertical, content);
    charts->setObjectName("Charts");
    charts->setChildrenCollapsible(false);
    for (QChartView* chart : std::initializer_list<QChartView*>{Chart, PriceChart}) {
        chart->setMinimumHeight(kChartHeight);
        charts->addWidget(chart);
    }
    static_cast<QVBoxLayout*>(content->layout())->addWidget(charts, 1);

    // Handlers that take the signal's argument, run through the guard as ConnectGuarded's do.
    const auto guarded = [this](auto* sender, auto signal, auto handler) {
        // The handler is copied into the connection, so the lambdas built below outlive this call.
        connect(sender, signal, this,
                [this, handler](auto value) { ui::Guarded(this, dialogs_, [&handler, value] { handler(value); }); });
    };
    guarded(KindBox, &QComboBox::currentIndexChanged, [this](int kind) { ShowKind(kind); });
    // A row of the table picks its kind too.
    guarded(Table, &QTableWidget::currentCellChanged, [this](int kind) {
        if (kind >= 0) {
            KindBox->setCurrentIndex(kind);
        }
    });
    guarded(TradeBox, &QSpinBox::valueChanged, [this](int number) {
        // The box counts from 1 and shows 0 as "none"; trades are indexed from 0.
        SelectTrade(number > 0 ? std::optional(static_cast<std::size_t>(number - 1)) : std::nullopt, TFrom::Box);
    });
    guarded(Chart, &TTrackRecordEquityChart::tradeClicked,
            [this](std::size_t number) { SelectTrade(number - 1, TFrom::Equity); });
    guarded(PriceChart, &TTrackRecordPriceChart::tradeClicked,
            [this](std::size_t index) { SelectTrade(index, TFrom::Prices); });
    // KindBox already stands at 0 from its first item, added before the connection, so the first
    // kind is shown here.
    ShowKind(0);
}

backtest::TBacktestOptions TFrmTrackRecord::Options() const
{
    backtest::TBacktestOptions options;
    options.Settings = key_.Settings;
    // The boxes are read once, as a test starts.
    options.Step = static_cast<std::size_t>(StepBox->value());
    options.Horizon = static_cast<std::size_t>(HorizonBox->value());
    options.Seed = static_cast<std::uint64_t>(SeedBox->value());
    // hardware_concurrency may report 0, so at least one job runs.
    options.Jobs = std::max(1u, std::thread::hardware_concurrency());
    return options;
}

void TFrmTrackRecord::RunClick()
{
    if (Running()) {
        return;
    }
    // Only one test or teaching runs at a time, since they share what the counter guards.
    if (counter_ != nullptr && counter_->AnyTeaching()) {
        dialogs_.MessageBox(this, "Information",
                            "A calculation window is teaching or another track record is running; run this one "
                            "when it has finished.",
                            ui::MsgIcon::Information, ui::MsgButtons::Ok);
        return;
    }
    const backtest::TBacktestOptions options = Options();
    // A total of 0 means the horizon leaves no step in these prices; this is told instead of
    // starting an empty run.
    const std::size_t total = backtest::StepCount(input_.History.size(), options.Step, options.Horizon);
    if (total == 0) {
        dialogs_.MessageBox(this, "Information",
                            QString("A horizon of %1 bars leaves no step in %2 prices.")
                                .arg(options.Horizon)
                                .arg(input_.History.size()),
                            ui::MsgIcon::Information, ui::MsgButtons::Ok);
        return;
    }
    // Started before anything is locked: a thread the system refuses leaves the program as it was,
    // and the finished test's figures and export stay.
    run_.Start(input_.History, options);
    ExportButton->setEnabled(false);
    changed_ = true;
    if (counter_ != nullptr) {
        counter_->Enter(LockReason());
        holdsLock_ = true;
    }
    // The boxes and Run stay disabled while the test runs, so nothing changes the options under
    // it.
    for (QWidget* box : std::initializer_list<QWidget*>{StepBox, HorizonBox, SeedBox, RunButton}) {
        box->setEnabled(false);
    }
    CancelButton->setEnabled(true);
    // QProgressBar takes an int, so the range is capped at a billion steps.
    Progress->setRange(0, static_cast<int>(std::min<std::size_t>(total, 1000000000)));
    Progress->setValue(0);
    Status->setText(QString("0 of %1 steps").arg(total));
    timer_->start();
    ShowFigures();
}

void TFrmTrackRecord::CancelClick()
{
    if (Running()) {
        // Cancel only asks the run to stop; Poll ends the test once the workers have stopped.
        run_.Cancel();
        Status->setText("Cancelling...");
    }
}

void TFrmTrackRecord::Poll()
{
    // This is read before Poll takes in new steps, so the first steps of a run can be told from
    // later ones.
    const bool none = run_.Progress().Done == 0;
    const bool came = run_.Poll();
    changed_ = changed_ || came;
    // A run that has ended, however it ended, is finished by EndTest.
    if (!run_.Running()) {
        EndTest();
        return;
    }
    const backtest::TRunProgress progress = run_.Progress();
    Progress->setValue(static_cast<int>(progress.Done));
    // Once a cancel is asked for, "Cancelling..." stays in place of the step count.
    if (!run_.CancelRequested()) {
        Status->setText(progress.Done == 0 ? QString("0 of %1 steps").arg(progress.Total)
                                           : QString("%1 of %2 steps, about %3 left")
                                                 .arg(progress.Done)
                                                 .arg(progress.Total)
                                                 .arg(Seconds(progress.SecondsLeft())));
    }
    // The first steps show at once; later ones as often as kFiguresSeconds allows.
    if (changed_ && ((none && came) || progress.Seconds - lastFigures_ >= kFiguresSeconds)) {
        ShowFigures();
    }
}

void TFrmTrackRecord::EndTest()
{
    timer_->stop();
    if (holdsLock_ && counter_ != nullptr) {
        // holdsLock_ is cleared before Leave, so the destructor never leaves the counter a second
        // time.
        holdsLock_ = false;
        counter_->Leave(LockReason());
    }
    for (QWidget* box : std::initializer_list<QWidget*>{StepBox, HorizonBox, SeedBox, RunButton}) {
        box->setEnabled(true);
    }
    CancelButton->setEnabled(false);
    const backtest::TRunProgress progress = run_.Progress();
    Progress->setValue(static_cast<int>(progress.Done));
    ShowFigures();
    const QString time = Seconds(progress.Seconds);
    switch (run_.State()) {
    case backtest::TTrackRecordRun::TState::Failed:
        Status->setText(QString("Stopped by an error after %1 of %2 steps").arg(progress.Done).arg(progress.Total));
        if (!closeWhenEnded_) {  // nobody is left to read it in a window the user closed
            dialogs_.MessageBox(this, "Error", QString::fromStdString(run_.Error()), ui::MsgIcon::Error,
                                ui::MsgButtons::Ok);
        }
        break;
    case backtest::TTrackRecordRun::TState::Cancelled:
        Status->setText(QString("Cancelled after %1 of %2 steps (%3); the figures are theirs")
                            .arg(progress.Done)
                            .arg(progress.Total)
                            .arg(time));
        break;
    // This is a run that neither failed nor was cancelled.
    default:
        Status->setText(QString("Done: %1 steps in %2").arg(progress.Total).arg(time));
        ExportButton->setEnabled(true);
        // The line carries the key the test was made of, so a receiver can check it against its
        // current inputs.
        emit lineReady(backtest::TrackRecordLineOf(run_.Steps()), key_);
    }
    // The end comes without the focus on it: a screen reader is told.
    ui::Announce(Status);
    emit testEnded();
    if (closeWhenEnded_) {
        // close() now passes closeEvent, since the run has ended.
        close();
    }
}

void TFrmTrackRecord::ShowFigures()
{
    changed_ = false;
    // The time of this showing is kept, so Poll waits kFiguresSeconds from it before the next.
    lastFigures_ = run_.Progress().Seconds;
    const std::vector<backtest::TStepResult> steps = run_.DoneSteps();
    // The figures are recomputed from all steps done so far each time.
    const backtest::TTrackRecordFigures figures = backtest::FiguresOf(steps);
    Table->Show(figures);
    Chart->Show(figures);
    ShowTrades(steps);
}

void TFrmTrackRecord::ShowKind(int kind)
{
    // The index is clamped to the list of trade kinds, so a stray index picks the nearest end.
    kind_ = static_cast<std::size_t>(std::clamp(kind, 0, static_cast<int>(std::size(backtest::kTradeKinds)) - 1));
    {
        // The table is blocked so selecting the row does not send currentCellChanged back into
        // KindBox.
        const QSignalBlocker quiet(Table);
        Table->selectRow(static_cast<int>(kind_));
    }
    // Another kind's trades are others: none stays selected.
    selectedBar_.reset();
    Chart->SetKind(kind_);
    ShowTrades(run_.DoneSteps());
}

void TFrmTrackRecord::ShowTrades(const std::vector<backtest::TStepResult>& steps)
{
    // The trades are rebuilt from every done step for the chosen kind, against the history's
    // prices.
    trades_ = TradesOf(steps, backtest::kTradeKinds[kind_].Which, input_.History);
    PriceChart->SetTrades(trades_, backtest::kTradeKinds[kind_].Name);
    {
        const QSignalBlocker quiet(TradeBox);
        // The maximum is capped to int and set quietly, so a value it clamps fires no SelectTrade;
        // the selection is redone below instead.
        TradeBox->setMaximum(static_cast<int>(std::min<std::size_t>(trades_.size(), 2147483647)));
    }
    // The selected trade is found again by its bar, so new steps before it change its number but
    // not which trade it is.
    SelectTrade(SelectedTrade(), TFrom::Refresh);
}

std::optional<std::size_t> TFrmTrackRecord::SelectedTrade() const
{
    // There is none when no bar is selected or TradeAtBar finds no trade at that bar.
    return selectedBar_ ? TradeAtBar(trades_, *selectedBar_) : std::nullopt;
}

void TFrmTrackRecord::SelectTrade(std::optional<std::size_t> index, TFrom from)
{
    // An index past the trades, such as a typed number too large, selects none.
    if (index && *index >= trades_.size()) {
        index.reset();
    }
    // The selection is kept as the trade's bar, not its index.
    selectedBar_ = index ? std::optional(trades_[*index].Bar) : std::nullopt;
    {
        const QSignalBlocker quiet(TradeBox);
        TradeBox->setValue(index ? static_cast<int>(*index + 1) : 0);
    }
    QString text = "No trade selected: click one on either chart, or give its number.";
    if (index) {
        const TTrackRecordTrade& trade = trades_[*index];
        const auto pips = [](double value) {
            // Positive pips get a "+" sign; zero and losses read as PipsText gives them.
            return (value > 0 ? "+" : "") + QString::fromStdString(backtest::PipsText(value)) + " pips";
        };
        const backtest::TOutcome outcome = trade.Result.Outcome;
        text = QString("%1 of %2: %3 at bar %4 (%5), %6: %7; %8 in all")
                   .arg(*index + 1)
                   .arg(trades_.size())
                   .arg(trade.Result.Signal == calc::kBuy ? "BUY" : "SELL")
                   .arg(trade.Bar)
                   .arg(QString::fromStdString(rt::FormatFixed(trade.Price, key_.Settings.Decimals)))
                   .arg(outcome == backtest::TOutcome::Win    ? "won"
                        : outcome == backtest::TOutcome::Loss ? "lost"
                                                              : "open at the horizon")
                   .arg(pips(trade.Result.Pips))
                   .arg(pips(trade.Total));
    }
    TradeText->setText(text);
    TradeBox->setAccessibleDescription(text);
    // The chart clicked on stays as it is; new steps move neither.
    Chart->Select(index ? std::optional(*index + 1) : std::nullopt, from == TFrom::Box || from == TFrom::Prices);
    PriceChart->Select(index, from == TFrom::Box || from == TFrom::Equity);
}

void TFrmTrackRecord::ExportClick()
{
    const QString file = dialogs_.SaveFileName(this, "Steps (CSV)|*.csv", "csv");
    // An empty name means the save dialog was cancelled.
    if (file.isEmpty()) {
        return;
    }
    // The whole CSV is built in memory before anything is written.
    std::ostringstream text;
    // The run's own options are written, not the boxes' present values, so the file matches the
    // steps even after the boxes change.
    backtest::WriteStepsFile(text, backtest::StepsRunOf(input_.Name, run_.Options(), input_.History), run_.Steps());
    rt::WriteFileAtomic(file.toStdString(), text.str());
}

void TFrmTrackRecord::reject()
{
    // Escape on an idle dialog closes it as usual.
    if (!Running()) {
        QDialog::reject();
        return;
    }
    if (dialogs_.MessageBox(this, "Track record", "The track record is still running. Stop it?", ui::MsgIcon::Question,
                            ui::MsgButtons::YesNo) == ui::MsgResult::Yes) {
        // Yes only cancels; the window stays open to show how far the test got.
        CancelClick();
    }
}

void TFrmTrackRecord::closeEvent(QCloseEvent* event)
{
    if (Running()) {
        // The workers end after their batch; the window closes then.
        closeWhenEnded_ = true;
        CancelClick();
        // The window is hidden and the close ignored; EndTest closes it once the workers have
        // stopped.
        hide();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
