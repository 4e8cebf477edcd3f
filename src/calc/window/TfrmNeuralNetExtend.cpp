#include "calc/window/TfrmNeuralNetExtend.h"

#include "calc/HelpTexts.h"
#include "runtime/Convert.h"
#include "runtime/Pips.h"
#include "settings/TimeFrameOptions.h"
#include "ui/DialogService.h"
#include "ui/Guard.h"
#include "ui/PaintBox.h"
#include "ui/PictureButton.h"
#include "ui/WholeText.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>

namespace {

const char* const kFromFileNotice = "Long Term price data (for peaks and valleys) is successfully loaded from file. To "
                                    "switch back to manual input please change here to \"Manual\"";

const QStringList kCurrencies = {"EUR/USD", "USD/CHF", "GBP/USD", "USD/JPY", "AUD/USD", "EUR/GBP", "EUR/CHF", "EUR/JPY",
                                 "GBP/CHF", "GBP/JPY", "EUR/AUD", "USD/CAD", "NZD/USD", "GOLD",    "Other"};
const QStringList kMarkets = {"Forex", "SpreadBetting", "Stocks", "Futures", "Indices", "Emini"};

constexpr int kBalloonVisibleMs = 500000;

}  // namespace

TfrmNeuralNetExtend::TfrmNeuralNetExtend(ui::DialogService& dialogs, TTeachingCounter* lock, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), ownLock_(lock == nullptr ? std::make_unique<TTeachingCounter>() : nullptr),
      counter_(lock == nullptr ? ownLock_.get() : lock)
{
    setObjectName("frmNeuralNetExtend");
    setWindowTitle("Calculate");
    setStyleSheet("TfrmNeuralNetExtend { background: rgb(110, 191, 255); }"
                  "QLineEdit { background: #f7fbff; color: #10263f; border: 1px solid #2f5684; border-radius: 3px; "
                  "padding: 0 3px; }"
                  "QLineEdit[readOnly=\"true\"] { background: #dfeaf6; }"
                  "QLineEdit:disabled, QComboBox:disabled { background: #c9d6e4; color: #4a5d73; }"
                  "QComboBox { background: #f7fbff; color: #10263f; border: 1px solid #2f5684; border-radius: 3px; "
                  "padding: 0 4px; }"
                  // The arrow is drawn by the sheet: the style's own arrow is cached per palette,
                  // and every lock and unlock of the inputs during a Calculate brings a new one.
                  "QComboBox::drop-down { border: none; width: 16px; }"
                  "QComboBox::down-arrow { image: url(:/art/combo_arrow.svg); width: 10px; height: 6px; }"
                  "QComboBox::down-arrow:disabled { image: url(:/art/combo_arrow_disabled.svg); }"
                  "QComboBox QAbstractItemView { background: #f7fbff; color: #10263f; }");
    QFont base("MS Sans Serif");
    base.setPointSize(8);
    setFont(base);

    Image6 = new QLabel(this);
    Image6->setObjectName("Image6");
    Image6->setPixmap(ui::Artwork("background"));
    Image6->setGeometry(0, 0, kBackgroundWidth, kBackgroundHeight);

    BuildPriceRows();
    BuildParameters();
    BuildCommands();
    BuildResultArea();
    BuildHelpPictures();
    BuildStaleMarks();
    BuildTrackRecord();

    NeuralNetExtended = new neural::TNeuralNetExtended(&Components);
    NeuralNetExtended->Name = "NeuralNetExtended";
    NeuralNetExtended1 = new neural::TNeuralNetExtended(&Components);
    NeuralNetExtended1->Name = "NeuralNetExtended1";
    ApplyNetworkSettings(*NeuralNetExtended);
    ApplyNetworkSettings(*NeuralNetExtended1);

    ConnectHandlers();
    Image34->hide();
    Label3->hide();
    NewestFirstLabel->hide();
    connect(counter_, &TTeachingCounter::teachingChanged, this, [this] { ApplyLock(); });
    connect(counter_, &TTeachingCounter::stopRequested, this, [this] { StopTeaching(); });
    // A window opened while another teaches starts locked too.
    ApplyLock();
    FormCreate();
}

QLineEdit* TfrmNeuralNetExtend::LineEdit(const QString& name, int left, int top, int width)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setGeometry(left, top, width, 21);
    return edit;
}

QComboBox* TfrmNeuralNetExtend::ComboBox(const char* name, const QStringList& items, int current, int left, int top,
                                         int width)
{
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    box->addItems(items);
    box->setCurrentIndex(current);
    box->setGeometry(left, top, width, 22);
    return box;
}

