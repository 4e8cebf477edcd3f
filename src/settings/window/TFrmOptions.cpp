/*
 * Options dialog for one time frame at a time. Choosing a time frame in ComboBox2 reads its stop
 * loss and take profit, plus the shared decimals, from the settings file into the members and the
 * fields. Defaults puts the built-in values into the fields without writing. Apply copies the
 * fields into the members and writes them for the selected time frame. OK applies and then closes.
 * Cancel closes without writing, so anything already applied stays in the file.
 */
#include "settings/window/TFrmOptions.h"

#include "settings/TimeFrameOptions.h"
#include "ui/Guard.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

TFrmOptions::TFrmOptions(ui::DialogService& dialogs, std::string settingsFile, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), settingsFile_(std::move(settingsFile))
{
    setObjectName("FrmOptions");
    setWindowTitle("Options");
    // A fixed-size dialog with only a title and a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName("ComboBox2");
    // Items are added in the order of kTimeFrameNames, so the combo's index is the time-frame
    // index that the settings functions expect.
    for (const char* name : settings::kTimeFrameNames) {
        ComboBox2->addItem(name);
    }
    const auto spin = [this](const char* name) {
        auto* box = new QSpinBox(this);
        box->setObjectName(name);
        // A negative distance would put the stop loss on the winning side of the price.
        box->setRange(0, std::numeric_limits<int>::max());
        box->setSingleStep(1);
        return box;
    };
    SpinEdit1 = spin("SpinEdit1");
    SpinEdit2 = spin("SpinEdit2");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    // Item i stands for i + 1 decimals, so decimals 1..5 map to indexes 0..4.
    ComboBox1->addItems({"1", "2", "3", "4", "5"});

    auto* form = new QFormLayout;
    form->addRow("TimeFrame", ComboBox2);
    form->addRow("Stop loss", SpinEdit1);
    form->addRow("Take profit", SpinEdit2);
    form->addRow("Decimals", ComboBox1);

    const auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    Button3 = button("Button3", "Defaults");
    Button1 = button("Button1", "OK");
    Button4 = button("Button4", "Apply");
    Button2 = button("Button2", "Cancel");
    // Enter in the dialog presses OK.
    Button1->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button4);
    buttons->addWidget(Button2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ui::ConnectGuarded(ComboBox2, &QComboBox::currentIndexChanged, this, dialogs_, [this] { ComboBox2Change(); });
    ui::ConnectGuarded(Button3, &QPushButton::clicked, this, dialogs_, [this] { Button3Click(); });
    ui::ConnectGuarded(Button4, &QPushButton::clicked, this, dialogs_, [this] { Button4Click(); });
    ui::ConnectGuarded(Button1, &QPushButton::clicked, this, dialogs_, [this] { Button1Click(); });
    // Cancel writes nothing.
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    // Called after the connections, so the time-frame signal can load the first time frame.
    FormCreate();
}

void TFrmOptions::FormCreate()
{
    // setCurrentIndex does not emit currentIndexChanged when the index is already 0, so in that
    // case the handler is called directly.
    if (ComboBox2->currentIndex() == 0) {
        ComboBox2Change();
    } else {
        ComboBox2->setCurrentIndex(0);
    }
}

void TFrmOptions::ComboBox2Change()
{
    // The members are passed as defaults, but only an index outside 0..6 keeps them; otherwise the
    // tables supply the defaults.
    settings::ReadTimeFrameOptions(settingsFile_, ComboBox2->currentIndex(), StopLoss, TakeProfit, Decimals);
    SpinEdit1->setValue(StopLoss);
    SpinEdit2->setValue(TakeProfit);
    // ReadTimeFrameOptions keeps Decimals within 1..5, so the index is within 0..4.
    ComboBox1->setCurrentIndex(Decimals - 1);
}

void TFrmOptions::Button3Click()
{
    // Only the fields change; nothing is stored until Apply or OK.
    const int index = ComboBox2->currentIndex();
    SpinEdit1->setValue(settings::kDefaultStopLoss[static_cast<std::size_t>(index)]);
    SpinEdit2->setValue(settings::kDefaultTakeProfit[static_cast<std::size_t>(index)]);
    ComboBox1->setCurrentIndex(settings::kDefaultDecimals - 1);
}

void TFrmOptions::Button4Click()
{
    // A spin field's value is always an integer; text the user left unfinished counts as 0.
    StopLoss = SpinEdit1->hasAcceptableInput() ? SpinEdit1->value() : 0;
    TakeProfit = SpinEdit2->hasAcceptableInput() ? SpinEdit2->value() : 0;
    Decimals = ComboBox1->currentIndex() + 1;
    // Decimals is written under one key shared by all time frames, so applying for one frame
    // changes it for all. This call can raise EWriteError.
    settings::WriteTimeFrameOptions(settingsFile_, ComboBox2->currentIndex(), StopLoss, TakeProfit, Decimals);
}

void TFrmOptions::Button1Click()
{
    // If Apply throws, accept is never reached and the dialog stays open.
    Button4Click();
    accept();
}
