#include "calc/window/TFrmTrackRecord.h"

#include "backtest/StepsFile.h"
#include "calc/window/TeachingCounter.h"
#include "runtime/Convert.h"
#include "runtime/TextFile.h"
#include "ui/Announce.h"
#include "ui/AxisTicks.h"
#include "ui/ChartNavigation.h"
#include "ui/DialogService.h"
#include "ui/Guard.h"
#include "ui/SavePicture.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QXYSeries>
#include <algorithm>
#include <iterator>
#include <sstream>
#include <thread>
#include <utility>

namespace {

// Figures and chart follow the steps this often while a test runs; the progress every poll.
constexpr int kPollMs = 50;
constexpr double kFiguresSeconds = 1;

constexpr int kKinds = static_cast<int>(std::size(backtest::kTradeKinds));
// The colours of their curves.
const QColor kColours[] = {QColor("#2e7d32"), QColor("#1565c0"), QColor("#8d6e63"), QColor("#ef6c00")};

// A curve of more trades than this is drawn from its envelope: a redraw stays short.
constexpr std::size_t kDrawnPoints = 400;

QString Seconds(double seconds)
{
    return seconds < 90 ? QString("%1 s").arg(std::max(0.0, seconds), 0, 'f', 0)
                        : QString("%1 min").arg(seconds / 60, 0, 'f', 1);
}

}  // namespace

TFrmTrackRecord::TFrmTrackRecord(ui::DialogService& dialogs, backtest::TTrackRecordInput input, TTeachingCounter* lock,
                                 QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), counter_(lock), input_(std::move(input)), key_(backtest::KeyOf(input_))
{
    backtest::CheckTrackRecordSettings(key_.Settings);
    setObjectName("FrmTrackRecord");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle("Track record - " + QString::fromStdString(input_.Name));
    BuildControls();
    BuildChart();
    timer_ = new QTimer(this);
    timer_->setInterval(kPollMs);
    ui::ConnectGuarded(timer_, &QTimer::timeout, this, dialogs_, [this] { Poll(); });
    if (counter_ != nullptr) {
        // Closing the program stops the test as it stops teaching.
        connect(counter_, &TTeachingCounter::stopRequested, this, [this] { CancelClick(); });
    }
    resize(900, 680);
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

    Table = new QTableWidget(kKinds, 9, content);
    Table->setAccessibleName("Track record by kind of signal");
    Table->setObjectName("Table");
    Table->setHorizontalHeaderLabels({"signals", "buy", "sell", "won", "lost", "open", "win rate (95 % interval)",
                                      "pips per trade", "largest drawdown (pips)"});
    for (int r = 0; r < kKinds; ++r) {
        Table->setVerticalHeaderItem(r, new QTableWidgetItem(backtest::kTradeKinds[r].Name));
        for (int c = 0; c < Table->columnCount(); ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Table->setItem(r, c, item);
        }
    }
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FitColumns();
    Table->horizontalHeader()->setStretchLastSection(true);
    Table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Table->setFixedHeight(Table->horizontalHeader()->sizeHint().height() +
                          kKinds * Table->verticalHeader()->defaultSectionSize() + 4);  // and the frame
    content->layout()->addWidget(Table);
}

void TFrmTrackRecord::BuildChart()
{
    auto* chart = new QChart;
    chart->setObjectName("TrackRecordChart");
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle("Cumulative pips, trade by trade (dashed: the largest drawdown)");
    chart->legend()->setAlignment(Qt::AlignBottom);
    const auto axis = [chart](Qt::Alignment side, bool shown) {
        auto* a = new QValueAxis(chart);
        // Round steps: a step that suits the first range before the ticks follow it at all.
        a->setTickInterval(ui::TickStep(a->max() - a->min(), {}));
        a->setTickType(QValueAxis::TicksDynamic);
        a->setTickAnchor(0);
        a->setVisible(shown);
        chart->addAxis(a, side);
        return a;
    };
    QValueAxis* left = axis(Qt::AlignLeft, true);
    axis(Qt::AlignRight, false);
    axis(Qt::AlignTop, false);
    QValueAxis* bottom = axis(Qt::AlignBottom, true);
    bottom->setLabelFormat("%.0f");
    bottom->setTitleText("trade");
    left->setTitleText("pips");
    for (int k = 0; k < kKinds; ++k) {
        auto* curve = new QLineSeries(chart);
        curve->setName(backtest::kTradeKinds[k].Name);
        curve->setPen(QPen(kColours[k], 2));
        auto* fall = new QLineSeries(chart);
        fall->setPen(QPen(kColours[k], 2, Qt::DashLine));
        for (QLineSeries* series : {curve, fall}) {
            chart->addSeries(series);
            series->attachAxis(bottom);
            series->attachAxis(left);
        }
        curves_.push_back(curve);
        drawdowns_.push_back(fall);
    }
    QWidget* content = Table->parentWidget();
    Chart = new QChartView(chart, content);
    Chart->setAccessibleName("Cumulative pips, trade by trade");
    Chart->setObjectName("Chart");
    Chart->setRenderHint(QPainter::Antialiasing);
    Chart->setMinimumHeight(300);
    for (QLineSeries* fall : drawdowns_) {
        for (QLegendMarker* marker : chart->legend()->markers(fall)) {
            marker->setVisible(false);
        }
    }
    Navigation = new ui::ChartNavigation(Chart);
    // Trades are counted: no tick between two of them.
    Navigation->SetTickPolicy(ui::ChartNavigation::Axis::Bottom, {12, 1, -1, 1});
    Navigation->SetTickPolicy(ui::ChartNavigation::Axis::Left, {8, 0, 0, 0.1});  // a tenth of a pip
    ui::AddChartPictureActions(Chart, this, dialogs_, [this] { return Chart->grab(); });
    content->layout()->addWidget(Chart);
}