QLabel* TfrmNeuralNetExtend::Overlay(const char* name, int left, int top, int width, int height)
{
    auto* label = new QLabel(this);
    label->setObjectName(name);
    label->setGeometry(left, top, width, height);
    return label;
}

ui::PictureButton* TfrmNeuralNetExtend::Picture(const char* name, const char* picture, const char* hint, int left,
                                                int top)
{
    auto* button = new ui::PictureButton(this, name, picture, hint);
    button->move(left, top);
    return button;
}

void TfrmNeuralNetExtend::BuildPriceRows()
{
    // Created row by row, so Tab walks along a row and then to its Add box.
    for (int row = 0; row < 2; ++row) {
        for (int k = 1; k <= kRowPrices; ++k) {
            const int number = k + kRowPrices * row;
            Edits[static_cast<std::size_t>(number - 1)] =
                LineEdit(QString("Edit%1").arg(number), 16 + 72 * (k - 1), 88 + 48 * row, 73);
        }
        (row == 0 ? ShortTermAddEdit : LongTermAddEdit) =
            LineEdit(row == 0 ? "ShortTermAddEdit" : "LongTermAddEdit", 784, 88 + 48 * row, 90);
    }
    for (QLineEdit* edit : Edits) {
        ui::KeepTextWhole(edit);
    }
    ui::KeepTextWhole(ShortTermAddEdit);
    ui::KeepTextWhole(LongTermAddEdit);
    Image13 = Picture("Image13", "add", "Add", 882, 87);
    Image14 = Picture("Image14", "add", "Add", 882, 135);
    Image32 = Picture("Image32", "clear_row", "Clear", 249, 63);
    Image33 = Picture("Image33", "clear_row", "Clear", 249, 113);

    // The "From File" banner lies over the long-term row.
    Image34 = Overlay("Image34", 2, 111, 994, 64);
    Image34->setPixmap(ui::Artwork("notice"));
    Label3 = Overlay("Label3", 16, 124, 410, 46);
    Label3->setText(kFromFileNotice);
    Label3->setWordWrap(true);
    QFont notice("Arial", 9);
    notice.setItalic(true);
    Label3->setFont(notice);
    Label3->setStyleSheet("color: white;");
    // Right of the mode list, where the banner has room: how the rows were read from the file.
    NewestFirstLabel = Overlay("NewestFirstLabel", 560, 124, 420, 46);
    NewestFirstLabel->setWordWrap(true);
    NewestFirstLabel->setFont(notice);
    NewestFirstLabel->setStyleSheet("color: white;");
    NewestFirstLabel->hide();
    ComboBox1 = ComboBox("ComboBox1", {"Manual", "From File"}, 0, kComboBox1Manual.x(), kComboBox1Manual.y(), 100);
    ShowInputMode(false);
}

void TfrmNeuralNetExtend::BuildParameters()
{
    QStringList timeFrames;
    for (const char* name : settings::kTimeFrameNames) {
        timeFrames << name;
    }
    TimeFrameComboBox = ComboBox("TimeFrameComboBox", timeFrames, 1, 120, 208, 150);
    CurrencyComboBox = ComboBox("CurrencyComboBox", kCurrencies, 0, 120, 232, 150);
    MarketComboBox = ComboBox("MarketComboBox", kMarkets, 0, 120, 256, 150);
    StopLossEdit = LineEdit("StopLossEdit", 296, 218, 90);
    TakeProfitEdit = LineEdit("TakeProfitEdit", 392, 218, 90);
    // Starts on the default decimals, so a new window writes nothing while the settings are defaults.
    DecimalComboBox =
        ComboBox("DecimalComboBox", {"1", "2", "3", "4", "5"}, settings::kDefaultDecimals - 1, 490, 218, 56);
    Image12 = Picture("Image12", "calculate", kCalculateHint, 344, 240);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setGeometry(312, 280, 234, 16);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    LockNote = new QLabel(this);
    LockNote->setObjectName("LockNote");
    LockNote->setGeometry(296, 276, 250, 30);
    LockNote->setWordWrap(true);
    LockNote->setAlignment(Qt::AlignCenter);
    LockNote->setStyleSheet("color: #f2c94c; font-weight: bold; background: transparent;");
    LockNote->hide();
}

