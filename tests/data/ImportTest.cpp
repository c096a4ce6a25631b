/*
 * Tests the import of the two CSV exports into the catalog tables, starting with the per-field
 * conversion helpers: numbers, flags, upper case and field splitting. The ImportTest fixture
 * writes both exports into a temporary directory, runs ImportPriceAndClasses on a TableStore over
 * its Database, and reads the results back with SQL through dump. The fixture tests check stored
 * values, cutting to field sizes, error texts naming file, line and field, and progress messages.
 * They also check that a failed import leaves tables, working files and the cache file as they
 * were. Several tests run the same export with one and with two reader threads and expect the same
 * rows and the same first error in file order.
 */
#include "data/CatalogTables.h"
#include "data/Database.h"
#include "data/ExportConversions.h"
#include "data/ImportError.h"
#include "data/PriceImport.h"
#include "data/TableStore.h"

#include "common/TextUtils.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "xls/FileSizeLimit.h"

#include "QtPrinters.h"
#include "RecordingMessages.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cmath>

using namespace ExportConversions;
using namespace Qt::StringLiterals;

namespace {

// Each row gives the expected result of the three number readers for one text, where an empty
// optional means the text is refused. All three refuse a comma decimal, a no-break space between
// digits, trailing letters and an exponent without digits. A plain space between digits is
// accepted, so "1 234.50" reads as 1234.5.
TEST(ExportConversions, FollowTheExportRules)
{
    // real is what toFloat gives. whole is what toWhole gives by dropping the fraction toward zero
    // ("-12.9" gives -12, "-0.5" gives 0). integer is what toInteger gives, only for text with no
    // fraction or exponent in these cases, so "1.5e3" is whole 1500 but no integer.
    const struct {
        const char16_t *text;
        std::optional<double> real;
        std::optional<int> whole;
        std::optional<int> integer;
    } cases[] = {
        {u"1 234,50", {}, {}, {}},
        {u"1 234.50", 1234.5, 1234, {}},
        {u"12.9", 12.9, 12, {}},
        {u"-0.5", -0.5, 0, {}},
        {u"-12.9", -12.9, -12, {}},
        {u" 17 ", 17, 17, 17},
        {u"+5", 5, 5, 5},
        {u"1.5e3", 1500, 1500, {}},
        {u"2E-1", 0.2, 0, {}},
        {u".5", 0.5, 0, {}},
        {u"5.", 5, 5, {}},
        {u"", {}, {}, {}},
        {u"   ", {}, {}, {}},
        {u"-", {}, {}, {}},
        {u"1e", {}, {}, {}},
        {u"12a", {}, {}, {}},
        {u"1\u00a0234", {}, {}, {}},
        {u"2147483647", 2147483647.0, 2147483647, 2147483647},
        {u"-2147483648", -2147483648.0, -2147483647 - 1, -2147483647 - 1},
        {u"2147483648", 2147483648.0, {}, {}},
        {u"2147483647.9", 2147483647.9, 2147483647, {}},
        {u"1e400", {}, {}, {}},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        // Names the failing text in the gtest output, since one loop covers every case.
        SCOPED_TRACE(text.toStdString());
        const auto real = toFloat(text);
        // ASSERT rather than EXPECT: the next line dereferences the expected value, which would be
        // empty if presence differed.
        ASSERT_EQ(real.has_value(), c.real.has_value());
        if (real) {
            EXPECT_DOUBLE_EQ(*real, *c.real);
        }
        // The int range bounds toWhole. "2147483647.9" still truncates to 2147483647, while
        // "2147483648" is refused even though toFloat reads it. "1e400" is already refused by
        // toFloat.
        EXPECT_EQ(toWhole(text), c.whole);
        EXPECT_EQ(toInteger(text), c.integer);
    }
    // toFlag reads 1 as true and other numbers, -3 included, as false; text that is not a number
    // gives no value.
    EXPECT_EQ(toFlag(u"1"), true);
    EXPECT_EQ(toFlag(u"0"), false);
    EXPECT_EQ(toFlag(u"-3"), false);
    EXPECT_EQ(toFlag(u"x"), std::nullopt);
}

// upperCase must agree with QString::toUpper on every sample: the empty string, ASCII digits and
// punctuation, Russian with ё, other Cyrillic letters, and letters such as ß and ǆ whose upper
// forms follow their own rules.
TEST(ExportConversions, UpperCaseIsTheLocaleRuleForLatinCyrillicAndTheRest)
{
    for (const char16_t *text : {u"", u"abc xyz 09 -_/", u"ручка шариковая ёлка", u"ЁЖЗ ђјљ",
                                 u"Grüße", u"ґанок", u"straße ß", u"ǆ ω"}) {
        const QString s = QString::fromUtf16(text);
        EXPECT_EQ(upperCase(s), s.toUpper()) << s.toStdString();
    }
}

// trimLine drops the surrounding tab, spaces and carriage return but keeps spaces inside.
// splitFields pads to the requested count with empty views, so a three-field line read as five
// gives two empty trailing fields.
TEST(ExportConversions, LineIsTrimmedAndMissingFieldsAreEmpty)
{
    const QStringView line = trimLine(u"\t 17; Ручка ;3 \r");
    EXPECT_EQ(line, u"17; Ручка ;3");
    const QList<QStringView> fields = splitFields(line, 5);
    ASSERT_EQ(fields.size(), 5);
    EXPECT_EQ(fields[1], u" Ручка ");
    EXPECT_EQ(fields[2], u"3");
    EXPECT_TRUE(fields[3].isEmpty());
    EXPECT_TRUE(fields[4].isEmpty());
    // splitFields must match TextUtils::ExtractField at every 1-based position, including
    // positions past the last separator.
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(fields[n - 1], TextUtils::ExtractField(line.toString(), QLatin1Char(';'), n));
}

// Encodes lines as the exports are written here: CP1251, with CRLF after every line including the
// last.
QByteArray cp1251Lines(const QStringList &lines)
{
    return TextUtils::toCp1251(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Builds one valid 20-field price line. The first arg fills all three %1 (ID, the articul and the
// barcode), and the second fills code, name and CENA, which defaults to the ID followed by .50.
// For example, priceLine(7, "A", "N") gives
// "7;A;N;20;5;7.50;10;арт-7;ТМ;Китай;1;10;100;2.5;0.01;1;2;1;0;4607".
QString priceLine(int id, const QString &code, const QString &name, const QString &cena = {})
{
    return QStringLiteral("%1;%2;%3;20;5;%4;10;арт-%1;ТМ;Китай;1;10;100;2.5;0.01;1;2;1;0;460%1")
        .arg(id)
        .arg(code, name, cena.isEmpty() ? QStringLiteral("%1.50").arg(id) : cena);
}

const QString kPriceHeader = QStringLiteral("ID;CODE;FULLNAME;...");
const QString kClassHeader = QStringLiteral("ID;NAME;IDPARENT");

// Writes both exports into a fresh TempDir and imports them into store, with messages and prompts
// recording what the user would see.
class ImportTest : public ::testing::Test {
protected:
    void writeExports(const QStringList &price, const QStringList &classes)
    {
        dir.write(QStringLiteral("ExportPrice.csv"),
                  cp1251Lines(QStringList{kPriceHeader} + price));
        dir.write(QStringLiteral("ExportClass.csv"),
                  cp1251Lines(QStringList{kClassHeader} + classes));
    }
    // Returns false when an export file is absent (see MissingExportIsReportedAndChangesNothing);
    // bad contents throw ImportError instead.
    bool import()
    {
        return ImportPriceAndClasses(store, dir.path(), QStringLiteral("ExportPrice.csv"),
                                     QStringLiteral("ExportClass.csv"), messages, prompts, tuning);
    }
    // Runs any SQL on db and flattens each row to values joined by '|'. SQL null is written as
    // NULL so it stays distinct from empty text.
    QStringList dump(const QString &sql)
    {
        Statement q = db.prepare(sql);
        QStringList rows;
        while (q.step()) {
            QStringList values;
            for (int i = 0; i < q.columnCount(); ++i)
                values << (q.isNull(i) ? QStringLiteral("NULL") : q.columnText(i));
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Declared before store, which is built over it, so db exists first and is destroyed after
    // store.
    Database db;
    TableStore store{db};
    TempDir dir;
    RecordingMessages messages;
    ScriptedPrompts prompts;
    // Default tuning; one test changes twoReadersFrom between imports.
    ImportTuning tuning;
};

TEST_F(ImportTest, ReadsBothExportsIntoTablesAndWorkingFiles)
{
    // Traces per-field rules: ID "  1" reads as 1, KOLTEK "1 5" as 15, ST1 "12.9" as 12, ST2
    // "-0.5" as 0 and CENA "1e1" as 10.0. CODE, TM and class names keep their spaces. The barcode
    // keeps its leading spaces but loses the trailing tab to the line trim, the second line's
    // missing 20th field becomes an empty barcode, and ISPHOTO "3" is stored as 1.
    writeExports(
        {QStringLiteral("  1; 00A1 ;Ручка шариковая \"Синяя\";20;1 5;12.5;10;ab-1;Pilot ;Китай;"
                        "12.9;-0.5;100;2.5;0.01;1;2;1;0;  4601 \t"),
         QStringLiteral("2;B2;тетрадь;20;5;1e1;0;x;;;1;1;1;0;0;1;-1;0;3")},
        {QStringLiteral("1;Канцтовары;0"), QStringLiteral("17;;3"), QStringLiteral("2; Ручки ;1")});
    // A leftover Tree.lst, which a successful import removes.
    dir.write(QStringLiteral("Tree.lst"), "old cache");
    ASSERT_TRUE(import());

    EXPECT_EQ(dump(QStringLiteral("select id, code, fullname, fullname_ind, koltek, cena, "
                                  "articul_ind, tm, st1, st2, isnew, isphoto, barcode, kolzak, "
                                  "idsubgroup from price order by id")),
              QStringList({QStringLiteral("1| 00A1 |Ручка шариковая \"Синяя\"|РУЧКА ШАРИКОВАЯ "
                                          "\"СИНЯЯ\"|15|12.5|AB-1|Pilot |12|0|1|0|  4601|NULL|2"),
                           QStringLiteral("2|B2|тетрадь|ТЕТРАДЬ|5|10.0|X||1|1|0|1||NULL|-1")}));
    // An empty class name is stored as "-" (row 17), and rows come back in id order, not file
    // order.
    EXPECT_EQ(dump(QStringLiteral("select * from class order by id")),
              QStringList({QStringLiteral("1|Канцтовары|0"), QStringLiteral("2| Ручки |1"),
                           QStringLiteral("17|-|3")}));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Tree.lst"))));

    // A second Database shows the working files stand alone: both load with the imported row
    // counts.
    Database other;
    TableStore reloaded(other);
    reloaded.load(QStringLiteral("Price"), dir.file(QStringLiteral("Price.lst")));
    reloaded.load(QStringLiteral("Class"), dir.file(QStringLiteral("Class.lst")));
    EXPECT_EQ(reloaded.rowCount(QStringLiteral("price")), 2);
    EXPECT_EQ(reloaded.rowCount(QStringLiteral("class")), 3);
    // A clean import raises no prompt.
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ImportTest, ImportIntoATableHoldingRowsKeepsThem)
{
    writeExports({priceLine(1, u"A"_s, u"Первый"_s), priceLine(2, u"B"_s, u"Второй"_s)},
                 {u"1;Группа;0"_s});
    ASSERT_TRUE(import());
    // An ID the table holds is refused like a repeated one.
    writeExports({priceLine(3, u"C"_s, u"Третий"_s), priceLine(2, u"D"_s, u"Повтор"_s)},
                 {u"2;Другая;0"_s});
    try {
        import();
        ADD_FAILURE() << "imported";
    } catch (const ImportError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  u"ExportPrice.csv, строка 3, поле ID: \"2\" уже есть среди ID таблицы Price"_s);
    }
    // The refused import added nothing, not even ID 3 from the line before the bad one.
    EXPECT_EQ(store.rowCount(u"Price"_s), 2);

    writeExports({priceLine(3, u"C"_s, u"Третий"_s)}, {u"2;Другая;0"_s});
    // Without the clash, ID 3 and class 2 are added to the earlier rows.
    ASSERT_TRUE(import());
    EXPECT_EQ(dump(u"select id, fullname_ind from price order by id"_s),
              QStringList({u"1|ПЕРВЫЙ"_s, u"2|ВТОРОЙ"_s, u"3|ТРЕТИЙ"_s}));
    EXPECT_EQ(dump(u"select id from class order by id"_s), QStringList({u"1"_s, u"2"_s}));
    // integrity_check confirms the indexes still match the table after rows are added.
    EXPECT_EQ(dump(u"PRAGMA integrity_check"_s), QStringList(u"ok"_s));
    Database other;
    TableStore reloaded(other);
    reloaded.load(u"Price"_s, dir.file(u"Price.lst"_s));
    EXPECT_EQ(reloaded.rowCount(u"Price"_s), 3);
}

// A full disk while the price list's working file is written, as the table is built on two
// cores: the import fails with the file named and leaves neither tables nor files behind.
TEST_F(ImportTest, FullDiskWhileThePriceFileIsWrittenChangesNothing)
{
    QStringList lines;
    for (int id = 1; id <= 3000; ++id)
        lines << priceLine(id, u"C%1"_s.arg(id), u"Товар с длинным наименованием №%1"_s.arg(id));
    writeExports(lines, {u"1;Группа;0"_s});
    // Snapshot of the directory's file names; after the failure no temporary or working file may
    // remain.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    {
        // Room for the classifier's file, not for the price list's.
        FileSizeLimit limit(256 * 1024);
        // If the limit could not be set, the import would succeed and the test would prove
        // nothing, so it stops here.
        ASSERT_TRUE(limit.active());
        try {
            import();
            ADD_FAILURE() << "imported";
        } catch (const std::exception &e) {
            // Said in the user's words, the file named.
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
                u"Не удалось записать рабочий файл "_s + dir.file(u"Price.lst"_s) +
                u".tmp: на диске не хватает места"_s))
                << e.what();
        }
    }
    // Class stays empty too, although its file had room.
    EXPECT_EQ(store.rowCount(u"Price"_s), 0);
    EXPECT_EQ(store.rowCount(u"Class"_s), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);

    // With the limit lifted at the end of the block, the same exports import fully, so the failure
    // left nothing in the way.
    ASSERT_TRUE(import());
    EXPECT_EQ(store.rowCount(u"Price"_s), 3000);
}

TEST_F(ImportTest, LongTextIsCutToTheFieldSize)
{
    // Cutting traced: the 14-character CODE is cut to 10, the 250-character FULLNAME to 200 with
    // FULLNAME_IND upper-cased from the cut text, and the 70-character class name to 50.
    const QString name = QString(250, QChar(u'я'));
    writeExports({priceLine(1, QStringLiteral("КОД12345678901"), name)},
                 {QStringLiteral("1;") + QString(70, QChar(u'Г')) + QStringLiteral(";0")});
    ASSERT_TRUE(import());
    EXPECT_EQ(dump(QStringLiteral("select code, length(fullname), fullname_ind from price")),
              QStringList(QStringLiteral("КОД1234567|200|") + QString(200, QChar(u'Я'))));
    EXPECT_EQ(dump(QStringLiteral("select length(name) from class")), QStringList(u"50"_s));
}

TEST_F(ImportTest, FailedImportLeavesTablesAndFilesExactlyAsBefore)
{
    // The first import writes the working files; their bytes and the one price row are kept for
    // comparison after each failed case.
    writeExports({priceLine(1, QStringLiteral("A"), QStringLiteral("Старый"))},
                 {QStringLiteral("1;Группа;0")});
    ASSERT_TRUE(import());
    dir.write(QStringLiteral("Tree.lst"), "cache");
    const QByteArray priceBefore = dir.read(QStringLiteral("Price.lst"));
    const QByteArray classBefore = dir.read(QStringLiteral("Class.lst"));
    const QStringList rowsBefore = dump(QStringLiteral("select * from price"));
    // Emptied because each case reloads both tables from the files first.
    store.empty(QStringLiteral("Price"));
    store.empty(QStringLiteral("Class"));

    QStringList good;
    // 1490 valid rows with IDs 10 to 1499, enough to put a bad line deep into the file.
    for (int id = 10; id < 1500; ++id)
        good << priceLine(id, QStringLiteral("C%1").arg(id), QStringLiteral("Товар %1").arg(id));
    const struct {
        QStringList price;
        QStringList classes;
        const char16_t *error;
    } cases[] = {
        {good.mid(0, 1196) + QStringList(priceLine(7, u"X"_s, u"Плохой"_s, u"12,50"_s)) + good,
         {u"1;Группа;0"_s},
         u"ExportPrice.csv, строка 1198, поле CENA: \"12,50\" не является числом"},
        {good.mid(0, 5) + QStringList(priceLine(12, u"Y"_s, u"Повтор"_s)),
         {u"1;Группа;0"_s},
         u"ExportPrice.csv, строка 7, поле ID: \"12\" уже есть среди ID таблицы Price"},
        {good.mid(0, 5) + QStringList(QString()) + good.mid(5, 5),
         {u"1;Группа;0"_s},
         u"ExportPrice.csv, строка 7, поле ID: \"\" не является числом"},
        {good.mid(0, 5) + QStringList(u"20;КОРОТКАЯ;строка"_s),
         {u"1;Группа;0"_s},
         u"ExportPrice.csv, строка 7, поле NDS: \"\" не является числом"},
        {good,
         {u"5;Группа;0"_s, u"6;Подгруппа;1.5"_s},
         u"ExportClass.csv, строка 3, поле IDPARENT: \"1.5\" не является целым числом"},
        {good,
         {u"5;Группа;0"_s, u"5;Повтор;0"_s},
         u"ExportClass.csv, строка 3, поле ID: \"5\" уже есть среди ID таблицы Class"},
    };
    // The last two cases have a valid price export, so the price rows already read must be undone
    // when ExportClass.csv fails. There IDPARENT "1.5" fails as not a whole number, and ID 5
    // repeats within the file itself.
    for (const auto &c : cases) {
        const QString expected = QString::fromUtf16(c.error);
        SCOPED_TRACE(expected.toStdString());
        // The import adds to what the tables hold, so refill them as they were.
        store.load(QStringLiteral("Price"), dir.file(QStringLiteral("Price.lst")));
        store.load(QStringLiteral("Class"), dir.file(QStringLiteral("Class.lst")));
        // KOLZAK is not in the export; setting it creates in-memory state that survives only if a
        // failed import leaves the table untouched.
        db.exec(QStringLiteral("update price set kolzak=3"));
        const QStringList withOrder = dump(QStringLiteral("select * from price"));
        writeExports(c.price, c.classes);
        try {
            import();
            ADD_FAILURE() << "imported";
        } catch (const ImportError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), expected);
        }
        EXPECT_EQ(dump(QStringLiteral("select * from price")), withOrder);
        EXPECT_EQ(dump(QStringLiteral("select * from class")), QStringList(u"1|Группа|0"_s));
        EXPECT_EQ(dir.read(QStringLiteral("Price.lst")), priceBefore);
        EXPECT_EQ(dir.read(QStringLiteral("Class.lst")), classBefore);
        EXPECT_EQ(dir.read(QStringLiteral("Tree.lst")), QByteArray("cache"));
        // Five files: the two exports, Price.lst, Class.lst and Tree.lst, so no temporary file is
        // left behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 5);
    }
    // The first import stored exactly one price row.
    EXPECT_EQ(rowsBefore.size(), 1);
}

