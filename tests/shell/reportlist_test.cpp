// The report list from an OUTINI fixture: the range, the head rows, the rights, the order,
// and what a failed connection or query leaves.
#include "shell/permittedmenu.h"

#include "schema/accountset_fixture.h"

using namespace testing_support;

namespace {

class ReportListTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // the tests write the reports they list
        exec("DELETE FROM OUTINI");
        ResetPermittedMenu();
        // Inserted out of order; several rows per report, only '方案' is the head row.
        const char* rowsSql[] = {
            "INSERT INTO OUTINI (ID, Node, Example) VALUES (426, '方案', '期末报表')",
            "INSERT INTO OUTINI (ID, Node, Example) VALUES (410, '方案', '销售日报')",
            "INSERT INTO OUTINI (ID, Node, Example) VALUES (410, '字段', '不是标题')",
            "INSERT INTO OUTINI (ID, Node, Example) VALUES (400, '方案', Null)",
            "INSERT INTO OUTINI (ID, Node, Example) VALUES (399, '方案', '范围之前')",
            "INSERT INTO OUTINI (ID, Node, Example) VALUES (427, '方案', '范围之后')",
            "INSERT INTO OUTINI (ID, Node, Example) VALUES (405, '条件', '没有方案行')",
        };
        for (const char* sql : rowsSql)
            exec(QString::fromUtf8(sql));
    }
    void TearDown() override
    {
        ResetPermittedMenu();
        AccountSetTest::TearDown();
    }

    static QStringList listed()
    {
        QStringList out;
        for (std::size_t i = 1; i < ReportList.size(); ++i)
            out << QString::number(ReportList[i].ReportId) + QLatin1Char(':') + ReportList[i].Title;
        return out;
    }
};

TEST_F(ReportListTest, ListsPermittedHeadRowsOfTheReportCentreInIdOrder)
{
    struct Case {
        const char* rights;
        QStringList expected;
    };
    const Case cases[] = {
        {"ALL=T", {"400:", "410:销售日报", "426:期末报表"}},
        {"RP410=T,RP427=T,RP399=T", {"410:销售日报"}},
        {"rp426=T", {"426:期末报表"}},
        {"XTSZ=T", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights);
        G().OperatorRights = QString::fromUtf8(c.rights);
        EXPECT_EQ(LoadReportList(), QString());
        ASSERT_GE(ReportList.size(), 1u);
        EXPECT_EQ(ReportList[0].ReportId, 0);         // element 0 stays empty
        EXPECT_EQ(ReportList[0].Title, QString());
        EXPECT_EQ(listed(), c.expected);
        EXPECT_EQ(AisOpenCount, 0);                    // the connection was given back
    }
}

TEST_F(ReportListTest, FailuresLeaveTheListAsItWas)
{
    G().OperatorRights = QStringLiteral("ALL=T");
    ASSERT_EQ(LoadReportList(), QString());
    const QStringList before = listed();

    // The query fails: its description comes back, nothing is shown, the count is restored.
    exec(QStringLiteral("DROP TABLE OUTINI"));
    EXPECT_FALSE(LoadReportList().isEmpty());
    EXPECT_EQ(listed(), before);
    EXPECT_EQ(AisOpenCount, 0);
    EXPECT_TRUE(Boxes().boxes().empty());

    // The account set cannot be opened: the connection's own failure, titled as it titles it,
    // for the window to show.
    G().AisDbName = QStringLiteral("missing.ais");
    WorkResult connection;
    bool connectionFailed = false;
    const QString error = LoadReportList(&connectionFailed, &connection);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(connectionFailed);
    ASSERT_EQ(connection.Failures.size(), 1u);
    EXPECT_EQ(connection.Failures[0].Text, error);
    EXPECT_EQ(connection.Failures[0].Title, QStringLiteral("打开帐套数据库"));
    EXPECT_TRUE(Boxes().boxes().empty());
    EXPECT_EQ(listed(), before);
}

} // namespace
