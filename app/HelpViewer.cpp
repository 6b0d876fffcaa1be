/*
 * Runs one help window shared by the whole program: Call takes each help request, creates the
 * viewer on first use, reads the help file and shows a numbered topic, the topic on using help, or
 * the searchable topic list. The viewer stacks a finder page and a topic browser; ShowKey and
 * ShowMessage write the browser, ShowFinder and FilterFinder fill and filter the list, and a
 * history of keys feeds the back button. The viewer deletes itself when closed or when the
 * application is about to quit, the guarded pointer then reads null, and the next Call builds a
 * new one.
 */
#include "app/HelpViewer.h"

#include "app/HelpTexts.h"
#include "app/WindowPlacement.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

namespace kavlon {

namespace {

// Guarded pointer to the one viewer; it reads null once the viewer is deleted, however that
// happens.
QPointer<HelpViewer> theViewer;

QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const QString HelpOnHelpKey = Utf8(help_texts::HelpOnHelpKey);

QString HtmlEscaped(const QString &text) { return text.toHtmlEscaped(); }

} // namespace

bool HelpViewer::Call(QWidget *owner, const QString &helpFile, HelpCommand command, int data,
                      const QRect &keepClear)
{
    // Only Quit, Context, HelpOnHelp and Finder are handled; any other command returns false
    // without creating a window.
    switch (command) {
    case HelpCommand::Quit:
        // Called while the owner closes: delete at once so that nothing of the
        // viewer outlives the main window.
        delete theViewer.data();
        return true;
    case HelpCommand::Context:
    case HelpCommand::HelpOnHelp:
    case HelpCommand::Finder: break;
    default: return false;
    }

    // Placement happens only for a new viewer, so one already open stays where the operator moved
    // it.
    const bool opening = !theViewer;
    if (opening)
        theViewer = new HelpViewer;
    HelpViewer *viewer = theViewer.data();
    if (opening) {
        // Without an owner the primary screen is used; with no screen at all the viewer keeps its
        // default position.
        const QScreen *screen =
            owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
        if (screen != nullptr)
            viewer->setGeometry(
                PlaceClearOf(screen->availableGeometry(), keepClear, viewer->size()));
    }
    // The file is read on every call, given the file read before; a read error is shown as a
    // message instead of any topic.
    viewer->Load(helpFile);
    if (!viewer->file.Error().isEmpty()) {
        viewer->ShowMessage(QStringLiteral("Hilfedatei nicht gefunden"), viewer->file.Error());
    } else if (command == HelpCommand::Context) {
        // Context numbers are topic keys in decimal: data 1010 opens the topic with key "1010".
        viewer->ShowKey(QString::number(data), true);
    } else if (command == HelpCommand::HelpOnHelp) {
        viewer->ShowKey(HelpOnHelpKey, true);
    } else {
        viewer->ShowFinder();
    }
    // Asked from the window the operator works in, the keyboard stays there.
    const bool fromActiveOwner = owner != nullptr && owner->isActiveWindow();
    viewer->BringToFront(!fromActiveOwner);
    // X11 window managers leave the keyboard where it is for a window shown
    // without activation; asked to activate the owner all the same, they
    // raise it over the viewer (openbox, xfwm4), which then looks as if it
    // had not opened. Other platforms may activate every window they show
    // (the offscreen one does): they are told to give the keyboard back (their
    // activation may still be on the way), and the viewer goes in front again.
    if (fromActiveOwner && QGuiApplication::platformName() != QLatin1String("xcb")) {
        owner->activateWindow();
        viewer->raise();
    }
    return true;
}

HelpViewer *HelpViewer::Instance() { return theViewer.data(); }

// Zero stands for the finder, for messages and for keys that are not numbers.
int HelpViewer::CurrentContext() const { return FinderShown() ? 0 : shownContext; }

QString HelpViewer::CurrentTitle() const
{
    return FinderShown() ? QStringLiteral("Hilfethemen") : shownTitle;
}

QString HelpViewer::CurrentText() const
{
    // On the finder page the text is the titles of the visible topics, one per line, so it follows
    // the current search.
    if (!FinderShown())
        return browser->toPlainText();
    QStringList titles;
    for (int i = 0; i < topicList->count(); ++i)
        if (!topicList->item(i)->isHidden())
            titles << topicList->item(i)->text();
    return titles.join(QLatin1Char('\n'));
}

bool HelpViewer::FinderShown() const { return pages->currentWidget() != browser; }

HelpViewer::HelpViewer()
{
    // Closing deletes the viewer and nulls the guarded pointer, so reopening builds a fresh one
    // with an empty history.
    setAttribute(Qt::WA_DeleteOnClose);
    // An open help window must not keep the program alive once the main
    // window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setObjectName(QStringLiteral("HelpViewer"));
    CloseOnEscape(this);
    setWindowTitle(Utf8(help_texts::ViewerTitle));

    auto *findButton = new QPushButton(Utf8(help_texts::FinderButton), this);
    findButton->setObjectName(QStringLiteral("FinderButton"));
    backButton = new QPushButton(Utf8(help_texts::BackButton), this);
    backButton->setObjectName(QStringLiteral("BackButton"));
    backButton->setEnabled(false);
    auto *helpButton = new QPushButton(Utf8(help_texts::HelpOnHelpButton), this);
    helpButton->setObjectName(QStringLiteral("HelpOnHelpButton"));
    auto *closeButton = new QPushButton(Utf8(help_texts::CloseButton), this);
    closeButton->setObjectName(QStringLiteral("CloseButton"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(findButton);
    buttons->addWidget(backButton);
    buttons->addWidget(helpButton);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);

    browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("TopicBrowser"));
    // Links go to OpenLink instead of the browser, so they open topics of the same file.
    browser->setOpenLinks(false);

    auto *finder = new QWidget(this);
    finder->setObjectName(QStringLiteral("FinderPage"));
    auto *searchLabel = new QLabel(Utf8(help_texts::SearchLabel), finder);
    searchField = new QLineEdit(finder);
    searchField->setObjectName(QStringLiteral("SearchField"));
    searchField->setPlaceholderText(Utf8(help_texts::SearchHint));
    searchField->setClearButtonEnabled(true);
    searchLabel->setBuddy(searchField);
    auto *listLabel = new QLabel(Utf8(help_texts::TopicsLabel), finder);
    topicList = new QListWidget(finder);
    topicList->setObjectName(QStringLiteral("TopicList"));
    listLabel->setBuddy(topicList);
    auto *showButton = new QPushButton(QStringLiteral("&Anzeigen"), finder);
    showButton->setObjectName(QStringLiteral("ShowButton"));
    auto *finderLayout = new QVBoxLayout(finder);
    finderLayout->setContentsMargins(0, 0, 0, 0);
    finderLayout->addWidget(searchLabel);
    finderLayout->addWidget(searchField);
    finderLayout->addWidget(listLabel);
    finderLayout->addWidget(topicList, 1);
    finderLayout->addWidget(showButton, 0, Qt::AlignRight);

    pages = new QStackedWidget(this);
    pages->addWidget(finder);
    pages->addWidget(browser);
    pages->setCurrentWidget(browser);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(pages, 1);

    connect(findButton, &QPushButton::clicked, this, &HelpViewer::ShowFinder);
    connect(backButton, &QPushButton::clicked, this, &HelpViewer::GoBack);
    connect(helpButton, &QPushButton::clicked, this, [this] { ShowKey(HelpOnHelpKey, true); });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(browser, &QTextBrowser::anchorClicked, this, &HelpViewer::OpenLink);
    connect(searchField, &QLineEdit::textChanged, this, &HelpViewer::FilterFinder);
    // Enter opens the first visible topic in list order, even if another one was selected.
    connect(searchField, &QLineEdit::returnPressed, this, [this] {
        for (int i = 0; i < topicList->count(); ++i)
            if (!topicList->item(i)->isHidden()) {
                topicList->setCurrentRow(i);
                break;
            }
        OpenFinderItem();
    });
    connect(topicList, &QListWidget::itemActivated, this, &HelpViewer::OpenFinderItem);
    connect(showButton, &QPushButton::clicked, this, &HelpViewer::OpenFinderItem);
    // A run that ends its event loop without closing the viewer still frees it.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { delete this; });

    // Shown without taking the keyboard; Call activates it when it should.
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(680, 600);
}

void HelpViewer::Load(const QString &helpFile)
{
    file = HelpFile::Read(helpFile, file);
    // The file's style sheet applies to every topic the browser shows afterwards.
    browser->document()->setDefaultStyleSheet(file.StyleSheet());
}

void HelpViewer::ShowKey(const QString &key, bool remember)
{
    if (const HelpTopic *topic = file.Find(key)) {
        // The topic being left is pushed only when something was shown and the new key differs:
        // showing 1010, then 1020, then 1020 again leaves the history as just 1010.
        if (remember && !shownKey.isEmpty() && shownKey != key)
            history << shownKey;
        shownKey = key;
        bool isNumber = false;
        const int number = key.toInt(&isNumber);
        shownContext = isNumber ? number : 0;
        shownTitle = topic->title;
        browser->setHtml(topic->html);
        pages->setCurrentWidget(browser);
        setWindowTitle(QStringLiteral("Kavlon 2 - Hilfe: %1").arg(topic->title));
        backButton->setEnabled(!history.isEmpty());
        return;
    }
    // A missing topic goes through ShowMessage, which clears the shown key, so the next topic adds
    // nothing to the history.
    ShowMessage(
        Utf8(help_texts::TopicMissingTitle),
        key == HelpOnHelpKey
            ? QStringLiteral("Die Hilfedatei „%1“ enthält keine Hilfe zur Hilfe.").arg(file.Path())
            : Utf8(help_texts::TopicMissing).arg(file.Path(), key));
}

void HelpViewer::ShowMessage(const QString &title, const QString &text)
{
    shownContext = 0;
    shownTitle = title;
    shownKey.clear();
    // Title and text are escaped, so a path or error containing < or & shows as written.
    browser->setHtml(
        QStringLiteral("<h1>%1</h1><p>%2</p>").arg(HtmlEscaped(title), HtmlEscaped(text)));
    pages->setCurrentWidget(browser);
    setWindowTitle(Utf8(help_texts::ViewerTitle));
    backButton->setEnabled(!history.isEmpty());
}

void HelpViewer::ShowFinder()
{
    // With no topics the finder page is not shown; the file's error is shown instead.
    if (file.Topics().isEmpty()) {
        ShowMessage(QStringLiteral("Hilfedatei nicht gefunden"), file.Error());
        return;
    }
    // The list is rebuilt from the file each time, each item holding its topic's key as user data,
    // then filtered by whatever search text is already typed.
    topicList->clear();
    for (const HelpTopic &topic : file.Topics()) {
        auto *item = new QListWidgetItem(topic.title, topicList);
        item->setData(Qt::UserRole, topic.key);
    }
    FilterFinder(searchField->text());
    pages->setCurrentIndex(0);
    setWindowTitle(Utf8(help_texts::FinderTitle));
    searchField->setFocus();
}

void HelpViewer::FilterFinder(const QString &query)
{
    int firstVisible = -1;
    // Item i stands for topic i because the list was filled in topic order; the loop stops at the
    // shorter of the two counts.
    for (int i = 0; i < topicList->count() && i < file.Topics().size(); ++i) {
        const bool match = HelpFile::Matches(file.Topics()[i], query);
        topicList->item(i)->setHidden(!match);
        if (match && firstVisible < 0)
            firstVisible = i;
    }
    const QListWidgetItem *current = topicList->currentItem();
    // The selection moves to the first match only when the current item is gone or hidden; with no
    // match, row -1 leaves nothing selected.
    if (current == nullptr || current->isHidden())
        topicList->setCurrentRow(firstVisible);
}

void HelpViewer::OpenFinderItem()
{
    const QListWidgetItem *item = topicList->currentItem();
    if (item == nullptr || item->isHidden())
        return;
    ShowKey(item->data(Qt::UserRole).toString(), true);
}

// Only "topic:" links and bare "#" fragments open topics; links with another scheme are ignored.
void HelpViewer::OpenLink(const QUrl &url)
{
    // Topics refer to each other as "#1010" or "topic:1010".
    if (url.scheme() == QLatin1String("topic"))
        ShowKey(url.path(), true);
    else if (url.scheme().isEmpty() && url.hasFragment())
        ShowKey(url.fragment(), true);
}

void HelpViewer::GoBack()
{
    if (history.isEmpty())
        return;
    const QString key = history.takeLast();
    // Going back passes false so the topic being left is not pushed, which would make back
    // alternate between two topics.
    ShowKey(key, false);
}

void HelpViewer::BringToFront(bool activate)
{
    // A minimized viewer is restored rather than just shown, so it comes back at its normal size.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    // Call passes false here when the request came from the active owner window, leaving the
    // keyboard there.
    if (activate)
        activateWindow();
}

} // namespace kavlon
