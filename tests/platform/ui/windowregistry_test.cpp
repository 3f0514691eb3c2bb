// The window registry: the record protocol (write, load, status test, unload unseen), the
// four ways of showing, and what happens for unknown classes and elements.
#include "platform/ui/windowregistry.h"

#include "common/testing.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include "platform/ui/vbwindow.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace testing_support;

namespace {

struct ProbeParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Mode MEMBER Mode)
    Q_PROPERTY(QString Status MEMBER Status)
    Q_PROPERTY(QString Extra MEMBER Extra)
public:
    QString Mode;
    QString Status;
    QString Extra;
};
ProbeParamRecord ProbeParam;

// What the probe windows saw; reset by each test.
struct ProbeLog {
    QString modeAtLoad;   // the record's Mode when load ran
    int loads = 0;
    int activates = 0;
    int queries = 0;
    int unloads = 0;
    int destroyed = 0;
};
ProbeLog Log;

// A dialog on the window base whose load writes the status the test asks for.
class dlgProbe : public VbDialog {
public:
    explicit dlgProbe(QWidget* owner) : VbDialog(owner) {}
    ~dlgProbe() override { ++Log.destroyed; }
    QString statusToWrite;   // what load leaves in Status
    bool refuseClose = false;

protected:
    void FormLoad() override
    {
        ++Log.loads;
        Log.modeAtLoad = ProbeParam.Mode;
        ProbeParam.Status = statusToWrite;
    }
    void FormActivate() override { ++Log.activates; }
    bool QueryUnload() override
    {
        ++Log.queries;
        return !refuseClose;
    }
    void FormUnload() override { ++Log.unloads; }
};

QString NextStatus;   // handed to the next dlgProbe

void registerProbe()
{
    RegisterWindow(QStringLiteral("dlgProbe"), WindowClass{
        .create = [](QWidget* owner) -> QWidget* {
            auto* w = new dlgProbe(owner);
            w->statusToWrite = NextStatus;
            return w;
        },
        .load = {},
        .record = GadgetRecord(ProbeParam),
    });
}

class WindowRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProbeParam = {};
        Log = {};
        NextStatus.clear();
        registerProbe();
        main.setCentralWidget(new QMdiArea);
        main.resize(800, 600);
        showActive(&main);
    }
    void TearDown() override { UnregisterWindow(QStringLiteral("dlgProbe")); }

    OpenRequest request(ShowAs show = ShowAs::Modal, StatusTest test = StatusTest::IsError)
    {
        OpenRequest r;
        r.className = QStringLiteral("dlgProbe");
        r.writes = {{QStringLiteral("Mode"), QStringLiteral("开单")}};
        r.statusElement = QStringLiteral("Status");
        r.test = test;
        r.show = show;
        return r;
    }

    QMainWindow main;
};

// Modals().expect queues a handler that runs once the modal window is up; closing it there lets
// OpenWindow return, and by then the window has been deleted, so r.window comes back as a null
// pointer.
TEST_F(WindowRegistryTest, ModalWindowGetsItsRecordBeforeLoadingAndIsReleasedAfterClosing)
{
    ProbeParam.Extra = QStringLiteral("kept");
    bool driven = false;
    Modals().expect<dlgProbe>([&](dlgProbe& w) {
        driven = true;
        EXPECT_EQ(w.parentWidget(), &main);   // owned by the main window
        w.close();
    });
    const OpenResult r = OpenWindow(request(), &main);
    EXPECT_EQ(r.outcome, OpenOutcome::Shown);
    EXPECT_TRUE(driven);
    EXPECT_EQ(Log.modeAtLoad, QStringLiteral("开单"));
    EXPECT_EQ(ProbeParam.Extra, QStringLiteral("kept"));   // elements not named keep their text
    EXPECT_EQ(Log.destroyed, 1);
    EXPECT_TRUE(r.window.isNull());
}

