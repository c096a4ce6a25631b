/*
 * Tests the start-up path. LoadWorkingTables loads the Price and Class working files and the order
 * archive (Main and Doc) into a TableStore. BuildGroupTree then builds the group tree from those
 * tables, or from the Tree.lst cache when it exists. The fixture writes the working files through
 * a separate Database, as a first run would, so each test loads them fresh. Tests cover tree shape
 * and Russian name order, name cutting, missing or damaged Price and Class files, and archive
 * files that are unpaired or damaged and are set aside under new names while the load continues.
 */
#include "data/CatalogTables.h"
#include "data/Database.h"
#include "data/GroupTreeBuild.h"
#include "data/TableStore.h"
#include "data/WorkingTablesLoad.h"

#include "support/TempDir.h"

#include "QtPrinters.h"
#include "RecordingMessages.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Working files written by a first run, loaded by a second one.
class LoadAndTreeTest : public ::testing::Test {
protected:
    // Writes Price.lst and Class.lst through a separate Database, as a previous run would. Each
    // product's CODE equals its ID and every class has IDPARENT 0, since the tests need only IDs,
    // groups and names.
    void writeCatalog(const QList<std::tuple<int, int, int>> &products,
                      const QList<std::pair<int, QString>> &classes)
    {
        Database db;
        TableStore store(db);
        store.create(u"Price"_s);
        store.create(u"Class"_s);
        Statement product = db.prepare(u"insert into price (id, code, idgroup, idsubgroup) "
                                       u"values (?1, ?1, ?2, ?3)"_s);
        for (const auto &[id, group, subgroup] : products) {
            product.bind(1, id).bind(2, group).bind(3, subgroup);
            product.exec();
        }
        Statement cls = db.prepare(u"insert into class (id, name, idparent) values (?1, ?2, 0)"_s);
        for (const auto &[id, name] : classes) {
            cls.bind(1, id).bind(2, name);
            cls.exec();
        }
        store.save(u"Price"_s, dir.file(u"Price.lst"_s));
        store.save(u"Class"_s, dir.file(u"Class.lst"_s));
    }

    // Flattens a tree to one line per node, "name idgroup idsubgroup" indented two spaces per
    // depth, so a whole tree compares as a string list.
    static QStringList describe(const GroupTreeNode &node, int depth = 0)
    {
        QStringList lines{
            QString(depth * 2, QLatin1Char(' ')) +
            u"%1 %2 %3"_s.arg(node.data.Name).arg(node.data.IdGroup).arg(node.data.IdSubGroup)};
        for (const GroupTreeNode &child : node.children)
            lines << describe(child, depth + 1);
        return lines;
    }

    // The tree reads the loaded tables, so LoadWorkingTables must run first.
    GroupTreeNode loadAndBuild()
    {
        LoadWorkingTables(store, dir.path(), messages);
        return BuildGroupTree(store, dir.path(), messages);
    }

    TempDir dir;
    Database db;
    TableStore store{db};
    RecordingMessages messages;
};

TEST_F(LoadAndTreeTest, TreeHasGroupsAndSubgroupsByNameAndIsTheSameFromItsCache)
{
    // 50 characters, the longest a class name holds after import, shown unchanged in the tree.
    const QString longName = QString(50, QChar(u'Д'));
    // The products cover the node rules. Subgroups 0 and -1 of group 10 merge into one "Прочие..."
    // node with subgroup -2, and groups 0 and -5 give no node. Group 50 has no Class row, so it
    // and its subgroup 999 have empty names, and group 20 shares the name Бумага with group 10 yet
    // stays a separate node.
    writeCatalog({{1, 10, 101},
                  {2, 10, 102},
                  {3, 10, 0},
                  {4, 10, -1},
                  {5, 10, 101},
                  {6, 20, 201},
                  {7, 30, 0},
                  {8, 0, 101},
                  {9, -5, 0},
                  {10, 40, 401},
                  {11, 50, 999}},
                 {{10, u"Бумага"_s},
                  {101, u"Офисная"_s},
                  {102, u"Для заметок"_s},
                  {20, u"Бумага"_s},
                  {201, u"Цветная"_s},
                  {30, u"Альбомы"_s},
                  {40, longName},
                  {401, u"Я"_s}});
    const GroupTreeNode first = loadAndBuild();
    // The root is ВСЕ ТОВАРЫ with -1 and -1. Groups come by name, the empty name first and Бумага
    // 10 before Бумага 20; in group 10, Прочие... is placed ahead of the named subgroups.
    const QStringList expected = {
        u"ВСЕ ТОВАРЫ -1 -1"_s,
        u"   50 0"_s, // no Class rows: no names
        u"     50 999"_s,
        u"  Альбомы 30 0"_s,
        u"    Прочие... 30 -2"_s,
        u"  Бумага 10 0"_s,
        u"    Прочие... 10 -2"_s,
        u"    Для заметок 10 102"_s,
        u"    Офисная 10 101"_s,
        u"  Бумага 20 0"_s,
        u"    Цветная 20 201"_s,
        u"  "_s + longName + u" 40 0"_s,
        u"    Я 40 401"_s,
    };
    EXPECT_EQ(describe(first), expected);
    ASSERT_TRUE(QFile::exists(dir.file(u"Tree.lst"_s)));
    // 8 equals the distinct (IDGROUP, IDSUBGROUP) pairs among products with a group above zero;
    // product 5 repeats product 1's pair.
    EXPECT_EQ(store.rowCount(u"Tree"_s), 8);
    EXPECT_TRUE(messages.lines.contains(u"Открытие запроса классификатора...OK"_s));
    EXPECT_EQ(messages.current, u"Заполнение классификатора..."_s);

    // The cache alone gives the same tree: Price and Class are not read.
    Database second;
    TableStore secondStore(second);
    const GroupTreeNode cached = BuildGroupTree(secondStore, dir.path(), messages);
    EXPECT_FALSE(secondStore.exists(u"Price"_s));
    EXPECT_EQ(cached, first);

    // A rebuild in the same run (after an import) starts the table afresh.
    QFile::remove(dir.file(u"Tree.lst"_s));
    EXPECT_EQ(BuildGroupTree(store, dir.path(), messages), first);
    // 8 rows, not 16: the earlier rows were not kept alongside the new ones.
    EXPECT_EQ(store.rowCount(u"Tree"_s), 8);
}

