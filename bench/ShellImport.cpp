#include "ShellImport.h"

#include "BenchSupport.h"
#include "data/CatalogTables.h"

#include <QFile>
#include <QStringList>
#include <cstdio>

// The same tables and indexes for the shell; it cannot compute the upper-case columns, so its
// name and article indexes are on the columns as imported.
static QString shellScript(const QString &folder)
{
    QString script = QStringLiteral(
        "CREATE TABLE Price (ID INTEGER PRIMARY KEY, CODE VARCHAR(10), FULLNAME VARCHAR(200), "
        "NDS REAL, KOLTEK INTEGER, CENA REAL, MAXDISCOUNT REAL, ARTICUL VARCHAR(30), "
        "TM VARCHAR(50), COUNTRY VARCHAR(30), ST1 INTEGER, ST2 INTEGER, ST3 INTEGER, WST3 REAL, "
        "VST3 REAL, IDGROUP INTEGER, IDSUBGROUP INTEGER, ISNEW BOOLEAN, ISPHOTO BOOLEAN, "
        "BARCODE VARCHAR(20));\n"
        "CREATE TABLE Class (ID INTEGER PRIMARY KEY, NAME VARCHAR(50), IDPARENT INTEGER);\n"
        "CREATE INDEX _IDPARENT ON Class (IDPARENT);\n");
    for (const IndexDef &index : CatalogTables::price().indexes) {
        if (index.primary)
            continue;
        QStringList fields = index.fields;
        fields.replaceInStrings(QStringLiteral("FULLNAME_IND"), QStringLiteral("FULLNAME"));
        fields.replaceInStrings(QStringLiteral("ARTICUL_IND"), QStringLiteral("ARTICUL"));
        if (fields.contains(QStringLiteral("KOLZAK")))
            fields = QStringList{QStringLiteral("ISNEW")};
        script += QStringLiteral("CREATE INDEX \"%1\" ON Price (%2);\n")
                      .arg(index.name, fields.join(QLatin1Char(',')));
    }
    script += QStringLiteral(".mode csv\n.separator ;\n"
                             ".import --skip 1 '%1ExportPrice.csv' Price\n"
                             ".import --skip 1 '%1ExportClass.csv' Class\n"
                             ".save '%1shell.db'\n")
                  .arg(folder);
    return script;
}

// Started through popen rather than QProcess: after a QProcess child (Qt 6.4) the work of this
// process ran markedly slower, whatever the child was.
double sqliteShellImportMilliseconds(const QString &folder)
{
    QFile::remove(folder + QStringLiteral("shell.db"));
    const QByteArray script = shellScript(folder).toUtf8();
    return BenchSupport::millisecondsOf([&] {
        FILE *shell = ::popen("sqlite3 -batch :memory:", "w");
        if (!shell)
            return;
        std::fwrite(script.constData(), 1, size_t(script.size()), shell);
        ::pclose(shell);
    });
}