void TfrmNeuralNetExtend::BuildCommands()
{
    LoadImage = Picture("LoadImage", "tool_load", "Load data from file", 288, 16);
    SaveImage = Picture("SaveImage", "tool_save", "Save data to file", 410, 16);
    Image9 = Picture("Image9", "tool_clear", "Clear", 530, 16);
    Image10 = Picture("Image10", "tool_options", "Options", 650, 16);
    Image11 = Picture("Image11", "tool_help", "Help", 772, 16);
}

void TfrmNeuralNetExtend::BuildResultArea()
{
    const auto label = [this](const char* name, int left, int top, int width, int height, int points) {
        QLabel* l = Overlay(name, left, top, width, height);
        QFont f("Arial", points);
        f.setItalic(true);
        l->setFont(f);
        l->setStyleSheet("color: white; background: transparent;");
        return l;
    };
    Label1 = label("Label1", 228, 620, 220, 18, 10);
    Label2 = label("Label2", 740, 620, 220, 18, 10);
    PredictedPriceShortStaticText = label("PredictedPriceShortStaticText", 656, 278, 54, 18, 8);
    PredictedPriceLongStaticText = label("PredictedPriceLongStaticText", 872, 278, 54, 18, 8);
    const auto readOnly = [this](const char* name, int left, int top) {
        QLineEdit* edit = LineEdit(name, left, top, 52);
        edit->setFixedHeight(18);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);
        // Prices up to eight characters show at this size; longer ones get a smaller font.
        QFont small("Arial");
        small.setPixelSize(11);
        edit->setFont(small);
        edit->setStyleSheet("padding: 0px; border-radius: 2px;");
        return edit;
    };
    StopLossShortStaticText = readOnly("StopLossShortStaticText", 656, 234);
    StopLossLongStaticText = readOnly("StopLossLongStaticText", 872, 234);
    TakeProfitShortStaticText = readOnly("TakeProfitShortStaticText", 656, 256);
    TakeProfitLongStaticText = readOnly("TakeProfitLongStaticText", 872, 256);
    const auto picture = [this](const char* name, int left, int top, int width, int height) {
        QLabel* p = Overlay(name, left, top, width, height);
        p->setAttribute(Qt::WA_TranslucentBackground);
        return p;
    };
    Image4 = picture("Image4", 710, 246, 70, 52);
    Image5 = picture("Image5", 927, 246, 70, 52);
    Image20 = picture("Image20", 720, 209, 39, 35);
    Image21 = picture("Image21", 936, 209, 39, 35);
    PaintBox1 = new ui::PaintBox(this, dialogs_, "PaintBox1");
    PaintBox1->setGeometry(30, 360, 425, 249);
    PaintBox1->OnPaint = [this](QPainter& canvas) { PaintBox1Paint(canvas); };
    PaintBox2 = new ui::PaintBox(this, dialogs_, "PaintBox2");
    PaintBox2->setGeometry(544, 360, 425, 249);
    PaintBox2->OnPaint = [this](QPainter& canvas) { PaintBox2Paint(canvas); };
}

void TfrmNeuralNetExtend::BuildHelpPictures()
{
    // The tag selects the picture's text.
    const struct {
        const char* name;
        int left;
        int top;
        int tag;
    } helps[] = {{"Image15", 201, 63, 0},  {"Image16", 201, 113, 1}, {"Image25", 145, 281, 2},
                 {"Image26", 297, 249, 3}, {"Image27", 500, 249, 4}, {"Image28", 880, 112, 5},
                 {"Image29", 648, 184, 6}, {"Image30", 400, 618, 7}, {"Image31", 912, 618, 7}};
    std::size_t h = 0;
    for (const auto& help : helps) {
        ui::PictureButton* p = Picture(help.name, "help_small", "Help", help.left, help.top);
        p->setProperty("Tag", help.tag);
        HelpPictures[h++] = p;
    }
    Image30 = HelpPictures[7];
    Image31 = HelpPictures[8];
}

