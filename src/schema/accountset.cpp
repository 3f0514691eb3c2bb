#include "schema/accountset.h"

#include "core/globals.h"
#include "platform/vbrt/vbrt.h"
#include "schema/goodstables.h"
#include "schema/mastertables.h"
#include "schema/systemtables.h"

#include <QFileInfo>

const std::vector<AccountSetArea>& AccountSetAreas()
{
    static const std::vector<AccountSetArea> areas = {
        {QStringLiteral("系统表"), &SystemTablesSteps},
        {QStringLiteral("基础资料"), &MasterTablesSteps},
        {QStringLiteral("商品"), &GoodsTablesSteps},
    };
    return areas;
}

QString CreateAccountSet(const QString& path, const AccountSetInfo& info)
{
    AccountSetContext context;
    context.Info = info;
    if (context.Info.ProgramVersion.isEmpty())
        context.Info.ProgramVersion = QStringLiteral("%1.%2.%3")
                                          .arg(G().VersionMajor)
                                          .arg(G().VersionMinor)
                                          .arg(G().VersionRevision);
    if (!context.Info.CreatedAt.isValid())
        context.Info.CreatedAt = vb::Now();
    context.FileName = QFileInfo(path).fileName();

    std::vector<NamedSteps> areas;
    for (const AccountSetArea& area : AccountSetAreas())
        areas.push_back(NamedSteps{area.Name, area.Steps(context)});
    const QString error = CreateDatabaseFile(path, areas, AccountSetStructureVersion);
    if (error.isEmpty())
        return QString();
    return QStringLiteral("创建帐套数据库失败！\r\n") + error;
}
