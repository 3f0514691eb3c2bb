// Windows as shown: the title bar kept on the screen, captions fitted to the application's
// font, and the layout check that every window's test runs.
#include "common/layoutcheck.h"
#include "common/testing.h"
#include "platform/ui/fitwindow.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>

#include <memory>
#include <optional>

using namespace testing_support;

namespace fitwindow_t {

QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// A window designed at a place of the screen opens with its title bar on the screen; where it
// fits, whole; a place that works is kept.
TEST(KeepTitleBarInSight, ModalWindowsOpenWithTheirTitleBarOnTheScreen)
{
    struct Case {
        const char* what;
        QRect designed;      // the client area as the window sets it
        bool keptAsDesigned;
    };
    const Case cases[] = {
        {"at the screen's corner (the title bar above the screen)", QRect(0, 0, 800, 600), false},
        {"above the screen", QRect(100, -20, 400, 300), false},
        {"left of the screen", QRect(-50, 100, 400, 300), false},
        {"past the bottom right", QRect(900, 700, 400, 300), false},
        {"inside", QRect(100, 100, 400, 300), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog dialog;
        dialog.setGeometry(c.designed);
        bool driven = false;
        Modals().expect([&](QWidget& w) {
            driven = true;
            const QRect client = w.geometry();
            EXPECT_GE(client.top() - TitleBarHeight(&w), available().top());
            EXPECT_GE(client.left(), available().left());
            EXPECT_LE(client.bottom(), available().bottom());
            EXPECT_LE(client.right(), available().right());
            EXPECT_EQ(client.size(), c.designed.size());
            if (c.keptAsDesigned) {
                EXPECT_EQ(client, c.designed);
            }
            w.close();
        });
        ShowModal(&dialog);
        EXPECT_TRUE(driven);
    }
}

TEST(KeepTitleBarInSight, TallerThanTheScreenShowsItsTitleBar)
{
    QDialog dialog;
    dialog.setGeometry(0, -50, 600, available().height() + 200);
    KeepTitleBarInSight(&dialog);
    EXPECT_EQ(dialog.geometry().top() - TitleBarHeight(&dialog), available().top());
}

// Before a window stands in its frame, the placement keeps as much room above it for the title
// bar as a message box leaves for each button beside its title: one title bar for both.
TEST(KeepTitleBarInSight, KeepsTheTitleBarTheBoxesLeaveRoomFor)
{
    QDialog dialog;
    dialog.setGeometry(100, -40, 300, 200);
    KeepTitleBarInSight(&dialog);
    const int above = dialog.geometry().top() - available().top();
    const QString title = QStringLiteral("行业管理软件");
    const int room = TitleFitWidth(title, &dialog) - QFontMetrics(TitleBarFont(&dialog)).horizontalAdvance(title);
    EXPECT_EQ(room, TitleBarButtonRoom * above);
}

TEST(KeepTitleBarInSight, ChildWindowStaysInTheWorkArea)
{
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(800, 600);
    main.show();
    auto* child = new QWidget;
    child->resize(300, 200);
    QMdiSubWindow* sub = area->addSubWindow(child);
    sub->show();
    sub->move(-40, -30);
    KeepTitleBarInSight(child);
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    sub->move(50, 60);
    KeepTitleBarInSight(child);
    EXPECT_EQ(sub->pos(), QPoint(50, 60));   // a place inside is kept
}

// A dialog its program has not placed opens centred over its parent's window, or over the
// screen when it has none; one its program placed keeps its place.
TEST(PlaceWindow, AnUnplacedDialogOpensCentredOverItsParent)
{
    QWidget main;
    main.setGeometry(60, 40, 700, 500);
    main.show();
    struct Case {
        const char* what;
        QWidget* parent;
        std::optional<QPoint> placed;   // the place its program gave it
        QRect over;                     // where its frame stands centred, or none
    };
    const Case cases[] = {
        {"over its parent", &main, std::nullopt, main.frameGeometry()},
        {"without a parent", nullptr, std::nullopt, available()},
        {"placed by its program", &main, QPoint(200, 150), QRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog dialog(c.parent);
        dialog.resize(300, 200);
        if (c.placed)
            dialog.move(*c.placed);
        Modals().expect([&](QWidget& w) {
            if (c.over.isEmpty()) {
                EXPECT_EQ(w.pos(), *c.placed);
            } else {
                const QPoint off = w.frameGeometry().center() - c.over.center();
                EXPECT_LE(std::abs(off.x()), 1);
                EXPECT_LE(std::abs(off.y()), 1);
            }
            EXPECT_EQ(w.geometry().size(), QSize(300, 200));
            w.close();
        });
        ShowModal(&dialog);
    }
}

// The layout check finds each kind of fault, and nothing in a window that reads right.
TEST(LayoutFaults, FindsCoveredCutOffAndNarrowControls)
{
    struct Case {
        const char* what;
        std::function<void(QWidget&)> build;
        const char* fault;   // a part of the one fault expected; nullptr: none
    };
    const Case cases[] = {
        {"caption and box side by side",
         [](QWidget& w) {
             new QLabel(QStringLiteral("编号："), &w);
             (new QLineEdit(QStringLiteral("0001"), &w))->setGeometry(60, 0, 100, 22);
         },
         nullptr},
        {"box lying over a button",
         [](QWidget& w) {
             (new QPushButton(QStringLiteral("增加"), &w))->setGeometry(10, 10, 80, 24);
             (new QLineEdit(&w))->setGeometry(50, 12, 80, 22);
         },
         "is covered by QLineEdit"},
        {"box cut off by its panel",
         [](QWidget& w) {
             auto* panel = new QWidget(&w);
             panel->setGeometry(0, 0, 100, 30);
             (new QLineEdit(panel))->setGeometry(50, 0, 80, 22);
         },
         "is cut off by"},
        {"caption narrower than its text",
         [](QWidget& w) { (new QLabel(QStringLiteral("积分阀值："), &w))->setGeometry(0, 0, 30, 20); },
         "is too narrow"},
        {"box narrower than its amount",
         [](QWidget& w) { (new QLineEdit(QStringLiteral("-132.50"), &w))->setGeometry(0, 0, 30, 22); },
         "is too narrow for \"-132.50\""},
        {"check box narrower than its caption",
         [](QWidget& w) { (new QCheckBox(QStringLiteral("储值卡"), &w))->setGeometry(0, 0, 30, 20); },
         "is too narrow"},
        {"grid column narrower than a card number",
         [](QWidget& w) {
             auto* model = new QStandardItemModel(1, 1, &w);
             model->setHorizontalHeaderLabels({QStringLiteral("卡号")});
             model->setItem(0, 0, new QStandardItem(QStringLiteral("00000001")));
             auto* grid = new QTableView(&w);
             grid->setModel(model);
             grid->setGeometry(0, 0, 200, 100);
             grid->setColumnWidth(0, 30);
         },
         "is too narrow for \"00000001\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget w;
        w.resize(300, 200);
        c.build(w);
        w.show();
        for (QLabel* l : w.findChildren<QLabel*>())
            if (l->size() == QSize(100, 30))
                l->adjustSize();   // a caption sized to its text
        const QStringList faults = LayoutFaults(&w);
        if (!c.fault) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            continue;
        }
        ASSERT_EQ(faults.size(), 1) << faults.join(u'\n').toStdString();
        EXPECT_TRUE(faults[0].contains(QString::fromUtf8(c.fault))) << faults[0].toStdString();
    }
}

// Captions designed for a smaller font: a low one grows about its middle, a wide one that runs
// into its box is cut back to its text; a caption that fits stays where it was designed.
TEST(FitToFont, CaptionsFitTheirTextWithoutRunningIntoTheirBoxes)
{
    QDialog w;
    w.resize(400, 200);
    auto* low = new QLabel(QStringLiteral("编号："), &w);
    low->setGeometry(20, 19, 60, 12);                  // 180 twips high
    auto* box = new QLineEdit(&w);
    box->setGeometry(65, 13, 100, 21);                 // starts under the caption
    auto* fits = new QLabel(QStringLiteral("名称："), &w);
    fits->adjustSize();
    fits->move(20, 60);
    const QRect designed = fits->geometry();
    auto* grid = new QTableView(&w);
    auto* model = new QStandardItemModel(1, 1, &w);
    model->setItem(0, 0, new QStandardItem(QStringLiteral("可口可乐听装330ml")));
    grid->setModel(model);
    grid->setGeometry(0, 90, 300, 100);
    grid->setColumnWidth(0, 40);

    bool driven = false;
    Modals().expect([&](QWidget& shown) {
        driven = true;
        EXPECT_TRUE(LayoutFaults(&shown).isEmpty()) << LayoutFaults(&shown).join(u'\n').toStdString();
        EXPECT_EQ(fits->geometry(), designed);
        EXPECT_EQ(low->geometry().center().y(), QRect(20, 19, 60, 12).center().y());
        EXPECT_LE(low->geometry().right(), box->geometry().left());
        // Rows written later widen the column as well.
        model->setItem(0, 0, new QStandardItem(QStringLiteral("一个更长的商品名称规格说明")));
        QCoreApplication::processEvents();
        EXPECT_TRUE(LayoutFaults(&shown).isEmpty()) << LayoutFaults(&shown).join(u'\n').toStdString();
        shown.close();
    });
    ShowModal(&w);
    EXPECT_TRUE(driven);
}

} // namespace fitwindow_t