void TfrmNeuralNetExtend::ConnectHandlers()
{
    // Every handler runs through the guard.
    for (ui::PictureButton* help : HelpPictures) {
        ui::ConnectGuarded(help, &ui::PictureButton::clicked, this, dialogs_, [this, help] { Image15Click(help); });
    }
    const auto on = [this](ui::PictureButton* button, void (TfrmNeuralNetExtend::*handler)()) {
        ui::ConnectGuarded(button, &ui::PictureButton::clicked, this, dialogs_,
                           [this, handler] { (this->*handler)(); });
    };
    on(Image13, &TfrmNeuralNetExtend::AddShortButtonClick);
    on(Image14, &TfrmNeuralNetExtend::AddLongButtonClick);
    on(Image32, &TfrmNeuralNetExtend::Image32Click);
    on(Image33, &TfrmNeuralNetExtend::Image33Click);
    on(Image12, &TfrmNeuralNetExtend::CalculateButtonClick);
    on(LoadImage, &TfrmNeuralNetExtend::LoadButtonClick);
    on(SaveImage, &TfrmNeuralNetExtend::SaveButtonClick);
    on(Image9, &TfrmNeuralNetExtend::ClearButtonClick);
    on(Image10, &TfrmNeuralNetExtend::Image10Click);
    on(Image11, &TfrmNeuralNetExtend::Image11Click);
    ui::ConnectGuarded(TrackRecordButton, &QPushButton::clicked, this, dialogs_, [this] {
        if (OnTrackRecordCommand) {
            OnTrackRecordCommand();
        }
    });
    for (QLineEdit* edit : Edits) {
        ui::ConnectGuarded(edit, &QLineEdit::textChanged, this, dialogs_, [this] { Edit1PropertiesChange(); });
    }
    const auto onChange = [this](QComboBox* box, void (TfrmNeuralNetExtend::*handler)()) {
        ui::ConnectGuarded(box, &QComboBox::currentIndexChanged, this, dialogs_,
                           [this, handler] { (this->*handler)(); });
    };
    onChange(ComboBox1, &TfrmNeuralNetExtend::ComboBox1PropertiesChange);
    onChange(MarketComboBox, &TfrmNeuralNetExtend::MarketComboBoxChange);
    onChange(TimeFrameComboBox, &TfrmNeuralNetExtend::TimeFrameComboBoxChange);
    onChange(DecimalComboBox, &TfrmNeuralNetExtend::DecimalComboBoxPropertiesChange);
    // The levels depend on these too.
    for (QLineEdit* edit : {StopLossEdit, TakeProfitEdit}) {
        ui::ConnectGuarded(edit, &QLineEdit::textChanged, this, dialogs_, [this] { MarkResultsStale(); });
    }
    for (QComboBox* box : {TimeFrameComboBox, DecimalComboBox}) {
        ui::ConnectGuarded(box, &QComboBox::currentIndexChanged, this, dialogs_, [this] { MarkResultsStale(); });
    }

    inputs_.assign(Edits.begin(), Edits.end());
    inputs_.insert(inputs_.end(), {ShortTermAddEdit, LongTermAddEdit, StopLossEdit, TakeProfitEdit, ComboBox1,
                                   TimeFrameComboBox, CurrencyComboBox, MarketComboBox, DecimalComboBox, Image12,
                                   Image13, Image14, Image32, Image33, LoadImage, Image9, Image10});
}

void TfrmNeuralNetExtend::BuildTrackRecord()
{
    // In the Results panel: the button between the two terms' columns, the line in its title row
    // (where the stale note goes while the results are not current).
    TrackRecordButton = new QPushButton("Track record", this);
    TrackRecordButton->setObjectName("TrackRecordButton");
    TrackRecordButton->setGeometry(782, 268, 86, 22);
    TrackRecordButton->setStyleSheet(
        "QPushButton { color: white; background: #2463c9; border: 1px solid #3d8bfd; border-radius: 4px; "
        "font-weight: bold; }"
        "QPushButton:disabled { color: #8aa4c2; background: #1f3c5f; border-color: #2f5684; }");
    TrackRecordButton->setEnabled(false);
    TrackRecordButton->setToolTip(TrackRecordHint());
    TrackRecordLine = new QLabel(this);
    TrackRecordLine->setObjectName("TrackRecordLine");
    TrackRecordLine->setGeometry(680, 179, 310, 18);
    TrackRecordLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont small = font();
    small.setPointSize(7);
    TrackRecordLine->setFont(small);
    TrackRecordLine->hide();
}

void TfrmNeuralNetExtend::FormCreate()
{
    ShortTermNoData = LongTermNoData = NotCalculated = true;
    // Number texts always use "."; the runtime's conversions never consult the locale.
    ShortSeries = WavUtils::TVector(11);
    LongSeries = WavUtils::TVector(calc::kLongTermPrices + 1);
    ResetResultDisplay();
    ClearButtonClick();
    TimeFrameComboBoxChange();
}

