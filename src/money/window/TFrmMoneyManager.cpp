/*
 * Runs a three-page trade-sizing wizard: it builds the account, order and results pages over
 * background pictures, wires every field, combo box and picture button to a handler, and moves
 * between pages with a stacked widget. Each change to an account field recomputes RiskMoney, which
 * is shown in Label5 and the first bar chart. Each change to a price field redraws the order bars
 * using ManagerDecimals. The calculation combines the price and pip-cost fields with the stored
 * RiskMoney and PipFactor; when the figures are complete it fills the result labels and the pie
 * and turns to page 3. ManagerDecimals and PipFactor hold 0 until FormShow runs at the first
 * non-spontaneous showing.
 */
#include "money/window/TFrmMoneyManager.h"

#include "money/MoneyTexts.h"
#include "runtime/Convert.h"
#include "runtime/Pips.h"
#include "settings/TimeFrameOptions.h"
#include "ui/DialogService.h"
#include "ui/Guard.h"
#include "ui/PictureButton.h"

#include "ui/WholeText.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QStackedWidget>
#include <QtCharts/QBarSeries>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>

namespace {

// Passed to BalloonHint as the time a help balloon stays visible: 500000 ms is about 8.3 minutes,
// so CloseHelpBalloon usually ends it first.
constexpr int kBalloonVisibleMs = 500000;
// BackImage is reparented between page 2 and page 3, and this one spot is used on both pages.
constexpr QPoint kBackImagePlace{252, 213};

const char* const kRed = "#e5533d";
const char* const kGreen = "#34c06b";
const char* const kBlue = "#3d8bfd";

// Sizes are in pixels, not points, so the text keeps its size over the fixed-pixel background
// pictures; DejaVu Sans is used when Arial Black is missing.
QFont ResultFont(int pixelSize)
{
    QFont font;
    font.setFamilies({"Arial Black", "DejaVu Sans"});
    font.setWeight(QFont::Black);
    font.setPixelSize(pixelSize);
    return font;
}

// Labels grow with their text, so a long number is never cut; they lie above the charts.
void SetText(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}

// The picture commands first close a help balloon that is still open. The dialog service can
// only open balloons; the open one is the top-level window the balloon helper names so.
void CloseHelpBalloon()
{
    // Every visible window with that name is closed, so several balloons all go; with none open,
    // nothing happens.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == "BalloonHint" && window->isVisible()) {
            window->close();
        }
    }
}

}  // namespace

TFrmMoneyManager::TFrmMoneyManager(ui::DialogService& dialogs, std::string settingsFile, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), settingsFile_(std::move(settingsFile))
{
    setObjectName("FrmMoneyManager");
    setWindowTitle("Money Manager");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
    // Modeless, so the main window stays usable while this one stays on top.
    setModal(false);
    setFixedSize(kClientWidth, kClientHeight);
    setStyleSheet("QLineEdit { background: #f7fbff; color: #10263f; border: 1px solid #2f5684; border-radius: 3px;"
                  " padding: 0 3px; }"
                  "QLineEdit:disabled, QComboBox:disabled { background: #c9d6e4; color: #4a5d73; }"
                  "QComboBox { background: #f7fbff; color: #10263f; border: 1px solid #2f5684; border-radius: 3px;"
                  " padding: 0 4px; }"
                  "QComboBox QAbstractItemView { background: #f7fbff; color: #10263f; }");
    QFont base("MS Sans Serif");
    base.setPointSize(8);
    setFont(base);

    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setGeometry(0, 0, kClientWidth, kClientHeight);
    TabSheet1 = Page("TabSheet1", "money_page1");
    TabSheet2 = Page("TabSheet2", "money_page2");
    TabSheet3 = Page("TabSheet3", "money_page3");
    // The pages must exist before the build steps place controls on them, and the controls must
    // exist before ConnectHandlers reads their pointers; FormCreate runs last, still with
    // ManagerDecimals 0.
    BuildAccountPage();
    BuildOrderPage();
    BuildResultsPage();
    ConnectHandlers();
    FormCreate();
}

TFrmMoneyManager::~TFrmMoneyManager() = default;

QWidget* TFrmMoneyManager::Page(const char* name, const char* background)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    // Created before any control of the page, so every later child is drawn over the picture.
    auto* picture = new QLabel(page);
    picture->setObjectName(QString(name) + "Background");
    picture->setPixmap(ui::Artwork(background));
    picture->setGeometry(0, 0, kClientWidth, kClientHeight);
    // Pages enter the stack in call order, so the stack holds TabSheet1, TabSheet2, TabSheet3.
    PageControl1->addWidget(page);
    return page;
}

