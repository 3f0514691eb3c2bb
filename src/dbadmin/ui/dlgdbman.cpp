/*
 * Builds and runs the database tool dialog. The constructor lays out every widget in twips for all
 * modes at once. FormLoad then takes the mode from DBManParam, reads the stored connection
 * settings into the boxes, and calls setUpMode, which shows one frame and sets the button captions
 * for that mode. CmdClick dispatches on those captions to saveConnection, testConnection or
 * backupOrRestore, and then always runs exitCleanUp. StepText names the step in progress, so that
 * a VbError escaping a step can be reported under it. DBManParam.Mode leaves the dialog as "ERROR"
 * on a failed load and "OK" on exit.
 */
#include "dbadmin/ui/dlgdbman.h"

#include "dbadmin/ui/backuprestore.h"
#include "dbadmin/dbfile.h"
#include "core/ui/boundfields.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/workstation.h"
#include "platform/db/connection.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/fitwindow.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/passwordbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vberror.h"
#include "platform/vbrt/vbrt.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

namespace {

// CmdClick identifies a command by comparing the clicked button's text with these captions.
// Changing one of them therefore changes both the label and the dispatch.
const QString CmdExit = QStringLiteral("退出");
const QString CmdSave = QStringLiteral("保存连接");
const QString CmdTest = QStringLiteral("测试连接");
const QString CmdBackup = QStringLiteral("开始备份");
const QString CmdRestore = QStringLiteral("开始恢复");

// A two-tone sunken rule across a frame.
void makeRule(QWidget* parent, int top, int width)
{
    // The grey line and the white line one pixel below it together draw a sunken rule across the
    // full width.
    auto* grey = new QFrame(parent);
    grey->setGeometry(0, Twips(top), Twips(width), 1);
    grey->setStyleSheet(QStringLiteral("background-color: #808080;"));
    auto* white = new QFrame(parent);
    white->setGeometry(0, Twips(top) + 1, Twips(width), 1);
    white->setStyleSheet(QStringLiteral("background-color: #FFFFFF;"));
}

} // namespace