TEST_F(ImportTest, ProgressCountsPriceRowsBeforeAndClassRowsAfterEachRow)
{
    // Collects, in order, what follows the prefix in each recorded message; an empty result is the
    // bare prefix.
    const auto progress = [&](const QString &prefix) {
        QStringList shown;
        for (const QString &line : messages.lines) {
            if (line.startsWith(prefix))
                shown << line.mid(prefix.size());
        }
        return shown;
    };
    // Empty exports: each phase still shows its prefix and a final (0), and Price.lst is written
    // with no rows.
    writeExports({}, {});
    ASSERT_TRUE(import());
    EXPECT_EQ(progress(u"Импорт прайса..."_s), QStringList({QString(), u"(0)"_s}));
    EXPECT_EQ(progress(u"Импорт классификатора..."_s), QStringList({QString(), u"(0)"_s}));
    EXPECT_EQ(store.rowCount(u"Price"_s), 0);
    EXPECT_TRUE(QFile::exists(dir.file(u"Price.lst"_s)));

    QStringList price, classes;
    for (int i = 1; i <= 250; ++i) {
        price << priceLine(i, QStringLiteral("C%1").arg(i), QStringLiteral("Товар"));
        classes << QStringLiteral("%1;Группа %1;0").arg(i);
    }
    writeExports(price, classes);
    // Cleared so only this import's messages are counted; the tables are emptied because an import
    // adds to them.
    messages.lines.clear();
    store.empty(u"Price"_s);
    store.empty(u"Class"_s);
    ASSERT_TRUE(import());
    // Price progress is shown before rows 0, 100 and 200 and again at the end, so 250 rows give
    // (0) to (250). Classifier progress is shown after every hundredth row and at the end, so it
    // has no (0).
    EXPECT_EQ(progress(u"Импорт прайса..."_s),
              QStringList({QString(), u"(0)"_s, u"(100)"_s, u"(200)"_s, u"(250)"_s}));
    EXPECT_EQ(progress(u"Импорт классификатора..."_s),
              QStringList({QString(), u"(100)"_s, u"(200)"_s, u"(250)"_s}));
    // The last message left on screen is the classifier's final count.
    EXPECT_EQ(messages.current, u"Импорт классификатора...(250)"_s);
}