QLineEdit* TFrmMoneyManager::LineEdit(QWidget* page, const char* name, const char* text, int left, int top, int width)
{
    auto* edit = new QLineEdit(text, page);
    edit->setObjectName(name);
    edit->setGeometry(left, top, width, 21);
    return edit;
}

QComboBox* TFrmMoneyManager::ComboBox(QWidget* page, const char* name, const QStringList& items, int left, int top,
                                      int width)
{
    auto* box = new QComboBox(page);
    box->setObjectName(name);
    box->addItems(items);
    box->setCurrentIndex(0);
    box->setGeometry(left, top, width, 22);
    return box;
}

QLabel* TFrmMoneyManager::ResultLabel(const char* name, int left, int top, int pixelSize)
{
    auto* label = new QLabel("1.00", TabSheet3);
    label->setObjectName(name);
    label->setFont(ResultFont(pixelSize));
    label->setStyleSheet("color: white; background: transparent;");
    // Clicks pass through the label to whatever lies beneath it on the page.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->move(left, top);
    label->adjustSize();
    return label;
}

ui::PictureButton* TFrmMoneyManager::Picture(QWidget* page, const char* name, const char* picture, const char* hint,
                                             int left, int top)
{
    auto* button = new ui::PictureButton(page, name, picture, hint);
    button->move(left, top);
    return button;
}

ui::PictureButton* TFrmMoneyManager::HelpPicture(QWidget* page, const char* name, int tag, int left, int top)
{
    ui::PictureButton* help = Picture(page, name, "help_small", "Help", left, top);
    // The tag indexes money::ManagerHelpTexts in Image28Click; the pages use 0, 1 and 2.
    help->setProperty("Tag", tag);
    return help;
}

void TFrmMoneyManager::BuildAccountPage()
{
    AccountEdit = LineEdit(TabSheet1, "AccountEdit", "10000", 208, 46, 85);
    ComboBox2 = ComboBox(TabSheet1, "ComboBox2", {"MiniForex", "Standard"}, 208, 70, 90);
    RiskEdit = LineEdit(TabSheet1, "RiskEdit", "4", 208, 94, 85);
    PipsCostEdit = LineEdit(TabSheet1, "PipsCostEdit", "1", 208, 118, 85);
    AccountEdit->setAccessibleName("Account balance");
    ComboBox2->setAccessibleName("Account type");
    RiskEdit->setAccessibleName("Risk in percent of the balance");
    PipsCostEdit->setAccessibleName("Cost of one pip");
    Label5 = new QLabel(TabSheet1);
    Label5->setObjectName("Label5");
    Label5->setFont(ResultFont(16));
    Label5->setStyleSheet("color: white; background: transparent;");
    Label5->move(182, 168);
    Chart1 = ChartView(TabSheet1, "Chart1", 312, 40, 179, 147);
    Chart1->setAccessibleName("Risk chart");
    Series1 = AddBarSeries(Chart1, "Risk");
    Series1->setObjectName("Series1");
    // Chart1 was created after Label5 and would cover it; raising the label keeps a long amount
    // visible where it reaches into the chart's rectangle.
    Label5->raise();
    NextImage = Picture(TabSheet1, "NextImage", "money_next", "Next", 382, 213);
    Image28 = HelpPicture(TabSheet1, "Image28", 0, 153, 196);
}

void TFrmMoneyManager::BuildOrderPage()
{
    OpenEdit = LineEdit(TabSheet2, "OpenEdit", "1.2000", 208, 46, 85);
    LimitEdit = LineEdit(TabSheet2, "LimitEdit", "1.2100", 208, 70, 85);
    StopLossEdit = LineEdit(TabSheet2, "StopLossEdit", "1.1950", 208, 94, 85);
    // Ends short of the help picture beside it.
    ComboBox1 = ComboBox(TabSheet2, "ComboBox1", {"Manual", "Short Term", "Long Term"}, 46, 128, 96);
    Chart2 = ChartView(TabSheet2, "Chart2", 312, 40, 179, 147);
    BarSeries1 = AddBarSeries(Chart2, "Order");
    BarSeries1->setObjectName("BarSeries1");
    // Starts on page 2; MoveBackImage carries it to page 3 after a calculation and back again.
    BackImage = Picture(TabSheet2, "BackImage", "money_back", "Back", kBackImagePlace.x(), kBackImagePlace.y());
    CalculateImage = Picture(TabSheet2, "CalculateImage", "money_calculate", "Calculate", 382, 213);
    Image4 = HelpPicture(TabSheet2, "Image4", 1, 145, 129);
}

