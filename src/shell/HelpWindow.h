#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

class QKeyEvent;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTextBrowser;
class QToolButton;

namespace Shell {

// The user guide in a window of its own: the contents (or, while a search text is typed, the
// pages holding every word of it) beside the page, with Back, Forward and Contents. The pages
// are the guide's HTML resources (HelpPages()).
class HelpWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the page and section of the address, raises the window and gives it the focus.
    void ShowTopic(const QUrl& url);
    // The address shown (page and section).
    QUrl Source() const;
    // Puts the text in the search box, which lists the pages that hold every word of it (case
    // ignored); the contents when it is empty.
    void Search(const QString& text);
    // The titles the list shows, in order.
    QStringList ListedTitles() const;

    QTextBrowser* Browser() const { return browser_; }
    QLineEdit* SearchBox() const { return search_; }
    QListWidget* List() const { return list_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void ListPages(const QString& text);
    void OpenItem(QListWidgetItem* item);
    void UpdateButtons();

    struct Page {
        QString file;
        QString title;
        QString text;  // the plain text, for the search
    };
    QList<Page> pages_;
    QLineEdit* search_;
    QListWidget* list_;
    QTextBrowser* browser_;
    QToolButton* back_;
    QToolButton* forward_;
    QString lastSearch_;
};

}  // namespace Shell
