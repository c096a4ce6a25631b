/*
 * Builds, for each kind of working file, a writer that saves a numbered version v and a reader
 * that says which version a folder holds and whether it is whole. Every version marks each row,
 * key or line with v and sizes its content by rowsFor(v), so a reader catches both a mix of two
 * versions and a file cut short. kinds() lists the kinds, writerFor turns one into a Writer and
 * readVersion judges the result. For the archive pair and the import, the reader first runs the
 * tidying the start-up does and then checks several files together.
 */
#include "VersionedFiles.h"

#include "app/SettingsFile.h"
#include "app/StartupData.h"
#include "common/StartupMessages.h"
#include "common/TextUtils.h"
#include "common/UserPrompts.h"
#include "data/CatalogTables.h"
#include "data/Database.h"
#include "data/GroupTreeBuild.h"
#include "data/PriceImport.h"
#include "data/TableStore.h"
#include "data/Transaction.h"
#include "data/WorkingTablesLoad.h"
#include "order/OrderDraft.h"
#include "xls/XLSFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace VersionedFiles {

namespace {

const QString settingsFile = QStringLiteral("FerrowConfig.ini");
const QString workbookFile = QStringLiteral("Order.xls");
// A label for Main.lst and Doc.lst saved together, not the name of a file.
const QString archivePair = QStringLiteral("Main.lst+Doc.lst");
const QString draftFile = OrderDraft::fileName();
// The supplier's exports imported over "Price.lst" and "Class.lst" (the tree cache goes).
const QString importKind = QStringLiteral("ExportPrice.csv>Price.lst+Class.lst");

// Enough rows that a save takes a while, a count that differs from version to version.
int rowsFor(qint64 v)
{
    // The counts run from 800 to 806; e.g. v = 10 gives 803 and v = 11 gives 804, so neighbouring
    // versions differ in size and readers compare the count against rowsFor of the version they
    // found.
    return 800 + int(v % 7);
}

// An empty table means an unknown kind; writerFor turns that into nullptr.
struct TableKind {
    QString table;
    QString marker; // field holding the version in every row
    QString insert; // ?1 the row number, ?2 the version
};

// Parameter ?2 always lands in the marker column; for Main the row number goes into SUMMA, for Doc
// it goes into IDPRICE while IDDOC carries the version.
TableKind tableKind(const QString &kind)
{
    using namespace CatalogTables;
    if (kind == PriceFile)
        return {Price, QStringLiteral("KOLTEK"),
                QStringLiteral("INSERT INTO Price (ID, CODE, FULLNAME, FULLNAME_IND, KOLTEK, CENA) "
                               "VALUES (?1, 'A' || ?1, 'Ручка шариковая синяя ' || ?1, "
                               "'РУЧКА ШАРИКОВАЯ СИНЯЯ ' || ?1, ?2, 12.5)")};
    if (kind == ClassFile)
        return {Class, QStringLiteral("IDPARENT"),
                QStringLiteral("INSERT INTO Class (ID, NAME, IDPARENT) VALUES (?1, 'Группа', ?2)")};
    if (kind == TreeFile)
        return {Tree, QStringLiteral("IDGROUP"),
                QStringLiteral("INSERT INTO Tree (IDSUBGROUP, IDGROUP, NAMEGROUP, NAMESUBGROUP) "
                               "VALUES (?1, ?2, 'Группа', 'Подгруппа ' || ?1)")};
    if (kind == MainFile)
        return {Main, QStringLiteral("ROWCOUNT"),
                QStringLiteral("INSERT INTO Main (DATET, SUMMA, ROWCOUNT) "
                               "VALUES ('2026-12-11 10:00:00', ?1, ?2)")};
    if (kind == DocFile)
        return {Doc, QStringLiteral("IDDOC"),
                QStringLiteral("INSERT INTO Doc (IDDOC, IDPRICE, KOL, FULLNAME, CENA) "
                               "VALUES (?2, ?1, 3, 'Тетрадь', 1.5)")};
    return {};
}

// The table's rows of version v, in place of what it held.
void fillTable(Database &db, const TableKind &kind, qint64 v)
{
    // The delete and every insert commit together, so the table never holds rows of two versions
    // when it is saved.
    Transaction transaction(db);
    db.exec(QStringLiteral("DELETE FROM ") + kind.table);
    Statement insert = db.prepare(kind.insert);
    for (int row = 1; row <= rowsFor(v); ++row) {
        insert.bind(1, row).bind(2, v).exec();
        // Resetting lets the one prepared statement take the next row's bindings.
        insert.reset();
    }
    transaction.commit();
}

class TableWriter : public Writer {
public:
    TableWriter(const TableKind &kind, const QString &folder) : m_kind(kind), m_folder(folder)
    {
        // The table is made once; every save refills it in place.
        m_store.create(m_kind.table);
    }
    void save(qint64 v) override
    {
        fillTable(m_db, m_kind, v);
        m_store.save(m_kind.table, m_folder + fileName());
    }

private:
    QString fileName() const
    {
        using namespace CatalogTables;
        const QString &t = m_kind.table;
        // Maps the table back to its file; any table not matched falls to DocFile, which holds
        // because the constructor only gets tableKind results.
        return t == Price   ? PriceFile
               : t == Class ? ClassFile
               : t == Tree  ? TreeFile
               : t == Main  ? MainFile
                            : DocFile;
    }