// A price list of over a megabyte is read by two threads, one half each: the rows, the order
// of the errors and their line numbers must be what one reader gives.
TEST_F(ImportTest, LargeExportReadInHalvesKeepsRowsErrorsAndLineNumbers)
{
    // 14000 lines keep the joined text over 1 << 20 characters (checked below), past the megabyte
    // at which the comment above says two threads read.
    const int count = 14000; // about 1.3 million characters
    QStringList good;
    for (int id = 1; id <= count; ++id)
        good << priceLine(id, QStringLiteral("C%1").arg(id),
                          QStringLiteral("Товар номер %1").arg(id));
    ASSERT_GT((good.join(u"\r\n"_s)).size(), 1 << 20);
    // Returns the good lines with the given file lines replaced; file line n is index n - 2.
    const auto with = [&](std::initializer_list<std::pair<int, QString>> replaced) {
        QStringList lines = good;
        for (const auto &[line, text] : replaced)
            lines[line - 2] = text; // line 1 is the header
        return lines;
    };
    // A CENA with a comma, refused as not a number; its ID 900001 clashes with nothing.
    const QString badCena = priceLine(900001, u"X"_s, u"Плохой"_s, u"1,5"_s);
    const struct {
        QStringList price;
        QString error;
    } cases[] = {
        {with({{13500, badCena}}),
         u"ExportPrice.csv, строка 13500, поле CENA: \"1,5\" не является числом"_s},
        {with({{13000, priceLine(20, u"D"_s, u"Повтор"_s)}}),
         u"ExportPrice.csv, строка 13000, поле ID: \"20\" уже есть среди ID таблицы Price"_s},
        {with({{50, badCena}, {13000, priceLine(20, u"D"_s, u"Повтор"_s)}}),
         u"ExportPrice.csv, строка 50, поле CENA: \"1,5\" не является числом"_s},
        {with({{60, priceLine(20, u"D"_s, u"Повтор"_s)}, {13500, badCena}}),
         u"ExportPrice.csv, строка 60, поле ID: \"20\" уже есть среди ID таблицы Price"_s},
        {with({{13600, priceLine(13100, u"D"_s, u"Повтор"_s)}, {13700, badCena}}),
         u"ExportPrice.csv, строка 13600, поле ID: \"13100\" уже есть среди ID таблицы "
         u"Price"_s},
        {with({{13600, priceLine(13100, u"D"_s, u"Повтор"_s)}, {13300, badCena}}),
         u"ExportPrice.csv, строка 13300, поле CENA: \"1,5\" не является числом"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        writeExports(c.price, {u"1;Группа;0"_s});
        try {
            import();
            ADD_FAILURE() << "imported";
        } catch (const ImportError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), c.error);
        }
        // Every failure leaves Price empty, as no earlier import ran in this test.
        EXPECT_EQ(store.rowCount(u"Price"_s), 0);
    }

    writeExports(good, {u"1;Группа;0"_s});
    messages.lines.clear();
    ASSERT_TRUE(import());
    // The CENA sum traced: each CENA is the ID plus 0.5, so 14000 * 14001 / 2 + 14000 * 0.5 =
    // 98007000 + 7000 = 98014000.
    EXPECT_EQ(
        dump(u"select count(*), count(distinct id), min(id), max(id), sum(cena) from price"_s),
        QStringList(u"14000|14000|1|14000|98014000.0"_s));
    EXPECT_EQ(dump(u"select code, fullname, fullname_ind from price where id=13999"_s),
              QStringList(u"C13999|Товар номер 13999|ТОВАР НОМЕР 13999"_s));
    // Every index holds every row, in memory and in the working file.
    EXPECT_EQ(dump(u"PRAGMA integrity_check"_s), QStringList(u"ok"_s));
    Database other;
    TableStore(other).load(u"Price"_s, dir.file(u"Price.lst"_s));
    Statement check = other.prepare(u"PRAGMA integrity_check"_s);
    ASSERT_TRUE(check.step());
    EXPECT_EQ(check.columnText(0), u"ok"_s);
    // Expected progress: the bare prefix, then (0), (100) up to (13900) before each hundredth row,
    // then the final (14000).
    QStringList expected{QString()};
    for (int n = 0; n < count; n += 100)
        expected << QStringLiteral("(%1)").arg(n);
    expected << QStringLiteral("(%1)").arg(count);
    QStringList shown;
    // 16 is the length of the prefix "Импорт прайса...".
    for (const QString &line : messages.lines) {
        if (line.startsWith(u"Импорт прайса..."_s))
            shown << line.mid(16);
    }
    EXPECT_EQ(shown, expected);
}