TEST_F(LoadAndTreeTest, NodeNamesAreCutTo100Characters)
{
    writeCatalog({}, {});
    // A cache written elsewhere may hold longer names than the table now allows.
    {
        Database db2;
        TableStore s2(db2);
        s2.create(u"Tree"_s);
        // Dropping this trigger lets the overlong names into the table, so the load must cut them
        // to 100 itself.
        db2.exec(u"drop trigger Tree_cut_insert"_s);
        Statement insert = db2.prepare(u"insert into tree values (5, 3, ?1, ?2)"_s);
        insert.bind(1, QString(150, QChar(u'Г'))).bind(2, QString(120, QChar(u'П')));
        insert.exec();
        s2.save(u"Tree"_s, dir.file(u"Tree.lst"_s));
    }
    const GroupTreeNode root = loadAndBuild();
    ASSERT_EQ(root.children.size(), 1);
    EXPECT_EQ(root.children[0].data.Name, QString(100, QChar(u'Г')));
    EXPECT_EQ(root.children[0].children[0].data,
              GroupNodeData::make(QString(100, QChar(u'П')), 3, 5));
}

TEST_F(LoadAndTreeTest, MissingPriceOrClassFileStopsTheStart)
{
    for (const QString &missing : {u"Price.lst"_s, u"Class.lst"_s}) {
        // Both files are rewritten on each pass, then one of them is removed.
        writeCatalog({{1, 1, 1}}, {});
        QFile::remove(dir.file(missing));
        try {
            // The path is passed with two trailing spaces, yet the message names it without them.
            LoadWorkingTables(store, dir.path() + u"  "_s, messages);
            ADD_FAILURE() << "loaded without " << missing.toStdString();
        } catch (const MissingWorkingTablesError &e) {
            EXPECT_EQ(e.text(), u"Файл(ы) рабочих таблиц не были найдены в рабочем каталоге. "
                                u"Запук программы невозможен. Попробуйте удалить рабочий "
                                u"каталог программы ("_s +
                                    dir.path() + u") и запусть программу заново."_s);
        }
    }
}

TEST_F(LoadAndTreeTest, DamagedPriceFileIsReplacedByAnEmptyTable)
{
    writeCatalog({{1, 1, 1}}, {{1, u"Группа"_s}});
    // Price.lst no longer holds a table.
    dir.write(u"Price.lst"_s, "this is not a table");
    const GroupTreeNode root = loadAndBuild();
    // Price and fPrice are empty, Class still loads, and with no products the tree has no groups.
    EXPECT_EQ(store.rowCount(u"Price"_s), 0);
    EXPECT_EQ(store.rowCount(u"fPrice"_s), 0);
    EXPECT_EQ(store.rowCount(u"Class"_s), 1);
    EXPECT_TRUE(root.children.isEmpty());
    EXPECT_EQ(messages.lines.first(), u"Загрузка данных в память..."_s);
    EXPECT_TRUE(messages.lines.contains(u"Загрузка данных в память...OK"_s));

    // The damaged file is replaced on disk too: a new load reads an empty Price.
    Database again;
    TableStore reloaded(again);
    reloaded.load(u"Price"_s, dir.file(u"Price.lst"_s));
    EXPECT_EQ(reloaded.rowCount(u"Price"_s), 0);
}

