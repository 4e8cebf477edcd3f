/*
 * Shows the help document that is compiled in as a resource, with a contents list and a search
 * field. The constructor reads the HTML once, hands it to the browser and builds the contents list
 * from the h2 headings that carry an anchor. Each contents item keeps its anchor name under
 * UserRole, and choosing the item scrolls to it through ShowSection. Enter in the search field
 * calls FindNext, which searches on from the cursor and wraps round to the start once.
 */
#include "app/TFrmHelp.h"

#include "ui/PictureButton.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

// The document lives in a static library, whose resources are registered by hand.
static void RegisterHelpResources() { Q_INIT_RESOURCE(help); }

namespace {

QString HelpDocument()
{
    // The static local's initializer runs only once, so the resources are registered on the first
    // call alone.
    static const bool registered = [] {
        RegisterHelpResources();
        return true;
    }();
    (void)registered;
    QFile file(":/help/index.html");
    // A missing or unreadable resource gives an empty string, which leaves both the browser and
    // the contents list empty.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

TFrmHelp::TFrmHelp(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrmHelp");
    setWindowTitle("Vantrell Help");
    setWindowIcon(QIcon(ui::Artwork("logo")));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(900, 640);

    SearchEdit = new QLineEdit(this);
    SearchEdit->setObjectName("SearchEdit");
    SearchEdit->setPlaceholderText("Search the help (Enter finds the next place)");
    SearchEdit->setClearButtonEnabled(true);
    Contents = new QListWidget(this);
    Contents->setObjectName("Contents");
    Browser = new QTextBrowser(this);
    Browser->setObjectName("Browser");
    Browser->setOpenExternalLinks(true);

    const QString document = HelpDocument();
    Browser->setHtml(document);
    // The contents are the document's sections, in order.
    static const QRegularExpression section(R"re(<h2><a name="([a-z]+)"></a>([^<]+)</h2>)re");
    for (auto match = section.globalMatch(document); match.hasNext();) {
        const auto found = match.next();
        auto* item = new QListWidgetItem(found.captured(2), Contents);
        item->setData(Qt::UserRole, found.captured(1));
    }

    auto* splitter = new QSplitter(this);
    splitter->addWidget(Contents);
    splitter->addWidget(Browser);
    splitter->setStretchFactor(1, 1);
    // The contents list starts at 220 pixels wide, and extra width later goes only to the browser.
    splitter->setSizes({220, 680});
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel("Search:", this));
    search->addWidget(SearchEdit, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(splitter, 1);

    connect(Contents, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // currentItemChanged passes nullptr when no item is current, so that case is skipped.
        if (item != nullptr) {
            ShowSection(item->data(Qt::UserRole).toString());
        }
    });
    connect(SearchEdit, &QLineEdit::returnPressed, this, [this] { FindNext(SearchEdit->text()); });
}

void TFrmHelp::ShowSection(const QString& section)
{
    if (section.isEmpty()) {
        Browser->moveCursor(QTextCursor::Start);
        Browser->ensureCursorVisible();
    } else {
        Browser->scrollToAnchor(section);
    }
}

bool TFrmHelp::FindNext(const QString& text)
{
    if (text.isEmpty()) {
        return false;
    }
    // find searches forward from the cursor and selects the match it finds, so pressing Enter
    // again moves on to the next place.
    if (Browser->find(text)) {
        return true;
    }
    // On a miss, one more search runs from the start; text the document does not hold returns
    // false and leaves the cursor at the start.
    Browser->moveCursor(QTextCursor::Start);
    return Browser->find(text);
}
