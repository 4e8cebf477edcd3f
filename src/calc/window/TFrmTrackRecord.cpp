#include "calc/window/TFrmTrackRecord.h"

#include "backtest/StepsFile.h"
#include "calc/window/TeachingCounter.h"
#include "calc/window/TfrmNeuralNetExtend.h"
#include "runtime/Convert.h"
#include "runtime/TextFile.h"
#include "ui/AxisTicks.h"
#include "ui/ChartNavigation.h"
#include "ui/DialogService.h"
#include "ui/Guard.h"
#include "ui/SavePicture.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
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
#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#include <sstream>

namespace {

// Figures and chart follow the steps this often while a test runs; the progress every poll.
constexpr int kPollMs = 50;
constexpr qint64 kFiguresMs = 1000;

constexpr int kKinds = static_cast<int>(std::size(backtest::kTradeKinds));
// The colours of their curves.
const QColor kColours[] = {QColor("#2e7d32"), QColor("#1565c0"), QColor("#8d6e63"), QColor("#ef6c00")};

// How much lower the test's threads run than the window's.
constexpr int kWorkerNice = 10;

// A curve of more trades than this is drawn from its envelope: a redraw stays short.
constexpr std::size_t kDrawnPoints = 400;

QString Seconds(double seconds)
{
    return seconds < 90 ? QString("%1 s").arg(std::max(0.0, seconds), 0, 'f', 0)
                        : QString("%1 min").arg(seconds / 60, 0, 'f', 1);
}

}  // namespace

TFrmTrackRecord::TFrmTrackRecord(ui::DialogService& dialogs, TfrmNeuralNetExtend& source, TTeachingCounter* lock,
                                 QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), source_(&source), counter_(lock),
      history_(source.History()), key_{backtest::PricesHash(history_), source.SignalSettings()}
{
    backtest::CheckTrackRecordSettings(key_.Settings);
    setObjectName("FrmTrackRecord");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    name_ = source.windowTitle().startsWith("Calculate - ") ? source.windowTitle().mid(12) : source.windowTitle();
    setWindowTitle("Track record - " + name_);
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
    cancel_ = true;
    if (worker_.joinable()) {
        worker_.join();
    }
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
                        .arg(name_)
                        .arg(history_.size())
                        .arg(source_->TimeFrameComboBox->currentText())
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
                   static_cast<int>(backtest::DefaultTrackRecordStep(history_.size(), defaults.Horizon)),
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
    page->setObjectName("Page");
    page->setWidgetResizable(true);
    page->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(page);
    new QVBoxLayout(content);
    content->layout()->setContentsMargins(0, 0, 0, 0);
    page->setWidget(content);
    layout->addWidget(page, 1);

    Table = new QTableWidget(kKinds, 9, content);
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
    // The finished test's options stay until this one starts: its export describes its steps.
    backtest::TBacktestOptions options = Options();
    const std::size_t total = backtest::StepCount(history_.size(), options.Step, options.Horizon);
    if (total == 0) {
        dialogs_.MessageBox(
            this, "Information",
            QString("A horizon of %1 bars leaves no step in %2 prices.").arg(options.Horizon).arg(history_.size()),
            ui::MsgIcon::Information, ui::MsgButtons::Ok);
        return;
    }
    running_ = std::move(options);
    ExportButton->setEnabled(false);
    steps_.assign(total, {});
    done_.assign(total, false);
    doneCount_ = 0;
    incoming_.clear();
    error_ = nullptr;
    cancel_ = false;
    ended_ = false;
    changed_ = true;
    running_.Cancel = &cancel_;
    running_.OnSteps = [this](std::size_t first, const std::vector<backtest::TStepResult>& steps) {
        const std::lock_guard<std::mutex> guard(incomingLock_);
        incoming_.emplace_back(first, steps);
    };
    clock_.start();
    lastFigures_ = 0;
    // Started before anything is locked: a thread the system refuses leaves the program as it was.
    worker_ = std::thread([this] {
#if defined(__linux__)
        // The test's threads (this one and those it starts, which inherit it) yield to the
        // window's thread, so that the window answers at once while every core computes.
        setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), kWorkerNice);
#endif
        try {
            backtest::WalkForward(history_, running_);
        } catch (...) {
            error_ = std::current_exception();
        }
        ended_ = true;
    });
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
        cancel_ = true;
        Status->setText("Cancelling...");
    }
}

