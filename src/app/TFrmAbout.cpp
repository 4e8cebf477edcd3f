#include "app/TFrmAbout.h"

#include "ui/DialogService.h"
#include "ui/PictureButton.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmAbout::TFrmAbout(ui::DialogService& dialogs, const std::string& dataDir, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs)
{
    setObjectName("FrmAbout");
    setWindowTitle("Copyrights");

    auto* picture = new QLabel(this);
    picture->setObjectName("AboutPicture");
    picture->setPixmap(ui::Artwork("logo"));
    auto* name =
        new QLabel(QString("<b style='font-size:15pt'>Vantrell</b><br>Version %1").arg(CORVATEK_VERSION), this);
    name->setObjectName("ProductLabel");
    auto* description =
        new QLabel("Trading signals from short price series: the prices are smoothed with a Daubechies wavelet, "
                   "a small neural network learns them and predicts the next price, and weighted rising and "
                   "falling steps give BUY, SELL or NO TRADE with stop-loss and take-profit prices.",
                   this);
    description->setObjectName("DescriptionLabel");
    description->setWordWrap(true);
    // A wrapped text gets its height from a fixed width; the dialog then takes the size it needs.
    description->setFixedWidth(340);
    auto* link = new QLabel(QString("<a href='%1'>%1</a>").arg(kSite), this);
    link->setObjectName("SiteLink");
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The link opens through the dialog service, the same one that is scripted in tests, rather
    // than through the label itself.
    connect(link, &QLabel::linkActivated, this, [this](const QString& url) { dialogs_.ShellOpen(this, url); });
    auto* files = new QLabel(QString("Settings and signal logs are kept in:<br><tt>%1</tt>")
                                 .arg(QString::fromStdString(dataDir).toHtmlEscaped()),
                             this);
    files->setObjectName("FilesLabel");
    files->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* help = new QPushButton("Help", this);
    help->setObjectName("HelpButton");
    connect(help, &QPushButton::clicked, this, [this] {
        // Accepting first ends the dialog's Exec before OnHelp runs, so whatever OnHelp leads to
        // does not open on top of this modal dialog.
        accept();
        if (OnHelp) {
            OnHelp();
        }
    });
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(description);
    text->addWidget(link);
    text->addWidget(files);
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // The user cannot resize the dialog; its size follows the layout's hint, and because the
    // description has a fixed width, its height follows from the wrapped text.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