TEST_F(LoadAndTreeTest, ArchiveFileWithoutItsPartnerStartsBothAnew)
{
    // Only Main.lst is written, with one row; Doc.lst does not exist.
    writeCatalog({{1, 1, 1}}, {});
    {
        Database db2;
        TableStore s2(db2);
        s2.create(u"Main"_s);
        db2.exec(
            u"insert into main (datet, summa, rowcount) values ('2026-01-01 10:00:00', 5, 1)"_s);
        s2.save(u"Main"_s, dir.file(u"Main.lst"_s));
    }
    LoadWorkingTables(store, dir.path(), messages);
    // Without its partner, Main's row is dropped, both archive tables start empty, Doc.lst is
    // written and Zakaz exists.
    EXPECT_EQ(store.rowCount(u"Main"_s), 0);
    EXPECT_EQ(store.rowCount(u"Doc"_s), 0);
    EXPECT_TRUE(QFile::exists(dir.file(u"Doc.lst"_s)));
    EXPECT_TRUE(store.exists(u"Zakaz"_s));

    // With both present they are loaded as they are, and the order in memory stays.
    db.exec(u"insert into main (summa) values (7); insert into zakaz (kol) values (3)"_s);
    store.save(u"Main"_s, dir.file(u"Main.lst"_s));
    db.exec(u"delete from main"_s);
    LoadWorkingTables(store, dir.path(), messages);
    EXPECT_EQ(store.rowCount(u"Main"_s), 1);
    EXPECT_EQ(store.rowCount(u"Zakaz"_s), 1);
    // fPrice holds one row, as many as Price's single product.
    EXPECT_EQ(store.rowCount(u"fPrice"_s), 1);
}

// A damaged archive file stops nothing and loses nothing: both files of the archive are kept
// aside byte for byte, the user is told where, and the archive starts anew.
TEST_F(LoadAndTreeTest, DamagedArchiveIsSetAsideWholeAndStartsAnew)
{
    // Each pass damages a different archive file; the copies set aside must match both files byte
    // for byte.
    for (const QString &damaged : {u"Main.lst"_s, u"Doc.lst"_s}) {
        SCOPED_TRACE(damaged.toStdString());
        QFile::remove(dir.file(u"Main.lst.damaged"_s)); // the copies of the case before
        QFile::remove(dir.file(u"Doc.lst.damaged"_s));
        writeCatalog({{1, 1, 1}}, {});
        {
            Database db2;
            TableStore s2(db2);
            s2.create(u"Main"_s);
            s2.create(u"Doc"_s);
            db2.exec(
                u"insert into main (datet, summa, rowcount) values "
                u"('2026-01-01 10:00:00', 5, 1); insert into doc (iddoc, kol) values (1, 2)"_s);
            s2.save(u"Main"_s, dir.file(u"Main.lst"_s));
            s2.save(u"Doc"_s, dir.file(u"Doc.lst"_s));
        }
        // Keeping only the first 1000 bytes damages the file.
        dir.write(damaged, dir.read(damaged).left(1000));
        const QByteArray mainBytes = dir.read(u"Main.lst"_s);
        const QByteArray docBytes = dir.read(u"Doc.lst"_s);

        // The notice is returned, not thrown, so the load carries on.
        const QString notice = LoadWorkingTables(store, dir.path(), messages);
        EXPECT_TRUE(notice.startsWith(u"Архив заказов повреждён (файл "_s + damaged +
                                      u") и не может быть открыт. Его файлы отложены в рабочем "
                                      u"каталоге ("_s +
                                      dir.path() + u") как Main.lst.damaged и Doc.lst.damaged"_s))
            << notice.toStdString();
        EXPECT_EQ(dir.read(u"Main.lst.damaged"_s), mainBytes);
        EXPECT_EQ(dir.read(u"Doc.lst.damaged"_s), docBytes);
        EXPECT_EQ(store.rowCount(u"Main"_s), 0);
        EXPECT_EQ(store.rowCount(u"Doc"_s), 0);
        // Price still loads from its own undamaged file.
        EXPECT_EQ(store.rowCount(u"Price"_s), 1);
        // The new archive's files are whole: the next start loads them without a word.
        EXPECT_EQ(LoadWorkingTables(store, dir.path(), messages), QString());
    }
}

