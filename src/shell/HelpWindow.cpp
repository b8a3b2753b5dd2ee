/*
 * Shows the user guide with a searchable page list beside a text browser. The constructor loads
 * the plain text of the pages once; after that, each change of the search box runs ListPages,
 * which filters that text and refills the list. Choosing a row runs OpenItem, which finds the
 * page's file in the row's data and moves to the first search word. Navigation from outside goes
 * through ShowTopic, and the browser's history signal keeps Back and Forward up to date.
 */
#include "shell/HelpWindow.h"

#include <QAction>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/HelpTopics.h"

namespace Shell {

namespace {

QToolButton* Button(const QString& text, const QString& name, const QString& themeIcon,
                    QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setObjectName(name);
    // A theme without this icon gives an empty one, and the text beside it still names the button.
    button->setIcon(QIcon::fromTheme(themeIcon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

// Qt::Window makes this a separate top-level window even though it has a parent, which still owns
// it.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Quorvel Help"));
    resize(900, 640);

    for (const HelpPage& page : HelpPages()) {
        QFile file(QStringLiteral(":/help/") + page.file);
        QString text;
        // A page that can't be read keeps an empty text: it is listed while the search box is
        // empty but matches no search word.
        if (file.open(QIODevice::ReadOnly)) {
            QTextDocument document;
            document.setHtml(QString::fromUtf8(file.readAll()));
            // Searching the plain text keeps HTML tags and attributes from counting as matches.
            text = document.toPlainText();
        }
        pages_.append({page.file, page.title, text});
    }

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("HelpSearch"));
    search_->setPlaceholderText(QStringLiteral("Search the guide"));
    search_->setClearButtonEnabled(true);
    auto* searchLabel = new QLabel(QStringLiteral("&Search:"), this);
    // The buddy makes the label's Alt+S put the focus in the search box.
    searchLabel->setBuddy(search_);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("HelpContents"));
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpPage"));
    // Web links are handed to the desktop instead of being loaded into this browser.
    browser_->setOpenExternalLinks(true);

    back_ = Button(QStringLiteral("&Back"), QStringLiteral("HelpBack"),
                   QStringLiteral("go-previous"), this);
    forward_ = Button(QStringLiteral("&Forward"), QStringLiteral("HelpForward"),
                      QStringLiteral("go-next"), this);
    auto* home = Button(QStringLiteral("&Contents"), QStringLiteral("HelpHome"),
                        QStringLiteral("go-home"), this);
    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(home, &QToolButton::clicked, this, [this] { ShowTopic(HelpContentsUrl()); });
    connect(browser_, &QTextBrowser::historyChanged, this, &HelpWindow::UpdateButtons);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(searchLabel);
    leftLayout->addWidget(search_);
    leftLayout->addWidget(list_);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(browser_);
    // Index 1 is the page, which takes the extra width when the window grows. The starting widths
    // of 220 and 680 add up to the window's 900.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 680});

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addWidget(home);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter);

    // textChanged also fires when code sets the text, which is how Search() refreshes the list.
    connect(search_, &QLineEdit::textChanged, this, &HelpWindow::ListPages);
    // Enter in the search box opens the first page found; Down walks into the list.
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        if (list_->count() > 0) {
            list_->setCurrentRow(0);
            OpenItem(list_->item(0));
        }
    });
    connect(list_, &QListWidget::itemActivated, this, &HelpWindow::OpenItem);
    // Whether a single click activates a row depends on the desktop, so clicks are connected as
    // well.
    connect(list_, &QListWidget::itemClicked, this, &HelpWindow::OpenItem);

    auto* find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, this, [this] {
        search_->setFocus();
        search_->selectAll();
    });
    addAction(find);

    // Fills the list with the whole contents before anything is typed; both calls need the widgets
    // made above.
    ListPages({});
    UpdateButtons();
}

// Escape closes the window (the search box and the page leave the key to it); Down in the
// search box walks into the list of pages.
void HelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_Escape) {
            close();
            return;
        }
        // Applies only while the search box has the focus and there is a row to move to; otherwise
        // the key gets its usual handling.
        if (event->key() == Qt::Key_Down && focusWidget() == search_ && list_->count() > 0) {
            list_->setFocus();
            list_->setCurrentRow(0);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

// The page is loaded before the scroll because the anchor is looked up in the current page. Focus
// ends in the page, so the arrow keys scroll it at once.
void HelpWindow::ShowTopic(const QUrl& url) {
    browser_->setSource(url);
    if (!url.fragment().isEmpty()) browser_->scrollToAnchor(url.fragment());
    show();
    raise();
    activateWindow();
    browser_->setFocus();
}

QUrl HelpWindow::Source() const {
    return browser_->source();
}

void HelpWindow::Search(const QString& text) {
    search_->setText(text);
}

// Lists the pages containing all words, in any order and as parts of longer words. "  Tax   year "
// is simplified to "Tax year" and split into two words, and a page with "taxes" and "Years"
// matches. Empty input has no words, so no page is ruled out.
void HelpWindow::ListPages(const QString& text) {
    lastSearch_ = text.simplified();
    const QStringList words = lastSearch_.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Deletes the old rows, so item pointers kept from before this call are no longer valid.
    list_->clear();
    for (const Page& page : std::as_const(pages_)) {
        bool all = true;
        for (const QString& word : words)
            all = all && page.text.contains(word, Qt::CaseInsensitive);
        if (!all) continue;
        auto* item = new QListWidgetItem(page.title, list_);
        // The file travels with the row, and OpenItem reads it back from the same role.
        item->setData(Qt::UserRole, page.file);
    }
    if (!words.isEmpty() && list_->count() == 0) {
        auto* item = new QListWidgetItem(QStringLiteral("Nothing found"), list_);
        // Without flags the row can't be selected or activated, and without a file OpenItem
        // ignores it.
        item->setFlags(Qt::NoItemFlags);
    }
}

// The "Nothing found" row is included when it is shown.
QStringList HelpWindow::ListedTitles() const {
    QStringList titles;
    for (int i = 0; i < list_->count(); ++i)
        titles.append(list_->item(i)->text());
    return titles;
}

void HelpWindow::OpenItem(QListWidgetItem* item) {
    if (item == nullptr) return;
    const QString file = item->data(Qt::UserRole).toString();
    if (file.isEmpty()) return;
    browser_->setSource(HelpUrl(file));
    // A page found by a search shows the first place of the first word.
    const QStringList words = lastSearch_.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Only the first word is looked for, because the words may stand far apart in the page: "tax
    // year" goes to a place with "tax".
    if (!words.isEmpty()) browser_->find(words.first());
}

void HelpWindow::UpdateButtons() {
    back_->setEnabled(browser_->isBackwardAvailable());
    forward_->setEnabled(browser_->isForwardAvailable());
}

}  // namespace Shell