// Each case gives the status that load writes and whether the test should refuse the window.
// IsError needs the whole text, in the same case ("ADDERROR" and "error" pass). ContainsError
// looks for it anywhere in the text. ErrorOrCancel also refuses "CANCEL". None never refuses.
TEST_F(WindowRegistryTest, StatusTestsDecideWhetherTheWindowIsShown)
{
    struct Case {
        StatusTest test;
        QString status;
        bool refused;
    };
    const Case cases[] = {
        {StatusTest::IsError, QStringLiteral("ERROR"), true},
        {StatusTest::IsError, QStringLiteral("ADDERROR"), false},
        {StatusTest::IsError, QStringLiteral("error"), false},
        {StatusTest::ContainsError, QStringLiteral("CANCELERROR"), true},
        {StatusTest::ContainsError, QStringLiteral("CANCEL"), false},
        {StatusTest::ErrorOrCancel, QStringLiteral("CANCEL"), true},
        {StatusTest::ErrorOrCancel, QStringLiteral("ERROR"), true},
        {StatusTest::ErrorOrCancel, QStringLiteral("BROWSER"), false},
        {StatusTest::None, QStringLiteral("ERROR"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        // SetUp runs once for the whole loop, so the counts are cleared for each case here.
        Log = {};
        NextStatus = c.status;
        // A refused window is never shown, so a handler is queued only when the window will be
        // shown. The pending() check then shows that each queued handler was used.
        if (!c.refused)
            Modals().expect([](QWidget& w) { w.close(); });
        const OpenResult r = OpenWindow(request(ShowAs::Modal, c.test), &main);
        EXPECT_EQ(r.outcome, c.refused ? OpenOutcome::Refused : OpenOutcome::Shown);
        EXPECT_EQ(Log.loads, 1);
        // Refused or closed, the window has been unloaded once and deleted; one unloaded
        // unseen is not asked whether it may go.
        EXPECT_EQ(Log.unloads, 1);
        EXPECT_EQ(Log.queries, c.refused ? 0 : 1);
        EXPECT_EQ(Log.destroyed, 1);
        EXPECT_EQ(Modals().pending(), 0u);
    }
}

// NotWaited returns a visible top-level window at once. Child puts the window inside the MDI area,
// as the widget of a subwindow.
TEST_F(WindowRegistryTest, NotWaitedAndChildWindowsStayOpen)
{
    const OpenResult free = OpenWindow(request(ShowAs::NotWaited), &main);
    ASSERT_EQ(free.outcome, OpenOutcome::Shown);
    ASSERT_FALSE(free.window.isNull());
    EXPECT_TRUE(free.window->isVisible());
    EXPECT_TRUE(free.window->isWindow());

    const OpenResult child = OpenWindow(request(ShowAs::Child), &main);
    ASSERT_EQ(child.outcome, OpenOutcome::Shown);
    ASSERT_FALSE(child.window.isNull());
    auto* area = ChildArea(&main);
    ASSERT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(area->subWindowList().first()->widget(), child.window.data());
    EXPECT_TRUE(child.window->isVisible());

    // Closing the child frame deletes the window.
    area->subWindowList().first()->close();
    // Deletion is deferred, so posted DeferredDelete events are run by hand before the guarded
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(child.window.isNull());
    free.window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(free.window.isNull());
    EXPECT_EQ(Log.destroyed, 2);
}

// A refused Child request deletes the window before any subwindow is made for it.
TEST_F(WindowRegistryTest, RefusedChildWindowNeverReachesTheArea)
{
    NextStatus = QStringLiteral("CANCEL");
    const OpenResult r = OpenWindow(request(ShowAs::Child, StatusTest::ErrorOrCancel), &main);
    EXPECT_EQ(r.outcome, OpenOutcome::Refused);
    EXPECT_TRUE(ChildArea(&main)->subWindowList().isEmpty());
    EXPECT_EQ(Log.destroyed, 1);
}

// Requests are checked before anything is written or loaded: an unknown class gives NotRegistered,
// and an unknown write element or status element gives BadElement.
TEST_F(WindowRegistryTest, UnknownClassesAndElementsOpenNothing)
{
    OpenRequest unknown = request();
    unknown.className = QStringLiteral("FrmNotYetBuilt");
    EXPECT_EQ(OpenWindow(unknown, &main).outcome, OpenOutcome::NotRegistered);

    OpenRequest misnamed = request();
    misnamed.writes.push_back({QStringLiteral("Mode2"), QStringLiteral("x")});
    EXPECT_EQ(OpenWindow(misnamed, &main).outcome, OpenOutcome::BadElement);
    // Every write is checked before any is made, so the valid Mode write is not kept either.
    EXPECT_EQ(ProbeParam.Mode, QString());   // nothing written when one element is wrong
    EXPECT_EQ(Log.loads, 0);

    OpenRequest badStatus = request();
    badStatus.statusElement = QStringLiteral("Result");
    EXPECT_EQ(OpenWindow(badStatus, &main).outcome, OpenOutcome::BadElement);
    EXPECT_EQ(Log.loads, 0);
}

// WriteParam and ReadParam reach the registered record by class name and element name. A missing
// element reads as nullopt, and a write to an unregistered class returns false.
TEST_F(WindowRegistryTest, RecordElementsAreReadAndWrittenByName)
{
    EXPECT_TRUE(WriteParam(QStringLiteral("dlgProbe"), QStringLiteral("Status"), QStringLiteral("OK")));
    EXPECT_EQ(ProbeParam.Status, QStringLiteral("OK"));
    EXPECT_EQ(ReadParam(QStringLiteral("dlgProbe"), QStringLiteral("Status")), QStringLiteral("OK"));
    EXPECT_EQ(ReadParam(QStringLiteral("dlgProbe"), QStringLiteral("Nope")), std::nullopt);
    EXPECT_FALSE(WriteParam(QStringLiteral("FrmNotYetBuilt"), QStringLiteral("Mode"), QString()));
    EXPECT_TRUE(RegisteredWindowClasses().contains(QStringLiteral("dlgProbe")));
    EXPECT_TRUE(UnregisterWindow(QStringLiteral("dlgProbe")));
    EXPECT_FALSE(IsWindowRegistered(QStringLiteral("dlgProbe")));
}

} // namespace

// The window base runs each life step at most once. Two load calls run FormLoad once, and a second
// show does not activate again.
TEST_F(WindowRegistryTest, WindowBaseRunsEachLifeStepOnce)
{
    {
        dlgProbe w(&main);
        w.load();
        w.load();
        EXPECT_EQ(Log.loads, 1);
        w.show();
        w.hide();
        w.show();
        EXPECT_EQ(Log.activates, 1);

        w.refuseClose = true;            // QueryUnload says no: the window stays, nothing unloads
        EXPECT_FALSE(w.close());
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(Log.unloads, 0);
        w.refuseClose = false;
        EXPECT_TRUE(w.close());
        w.show();
        w.close();                       // shown and closed again: unloaded already
        // The refused close and the accepted close each ask once. The close after the window is
        // shown again asks nothing and unloads nothing, so the counts stay at 2 and 1.
        EXPECT_EQ(Log.queries, 2);
        EXPECT_EQ(Log.unloads, 1);
    }
    // The first window was counted as destroyed when its block ended; clearing the log leaves only
    // the second window to count.
    Log = {};
    {
        // Accept unloads the window without calling QueryUnload, and Release does not unload it a
        // second time.
        dlgProbe w(&main);               // accepted: unloads without being asked
        w.load();
        w.show();
        w.accept();
        w.Release();
        EXPECT_EQ(Log.unloads, 1);
        EXPECT_EQ(Log.queries, 0);
    }
    EXPECT_EQ(Log.destroyed, 1);
}

#include "windowregistry_test.moc"
