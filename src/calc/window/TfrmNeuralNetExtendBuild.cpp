// The controls of the calculation window, part by part, over its background picture.

#include "calc/window/TfrmNeuralNetExtend.h"
#include "settings/TimeFrameOptions.h"
#include "ui/PaintBox.h"
#include "ui/PictureButton.h"
#include "ui/WholeText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

const char* const kFromFileNotice = "Long Term price data (for peaks and valleys) is successfully loaded from file. To "
                                    "switch back to manual input please change here to \"Manual\"";

// Copies the names in array order, so a list item's index is the same as the name's index in the
// array; the combo boxes rely on this when they take the model's numbers as indexes.
template <std::size_t N>
QStringList Items(const std::array<const char*, N>& names)
{
    QStringList items;
    for (const char* name : names) {
        items << name;
    }
    return items;
}

}  // namespace

// Every line edit is 21 pixels high; callers choose only its place and width.
QLineEdit* TfrmNeuralNetExtend::LineEdit(const QString& name, int left, int top, int width)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setGeometry(left, top, width, 21);
    return edit;
}

// The items are added before the current index is set, so `current` must already be a valid index
// into `items`.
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

// The button keeps the size PictureButton gives it; only its top-left corner is set here.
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
            // The boxes are numbered across both rows. For row 1 and k 3: number 13 goes into
            // Edits[12], at left 16 + 72 * 2 = 160 and top 88 + 48 = 136.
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
    FileOfferLabel = Overlay("FileOfferLabel", 560, 114, 312, 34);
    FileOfferLabel->setWordWrap(true);
    FileOfferLabel->setFont(notice);
    FileOfferLabel->setStyleSheet("color: white;");
    FileOfferLabel->hide();
    FileOfferButton = new QPushButton("Use them", this);
    FileOfferButton->setObjectName("FileOfferButton");
    FileOfferButton->setGeometry(902, 119, 80, 24);  // right of the help picture at 880, 112
    FileOfferButton->setStyleSheet(
        "QPushButton { color: #10263f; background: #f2c94c; border: 1px solid #f7dc8a; border-radius: 4px; "
        "font-weight: bold; }"
        "QPushButton:focus { border: 2px solid white; }"
        "QPushButton:disabled { color: #4a5d73; background: #c9d6e4; }");
    FileOfferButton->hide();
    // ComboBox1 is made after the banner so it stays on top of it; it starts in its "Manual"
    // place, and ShowInputMode moves it between that place and the banner's.
    ComboBox1 = ComboBox("ComboBox1", {"Manual", "From File"}, 0, kComboBox1Manual.x(), kComboBox1Manual.y(), 100);
    // The window starts in "Manual" mode, with the long-term row showing and the banner hidden.
    ShowInputMode(false);
}

void TfrmNeuralNetExtend::BuildParameters()
{
    // Each list starts on the model's value, used directly as an index into its names.
    TimeFrameComboBox = ComboBox("TimeFrameComboBox", Items(settings::kTimeFrameNames), Model.TimeFrame, 120, 208, 150);
    CurrencyComboBox = ComboBox("CurrencyComboBox", Items(calc::kCurrencyNames), Model.Currency, 120, 232, 150);
    MarketComboBox = ComboBox("MarketComboBox", Items(calc::kMarketNames), Model.Market, 120, 256, 150);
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
    // The progress bar and LockNote take nearly the same place, and both start hidden.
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
    // Italic white Arial on a transparent background, so the text lies over the background
    // picture.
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
        // Only click focus here; BuildAccess later gives these boxes strong focus so Tab reaches
        // them too.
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
        // The signal pictures are drawn over the background without covering it.
        p->setAttribute(Qt::WA_TranslucentBackground);
        return p;
    };
    Image4 = picture("Image4", 710, 246, 70, 52);
    Image5 = picture("Image5", 927, 246, 70, 52);
    Image20 = picture("Image20", 720, 209, 39, 35);
    Image21 = picture("Image21", 936, 209, 39, 35);
    // The boxes hold no drawing of their own; each repaint calls the window's paint handler for
    // its term.
    PaintBox1 = new ui::PaintBox(this, dialogs_, "PaintBox1");
    PaintBox1->setGeometry(30, 360, 425, 249);
    PaintBox1->OnPaint = [this](QPainter& canvas) { PaintBox1Paint(canvas); };
    PaintBox2 = new ui::PaintBox(this, dialogs_, "PaintBox2");
    PaintBox2->setGeometry(544, 360, 425, 249);
    PaintBox2->OnPaint = [this](QPainter& canvas) { PaintBox2Paint(canvas); };
}

// Image30 and Image31 both carry tag 7.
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
    // Image30 and Image31 are the same buttons as the last two entries of helps, not new ones, so
    // changing the order of helps changes which buttons these names hold.
    Image30 = HelpPictures[7];
    Image31 = HelpPictures[8];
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
        "QPushButton:focus { border: 2px solid #f2c94c; }"
        "QPushButton:disabled { color: #8aa4c2; background: #1f3c5f; border-color: #2f5684; }");
    // The button starts disabled; HistoryChanged is what the header gives as making it follow the
    // model's history.
    TrackRecordButton->setEnabled(false);
    // The hint comes from the model at build time.
    TrackRecordButton->setToolTip(QString::fromStdString(Model.TrackRecordHint()));
    TrackRecordLine = new QLabel(this);
    TrackRecordLine->setObjectName("TrackRecordLine");
    TrackRecordLine->setGeometry(680, 179, 310, 18);
    TrackRecordLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The line uses the window's own font, only made smaller.
    QFont small = font();
    small.setPointSize(7);
    TrackRecordLine->setFont(small);
    // The line stays hidden until ShowTrackRecordLine fills it.
    TrackRecordLine->hide();
}
