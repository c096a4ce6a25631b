#include "data/GroupTreeBuild.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include <QFileInfo>

#include "common/StartupMessages.h"
#include "data/CatalogTables.h"
#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/TableStore.h"
#include "data/Transaction.h"

namespace {

// The distinct pairs are taken first and only then named: the same rows as joining every
// product with its two class rows, since a class ID has one name, at a fraction of the work.
const QString kBuildQuery = QStringLiteral(
    "select pairs.idsubgroup, pairs.idgroup, cl.name as NameGroup, cl2.name as NameSubGroup\n"
    "from (select distinct price.idsubgroup, price.idgroup from price where price.idgroup>0) "
    "pairs\n"
    "left outer join class cl on cl.id=pairs.idgroup\n"
    "left outer join class cl2 on cl2.id=pairs.idsubgroup");
const QString kCachedQuery =
    QStringLiteral("select tree.idsubgroup, tree.idgroup, tree.NameGroup, tree.NameSubGroup "
                   "from tree order by tree.rowid");

struct TreeRow {
    int subGroup = 0;
    int group = 0;
    QString groupName;
    QString subGroupName;
};

// A name as a Russian reader orders it: letter case aside, "ё" with "е". The Cyrillic small
// letters other than "ё" stand in alphabet order in Unicode.
QString readersKey(const QString &name)
{
    QString key = name.toLower();
    key.replace(QChar(0x0451), QChar(0x0435));
    return key;
}

// Groups by name, then subgroups by name within each group; the names as stored break ties so
// the order is the same at every build, and the group's ID keeps two groups of one name apart.
void sortForReaders(std::vector<TreeRow> &rows)
{
    std::vector<std::pair<QString, QString>> keys;
    keys.reserve(rows.size());
    for (const TreeRow &row : rows)
        keys.emplace_back(readersKey(row.groupName), readersKey(row.subGroupName));
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const TreeRow &x = rows[a];
        const TreeRow &y = rows[b];
        return std::tie(keys[a].first, x.groupName, x.group, keys[a].second, x.subGroupName,
                        x.subGroup) < std::tie(keys[b].first, y.groupName, y.group, keys[b].second,
                                               y.subGroupName, y.subGroup);
    });
    std::vector<TreeRow> sorted;
    sorted.reserve(rows.size());
    for (size_t i : order)
        sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

} // namespace

GroupTreeNode BuildGroupTree(TableStore &store, const QString &workFolder,
                             StartupMessages &messages)
{
    using namespace CatalogTables;
    const QString treeFile = workFolder + TreeFile;
    bool cached = QFileInfo(treeFile).isFile();
    Database &db = store.database();
    if (cached) {
        try {
            store.load(Tree, treeFile);
        } catch (const WorkingFileError &) {
            // Only a cache: a damaged one is built anew from Price and Class.
            WorkingFile::removeQuietly(treeFile);
            cached = false;
        }
    }
    if (!cached) {
        store.create(Tree);
        store.empty(Tree);
    }

    messages.setStartupMessage(QStringLiteral("Открытие запроса классификатора..."));
    Statement query = db.prepare(cached ? kCachedQuery : kBuildQuery);
    messages.appendStartupMessage(QStringLiteral("OK"));
    messages.setStartupMessage(QStringLiteral("Заполнение классификатора..."));

    GroupTreeNode root{GroupNodeData::make(kAllGoodsNodeName, -1, -1), {}};
    Transaction transaction(db);
    Statement insert = db.prepare(QStringLiteral(
        "insert into tree (IDGROUP, IDSUBGROUP, NAMEGROUP, NAMESUBGROUP) values (?1, ?2, ?3, ?4)"));
    std::vector<TreeRow> rows;
    while (query.step()) {
        rows.push_back({query.columnInt(QStringLiteral("idsubgroup")),
                        query.columnInt(QStringLiteral("idgroup")),
                        query.columnText(QStringLiteral("NAMEGROUP")),
                        query.columnText(QStringLiteral("NAMESUBGROUP"))});
    }
    if (!cached)
        sortForReaders(rows);
    int currentGroup = 0;
    for (const TreeRow &row : rows) {
        const int subGroup = row.subGroup;
        const int group = row.group;
        const QString &groupName = row.groupName;
        const QString &subGroupName = row.subGroupName;
        if (!cached) {
            insert.bind(1, group).bind(2, subGroup).bind(3, groupName).bind(4, subGroupName);
            insert.exec();
        }
        // Ids, not names, start a group node: two groups of one name stay two nodes.
        if (group != currentGroup || root.children.isEmpty()) {
            currentGroup = group;
            root.children.append({GroupNodeData::make(groupName, group, 0), {}});
        }
        QList<GroupTreeNode> &children = root.children.last().children;
        if (subGroup >= 1) {
            children.append({GroupNodeData::make(subGroupName, group, subGroup), {}});
        } else if (std::none_of(children.cbegin(), children.cend(),
                                [](const GroupTreeNode &n) { return n.data.IdSubGroup == -2; })) {
            // Subgroups 0 and -1 both mean "none": one node shows them all.
            children.append({GroupNodeData::make(kOtherGoodsNodeName, group, -2), {}});
        }
    }
    transaction.commit();
    if (!cached) {
        try {
            store.save(Tree, treeFile);
        } catch (const WorkingFileError &) {
            // A cache that cannot be written (a full disk, a read-only folder) costs the next
            // start a rebuild, nothing more.
        }
    }
    return root;
}