void TFrmTrackRecord::Poll()
{
    // Read before the queue is taken: the workers hand in their last batch before they end.
    const bool ended = ended_;
    std::vector<std::pair<std::size_t, std::vector<backtest::TStepResult>>> batches;
    {
        const std::lock_guard<std::mutex> guard(incomingLock_);
        batches.swap(incoming_);
    }
    const bool firstFigures = doneCount_ == 0 && !batches.empty();
    for (auto& [first, steps] : batches) {
        for (std::size_t k = 0; k < steps.size(); ++k) {
            steps_[first + k] = steps[k];
            if (!done_[first + k]) {
                done_[first + k] = true;
                ++doneCount_;
            }
        }
        changed_ = true;
    }
    if (ended) {
        EndTest();
        return;
    }
    const double seconds = static_cast<double>(clock_.elapsed()) / 1000;
    const std::size_t total = steps_.size();
    Progress->setValue(static_cast<int>(doneCount_));
    if (!cancel_) {
        Status->setText(doneCount_ == 0 ? QString("0 of %1 steps").arg(total)
                                        : QString("%1 of %2 steps, about %3 left")
                                              .arg(doneCount_)
                                              .arg(total)
                                              .arg(Seconds(seconds * static_cast<double>(total - doneCount_) /
                                                           static_cast<double>(doneCount_))));
    }
    // The first steps show at once; later ones as often as kFiguresMs allows.
    if (changed_ && (firstFigures || clock_.elapsed() - lastFigures_ >= kFiguresMs)) {
        ShowFigures();
    }
}

void TFrmTrackRecord::EndTest()
{
    timer_->stop();
    worker_.join();
    if (holdsLock_ && counter_ != nullptr) {
        holdsLock_ = false;
        counter_->Leave(LockReason());
    }
    for (QWidget* box : std::initializer_list<QWidget*>{StepBox, HorizonBox, SeedBox, RunButton}) {
        box->setEnabled(true);
    }
    CancelButton->setEnabled(false);
    const std::size_t total = steps_.size();
    Progress->setValue(static_cast<int>(doneCount_));
    ShowFigures();
    const QString time = Seconds(static_cast<double>(clock_.elapsed()) / 1000);
    if (error_) {
        QString message = "The test stopped by an unknown error.";
        try {
            std::rethrow_exception(error_);
        } catch (const std::exception& e) {
            message = QString::fromStdString(e.what());
        } catch (...) {  // NOLINT(bugprone-empty-catch): the message above says it
        }
        Status->setText(QString("Stopped by an error after %1 of %2 steps").arg(doneCount_).arg(total));
        if (!closeWhenEnded_) {  // nobody is left to read it in a window the user closed
            dialogs_.MessageBox(this, "Error", message, ui::MsgIcon::Error, ui::MsgButtons::Ok);
        }
    } else if (doneCount_ < total) {
        Status->setText(QString("Cancelled after %1 of %2 steps (%3); the figures are theirs")
                            .arg(doneCount_)
                            .arg(total)
                            .arg(time));
    } else {
        Status->setText(QString("Done: %1 steps in %2").arg(total).arg(time));
        ExportButton->setEnabled(true);
        if (source_ != nullptr) {
            source_->ShowTrackRecordLine(backtest::TrackRecordLineOf(steps_), key_);
        }
    }
    emit testEnded();
    if (closeWhenEnded_) {
        close();
    }
}

std::vector<backtest::TStepResult> TFrmTrackRecord::DoneSteps() const
{
    std::vector<backtest::TStepResult> steps;
    steps.reserve(doneCount_);
    for (std::size_t k = 0; k < steps_.size(); ++k) {
        if (done_[k]) {
            steps.push_back(steps_[k]);
        }
    }
    return steps;
}

void TFrmTrackRecord::ShowFigures()
{
    changed_ = false;
    lastFigures_ = clock_.isValid() ? clock_.elapsed() : 0;
    const std::vector<backtest::TStepResult> steps = DoneSteps();
    std::vector<std::pair<QXYSeries*, QList<QPointF>>> lines;
    for (int r = 0; r < kKinds; ++r) {
        const backtest::TSummary s = backtest::Summarise(steps, backtest::kTradeKinds[r].Which);
        const backtest::TEquityCurve curve = backtest::EquityCurveOf(steps, backtest::kTradeKinds[r].Which);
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
    backtest::WriteStepsFile(text, backtest::StepsRunOf(name_.toStdString(), running_, history_), steps_);
    rt::WriteFileAtomic(file.toStdString(), text.str());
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