void TFrmMoneyManager::BuildResultsPage()
{
    BuildPieChart();
    RiskPipsLabel = ResultLabel("RiskPipsLabel", 114, 54, 13);
    RewardPipsLabel = ResultLabel("RewardPipsLabel", 114, 84, 13);
    TradeRiskLabel = ResultLabel("TradeRiskLabel", 274, 54, 13);
    TradeRewardLabel = ResultLabel("TradeRewardLabel", 274, 84, 13);
    ProfitRatioLabel = ResultLabel("ProfitRatioLabel", 178, 114, 13);
    // The lot count, the main result, is drawn larger than the other five figures.
    LotsToTradeLabel = ResultLabel("LotsToTradeLabel", 222, 148, 19);
    ResetImage = Picture(TabSheet3, "ResetImage", "money_reset", "Reset", 122, 213);
    FinishImage = Picture(TabSheet3, "FinishImage", "money_finish", "Finish", 382, 213);
    Image5 = HelpPicture(TabSheet3, "Image5", 2, 134, 180);
}

void TFrmMoneyManager::ConnectHandlers()
{
    // textChanged also fires on a programmatic setText, so ComboBox2Change and Reset rerun the
    // account step through these connections.
    for (QLineEdit* edit : {AccountEdit, RiskEdit, PipsCostEdit}) {
        ui::ConnectGuarded(edit, &QLineEdit::textChanged, this, dialogs_, [this] { AccountEditChange(); });
    }
    for (QLineEdit* edit : {OpenEdit, LimitEdit, StopLossEdit}) {
        ui::KeepTextWhole(edit);
        ui::ConnectGuarded(edit, &QLineEdit::textChanged, this, dialogs_, [this] { OpenEditChange(); });
    }
    ui::ConnectGuarded(ComboBox2, &QComboBox::currentIndexChanged, this, dialogs_, [this] { ComboBox2Change(); });
    ui::ConnectGuarded(ComboBox1, &QComboBox::currentIndexChanged, this, dialogs_, [this] { ComboBox1Change(); });
    // A member-function pointer lets the five picture buttons share one connection pattern.
    const auto on = [this](ui::PictureButton* button, void (TFrmMoneyManager::*handler)()) {
        ui::ConnectGuarded(button, &ui::PictureButton::clicked, this, dialogs_,
                           [this, handler] { (this->*handler)(); });
    };
    on(NextImage, &TFrmMoneyManager::NextImageClick);
    on(BackImage, &TFrmMoneyManager::BackImageClick);
    on(CalculateImage, &TFrmMoneyManager::CalculateImageClick);
    on(ResetImage, &TFrmMoneyManager::ResetImageClick);
    on(FinishImage, &TFrmMoneyManager::FinishImageClick);
    for (ui::PictureButton* help : {Image28, Image4, Image5}) {
        // All three help pictures share one handler, which receives the clicked button so it can
        // read that button's own tag.
        ui::ConnectGuarded(help, &ui::PictureButton::clicked, this, dialogs_, [this, help] { Image28Click(help); });
    }
}

std::int32_t TFrmMoneyManager::Whole(const QLineEdit* edit) { return rt::StrToInt(edit->text().toStdString()); }

double TFrmMoneyManager::Number(const QLineEdit* edit) { return rt::StrToFloat(edit->text().toStdString()); }

void TFrmMoneyManager::ShowError(const char* text)
{
    dialogs_.MessageBox(this, money::kErrorCaption, QString::fromUtf8(text), ui::MsgIcon::Error, ui::MsgButtons::Ok);
}

void TFrmMoneyManager::MoveBackImage(QWidget* page)
{
    // Qt hides a widget when it is reparented, so show() is needed; move() is repeated because
    // coordinates are relative to the new parent.
    if (BackImage->parentWidget() != page) {
        BackImage->setParent(page);
        BackImage->move(kBackImagePlace);
        BackImage->show();
    }
}

void TFrmMoneyManager::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system (for example, a restore); only show() calls
    // reread the settings.
    if (!event->spontaneous()) {
        ui::Guarded(this, dialogs_, [this] { FormShow(); });
    }
}

void TFrmMoneyManager::FormCreate()
{
    PageControl1->setCurrentWidget(TabSheet1);
    AccountEditChange();
    OpenEditChange();
}