dlgDBMan::dlgDBMan(QWidget* parent)
    : VbDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("dlgDBMan"));
    setWindowTitle(QStringLiteral("数据库工具"));
    setFixedSize(Twips(7455), Twips(4695));

    LabBT = new QLabel(this);
    QFont title(QStringLiteral("黑体"), 12, QFont::Bold);
    title.setItalic(true);
    LabBT->setFont(title);
    LabBT->move(Twips(180), Twips(195));

    picOptions = new QWidget(this);
    picOptions->setGeometry(Twips(165), Twips(510), Twips(5880 - 165), Twips(3510 - 510));

    // Only slots 0, 2 and 4 get a frame. Slots 1 and 3 stay null and must not be used.
    Frame.assign(5, nullptr);
    for (int i : {0, 2, 4}) {
        Frame[i] = new QFrame(picOptions);
        Frame[i]->setFrameShape(QFrame::NoFrame);
        Frame[i]->setGeometry(Twips(45), Twips(60), Twips(5580), Twips(2835));
        Frame[i]->hide();
    }
    // Only Lab 0–3, 6, 9 and 11 are filled. txtField holds the server boxes at 0–3, the folder box
    // at 4 and the backup target at 5.
    Lab.assign(12, nullptr);
    txtField.assign(6, nullptr);

    // The server frame: the boxes of a server database, never shown here.
    const char* serverLabels[] = {"服务器名称：", "登录名：", "密码：", "帐务数据库名称："};
    // The rows are 600 twips apart. For i = 2 (the password), the label sits at 1365 and the box
    // at 1320.
    for (int i = 0; i < 4; ++i) {
        Lab[i] = TwipsLabel(QString::fromUtf8(serverLabels[i]), Frame[0], 105, 165 + i * 600);
        txtField[i] = new QLineEdit(Frame[0]);
        txtField[i]->setGeometry(Twips(1890), Twips(120 + i * 600), Twips(3300), Twips(300));
        txtField[i]->setMaxLength(50);
    }
    SetPasswordBox(txtField[2]);

    // The backup frame.
    Lab[6] = TwipsLabel(QStringLiteral("指定服务器上备份目标文件："), Frame[2], 120, 285);
    txtField[5] = new QLineEdit(Frame[2]);
    txtField[5]->setGeometry(Twips(105), Twips(525), Twips(5325), Twips(750));
    txtField[5]->setMaxLength(255);
    CmdBrowse = new QPushButton(QStringLiteral("浏览..."), Frame[2]);
    CmdBrowse->setGeometry(Twips(4455), Twips(1335), Twips(945), Twips(315));

    // The folder frame.
    Lab[9] = TwipsLabel(QStringLiteral("数据库所在的目录："), Frame[4], 105, 165);
    txtField[4] = new QLineEdit(Frame[4]);
    txtField[4]->setGeometry(Twips(105), Twips(405), Twips(5340), Twips(720));
    txtField[4]->setMaxLength(255);
    makeRule(Frame[4], 1785, 5580);
    Lab[11] = new QLabel(QStringLiteral("帐务数据库名称(&D)："), Frame[4]);
    Lab[11]->setGeometry(Twips(135), Twips(2070), Twips(1755), Twips(210));

    // Captions are left empty here; setUpMode sets them. Each lambda captures its own index so
    // that CmdClick knows which button was clicked.
    const int tops[] = {510, 1185, 1880, 2565};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(this);
        b->setGeometry(Twips(6075), Twips(tops[i]), Twips(1200), Twips(450));
        // With autoDefault and default both off, no button becomes the dialog's default, so Enter
        // in a box does not press one.
        b->setAutoDefault(false);
        b->setDefault(false);
        Cmd.push_back(b);
        connect(b, &QPushButton::clicked, this, [this, i] { CmdClick(i); });
    }
    CmdBrowse->setAutoDefault(false);
    connect(CmdBrowse, &QPushButton::clicked, this, [this] { CmdBrowseClick(); });

    // FmHelp and PicState occupy the same rectangle, and only one of them is visible at a time.
    FmHelp = new QWidget(this);
    FmHelp->setGeometry(Twips(165), Twips(3555), Twips(7140), Twips(1050));
    auto* image1 = new QLabel(FmHelp);
    image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    image1->move(Twips(285), Twips(300));
    LabHelp = new QLabel(FmHelp);
    LabHelp->setWordWrap(true);
    LabHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabHelp->setGeometry(Twips(1020), Twips(180 + 60), Twips(5910), Twips(780));

    PicState = new QWidget(this);
    PicState->setGeometry(Twips(165), Twips(3555), Twips(7140), Twips(1050));
    LabState = new QLabel(PicState);
    LabState->setGeometry(Twips(120), Twips(120), Twips(6900), Twips(300));
    ProgressBar = new QProgressBar(PicState);
    ProgressBar->setGeometry(Twips(120), Twips(480), Twips(6900), Twips(300));
    PicState->hide();

    // The hidden server boxes get focus colours too, because the loop covers all six boxes.
    for (QLineEdit* box : txtField)
        InstallFocusColors(box);

    // The movement keys: a box's code is its index; Cmd(0) goes nowhere by Enter or Down and
    // back to box 0 by Up; every other control goes to box 0 both ways.
    form_.addArray(QStringLiteral("txtField"), 0, txtField);
    // Each triple reads as box, Enter/Down target, Up target, with -1 meaning none. For example,
    // box 2 goes forward to 3 and back to 1, and boxes 4 and 5 go forward to box 1.
    form_.setChain({{0, 1, -1}, {1, 2, 0}, {2, 3, 1}, {3, -1, 2}, {4, 1, -1}, {5, 1, -1}});
    form_.setLinks(Cmd[0], -1, 0);
    for (int i = 1; i < 4; ++i)
        form_.setLinks(Cmd[i], 0, 0);
    form_.setLinks(CmdBrowse, 0, 0);
}

dlgDBMan::~dlgDBMan() = default;