// An export saved as UTF-8 by mistake (with or without its byte order mark) is read as UTF-8.
TEST_F(ImportTest, ExportSavedAsUtf8IsReadAsUtf8)
{
    // Runs once without a mark and once with the UTF-8 byte order mark; both files are encoded
    // with toUtf8, not CP1251.
    for (const QByteArray &mark : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
        SCOPED_TRACE(mark.size());
        dir.write(u"ExportPrice.csv"_s,
                  mark + (kPriceHeader + u"\r\n"_s + priceLine(1, u"К1"_s, u"Ручка «Синяя» №1"_s) +
                          u"\r\n"_s)
                             .toUtf8());
        dir.write(u"ExportClass.csv"_s,
                  mark + (kClassHeader + u"\r\n1;Канцтовары;0\r\n"_s).toUtf8());
        ASSERT_TRUE(import());
        EXPECT_EQ(dump(u"select id, code, fullname, fullname_ind from price"_s),
                  QStringList(u"1|К1|Ручка «Синяя» №1|РУЧКА «СИНЯЯ» №1"_s));
        EXPECT_EQ(dump(u"select * from class"_s), QStringList(u"1|Канцтовары|0"_s));
        store.empty(u"Price"_s); // the import adds to what the tables hold
        store.empty(u"Class"_s);
    }
}