void TFrmMoneyManager::FormShow()
{
    std::int32_t stopLoss = 0;
    std::int32_t takeProfit = 0;
    std::int32_t decimals = settings::kDefaultDecimals;
    settings::ReadTimeFrameOptions(settingsFile_, 0, stopLoss, takeProfit, decimals);
    ManagerDecimals = decimals;
    // SpeedButton1Click reads PipFactor; it stays 0 until this runs.
    PipFactor = rt::PipDivisorFor(decimals);
}

void TFrmMoneyManager::AccountEditChange()
{
    // The question comes again on every change of any account field while the risk stays above the
    // limit, and also from Next and Back, because both rerun this step.
    if (Whole(RiskEdit) > money::kMaxRecommendedRisk &&
        dialogs_.MessageBox(this, money::kRiskCaption, QString::fromUtf8(money::kRiskQuestion), ui::MsgIcon::Warning,
                            ui::MsgButtons::YesNo) != ui::MsgResult::Yes) {
        // Runs this step again with 5 before this run goes on.
        RiskEdit->setText("5");
    }
    money::TAccount account;
    account.PipCost = Number(PipsCostEdit);
    account.Account = Whole(AccountEdit);
    account.RiskPercent = Whole(RiskEdit);
    // SpeedButton1Click never rereads the account fields and uses this stored value instead; it
    // stays current because any account edit reruns this step.
    const double riskMoney = money::RiskMoneyOf(account);
    const QString text = QString::fromStdString(money::WholeMoneyText(riskMoney));
    RiskMoney = riskMoney;
    SetText(Label5, text);
    ShowBars(Chart1, Series1, {{"Risk", RiskMoney, kRed}, {"Account", static_cast<double>(account.Account), kGreen}}, 2,
             true);
}

// Index 1 is "Standard". The setText reruns the account step through PipsCostEdit's connection,
// but only when the text actually changes.
void TFrmMoneyManager::ComboBox2Change() { PipsCostEdit->setText(ComboBox2->currentIndex() == 1 ? "10.0" : "1.0"); }

void TFrmMoneyManager::OpenEditChange()
{
    money::TOrder order;
    // The parses short-circuit: the first refused field shows the box and leaves the order bars
    // unchanged. Because this runs on each keystroke, any text that TryStrToFloat refuses raises
    // the box while the user is still typing.
    if (!rt::TryStrToFloat(OpenEdit->text().toStdString(), order.Open) ||
        !rt::TryStrToFloat(LimitEdit->text().toStdString(), order.Limit) ||
        !rt::TryStrToFloat(StopLossEdit->text().toStdString(), order.StopLoss)) {
        ShowError(money::kIncorrectInput);
        return;
    }
    // Recomputed on every order step, so a new decimals value from FormShow takes effect at the
    // next edit.
    Chart2ValueFormat = QString::fromStdString(money::BarValueFormat(ManagerDecimals));
    // The stop-loss bar is labelled "Close", the price the order closes at.
    ShowBars(Chart2, BarSeries1,
             {{"Open", order.Open, kRed}, {"Limit", order.Limit, kGreen}, {"Close", order.StopLoss, kBlue}},
             ManagerDecimals, false);
}

void TFrmMoneyManager::ComboBox1Change()
{
    const int source = ComboBox1->currentIndex();
    for (QLineEdit* edit : {OpenEdit, LimitEdit, StopLossEdit}) {
        // Only "Manual" lets the prices be typed; a term keeps its copied prices from being
        // overwritten.
        edit->setEnabled(source == 0);
    }
    if (source == 0) {
        return;
    }
    const money::TSignalTerm term = source == 1 ? money::TSignalTerm::Short : money::TSignalTerm::Long;
    // Without a SignalSource, an empty snapshot is passed, so the refusal matches that of an
    // absent window.
    const money::TSignalOrder order =
        money::OrderFromSignal(SignalSource ? SignalSource(term) : std::optional<money::TSignalSnapshot>());
    if (!order.Taken()) {
        ShowError(order.Error.c_str());
        if (order.BackToManual) {
            // Setting index 0 re-enters this handler and re-enables the price fields; a refused
            // no-trade signal keeps the term chosen with the fields still disabled.
            ComboBox1->setCurrentIndex(0);
        }
        return;
    }
    // Copied as shown; each copy runs the order step.
    OpenEdit->setText(QString::fromStdString(order.Open));
    LimitEdit->setText(QString::fromStdString(order.Limit));
    StopLossEdit->setText(QString::fromStdString(order.StopLoss));
}