void dlgDBMan::FormLoad()
{
    // Mode is read and then cleared, so from here on it only reports the outcome of the load.
    mode_ = vb::Trim(DBManParam.Mode);
    DBManParam.Mode.clear();
    Globals& g = G();

    db::Connection conn;
    const QString openError = OpenDatabase(QStringLiteral("ACCESS"), conn, PosConfigFile());
    // OpenDatabase returns error text, and an empty text means success. On failure the dialog is
    // neither filled nor centred.
    if (!openError.isEmpty()) {
        MsgBox(QStringLiteral("打开设置数据库错误。") + vb::vbCrLf + openError, vbCritical, g.AppTitle);
        DBManParam.Mode = QStringLiteral("ERROR");
        return;
    }

    try {
        // StepText is set before the read so that the catch can name the step that failed.
        StepText = QStringLiteral("读取工作端设置表失败。");
        const PosConnectionTexts t = ReadPosConnection(conn);
        // The connection is closed as soon as the settings are read, so none stays open while the
        // dialog is up. The catch closes it too, because the read may throw first.
        CloseDatabase(&conn);
        // The password box stays empty: the password is neither read nor shown.
        txtField[0]->setText(t.Server);
        txtField[1]->setText(t.User);
        txtField[3]->setText(t.Database);
        txtField[4]->setText(t.DataPath);
        txtField[5]->setText(t.BackupPath);
        // These globals mirror boxes 0, 1 and 3. saveConnection and testConnection later overwrite
        // them with the edited values.
        g.SqlServer = t.Server;
        g.SqlUser = t.User;
        g.SqlDatabase = t.Database;
        setUpMode();
    } catch (const vb::VbError& e) {
        CloseDatabase(&conn);
        MsgBox(StepText + vb::vbCrLf + e.description(), vbCritical, g.AppTitle);
        DBManParam.Mode = QStringLiteral("ERROR");
        return;
    }
    DBManParam.Mode.clear();
    StepText.clear();

    CentreOnScreen(this);
}

void dlgDBMan::setUpMode()
{
    // Any mode other than connection or restore is treated as backup.
    const bool connection = mode_ == DBManModeConnection;
    const bool restore = mode_ == DBManModeRestore;
    if (connection) {
        LabBT->setText(QStringLiteral("连接数据库设置："));
        Frame[4]->show();
        // In this mode Cmd[2] is Exit and also the cancel button, and Cmd[3] is hidden.
        Cmd[0]->setText(CmdSave);
        Cmd[1]->setText(CmdTest);
        Cmd[2]->setText(CmdExit);
        Cmd[3]->hide();
        form_.setCancelButton(Cmd[2]);
        browseRole_ = BrowseRole::DatabaseFile;
        LabHelp->setText(QStringLiteral("1、［数据库所在目录］应该设置为数据库文件所在的文件夹（如 D:\\管理系统）  ")
                         + QStringLiteral("2、［帐务数据库名称］应该设置为在［服务器管理］中创建的数据库名称。"));

        // The folder is trimmed and loses its trailing separator before it is shown.
        txtField[4]->setText(WithoutTrailingSeparator(vb::Trim(txtField[4]->text())));
        // CmdBrowse belongs to Frame[2] and txtField[3] to Frame[0], which is never shown.
        // Reparenting them into Frame[4] is what makes them visible in this mode.
        CmdBrowse->setParent(Frame[4]);
        const QRect box = txtField[4]->geometry();
        // The browse button is right-aligned with the folder box, 50 twips below it. The
        // database-name box sits right of its label, 50 twips higher.
        CmdBrowse->move(box.left() + box.width() - CmdBrowse->width(), box.top() + box.height() + Twips(50));
        CmdBrowse->show();
        txtField[3]->setParent(Frame[4]);
        const QRect label = Lab[11]->geometry();
        txtField[3]->move(label.left() + label.width(), label.top() - Twips(50));
        txtField[3]->show();
        Lab[11]->setBuddy(txtField[3]);

        // The tab order runs Exit, Test, Save, name, Browse, folder.
        setTabOrder(Cmd[2], Cmd[1]);
        setTabOrder(Cmd[1], Cmd[0]);
        setTabOrder(Cmd[0], txtField[3]);
        setTabOrder(txtField[3], CmdBrowse);
        setTabOrder(CmdBrowse, txtField[4]);
    } else {
        LabBT->setText(restore ? QStringLiteral("帐务数据库恢复：") : QStringLiteral("帐务数据库备份："));
        Frame[2]->show();
        // Here Cmd[1] is Exit and cancel, and both Cmd[2] and Cmd[3] are hidden.
        Cmd[0]->setText(restore ? CmdRestore : CmdBackup);
        Cmd[1]->setText(CmdExit);
        Cmd[2]->hide();
        Cmd[3]->hide();
        form_.setCancelButton(Cmd[1]);
        browseRole_ = restore ? BrowseRole::RestoreFile : BrowseRole::BackupTarget;
        if (restore) {
            Lab[6]->setText(QStringLiteral("指定服务器上要恢复的备份文件："));
            Lab[6]->adjustSize();
            LabHelp->setText(QStringLiteral("1、数据库恢复文件必须是在数据库服务器电脑上，所以您所指定的要恢复的备份文件所在的位置必须是服务器上的合法位置  ")
                             + QStringLiteral("2、恢复数据库文件名称应该是备份过的文件名称（如: 20060101.bk）。"));
        } else {
            LabHelp->setText(QStringLiteral("1、帐务数据库只能备份在数据库服务器电脑上，所以您所指定的备份目标文件所在的位置必须是服务器上的合法位置  ")
                             + QStringLiteral("2、备份数据库文件名称可以自己指定（如: 20060101.bk）。"));
        }
        setTabOrder(Cmd[1], Cmd[0]);
        setTabOrder(Cmd[0], txtField[5]);
        setTabOrder(txtField[5], CmdBrowse);
    }
    // The title is resized only after its text is set, so the label fits the chosen caption.
    LabBT->adjustSize();
}

