/*
 * The splash window, whose load reads the workstation file through a connection opened on
 * PosConfigFile. It reads the MMPosSet row through ReadPosSetRow, then the first MMOemSet row for
 * the title, maker line, series number and code, versions, picture and size. Scrambled columns are
 * decoded with G().ScrambleKey. StepText is set before each step, so the fail lambda shows the
 * step that threw. The picture and size have their own try blocks, whose failures are ignored, and
 * the connection is closed before the window is centred.
 */
#include "core/ui/frmsplash.h"

#include "core/dbconn.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "core/scrambler.h"
#include "core/workstation.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/fitwindow.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/vbrt/vberror.h"
#include "platform/vbrt/vbrt.h"

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {

// The separator GetParamValue uses to split the settings lists read from MMOemSet.
const QString ListSep = QStringLiteral(",");

// The built-in splash picture: the program title on a white ground with a coloured band.
QPixmap builtInPicture(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    // A band 60 pixels high along the bottom; the title is centred in the area above it.
    p.fillRect(0, height - 60, width, 60, QColor(0x2E, 0x6D, 0xB4));
    QFont title(QStringLiteral("WenQuanYi Zen Hei"), 24, QFont::Bold);
    p.setFont(title);
    p.setPen(QColor(0x20, 0x20, 0x20));
    // AppTitle is read when the picture is drawn, so after load has taken the product name the
    // picture shows that name.
    p.drawText(QRect(0, 0, width, height - 60), Qt::AlignCenter, G().AppTitle);
    QFont small(QStringLiteral("WenQuanYi Zen Hei"), 10);
    p.setFont(small);
    p.setPen(Qt::white);
    p.drawText(QRect(12, height - 60, width - 24, 60), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("正在启动，请稍候……"));
    p.end();
    return pixmap;
}

// A scrambled text column, plain; Null and an empty value read as "".
QString plainColumn(db::Recordset& rs, const QString& name)
{
    return UnscrambleText(ColumnText(rs, name), G().ScrambleKey);
}

// The program's own value is passed as the default, so a missing key yields programValue. The text
// then goes through Val, so only its leading numeric part counts.
qint32 versionNumber(const QString& settings, const char* key, qint32 programValue)
{
    const QString text = GetParamValue(settings, QString::fromUtf8(key), QString::number(programValue), ListSep);
    return vb::CLng(vb::Val(text));
}

} // namespace

frmSplash::frmSplash(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // The design size is 7200 × 4800 twips; the label below covers the same area.
    resize(Twips(7200), Twips(4800));

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(0, 0, Twips(7200), Twips(4800));
    // Scaled contents stretch any picture to fill the label, including after the resize from
    // FStartSet.
    Image2->setScaledContents(true);
}