// A UTF-8 export can hold characters beyond 16 bits; a name cut to its field's size between the
// two halves of one leaves the fields after it as they were.
TEST_F(ImportTest, ANameCutInsideACharacterLeavesTheNextFieldsWhole)
{
    // 199 copies of one character plus one character that QString holds as two UTF-16 units, 201
    // units in all, so a cut at 200 falls between the two.
    const QString name = QString(199, QChar(0x042F)) + QString::fromUtf8("\xF0\x9F\x98\x80");
    dir.write(u"ExportPrice.csv"_s,
              (kPriceHeader + u"\r\n"_s + priceLine(1, u"К1"_s, name) + u"\r\n"_s).toUtf8());
    dir.write(u"ExportClass.csv"_s, (kClassHeader + u"\r\n1;Канцтовары;0\r\n"_s).toUtf8());
    ASSERT_TRUE(import());
    // The fields after FULLNAME come back whole, with ARTICUL_IND upper-cased from арт-1.
    EXPECT_EQ(dump(u"select articul, tm, country, barcode, articul_ind from price"_s),
              QStringList(u"арт-1|ТМ|Китай|4601|АРТ-1"_s));
    const QStringList stored = dump(u"select fullname from price"_s);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].startsWith(QString(199, QChar(0x042F))));
    // Only the first 199 characters and the 200 limit are checked; what becomes of the split
    // character is left open.
    EXPECT_LE(stored[0].size(), 200);
}