void dlgDBMan::CmdClick(int index)
{
    // Every box, hidden ones included, is cleaned before any command reads it.
    for (QLineEdit* box : txtField)
        box->setText(CleanBoxText(box->text()));

    const QString caption = Cmd[index]->text();
    if (caption == CmdExit) {
        // Exit returns before exitCleanUp. It leaves Mode as "OK" for the opener.
        DBManParam.Mode = QStringLiteral("OK");
        close();
        return;
    }
    try {
        if (caption == CmdSave)
            saveConnection();
        else if (caption == CmdTest)
            testConnection();
        else if (caption == CmdBackup || caption == CmdRestore)
            backupOrRestore(caption == CmdRestore);
    } catch (const vb::VbError& e) {
        // A VbError from any step is shown under the StepText that the step set last.
        MsgBox(StepText + vb::vbCrLf + e.description(), vbCritical, G().AppTitle);
    }
    // Cleanup runs after every non-exit command, whether it succeeded, returned early or threw.
    exitCleanUp();
}

void dlgDBMan::saveConnection()
{
    Globals& g = G();
    // The globals are updated before the save, so they hold the new values even if the save fails.
    g.SqlServer = txtField[0]->text();
    g.SqlUser = txtField[1]->text();
    g.SqlDatabase = txtField[3]->text();

    PosConnectionTexts texts{txtField[0]->text(), txtField[1]->text(), txtField[3]->text(),
                             txtField[4]->text(), txtField[5]->text()};
    const QString error = SavePosConnection(PosConfigFile(), texts);
    // Box 4 is set from texts.DataPath after the save, so any form the save gives the folder shows
    // in the box.
    txtField[4]->setText(texts.DataPath);
    if (!error.isEmpty()) {
        StepText = error;
        MsgBox(StepText, vbCritical, g.AppTitle);
    }
}

void dlgDBMan::testConnection()
{
    Globals& g = G();
    // An empty database name stops the test before any global changes.
    if (txtField[3]->text().isEmpty()) {
        StepText = QStringLiteral("帐务数据库名称没有指定！");
        MsgBox(StepText, vbCritical, g.AppTitle);
        return;
    }
    g.SqlServer = txtField[0]->text();
    g.SqlUser = txtField[1]->text();
    g.SqlDatabase = txtField[3]->text();

    // TestConnectionFile builds the file path from the folder, the name and the program home.
    // TestAccountSetFile returns error text, and an empty text means the test passed.
    const QString file = TestConnectionFile(txtField[4]->text(), txtField[3]->text(), ProgramHome());
    const QString error = TestAccountSetFile(file);
    if (!error.isEmpty())
        MsgBox(QStringLiteral("测试连接失败！") + vb::vbCrLf + vb::vbCrLf + QStringLiteral("错误原因：") + error, vbInformation,
               QStringLiteral("测试连接"));
    else
        MsgBox(QStringLiteral("测试连接成功！"), vbInformation, QStringLiteral("测试连接"));
}

