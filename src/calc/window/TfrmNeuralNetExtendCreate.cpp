// The calculation window put together: its parts, its handlers, and its closing.

#include "calc/window/TfrmNeuralNetExtend.h"
#include "settings/TimeFrameOptions.h"
#include "ui/DialogService.h"
#include "ui/Guard.h"
#include "ui/PaintBox.h"
#include "ui/PictureButton.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// When lock is null the window makes its own counter and keeps it in ownLock_; otherwise it shares
// the given one and owns none, so counter_ points at a counter either way.
TfrmNeuralNetExtend::TfrmNeuralNetExtend(ui::DialogService& dialogs, rt::TAppPaths paths, TTeachingCounter* lock,
                                         QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), paths_(std::move(paths)), settingsFile_(settings::SettingsFilePath(paths_)),
      ownLock_(lock == nullptr ? std::make_unique<TTeachingCounter>() : nullptr),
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

    // Made before the Build calls: Qt paints later siblings over earlier ones, so this background
    // picture stays beneath every control built after it.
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

    // One network per term: NeuralNetExtended teaches the short-term row and NeuralNetExtended1
    // the long-term one, and the epoch handler tells them apart by address. Both get the same
    // signal settings and handlers.
    NeuralNetExtended = new neural::TNeuralNetExtended(&Components);
    NeuralNetExtended->Name = "NeuralNetExtended";
    NeuralNetExtended1 = new neural::TNeuralNetExtended(&Components);
    NeuralNetExtended1->Name = "NeuralNetExtended1";
    ApplyNetworkSettings(*NeuralNetExtended);
    ApplyNetworkSettings(*NeuralNetExtended1);

    // Must come before ApplyLock below: ConnectHandlers fills inputs_, the list ApplyLock enables
    // and disables.
    ConnectHandlers();
    BuildAccess();
    Image34->hide();
    Label3->hide();
    NewestFirstLabel->hide();
    // The counter may be shared by several windows: a change in its teaching state re-runs each
    // window's lock, and a stop request reaches StopTeaching, which acts only in a window that is
    // busy.
    connect(counter_, &TTeachingCounter::teachingChanged, this, [this] { ApplyLock(); });
    connect(counter_, &TTeachingCounter::stopRequested, this, [this] { StopTeaching(); });
    // A window opened while another teaches starts locked too.
    ApplyLock();
    // Last, once the controls and networks exist, as it clears the model into them and reads the
    // stored options.
    FormCreate();
}

TfrmNeuralNetExtend::~TfrmNeuralNetExtend() = default;

void TfrmNeuralNetExtend::ConnectHandlers()
{
    // Every handler runs through the guard.
    for (ui::PictureButton* help : HelpPictures) {
        ui::ConnectGuarded(help, &ui::PictureButton::clicked, this, dialogs_, [this, help] { Image15Click(help); });
    }
    // Binds a button's click to a member handler through ConnectGuarded, with the window and
    // dialogs_, the same way as the help pictures above.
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
    // Edits[k] feeds Model.Boxes[k] by position, so the two lists must stay in the same order. Far
    // prices are marked again only when showingInputs_ is zero; above zero the text is taken but
    // no marks are redrawn.
    for (std::size_t k = 0; k < Edits.size(); ++k) {
        ui::ConnectGuarded(Edits[k], &QLineEdit::textChanged, this, dialogs_, [this, k] {
            TakeInput(Model.Boxes[k], Edits[k]->text());
            if (showingInputs_ == 0) {
                ShowFarPrices();
            }
        });
    }
    ui::ConnectGuarded(StopLossEdit, &QLineEdit::textChanged, this, dialogs_,
                       [this] { TakeInput(Model.StopLossText, StopLossEdit->text()); });
    ui::ConnectGuarded(TakeProfitEdit, &QLineEdit::textChanged, this, dialogs_,
                       [this] { TakeInput(Model.TakeProfitText, TakeProfitEdit->text()); });
    // The Add box is kept in the calculation file, but the results do not depend on it.
    connect(ShortTermAddEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { Model.ShortAddText = text.toStdString(); });
    const auto onChange = [this](QComboBox* box, void (TfrmNeuralNetExtend::*handler)()) {
        ui::ConnectGuarded(box, &QComboBox::currentIndexChanged, this, dialogs_,
                           [this, handler] { (this->*handler)(); });
    };
    onChange(ComboBox1, &TfrmNeuralNetExtend::ComboBox1PropertiesChange);
    onChange(MarketComboBox, &TfrmNeuralNetExtend::MarketComboBoxChange);
    onChange(TimeFrameComboBox, &TfrmNeuralNetExtend::TimeFrameComboBoxChange);
    onChange(DecimalComboBox, &TfrmNeuralNetExtend::DecimalComboBoxPropertiesChange);
    ui::ConnectGuarded(FileOfferButton, &QPushButton::clicked, this, dialogs_, [this] { FileOfferButtonClick(); });
    ui::ConnectGuarded(CurrencyComboBox, &QComboBox::currentIndexChanged, this, dialogs_,
                       [this] { TakeChoice(Model.Currency, CurrencyComboBox->currentIndex()); });

    // inputs_ is what ApplyLock turns off while Locked(): the price boxes, the other edits and
    // lists, and the command pictures. SaveImage is left out as ApplyLock ties it to busy_ alone,
    // and Help (Image11) and the track-record button are not in it, so they stay usable during a
    // Calculate.
    inputs_.assign(Edits.begin(), Edits.end());
    inputs_.insert(inputs_.end(),
                   {ShortTermAddEdit, LongTermAddEdit, StopLossEdit, TakeProfitEdit, ComboBox1, FileOfferButton,
                    TimeFrameComboBox, CurrencyComboBox, MarketComboBox, DecimalComboBox, Image12, Image13, Image14,
                    Image32, Image33, LoadImage, Image9, Image10});
}

// ClearButtonClick returns at once when Locked(), so a window opened while another teaches skips
// the model clear and only resets the result display and reads the options.
void TfrmNeuralNetExtend::FormCreate()
{
    ResetResultDisplay();
    ClearButtonClick();
    ReadTimeFrameOptions();
}

void TfrmNeuralNetExtend::closeEvent(QCloseEvent* event)
{
    // A window that is teaching stops its workers at their next epoch and closes once they have.
    if (busy_) {
        // CalculateButtonClick reads this flag once the workers have stopped and posts CloseFrame,
        // so the close happens later rather than here.
        closeWhenStopped_ = true;
        StopTeaching();
        event->ignore();
        return;
    }
    // FormClose offers to save a calculated model before the window goes.
    FormClose();
    QWidget::closeEvent(event);
}