    TableKind m_kind;
    QString m_folder;
    Database m_db;
    // Declared after m_db, so m_db exists when m_store is built around it.
    TableStore m_store{m_db};
};

// Main.lst and Doc.lst saved together, as the archive saves them.
class ArchivePairWriter : public Writer {
public:
    explicit ArchivePairWriter(const QString &folder) : m_folder(folder)
    {
        m_store.create(CatalogTables::Main);
        m_store.create(CatalogTables::Doc);
    }
    void save(qint64 v) override
    {
        using namespace CatalogTables;
        QList<QPair<QString, QString>> files;
        for (const QString &kind : {MainFile, DocFile}) {
            const TableKind table = tableKind(kind);
            fillTable(m_db, table, v);
            // Both tables are first written to their temporary paths; only then does replaceAll
            // get the pairs, so neither real file changes before both temporaries are complete.
            const QString temporary = WorkingFile::temporaryPathFor(m_folder + kind);
            m_store.writeSchemaFile(m_store.schemaOf(table.table), temporary);
            files.append({temporary, m_folder + kind});
        }
        WorkingFile::replaceAll(files);
    }

private:
    QString m_folder;
    Database m_db;
    TableStore m_store{m_db};
};

QString versionText(qint64 v)
{
    return QStringLiteral("v%1").arg(v);
}

class SettingsWriter : public Writer {
public:
    explicit SettingsWriter(const QString &folder) : m_folder(folder) {}
    void save(qint64 v) override
    {
        // The first key and the last text key carry the version: a whole file has both.
        CatalogSettings s;
        s.PathPicture = QStringLiteral("/opt/ferrow/pictures/");
        s.Orgname = versionText(v);
        // The address length, 200 + v % 7 letters, lets the reader tell a value cut short; e.g. v
        // = 9 gives 202 letters.
        s.OrgAdress = QString(200 + int(v % 7), QChar(u'Ж'));
        s.ProxyPassword = versionText(v);
        // v % 60000 keeps the port between 0 and 59999 for any non-negative v.
        s.ProxyPort = int(v % 60000);
        WriteSettings(s, m_folder, settingsFile);
    }

private:
    QString m_folder;
};

class WorkbookWriter : public Writer {
public:
    explicit WorkbookWriter(const QString &folder) : m_folder(folder) {}
    void save(qint64 v) override
    {
        TXLSFile file;
        TCells &cells = file.Workbook().Sheets().Item(0).Cells();
        // Cell (0, 0) holds the version; the 300 rows below make the file large enough that a save
        // takes time.
        cells.Item(0, 0).setValue(v);
        for (int row = 1; row <= 300; ++row) {
            cells.Item(row, 0).setValue(QStringLiteral("Ручка шариковая %1").arg(row));
            cells.Item(row, 1).setValue(row * 1.25);
        }
        file.SaveAs(m_folder + workbookFile);
    }

private:
    QString m_folder;
};

// The order draft: every line's quantity is the version.
class DraftWriter : public Writer {
public:
    explicit DraftWriter(const QString &folder) : m_folder(folder) {}
    void save(qint64 v) override
    {
        OrderDraft draft;
        // The version is kept as "v<N>" and read back with mid(1); each line's second field is v
        // as well.
        draft.discountText = versionText(v);
        for (int row = 1; row <= rowsFor(v); ++row)
            draft.lines.append({row, int(v), QStringLiteral("%1").arg(row),
                                QStringLiteral("Ручка шариковая синяя %1").arg(row)});
        draft.save(m_folder + draftFile);
    }

private:
    QString m_folder;
};

class NoPrompts : public UserPrompts {
public:
    bool confirm(const QString &) override { return false; }
    void info(const QString &) override {}
    void error(const QString &) override {}
    void message(const QString &) override {}
    QString askSaveFileName(const QString &, const QString &, const QString &,
                            const QString &) override
    {
        return {};
    }
};

// Version v of the exports, imported as the start-up imports them: every product's KOLTEK,
// every code and the group's name carry the version.
class ImportWriter : public Writer {
public:
    explicit ImportWriter(const QString &folder) : m_folder(folder) {}
    void save(qint64 v) override
    {
        QByteArray price = "ID;CODE;FULLNAME\r\n";
        // rowsFor(v) products follow the header, their codes and one field carrying v; the
        // classifier's root group is named "Группа <v>".
        for (int id = 1; id <= rowsFor(v); ++id)
            price += TextUtils::toCp1251(
                QStringLiteral("%1;v%2-%1;Ручка шариковая %1;20;%2;12.5;10;ab;Pilot;Китай;1;10;100;"
                               "2.5;0.01;1;2;1;0;460\r\n")
                    .arg(id)
                    .arg(v));
        const QByteArray classes = TextUtils::toCp1251(
            QStringLiteral("ID;NAME;IDPARENT\r\n1;Группа %1;0\r\n2;Подгруппа;1\r\n").arg(v));
        for (const auto &[name, bytes] : {std::pair{QStringLiteral("ExportPrice.csv"), price},
                                          {QStringLiteral("ExportClass.csv"), classes}}) {
            QFile file(m_folder + name);
            // A short write counts as a failure just as a failed open does.
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                throw std::runtime_error("the export cannot be written");
        }
        Database db;
        TableStore store(db);
        NoStartupMessages messages;
        NoPrompts prompts;
        // The result is not checked here; readImported judges the folder afterwards.
        ImportPriceAndClasses(store, m_folder, QStringLiteral("ExportPrice.csv"),
                              QStringLiteral("ExportClass.csv"), messages, prompts);
    }

private:
    QString m_folder;
};

// What the next start finds after an import: the tidied folder loaded and its tree built; the
// price list, the classifier and the tree must be of one version and nothing else be left.
Found readImported(const QString &folder)
{
    Found found;
    CatalogSettings settings;
    settings.WorkFolder = folder;
    settings.PriceExportFileName = QStringLiteral("ExportPrice.csv");
    settings.ClassExportFileName = QStringLiteral("ExportClass.csv");
    // The folder is tidied as the next start would tidy it, before anything in it is judged.
    TidyWorkingFolder(settings);
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // Only .lst and .csv files may remain; a temporary file or a half-made copy left by the import
    // is reported by name.
    left.removeIf([](const QString &name) {
        return name.endsWith(QStringLiteral(".lst")) || name.endsWith(QStringLiteral(".csv"));
    });
    if (!left.isEmpty()) {
        found.error = QStringLiteral("left in the folder: ") + left.join(u' ');
        return found;
    }
    try {
        Database db;
        TableStore store(db);
        NoStartupMessages messages;
        LoadWorkingTables(store, folder, messages);
        const GroupTreeNode tree = BuildGroupTree(store, folder, messages);
        Statement q =
            db.prepare(QStringLiteral("SELECT count(*), min(KOLTEK), max(KOLTEK) FROM Price"));
        q.step();
        // KOLTEK's minimum and maximum are equal only when every product comes from one import.
        const qint64 low = q.columnInt64(1), high = q.columnInt64(2);
        const int rows = q.columnInt(0);
        q.reset();
        Statement name = db.prepare(QStringLiteral("SELECT NAME FROM Class WHERE ID=1"));
        const QString className = name.step() ? name.columnText(0) : QString();
        name.reset();
        // Anything but exactly one top-level group reads as "none" and cannot match.
        const QString treeName =
            tree.children.size() == 1 ? tree.children.first().data.Name : QStringLiteral("none");
        // E.g. low = 12 requires 804 products, the classifier's first group named "Группа 12" and
        // the tree's one top group of that name.
        const QString expected = QStringLiteral("Группа %1").arg(low);
        if (low != high || rows != rowsFor(low) || className != expected || treeName != expected)
            found.error = QStringLiteral("price versions %1 to %2 (%3 rows), classifier \"%4\", "
                                         "tree \"%5\"")
                              .arg(low)
                              .arg(high)
                              .arg(rows)
                              .arg(className, treeName);
        // The version is filled in even when an error is set, so a failure message can be read
        // beside it.
        found.version = low;
    } catch (const std::exception &e) {
        found.error = QString::fromUtf8(e.what());
    }
    return found;
}

} // namespace