void dlgDBMan::backupOrRestore(bool restore)
{
    Globals& g = G();
    // An empty target stops the run before the progress pane appears.
    if (txtField[5]->text().isEmpty()) {
        StepText = restore ? QStringLiteral("恢复备份目标文件未指定！") : QStringLiteral("备份目标文件未指定！");
        MsgBox(StepText, vbCritical, g.AppTitle);
        return;
    }
    LabState->setText((restore ? QStringLiteral("正在恢复数据库［") : QStringLiteral("正在备份数据库［"))
                      + txtField[3]->text() + QStringLiteral("］，请稍等......"));
    // The progress stands where the help text stands: one of them at a time.
    FmHelp->hide();
    PicState->show();
    setCursor(Qt::WaitCursor);
    // The repaint makes the progress pane and the wait cursor appear before the blocking copy
    // starts.
    repaint();

    const QString backupFile = BackupFileFor(txtField[5]->text());
    // The folder box is normalised before AccountSetFileFor reads it.
    txtField[4]->setText(WithoutTrailingSeparator(txtField[4]->text()));
    const QString databaseFile = AccountSetFileFor(txtField[4]->text(), txtField[3]->text(), ProgramHome());

    StepText = restore ? RestoreDbFile(databaseFile, backupFile) : BackupDbFile(databaseFile, backupFile);
    // "CANCEL" and "ERROR" end the run with no further message. exitCleanUp in CmdClick then
    // brings the help pane back.
    if (StepText == u"CANCEL" || StepText == u"ERROR")
        return;

    // The typed target is remembered only after a backup or restore that did not stop.
    StepText = SaveBackupPath(PosConfigFile(), txtField[5]->text());
    if (!StepText.isEmpty()) {
        MsgBox(StepText, vbCritical, g.AppTitle);
        return;
    }
    // The pane is restored here so that the success message appears over the help text.
    PicState->hide();
    FmHelp->show();
    MsgBox(restore ? QStringLiteral("恢复数据库成功！") : QStringLiteral("备份数据库成功！"), vbInformation,
           QStringLiteral("提示"));
}

void dlgDBMan::exitCleanUp()
{
    // Undoes what backupOrRestore shows, and clears StepText so the next command starts with no
    // step named.
    unsetCursor();
    LabState->clear();
    PicState->hide();
    FmHelp->show();
    StepText.clear();
}

void dlgDBMan::CmdBrowseClick()
{
    QString initial;
    QString title;
    QString filter;
    // For the database file, the dialog starts in box 4's folder, or the program home if that box
    // is empty, with box 3's name appended.
    if (browseRole_ == BrowseRole::DatabaseFile) {
        txtField[4]->setText(WithoutTrailingSeparator(txtField[4]->text()));
        QString folder = vb::Trim(txtField[4]->text());
        if (folder.isEmpty())
            folder = ProgramHome();
        initial = folder + u'/' + vb::Trim(txtField[3]->text());
        title = QStringLiteral("指定帐务数据库文件");
        filter = QStringLiteral("数据库文件 (*.KX)");
    } else {
        initial = txtField[5]->text();
        title = browseRole_ == BrowseRole::BackupTarget ? QStringLiteral("指定目标备份文件")
                                                       : QStringLiteral("选择恢复文件");
        filter = QStringLiteral("数据库备份文件 (*.BK)");
    }
    const QString chosen = GetFileName({title, filter, initial, FileDialogMode::AnyFile, QString()}, this);
    // An empty result means the dialog was cancelled, and no box changes.
    if (chosen.isEmpty())
        return;

    QLineEdit* target = txtField[5];
    if (browseRole_ == BrowseRole::DatabaseFile) {
        // The split is at the last slash of either kind. For "D:/数据/acc.KX", cut is 5, giving the
        // folder "D:/数据" and the name "acc.KX".
        const qsizetype cut = std::max(chosen.lastIndexOf(u'/'), chosen.lastIndexOf(u'\\'));
        QString folder = cut >= 0 ? chosen.left(cut) : QString();
        // A file at the top of a drive keeps the separator of its folder.
        if (cut >= 0 && (folder.isEmpty() || folder.endsWith(u':')))
            folder = chosen.left(cut + 1);
        txtField[3]->setText(chosen.mid(cut + 1));
        txtField[4]->setText(folder);
        target = txtField[4];
    } else {
        txtField[5]->setText(chosen);
    }
    // Focus goes to the box just filled: the folder box for a database file, the target box
    // otherwise.
    target->setFocus();
    target->selectAll();
}

void registerDbAdminWindows()
{
    // The entry has a factory, no load hook, and DBManParam as the record the opener fills.
    RegisterWindow(QStringLiteral("dlgDBMan"), WindowClass{
        .create = CreateWindow<dlgDBMan>,
        .load = {},
        .record = GadgetRecord(DBManParam),
    });
}
