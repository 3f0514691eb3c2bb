// The catalogue of bill kinds and the bill windows' opening record.
#include "bills/billkinds.h"
#include "bills/billparam.h"
#include "platform/ui/windowregistry.h"
#include "schema/billwords.h"

#include <gtest/gtest.h>

#include <set>

// Every kind that numbers its bills with a word finds that word among the seed rows of the bill
// words a new account set starts with.
TEST(BillKinds, EveryKindsWordIsASeedRow)
{
    std::set<std::pair<QString, QString>> seeded;
    for (const BillWordSeed& s : BillWordSeeds())
        seeded.insert({s.BillType, s.Word});
    std::set<QString> names;
    for (const BillKind& k : BillKinds::All()) {
        SCOPED_TRACE(k.BillName.toStdString());
        EXPECT_TRUE(names.insert(k.BillName).second) << "twice in the catalogue";
        EXPECT_FALSE(k.BillType.isEmpty());
        EXPECT_TRUE(k.Direction == 1 || k.Direction == -1);
        if (!k.Word.isEmpty()) {
            EXPECT_TRUE(seeded.count({k.BillType, k.Word})) << k.BillType.toStdString() << " " << k.Word.toStdString();
        }
        if (!k.Entries.isEmpty()) {
            EXPECT_FALSE(k.Window.isEmpty());
        }
        if (!k.PageTitle.isEmpty()) {
            EXPECT_FALSE(k.HeaderView.isEmpty());
            EXPECT_FALSE(k.LineView.isEmpty());
        }
    }
}

// The ticket window's two kinds share its bill type and number apart by word and direction.
TEST(BillKinds, TicketSaleAndReturnShareTheTicketBillType)
{
    struct Case {
        const char* name;
        const char* entry;
        const char* word;
        int direction;
    } cases[] = {{"售票单", "售票开单", "销", 1}, {"退票单", "退票开单", "退销", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BillKind* k = BillKinds::Find(QString::fromUtf8(c.name));
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->Entries, QStringList({QString::fromUtf8(c.name), QString::fromUtf8(c.entry)}));
        EXPECT_EQ(QStringList({k->Window, k->BillType, k->Word, k->Right, k->HeaderView, k->PrintKey}),
                  QStringList({"FrmSalesFilm", "售票单", QString::fromUtf8(c.word), QString::fromUtf8(c.name),
                               "FilmSales", "售票单"}));
        EXPECT_EQ(k->Direction, c.direction);
    }
}

TEST(BillKinds, AddReplaceAndRemoveAKind)
{
    const int before = BillKinds::Generation();
    const std::size_t count = BillKinds::All().size();
    BillKind k;
    k.BillName = QStringLiteral("试用单");
    k.BillType = QStringLiteral("销货单");
    BillKinds::Add(k);
    k.Word = QStringLiteral("销");
    BillKinds::Add(k);
    ASSERT_NE(BillKinds::Find(QStringLiteral("试用单")), nullptr);
    EXPECT_EQ(BillKinds::Find(QStringLiteral("试用单"))->Word, QStringLiteral("销"));
    EXPECT_EQ(BillKinds::All().size(), count + 1);
    EXPECT_NE(BillKinds::Generation(), before);
    EXPECT_TRUE(BillKinds::Remove(QStringLiteral("试用单")));
    EXPECT_FALSE(BillKinds::Remove(QStringLiteral("试用单")));
    EXPECT_EQ(BillKinds::Find(QStringLiteral("试用单")), nullptr);
    EXPECT_EQ(BillKinds::All().size(), count);
}

// The opener reads and writes the record by element name; a window's own record extends it.
struct TestBillRecord : BillParam {
    Q_GADGET
    Q_PROPERTY(QString Extra MEMBER Extra)
public:
    QString Extra;
};

TEST(BillParam, ElementsByNameIncludingAnExtension)
{
    TestBillRecord record;
    ParamRecord r = GadgetRecord(record);
    for (const char* e : {"Mode", "Group", "Num", "Period", "SerialNum", "BillName", "Extra"})
        EXPECT_TRUE(r.write(QString::fromUtf8(e), QString::fromUtf8(e) + QStringLiteral("!"))) << e;
    EXPECT_EQ(record.BillName, QStringLiteral("BillName!"));
    EXPECT_EQ(record.Extra, QStringLiteral("Extra!"));
    EXPECT_EQ(r.read(QStringLiteral("SerialNum")), QStringLiteral("SerialNum!"));
    EXPECT_FALSE(r.has(QStringLiteral("Status")));
    record.Clear();
    EXPECT_EQ(record.Mode, QString());
    EXPECT_EQ(record.Extra, QStringLiteral("Extra!"));   // Clear empties the bill elements
}

#include "billkinds_test.moc"
