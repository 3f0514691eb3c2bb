#pragma once
// Fills a tree view from a table that keeps a tree as rows with a key and a parent key: the
// film list (ICFILMLIST), films at the top and their showings below them.
//
// Each row becomes one node with the key "K" + FClsKey (kept in the item's TreeNodeKeyRole
// data, column 0) and the text FClsName; a row whose FParentClsKey is 0 is a root node,
// any other row a child of the node "K" + FParentClsKey. Keys are unique in a tree: adding a
// key twice fails. Rows are read through AisConnection(), which the caller holds open;
// neither routine clears the tree.
#include <QString>
#include <Qt>

class QTreeWidget;
class QTreeWidgetItem;

inline constexpr int TreeNodeKeyRole = Qt::UserRole;

// The node with `key` ("K12"), or null.
QTreeWidgetItem* FindTreeNode(QTreeWidget* tree, const QString& key);

// For the film table (`tableName` "ICFILMLIST" in any case): adds the films in FOrder, each
// with its whole subtree (LoadClassChildren), and expands each film. `options` is not used
// for the film table. False without a tree, or after an error, which is shown titled
// "调入分类" ("打开［片次设置］表失败！", CR LF, the description); true otherwise.
bool LoadClassTree(QTreeWidget* tree, const QString& tableName, const QString& options);

// Adds the rows below the node "K" + `parentKey` in FOrder, each followed by its own subtree
// (depth first); child nodes are not expanded. An error is shown titled "调入分类"
// ("打开『分类』表失败！", CR LF, the description) and ends this level only: the caller goes
// on with its next row.
void LoadClassChildren(QTreeWidget* tree, const QString& tableName, const QString& parentKey);