// The copies of an archive set aside before may be all that is left of its orders: an archive
// damaged again goes aside under names of its own, and the user is told those.
TEST_F(LoadAndTreeTest, AnArchiveDamagedAgainKeepsTheCopiesSetAsideBefore)
{
    writeCatalog({{1, 1, 1}}, {});
    ASSERT_EQ(LoadWorkingTables(store, dir.path(), messages), QString()); // a new archive
    // Copies from an earlier damage, which must not be overwritten.
    dir.write(u"Main.lst.damaged"_s, "the first archive");
    dir.write(u"Doc.lst.damaged"_s, "its lines");
    // 5000 repeated bytes are not a table, so Main.lst counts as damaged.
    dir.write(u"Main.lst"_s, QByteArray(5000, '\x5a'));
    const QByteArray docBytes = dir.read(u"Doc.lst"_s);

    const QString notice = LoadWorkingTables(store, dir.path(), messages);
    // The new copies get the suffix .2, and the notice names those.
    EXPECT_TRUE(notice.contains(u"как Main.lst.damaged.2 и Doc.lst.damaged.2;"_s))
        << notice.toStdString();
    EXPECT_EQ(dir.read(u"Main.lst.damaged"_s), "the first archive");
    EXPECT_EQ(dir.read(u"Doc.lst.damaged"_s), "its lines");
    EXPECT_EQ(dir.read(u"Main.lst.damaged.2"_s), QByteArray(5000, '\x5a'));
    EXPECT_EQ(dir.read(u"Doc.lst.damaged.2"_s), docBytes);
    EXPECT_EQ(store.rowCount(u"Main"_s), 0);
}

// A damaged classifier cannot be browsed around: it is set aside, so that the next start
// imports the exports afresh, and the archive is left alone.
TEST_F(LoadAndTreeTest, DamagedClassifierIsSetAsideAndTheStartEnds)
{
    writeCatalog({{1, 1, 1}}, {{1, u"Группа"_s}});
    LoadWorkingTables(store, dir.path(), messages);
    // The first load leaves the archive files on disk; their bytes are kept for comparison.
    const QByteArray mainBytes = dir.read(u"Main.lst"_s);
    dir.write(u"Class.lst"_s, QByteArray(5000, '\x5a'));
    // A damaged Class.lst ends the start with MissingWorkingTablesError.
    try {
        LoadWorkingTables(store, dir.path(), messages);
        ADD_FAILURE() << "loaded a damaged classifier";
    } catch (const MissingWorkingTablesError &e) {
        EXPECT_EQ(e.text(), u"Рабочий файл классификатора Class.lst повреждён и отложен как "
                            u"Class.lst.damaged. Запустите программу снова: прайс и классификатор "
                            u"будут загружены заново из файлов выгрузки, архив заказов "
                            u"сохранится."_s);
    }
    // Class.lst is moved, not copied, so it is absent at the next start; Main.lst is untouched.
    EXPECT_FALSE(QFile::exists(dir.file(u"Class.lst"_s)));
    EXPECT_EQ(dir.read(u"Class.lst.damaged"_s), QByteArray(5000, '\x5a'));
    EXPECT_EQ(dir.read(u"Main.lst"_s), mainBytes);
}

} // namespace

// Order traced: Елки comes before Ёлочные because е and ё tie and к comes before о, Ежедневники
// comes before ёмкости because ж comes before м, and lower-case аксессуары comes first.
TEST_F(LoadAndTreeTest, TreeNamesAreOrderedAsARussianReaderExpects)
{
    // Letter case does not count and "ё" stands with "е", not after "я".
    writeCatalog({{1, 1, 0},
                  {2, 2, 21},
                  {3, 2, 22},
                  {4, 2, 23},
                  {5, 2, 24},
                  {6, 3, 0},
                  {7, 4, 0},
                  {8, 5, 0}},
                 {{1, u"Ёлочные игрушки"_s},
                  {2, u"Бумага"_s},
                  {21, u"ёмкости"_s},
                  {22, u"Ежедневники"_s},
                  {23, u"журналы"_s},
                  {24, u"Альбомы"_s},
                  {3, u"аксессуары"_s},
                  {4, u"Яркие мелочи"_s},
                  {5, u"Елки искусственные"_s}});
    const GroupTreeNode tree = loadAndBuild();
    QStringList groups;
    for (const GroupTreeNode &group : tree.children)
        groups << group.data.Name;
    EXPECT_EQ(groups, (QStringList{u"аксессуары"_s, u"Бумага"_s, u"Елки искусственные"_s,
                                   u"Ёлочные игрушки"_s, u"Яркие мелочи"_s}));
    QStringList paper;
    for (const GroupTreeNode &sub : tree.children.at(1).children)
        paper << sub.data.Name;
    EXPECT_EQ(paper, (QStringList{u"Альбомы"_s, u"Ежедневники"_s, u"ёмкости"_s, u"журналы"_s}));

    // The cache keeps the order.
    Database second;
    TableStore secondStore(second);
    // A tree built in a new Database from Tree.lst alone keeps the same order.
    EXPECT_EQ(BuildGroupTree(secondStore, dir.path(), messages), tree);
}
