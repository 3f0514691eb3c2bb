#pragma once
// dlgFilmList "片次设置": keeps the cinema's films (with one or two ticket prices) and their
// showings (time and room) as the two-level tree ICFILMLIST. New films and showings, edits,
// deletes and moves are written at once, each in its own transaction (tickets/filmlist.h); the
// record editor asks for the values. The window reports in FilmListParam what changed and which
// node was selected when it closed.
//
// Opening: fill FilmListParam (Mode empty, Table "ICFilmList", Selection empty); construct;
// load(); ShowModal unless Mode reads "ERROR"; afterwards Mode holds the result words
// ("UPDATE", then "ADD", "EDIT", "DEL" in the order first earned; empty when nothing changed)
// and Selection the FilmSelectionText of the node selected at closing.
//
// Keys: numpad + new films, numpad * new showings, numpad − delete, Esc close (anywhere in the
// window); in the tree Space edits, Delete deletes, Ctrl+Up and Ctrl+Down move the selected
// node; a double click on a node edits it.
#include "core/dbconn.h"
#include "platform/ui/vbform.h"

#include <QDialog>
#include <QRect>
#include <QSize>
#include <array>

class QLabel;
class QPushButton;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;
class QFrame;

struct FilmListParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Mode MEMBER Mode)
    Q_PROPERTY(QString Table MEMBER Table)
    Q_PROPERTY(QString Selection MEMBER Selection)
public:
    QString Mode;        // in: empty; out: "ERROR" or the result words
    QString Table;       // "ICFilmList", upper-cased on entry
    QString Selection;   // out: the selected node's FilmSelectionText
};
extern FilmListParamRecord FilmListParam;

class dlgFilmList : public QDialog {
    Q_OBJECT
public:
    explicit dlgFilmList(QWidget* parent = nullptr);
    ~dlgFilmList() override;

    // Opens the shared connection, checks the table and the right and fills the tree; writes
    // "ERROR" into FilmListParam.Mode after reporting a failure.
    void load();

    void CmdAdd_Click(int index);   // 0 films, 1 showings of the selected film
    void cmdEdit_Click();           // the edit walk from the selected node on, in tree order
    void CmdDel_Click();
    void cmdSort_Click(int index);  // 0 up, 1 down
    // The tab strip's whole area: the tabs and the page below them.
    QRect StripRect() const;

    QTabBar* tbsOptions = nullptr;   // the tabs; the strip goes on below them as fraPage
    QFrame* fraPage = nullptr;
    QLabel* Lab0 = nullptr;
    QTreeWidget* tvwCls = nullptr;
    QFrame* fmButton = nullptr;
    std::array<QPushButton*, 2> CmdAdd{};
    QPushButton* cmdEdit = nullptr;
    QPushButton* CmdDel = nullptr;
    std::array<QPushButton*, 2> cmdSort{};
    QPushButton* cmdClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    VbForm::Key PreviewKey(QKeyEvent* event);
    bool LoadTabTree(const QString& table);
    // Runs the record editor on SetDlgParam; its answer ("OK", "CANCEL" or "ERROR").
    QString RunEditor();
    void AddResult(const QString& word);
    QString Title() const { return title_; }
    void Layout();

    VbForm form_{this};
    QString table_;
    QString title_;
    QString loadedTab_;
    int treeDesignTop_ = 0;
    QSize minimum_;
    bool loading_ = false;
    AisLease ais_;
};

void registerTicketWindows();