bool frmSplash::load()
{
    Globals& g = G();
    db::Connection conn;
    // This failure comes before StepText is set, so its message is built here and the program
    // ends.
    const QString openError = OpenDatabase(QStringLiteral("ACCESS"), conn, PosConfigFile());
    if (!openError.isEmpty()) {
        MsgBox(QStringLiteral("打开工作端设置数据库错误。") + vb::vbCrLf + openError, vbCritical, g.AppTitle);
        EndProgram(1);
        return false;
    }

    // Closes the connection, then shows StepText (the step under way, not the exception's own
    // text) and ends the program.
    auto fail = [&]() {
        CloseDatabase(&conn);
        MsgBox(StepText, vbCritical, G().AppTitle);
        EndProgram(1);
        return false;
    };

    try {
        StepText = QStringLiteral("读取工作端设置信息失败。");
        ReadPosSetRow(conn);

        StepText = QStringLiteral("读取软件设置信息失败。");
        db::Recordset rs;
        // The table is opened by its name alone; an open failure becomes a VbError so it takes the
        // same fail path as a read error.
        if (!rs.Open(QStringLiteral("MMOemSet"), conn))
            throw vb::VbError(rs.LastError().Number, rs.LastError().Description);

        // An empty MMOemSet keeps the current title and the other values and shows the built-in
        // picture.
        if (!rs.Eof()) {
            StepText = QStringLiteral("读取工作端设置数据库失败。");
            const QString productName = ColumnText(rs, QStringLiteral("FProductName"));
            // An empty product name keeps the AppTitle already set.
            if (!productName.isEmpty())
                g.AppTitle = UnscrambleText(productName, g.ScrambleKey);
            g.MakerLine = plainColumn(rs, QStringLiteral("FCorpName"));
            const QString productVer = ColumnText(rs, QStringLiteral("FProductVer"));
            if (!productVer.isEmpty())
                g.SeriesNo = UnscrambleText(productVer, g.ScrambleKey);

            // The settings list may be missing from older files.
            const int zIndex = rs.FieldIndex(QStringLiteral("FZConSet"));
            // FieldIndex is negative when the column is absent. Settings are taken only while
            // SeriesCode is still empty, so a series code already set is not overwritten.
            if (zIndex >= 0 && !rs.Fields(zIndex).Value().isNull() && g.SeriesCode.isEmpty()) {
                const QString settings = UnscrambleText(vb::CStr(rs.Fields(zIndex).Value()), g.ScrambleKey);
                g.SeriesCode = GetParamValue(settings, QStringLiteral("PRG_XL0"), QString(), ListSep);
                g.DeskTerm = GetParamValue(settings, QStringLiteral("PDX"), QString(), ListSep);
                // Missing keys give major version 4, minor 0 and revision 0.
                g.VersionMajor = versionNumber(settings, "VER_Major", 4);
                g.VersionMinor = versionNumber(settings, "VER_Minor", 0);
                g.VersionRevision = versionNumber(settings, "VER_Revision", 0);
            }

            // The picture and the size: a failure here keeps the design.
            Image2->setPixmap(builtInPicture(Twips(7200), Twips(4800)));
            try {
                const QString picSet = plainColumn(rs, QStringLiteral("FStartPicSet"));
                // Only the method "自定义图片" loads a stored picture; a missing method defaults to
                // "默认".
                if (GetParamValue(picSet, QStringLiteral("方式"), QStringLiteral("默认"), ListSep) == u"自定义图片") {
                    const auto bytes = OemPictureBytes(conn, QStringLiteral("FStartPic"));
                    // Stored data that is absent or shorter than 9 bytes counts as no picture.
                    if (bytes && bytes->size() >= 9) {
                        const QImage image = QImage::fromData(*bytes);
                        if (!image.isNull()) {
                            Image2->setPixmap(QPixmap::fromImage(image));
                            Image2->raise();
                        }
                    }
                }
            } catch (...) {
            }
            try {
                const QString sizeSet = plainColumn(rs, QStringLiteral("FStartSet"));
                // The width defaults to 480 and the height to 320 and is applied directly in
                // pixels; a negative value clamps to 0. The width is applied before the height is
                // read, so a failure on the height keeps the new width.
                const int w = static_cast<int>(vb::Val(GetParamValue(sizeSet, QStringLiteral("宽"), QStringLiteral("480"), ListSep)));
                resize(std::max(0, w), height());
                const int h = static_cast<int>(vb::Val(GetParamValue(sizeSet, QStringLiteral("高"), QStringLiteral("320"), ListSep)));
                resize(width(), std::max(0, h));
                // The label is refitted so the picture fills the resized window.
                Image2->setGeometry(0, 0, width(), height());
            } catch (...) {
            }
        } else {
            Image2->setPixmap(builtInPicture(Twips(7200), Twips(4800)));
        }
        rs.Close();
    } catch (const vb::VbError&) {
        return fail();
    } catch (const std::exception&) {
        return fail();
    }

    // A failure to close the workstation file is also fatal.
    const QString closeError = CloseDatabase(&conn);
    if (!closeError.isEmpty()) {
        MsgBox(closeError, vbCritical, g.AppTitle);
        EndProgram(1);
        return false;
    }

    // The window is centred only once its final size is known.
    CentreOnScreen(this);
    return true;
}
