/*
 * Builds a keyed tree from a self-referencing table one level at a time. LoadClassTree opens the
 * rows whose parent is 0, adds each as a root node and calls LoadClassChildren for it;
 * LoadClassChildren runs the same ordered query with the row's key as the parent and recurses for
 * each row it adds. addNode checks that the parent exists and the key is new by searching every
 * item with FindTreeNode, and throws TreeError otherwise. The loaders catch that error and show it
 * under one title through showError.
 */
#include "core/ui/classtree.h"

#include "core/dbconn.h"
#include "platform/db/recordset.h"
#include "platform/ui/msgbox.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// The title of every message box the loaders show.
const QString Title = QStringLiteral("调入分类");

// The errors of a keyed tree, as the tree control reports them.
struct TreeError {
    QString description;
};
const QString KeyNotUnique = QStringLiteral("集合中的关键字不唯一");
const QString NodeNotFound = QStringLiteral("元素没找到");

void showError(const QString& step, const QString& description)
{
    MsgBox(step + QStringLiteral("\r\n") + description, vbCritical, Title);
}

// For example, FClsKey 12 gives the node key "K12", the form FindTreeNode looks for.
QString nodeKey(const vb::Variant& clsKey) { return QStringLiteral("K") + clsKey.toString(); }

// A Null FClsName gives a node with empty text rather than failing.
QString nodeText(const vb::Variant& name) { return name.isNull() ? QString() : name.toString(); }

// Adds a node under `parentKey` (empty: a root node). Throws TreeError.
QTreeWidgetItem* addNode(QTreeWidget* tree, const QString& parentKey, const QString& key,
                         const QString& text)
{
    QTreeWidgetItem* parent = nullptr;
    // An empty parent key adds a root node; a parent key that names no node throws NodeNotFound
    // before the duplicate check is made.
    if (!parentKey.isEmpty()) {
        parent = FindTreeNode(tree, parentKey);
        if (!parent)
            throw TreeError{NodeNotFound};
    }
    // The duplicate check covers the whole tree, not only the siblings, so a key may appear once
    // anywhere.
    if (FindTreeNode(tree, key))
        throw TreeError{KeyNotUnique};
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, text);
    // The key is stored in column 0 under TreeNodeKeyRole, which is the only place FindTreeNode
    // reads it from.
    item->setData(0, TreeNodeKeyRole, key);
    return item;
}

// The parent key is bound as a parameter and rows come back in FOrder. The result is Open's; on
// failure the caller reads the description from rs.LastError.
bool openLevel(db::Recordset& rs, const QString& tableName, qint64 parent)
{
    return rs.Open(QStringLiteral("Select FClsKey, FClsName, FParentClsKey, FOrder, FFlag From ") +
                       tableName + QStringLiteral(" WHERE FParentClsKey=? ORDER BY FOrder"),
                   AisConnection(), {vb::Variant(parent)});
}

} // namespace

QTreeWidgetItem* FindTreeNode(QTreeWidget* tree, const QString& key)
{
    if (!tree)
        return nullptr;
    // Walks every item in depth-first order and returns the first match, so each lookup costs time
    // in proportion to the tree's size.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, TreeNodeKeyRole).toString() == key)
            return *it;
    return nullptr;
}

bool LoadClassTree(QTreeWidget* tree, const QString& tableName, const QString& options)
{
    Q_UNUSED(options);
    if (!tree)
        return false;
    // Any other table name returns true and leaves the tree untouched.
    if (tableName.compare(QStringLiteral("ICFILMLIST"), Qt::CaseInsensitive) != 0)
        return true;

    const QString step = QStringLiteral("打开［片次设置］表失败！");
    db::Recordset rs;
    if (!openLevel(rs, tableName, 0)) {
        showError(step, rs.LastError().Description);
        return false;
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        const vb::Variant key = rs.Fields(0).Value();
        QTreeWidgetItem* root = nullptr;
        try {
            root = addNode(tree, QString(), nodeKey(key), nodeText(rs.Fields(1).Value()));
        } catch (const TreeError& e) {
            showError(step, e.description);
            return false;
        }
        // An error below this root is shown inside LoadClassChildren and only ends that level, so
        // this loop goes on with the next film.
        LoadClassChildren(tree, tableName, key.toString());
        // The root is expanded after its children exist; the children themselves stay collapsed.
        root->setExpanded(true);
    }
    rs.Close();
    return true;
}

void LoadClassChildren(QTreeWidget* tree, const QString& tableName, const QString& parentKey)
{
    const QString step = QStringLiteral("打开『分类』表失败！");
    if (!tree)
        return;
    // The key goes into the query as a number.
    bool isNumber = false;
    // The key is trimmed before parsing, so " 12 " reads as 12; a key such as "A1" is refused with
    // "类型不匹配" and no query runs.
    const qint64 parent = parentKey.trimmed().toLongLong(&isNumber);
    if (!isNumber) {
        showError(step, QStringLiteral("类型不匹配"));
        return;
    }
    db::Recordset rs;
    if (!openLevel(rs, tableName, parent)) {
        showError(step, rs.LastError().Description);
        return;
    }
    // The parent node key is rebuilt from the parsed number, so " 12" still finds "K12".
    const QString parentNode = QStringLiteral("K") + QString::number(parent);
    for (; !rs.Eof(); rs.MoveNext()) {
        const vb::Variant key = rs.Fields(0).Value();
        try {
            addNode(tree, parentNode, nodeKey(key), nodeText(rs.Fields(1).Value()));
        } catch (const TreeError& e) {
            showError(step, e.description);
            return;
        }
        // Each level opens its own recordset, so the nesting depth of open recordsets equals the
        // depth of the tree.
        LoadClassChildren(tree, tableName, key.toString());
    }
}