void TfrmNeuralNetExtend::ResetResultDisplay()
{
    setFixedSize(kBackgroundWidth, kBackgroundHeight);
    HideStaleMarks();
    resultsShown_ = false;
    for (QLineEdit* box :
         {StopLossShortStaticText, StopLossLongStaticText, TakeProfitShortStaticText, TakeProfitLongStaticText}) {
        box->clear();
    }
    for (QLabel* text : {PredictedPriceShortStaticText, PredictedPriceLongStaticText, Label1, Label2}) {
        text->clear();
    }
    for (QWidget* w :
         std::initializer_list<QWidget*>{PaintBox1, PaintBox2, Image30, Image31, Image4, Image5, Image20, Image21}) {
        w->hide();
    }
}

void TfrmNeuralNetExtend::Image32Click()
{
    if (Locked()) {
        return;
    }
    for (int k = 1; k <= 10; ++k) {
        Edit(k)->clear();
    }
    ShortTermAddEdit->clear();
}

void TfrmNeuralNetExtend::Image33Click()
{
    if (Locked()) {
        return;
    }
    for (int k = 11; k <= 20; ++k) {
        Edit(k)->clear();
    }
    LongTermAddEdit->clear();
}

void TfrmNeuralNetExtend::ClearButtonClick()
{
    if (Locked()) {
        return;
    }
    Image32Click();
    Image33Click();
    ResetResultDisplay();
    SetHistory({});
}

void TfrmNeuralNetExtend::AddPrice(int first, QLineEdit* addEdit)
{
    if (Locked()) {
        return;
    }
    if (addEdit->text().isEmpty()) {
        dialogs_.MessageBox(this, "Input error", "No data entered!", ui::MsgIcon::Error, ui::MsgButtons::Ok);
        return;
    }
    for (int k = first; k < first + 9; ++k) {
        Edit(k)->setText(Edit(k + 1)->text());
    }
    Edit(first + 9)->setText(addEdit->text());
    addEdit->clear();
}

void TfrmNeuralNetExtend::AddShortButtonClick() { AddPrice(1, ShortTermAddEdit); }

void TfrmNeuralNetExtend::AddLongButtonClick() { AddPrice(11, LongTermAddEdit); }

void TfrmNeuralNetExtend::LoadButtonClick()
{
    if (Locked()) {
        return;
    }
    if (ComboBox1->currentIndex() == 1) {
        ComboBox1PropertiesChange();
    } else {
        ComboBox1->setCurrentIndex(1);
    }
}

void TfrmNeuralNetExtend::MarketComboBoxChange()
{
    const int market = MarketComboBox->currentIndex();
    CurrencyComboBox->setVisible(market < 2 || market > 4);
}

void TfrmNeuralNetExtend::TimeFrameComboBoxChange()
{
    settings::ReadTimeFrameOptions(TimeFrameComboBox->currentIndex(), StopLossPips, TakeProfitPips, Decimals);
    StopLossEdit->setText(QString::number(StopLossPips));
    TakeProfitEdit->setText(QString::number(TakeProfitPips));
    // A change of selection runs the decimals handler, which writes the values just read back.
    DecimalComboBox->setCurrentIndex(Decimals - 1);
    PipDivisor = rt::PipDivisorFor(Decimals);
}

void TfrmNeuralNetExtend::DecimalComboBoxPropertiesChange()
{
    Decimals = DecimalComboBox->currentIndex() + 1;
    PipDivisor = rt::PipDivisorFor(Decimals);
    settings::WriteTimeFrameOptions(TimeFrameComboBox->currentIndex(), Whole(StopLossEdit), Whole(TakeProfitEdit),
                                    Decimals);
    if (OnDecimalsChanged) {
        OnDecimalsChanged();
    }
}

void TfrmNeuralNetExtend::Edit1PropertiesChange() { MarkResultsStale(); }

void TfrmNeuralNetExtend::Image15Click(ui::PictureButton* sender)
{
    const int tag = sender->property("Tag").toInt();
    dialogs_.BalloonHint(sender, "Help", HelpTexts[static_cast<std::size_t>(tag)], kBalloonVisibleMs);
}

void TfrmNeuralNetExtend::Image10Click()
{
    if (!Locked() && OnOptionsCommand) {
        OnOptionsCommand();
    }
}

void TfrmNeuralNetExtend::Image11Click()
{
    if (OnHelpCommand) {
        OnHelpCommand();
    }
}

void TfrmNeuralNetExtend::closeEvent(QCloseEvent* event)
{
    // A window that is teaching stops its workers at their next epoch and closes once they have.
    if (busy_) {
        closeWhenStopped_ = true;
        StopTeaching();
        event->ignore();
        return;
    }
    FormClose();
    QWidget::closeEvent(event);
}

void TfrmNeuralNetExtend::CloseFrame()
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        frame->close();
    } else {
        close();
    }
}