TEST_F(ImportTest, MissingExportIsReportedAndChangesNothing)
{
    // Only ExportPrice.csv is written, so ExportClass.csv is absent.
    dir.write(QStringLiteral("ExportPrice.csv"), cp1251Lines({kPriceHeader}));
    dir.write(QStringLiteral("Tree.lst"), "cache");
    // A missing export is not thrown: import returns false and raises one error prompt.
    EXPECT_FALSE(import());
    EXPECT_EQ(prompts.texts(u"error"_s),
              QStringList(u"Файл(ы) импорта не были найдены в искомом месте. Импорт данных "
                          u"будет пропущен."_s));
    EXPECT_FALSE(QFile::exists(dir.file(u"Price.lst"_s)));
    EXPECT_TRUE(QFile::exists(dir.file(u"Tree.lst"_s)));
}

} // namespace

// Whether one thread reads the export or two share it, the import stores exactly the rows that a
// plain SQL build of the same lines gives, and finds the same first bad line.
TEST_F(ImportTest, RowsAreThoseOfAPlainSqlBuildWhetherOneOrTwoThreadsRead)
{
    QStringList lines;
    for (int n = 1; n <= 60; ++n) {
        // 61 is prime and divides n * 37 for no n in 1..60, so the IDs are 2 to 61, each once, out
        // of order; n = 1 gives 38 and n = 2 gives 14.
        const int id = n * 37 % 61 + 1; // not in ID order
        lines << priceLine(id, u"C%1"_s.arg(id), u"Товар №%1 «тест»"_s.arg(id));
    }
    writeExports(lines, {u"1;Группа;0"_s});

    Database plain;
    // Reference table filled with plain SQL from the same lines: integer, real and text columns
    // bound by hand, and the _IND columns as toUpper of FULLNAME and ARTICUL.
    plain.exec(u"CREATE TABLE Price (ID INTEGER PRIMARY KEY, CODE, FULLNAME, NDS, KOLTEK, CENA, "
               u"MAXDISCOUNT, ARTICUL, TM, COUNTRY, ST1, ST2, ST3, WST3, VST3, IDGROUP, "
               u"IDSUBGROUP, ISNEW, ISPHOTO, BARCODE, FULLNAME_IND, ARTICUL_IND)"_s);
    Statement insert = plain.prepare(u"INSERT INTO Price VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
                                     u"?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, "
                                     u"?20, ?21, ?22)"_s);
    for (const QString &line : lines) {
        const QStringList f = line.split(u';');
        for (int k : {1, 5, 11, 12, 13, 16, 17, 18, 19})
            insert.bind(k, f[k - 1].toInt());
        // QLocale::c() reads a dot decimal, as priceLine writes CENA and the other real fields.
        for (int k : {4, 6, 7, 14, 15})
            insert.bind(k, QLocale::c().toDouble(f[k - 1]));
        for (int k : {2, 3, 8, 9, 10, 20})
            insert.bind(k, f[k - 1]);
        insert.bind(21, f[2].toUpper()).bind(22, f[7].toUpper());
        insert.exec();
    }
    const QString columns = u"ID, CODE, FULLNAME, NDS, KOLTEK, CENA, MAXDISCOUNT, ARTICUL, TM, "
                            u"COUNTRY, ST1, ST2, ST3, WST3, VST3, IDGROUP, IDSUBGROUP, ISNEW, "
                            u"ISPHOTO, BARCODE, FULLNAME_IND, ARTICUL_IND"_s;
    // Reads all 22 columns in ID order as text, without NULL markers, so both databases compare
    // row for row.
    const auto rowsOf = [&](Database &from) {
        Statement q = from.prepare(u"SELECT %1 FROM Price ORDER BY ID"_s.arg(columns));
        QStringList rows;
        while (q.step()) {
            QStringList values;
            for (int i = 0; i < q.columnCount(); ++i)
                values << q.columnText(i);
            rows << values.join(u'|');
        }
        return rows;
    };
    const QStringList expected = rowsOf(plain);
    ASSERT_EQ(expected.size(), 60);

    // 1 << 20 keeps this 60-line export below the two-reader size and 1 puts it above, so both
    // paths are checked against the same reference.
    for (const qsizetype twoReadersFrom : {qsizetype(1) << 20, qsizetype(1)}) {
        SCOPED_TRACE(twoReadersFrom);
        // A fresh Database for each pass, so rows from the previous pass cannot clash.
        Database built;
        TableStore builtStore(built);
        ASSERT_TRUE(ImportPriceAndClasses(builtStore, dir.path(), u"ExportPrice.csv"_s,
                                          u"ExportClass.csv"_s, messages, prompts,
                                          ImportTuning{twoReadersFrom}));
        EXPECT_EQ(rowsOf(built), expected);
        Statement check = built.prepare(u"PRAGMA integrity_check"_s);
        ASSERT_TRUE(check.step());
        EXPECT_EQ(check.columnText(0), u"ok"_s);
    }

    // The first bad line in file order wins, whichever half holds it.
    QStringList bad = lines;
    bad[44] = priceLine(900, u"X"_s, u"Плохой"_s, u"1,5"_s);
    bad[50] = priceLine(lines[3].section(u';', 0, 0).toInt(), u"D"_s, u"Повтор"_s);
    writeExports(bad, {u"1;Группа;0"_s});
    for (const qsizetype twoReadersFrom : {qsizetype(1) << 20, qsizetype(1)}) {
        SCOPED_TRACE(twoReadersFrom);
        // import() uses the fixture's tuning, so this switches its reader setting.
        tuning.twoReadersFrom = twoReadersFrom;
        try {
            import();
            ADD_FAILURE() << "imported";
        } catch (const ImportError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      u"ExportPrice.csv, строка 46, поле CENA: \"1,5\" не является числом"_s);
        }
        // The fixture's store was never filled in this test, and no failed attempt adds rows.
        EXPECT_EQ(store.rowCount(u"Price"_s), 0);
    }
}