// Once a refresh, not once a cell: a header that sizes itself to its contents after every cell's
// change took most of a frame. The last column stretches to the table's edge.
void TFrmTrackRecord::FitColumns()
{
    for (int c = 0; c + 1 < Table->columnCount(); ++c) {
        Table->resizeColumnToContents(c);
    }
}

backtest::TBacktestOptions TFrmTrackRecord::Options() const
{
    backtest::TBacktestOptions options;
    options.Settings = key_.Settings;
    options.Step = static_cast<std::size_t>(StepBox->value());
    options.Horizon = static_cast<std::size_t>(HorizonBox->value());
    options.Seed = static_cast<std::uint64_t>(SeedBox->value());
    options.Jobs = std::max(1u, std::thread::hardware_concurrency());
    return options;
}

void TFrmTrackRecord::RunClick()
{
    if (Running()) {
        return;
    }
    if (counter_ != nullptr && counter_->AnyTeaching()) {
        dialogs_.MessageBox(this, "Information",
                            "A calculation window is teaching or another track record is running; run this one "
                            "when it has finished.",
                            ui::MsgIcon::Information, ui::MsgButtons::Ok);
        return;
    }
    const backtest::TBacktestOptions options = Options();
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
    for (QWidget* box : std::initializer_list<QWidget*>{StepBox, HorizonBox, SeedBox, RunButton}) {
        box->setEnabled(false);
    }
    CancelButton->setEnabled(true);
    Progress->setRange(0, static_cast<int>(std::min<std::size_t>(total, 1000000000)));
    Progress->setValue(0);
    Status->setText(QString("0 of %1 steps").arg(total));
    timer_->start();
    ShowFigures();
}

void TFrmTrackRecord::CancelClick()
{
    if (Running()) {
        run_.Cancel();
        Status->setText("Cancelling...");
    }
}

void TFrmTrackRecord::Poll()
{
    const bool none = run_.Progress().Done == 0;
    const bool came = run_.Poll();
    changed_ = changed_ || came;
    if (!run_.Running()) {
        EndTest();
        return;
    }
    const backtest::TRunProgress progress = run_.Progress();
    Progress->setValue(static_cast<int>(progress.Done));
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
    default:
        Status->setText(QString("Done: %1 steps in %2").arg(progress.Total).arg(time));
        ExportButton->setEnabled(true);
        emit lineReady(backtest::TrackRecordLineOf(run_.Steps()), key_);
    }
    // The end comes without the focus on it: a screen reader is told.
    ui::Announce(Status);
    emit testEnded();
    if (closeWhenEnded_) {
        close();
    }
}

void TFrmTrackRecord::ShowFigures()
{
    changed_ = false;
    lastFigures_ = run_.Progress().Seconds;
    const backtest::TTrackRecordFigures figures = run_.Figures();
    std::vector<std::pair<QXYSeries*, QList<QPointF>>> lines;
    for (int r = 0; r < kKinds; ++r) {
        const backtest::TSummary& s = figures[static_cast<std::size_t>(r)].Summary;
        const backtest::TEquityCurve& curve = figures[static_cast<std::size_t>(r)].Curve;
        const QStringList cells{QString::number(s.Buy + s.Sell),
                                QString::number(s.Buy),
                                QString::number(s.Sell),
                                QString::number(s.Wins),
                                QString::number(s.Losses),
                                QString::number(s.Open),
                                QString::fromStdString(backtest::WinRateText(s)),
                                QString::fromStdString(rt::FormatFixed(s.MeanPips, 1)),
                                QString::fromStdString(rt::FormatFixed(curve.Drawdown, 1))};
        for (int c = 0; c < cells.size(); ++c) {
            if (QTableWidgetItem* item = Table->item(r, c); item->text() != cells[c]) {
                item->setText(cells[c]);
            }
        }
        std::vector<double> pips{0.0};  // before the first trade
        pips.insert(pips.end(), curve.Pips.begin(), curve.Pips.end());
        const auto point = [&pips](std::size_t trade) { return QPointF(static_cast<double>(trade), pips[trade]); };
        QList<QPointF> drawn;
        for (const std::size_t trade : backtest::EnvelopeOf(pips, kDrawnPoints)) {
            drawn << point(trade);
        }
        lines.emplace_back(curves_[static_cast<std::size_t>(r)], drawn);
        QList<QPointF> fall;
        if (curve.Drawdown > 0) {
            fall << point(curve.Peak) << point(curve.Trough);
        }
        lines.emplace_back(drawdowns_[static_cast<std::size_t>(r)], fall);
    }
    FitColumns();
    Navigation->SetData(lines);
}

void TFrmTrackRecord::ExportClick()
{
    const QString file = dialogs_.SaveFileName(this, "Steps (CSV)|*.csv", "csv");
    if (file.isEmpty()) {
        return;
    }
    std::ostringstream text;
    backtest::WriteStepsFile(text, backtest::StepsRunOf(input_.Name, run_.Options(), input_.History), run_.Steps());
    rt::WriteFileAtomic(file.toStdString(), text.str());
}

void TFrmTrackRecord::reject()
{
    if (!Running()) {
        QDialog::reject();
        return;
    }
    if (dialogs_.MessageBox(this, "Track record", "The track record is still running. Stop it?", ui::MsgIcon::Question,
                            ui::MsgButtons::YesNo) == ui::MsgResult::Yes) {
        CancelClick();
    }
}

void TFrmTrackRecord::closeEvent(QCloseEvent* event)
{
    if (Running()) {
        // The workers end after their batch; the window closes then.
        closeWhenEnded_ = true;
        CancelClick();
        hide();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