void TFrmMoneyManager::ShowFigures(const money::TTradeFigures& figures)
{
    // A figure without a value leaves both its field and its label as they were.
    const auto show = [](QLabel* label, double& field, const std::optional<double>& value, const char* suffix) {
        if (value) {
            field = *value;
            SetText(label, QString::fromStdString(money::TwoDecimals(*value)) + suffix);
        }
    };
    show(RiskPipsLabel, RiskPips, figures.RiskPips, "");
    show(TradeRiskLabel, TradeRisk, figures.TradeRisk, "$");
    show(RewardPipsLabel, RewardPips, figures.RewardPips, "");
    show(TradeRewardLabel, TradeReward, figures.TradeReward, "$");
    show(ProfitRatioLabel, ProfitRatio, figures.ProfitRatio, "");
    show(LotsToTradeLabel, LotsToTrade, figures.LotsToTrade, "");
}

void TFrmMoneyManager::SpeedButton1Click()
{
    // Any failure, a field that is no number included, gets the one message; what was written
    // before it stays and the page does not change.
    try {
        // The prices are read again here rather than taken from OpenEditChange; Number raises on a
        // bad text, and the catch below handles it.
        const money::TOrder order{Number(OpenEdit), Number(LimitEdit), Number(StopLossEdit)};
        const double pipCost = Number(PipsCostEdit);
        const money::TTradeFigures figures = money::CalculateTrade(order, pipCost, PipFactor, RiskMoney);
        ShowFigures(figures);
        if (figures.Complete()) {
            // The pie reads the RiskPips and RewardPips values that ShowFigures has just written.
            ShowPie(RiskPips, RewardPips);
            PageControl1->setCurrentWidget(TabSheet3);
            MoveBackImage(TabSheet3);
            return;
        }
    } catch (const std::exception&) {
    }
    ShowError(money::kCalculationError);
}

void TFrmMoneyManager::NextImageClick()
{
    CloseHelpBalloon();
    // Reruns the account step, so the risk question may appear again before page 2 opens.
    AccountEditChange();
    PageControl1->setCurrentWidget(TabSheet2);
}

void TFrmMoneyManager::CalculateImageClick()
{
    CloseHelpBalloon();
    // Redraws the order bars from the same fields that the calculation then reads.
    OpenEditChange();
    SpeedButton1Click();
}

void TFrmMoneyManager::BackImageClick()
{
    CloseHelpBalloon();
    // BackImage is never on page 1, so the button only leads from page 2 to page 1 or from page 3
    // to page 2.
    if (PageControl1->currentWidget() == TabSheet2) {
        PageControl1->setCurrentWidget(TabSheet1);
    } else if (PageControl1->currentWidget() == TabSheet3) {
        PageControl1->setCurrentWidget(TabSheet2);
        MoveBackImage(TabSheet2);
    }
    AccountEditChange();
    OpenEditChange();
}

void TFrmMoneyManager::FinishImageClick()
{
    CloseHelpBalloon();
    // close() only hides the dialog; fields, page and results stay, and FormShow rereads the
    // decimals at the next showing.
    close();
}

void TFrmMoneyManager::ResetImageClick()
{
    CloseHelpBalloon();
    // The pie stays empty until the next calculation.
    ClearBars(Chart1, Series1);
    ClearBars(Chart2, BarSeries1);
    Series4->clear();
    // setText signals only when the text differs, so only the fields that change rerun their
    // handlers; the explicit AccountEditChange below refills Label5 and Chart1 in every case,
    // while Chart2 stays cleared if the prices already read "1".
    AccountEdit->setText("10000");
    ComboBox2->setCurrentIndex(0);
    RiskEdit->setText("4");
    // Follows ComboBox2's reset, which may have set "1.0", so the field ends as "1".
    PipsCostEdit->setText("1");
    for (QLineEdit* edit : {OpenEdit, LimitEdit, StopLossEdit}) {
        edit->setText("1");
    }
    // Back to "Manual": when the index changes, the handler re-enables the price fields.
    ComboBox1->setCurrentIndex(0);
    // Reset is clicked on page 3, so the Back button returns to page 2 for the next pass.
    MoveBackImage(TabSheet2);
    AccountEditChange();
    PageControl1->setCurrentWidget(TabSheet1);
}

void TFrmMoneyManager::Image28Click(ui::PictureButton* sender)
{
    const auto tag = static_cast<std::size_t>(sender->property("Tag").toInt());
    // at() raises on a tag without a help text instead of reading past the table.
    dialogs_.BalloonHint(sender, "Help", QString::fromUtf8(money::ManagerHelpTexts.at(tag)), kBalloonVisibleMs);
}
