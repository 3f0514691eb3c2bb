/*
 * Builds the about dialog at fixed twip positions and fills it from the workstation settings file.
 * The constructor lays out the logo box, the title and version labels, the maker's name and a
 * read-only information box holding the defaults. FormLoad sets title and version from the program
 * values, opens the file's database, reads the first MMOemSet row and replaces logo, maker name
 * and information with its unscrambled columns. A read failure ends in one message box and leaves
 * the texts already shown.
 */
#include "shell/ui/frmabout.h"

#include "core/dbconn.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "core/scrambler.h"
#include "core/workstation.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vberror.h"
#include "platform/vbrt/vbrt.h"
#include "core/ui/dbconnbox.h"

#include <QFont>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The second line of the open-failure box and the whole text of the read-failure box.
const QString ReadFailure = QStringLiteral("读取工作端设置数据库失败。");

// Only the position is set; setSized gives the label its size once it has a text.
QLabel* makeLabel(QWidget* parent, int left, int top)
{
    auto* label = new QLabel(parent);
    label->move(Twips(left), Twips(top));
    return label;
}

void setSized(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}

} // namespace

frmAbout::frmAbout(QWidget* parent)
    : VbDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于"));
    setFixedSize(Twips(7125), Twips(4845));

    // Scaled contents stretch any logo to the 1500 by 675 twip box.
    ImgBT = new QLabel(this);
    ImgBT->setFrameShape(QFrame::Box);
    ImgBT->setScaledContents(true);
    ImgBT->setGeometry(Twips(120), Twips(210), Twips(1500), Twips(675));

    lblTitle = makeLabel(this, 1875, 240);
    lblTitle->setFont(QFont(QStringLiteral("黑体"), 15));
    lblVersion = makeLabel(this, 1890, 630);

    QFont bold(QStringLiteral("宋体"), 9, QFont::Bold);
    Label3 = makeLabel(this, 1875, 2100);
    Label3->setFont(bold);
    setSized(Label3, QStringLiteral("软件开发商:"));
    LabCorpName = makeLabel(this, 3045, 2100);
    LabCorpName->setFont(bold);
    setSized(LabCorpName, AboutDefaultCorpName);

    txtCorpInfo = new QPlainTextEdit(this);
    txtCorpInfo->setGeometry(Twips(1875), Twips(2355), Twips(4980), Twips(1290));
    txtCorpInfo->setReadOnly(true);
    txtCorpInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtCorpInfo->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: palette(button); }"));
    txtCorpInfo->setPlainText(AboutDefaultCorpInfo);

    auto* grey = new QFrame(this);
    grey->setGeometry(Twips(210), Twips(3855), Twips(6930 - 210), 1);
    grey->setStyleSheet(QStringLiteral("background-color: #808080;"));
    auto* white = new QFrame(this);
    white->setGeometry(Twips(210), Twips(3870), Twips(6930 - 210), 2);
    white->setStyleSheet(QStringLiteral("background-color: #FFFFFF;"));

    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setGeometry(Twips(5505), Twips(4035), Twips(1320), Twips(345));
    // Default and auto-default let Enter press 确定.
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::close);
    // Esc rejects the dialog, which closes it as 确定 does.
}

void frmAbout::FormLoad()
{
    Globals& g = G();
    setSized(lblVersion, QStringLiteral("版本： V") + g.SeriesNo);
    setSized(lblTitle, g.AppTitle);
    // Cleared first, so only a logo read in this load is shown.
    ImgBT->clear();

    db::Connection conn;
    const QString openError = OpenDatabase(QStringLiteral("ACCESS"), conn, PosConfigFile());
    // On an open failure the box shows the connection's error above ReadFailure, and the load ends
    // before any read and before the close at the end.
    if (!openError.isEmpty()) {
        MsgBox(openError + vb::vbCrLf + ReadFailure, vbCritical, g.AppTitle);
        return;
    }

    try {
        db::Recordset rs;
        // An open failure is thrown so that it ends in the same catch as the other read errors.
        if (!rs.Open(QStringLiteral("MMOemSet"), conn))
            throw vb::VbError(rs.LastError().Number, rs.LastError().Description);
        // An empty table leaves the default maker name and information.
        if (!rs.Eof()) {
            const QString picSet = UnscrambleText(ColumnText(rs, QStringLiteral("FLogoPicSet")), g.ScrambleKey);
            if (GetParamValue(picSet, QStringLiteral("方式"), QStringLiteral("默认"), QStringLiteral(",")) == u"自定义图片") {
                const auto bytes = OemPictureBytes(conn, QStringLiteral("FLogoPic"));
                // Only data longer than 8 bytes is decoded; shorter or absent data leaves the box
                // empty.
                if (bytes && bytes->size() > 8) {
                    const QImage image = QImage::fromData(*bytes);
                    // An undecodable picture throws before the maker texts below are set, so they
                    // keep the defaults.
                    if (image.isNull())
                        throw vb::VbError(481, QStringLiteral("无效图片"));
                    ImgBT->setPixmap(QPixmap::fromImage(image));
                }
            }
            setSized(LabCorpName, UnscrambleText(ColumnText(rs, QStringLiteral("FCorpName")), g.ScrambleKey));
            txtCorpInfo->setPlainText(UnscrambleText(ColumnText(rs, QStringLiteral("FCorpInfo")), g.ScrambleKey));
        }
        rs.Close();
    } catch (const vb::VbError&) {
        MsgBox(ReadFailure, vbCritical, g.AppTitle);
    } catch (const std::exception&) {
        MsgBox(ReadFailure, vbCritical, g.AppTitle);
    }
    // Runs after success and after any caught failure, so the file's connection is closed whenever
    // it was opened.
    ShownCloseDatabase(CloseDatabase(&conn));
}

void registerAboutWindow()
{
    // No load or record hook: the window takes no parameter record.
    RegisterWindow(QStringLiteral("frmAbout"), WindowClass{
        .create = CreateWindow<frmAbout>,
        .load = {},
        .record = {},
    });
}