QStringList kinds()
{
    using namespace CatalogTables;
    // Ten kinds: five single tables, the archive pair, the settings file, the workbook, the draft
    // and the import.
    return {PriceFile,   ClassFile,    TreeFile,     MainFile,  DocFile,
            archivePair, settingsFile, workbookFile, draftFile, importKind};
}

std::unique_ptr<Writer> writerFor(const QString &kind, const QString &folder)
{
    if (kind == settingsFile)
        return std::make_unique<SettingsWriter>(folder);
    if (kind == workbookFile)
        return std::make_unique<WorkbookWriter>(folder);
    if (kind == archivePair)
        return std::make_unique<ArchivePairWriter>(folder);
    if (kind == draftFile)
        return std::make_unique<DraftWriter>(folder);
    if (kind == importKind)
        return std::make_unique<ImportWriter>(folder);
    // Any other name is taken as a table file; an unknown one gives nullptr.
    const TableKind table = tableKind(kind);
    if (table.table.isEmpty())
        return nullptr;
    return std::make_unique<TableWriter>(table, folder);
}

Found readVersion(const QString &kind, const QString &folder)
{
    if (kind == importKind)
        return readImported(folder);
    if (kind == archivePair) {
        // What the start-up does before it loads the pair.
        WorkingFile::finishInterrupted(folder);
        // A temporary file of a save that had not reached the renames may stay: the next
        // save writes it anew.
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        // After the .tmp names are dropped, exactly Doc.lst and Main.lst must remain; QDir::Name
        // sorting puts Doc before Main.
        left.removeIf([](const QString &name) { return name.endsWith(QStringLiteral(".tmp")); });
        // Each file of the pair is judged through the single-file path of this function.
        Found main = readVersion(CatalogTables::MainFile, folder);
        const Found doc = readVersion(CatalogTables::DocFile, folder);
        // The first problem found wins: Main's, then Doc's, then a version mismatch, then
        // leftovers.
        if (main.error.isEmpty())
            main.error = doc.error;
        if (main.error.isEmpty() && main.version != doc.version)
            main.error = QStringLiteral("Main.lst holds version %1, Doc.lst version %2")
                             .arg(main.version)
                             .arg(doc.version);
        if (main.error.isEmpty() &&
            left != QStringList({CatalogTables::DocFile, CatalogTables::MainFile}))
            main.error = QStringLiteral("left in the folder: ") + left.join(u' ');
        return main;
    }
    Found found;
    // A save that left only its temporary file fails here.
    if (!QFileInfo(folder + kind).isFile()) {
        found.error = QStringLiteral("no file under its real name");
        return found;
    }
    try {
        if (kind == settingsFile) {
            CatalogSettings s;
            ReadSettings(s, folder, settingsFile, QStringLiteral("/opt/ferrow/"));
            // Both keys carry versionText(v), so a file mixing two saves shows two different
            // values, and a file without the "v" prefix is not one of these saves.
            if (s.Orgname != s.ProxyPassword || !s.Orgname.startsWith(u'v')) {
                found.error = QStringLiteral("settings of two versions: %1 and %2")
                                  .arg(s.Orgname, s.ProxyPassword);
                return found;
            }
            found.version = s.Orgname.mid(1).toLongLong();
            if (s.OrgAdress.size() != 200 + found.version % 7)
                found.error = QStringLiteral("a value cut short");
            return found;
        }
        if (kind == draftFile) {
            const OrderDraft draft = OrderDraft::load(folder + kind);
            found.version = draft.discountText.mid(1).toLongLong();
            // Both the line count and every line's quantity must match; when several lines differ,
            // the message names the last one.
            if (draft.lines.size() != rowsFor(found.version))
                found.error = QStringLiteral("%1 lines").arg(draft.lines.size());
            for (const OrderDraft::Line &line : draft.lines)
                if (line.kol != found.version)
                    found.error = QStringLiteral("a line of version %1").arg(line.kol);
            return found;
        }
        const TableKind table = tableKind(kind);
        Database db;
        TableStore store(db);
        store.load(table.table, folder + kind);
        // The marker's count, minimum and maximum give the version and the completeness in one
        // query.
        Statement q = db.prepare(QStringLiteral("SELECT count(*), min(%1), max(%1) FROM %2")
                                     .arg(table.marker, table.table));
        q.step();
        const qint64 low = q.columnInt64(1), high = q.columnInt64(2);
        // Differing minimum and maximum mean rows of two versions in one file.
        if (low != high) {
            found.error = QStringLiteral("rows of versions %1 to %2").arg(low).arg(high);
            return found;
        }
        found.version = low;
        if (q.columnInt(0) != rowsFor(low))
            found.error = QStringLiteral("%1 rows").arg(q.columnInt(0));
    } catch (const std::exception &e) {
        found.error = QString::fromUtf8(e.what());
    }
    return found;
}

} // namespace VersionedFiles
