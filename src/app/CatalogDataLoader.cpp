#include "app/CatalogDataLoader.h"

#include <stdexcept>

#include "common/CatalogSettings.h"
#include "common/StartupMessages.h"
#include "common/UserPrompts.h"
#include "data/CatalogTables.h"
#include "data/DatabaseError.h"
#include "data/ErrorReason.h"
#include "data/GroupTreeBuild.h"
#include "data/ImportError.h"
#include "data/PriceImport.h"
#include "data/PriceSnapshot.h"
#include "data/WorkingTablesLoad.h"

CatalogDataLoader::CatalogDataLoader()
{
    // The tables exist from the start, as the window's table components do.
    for (const TableDef *table : CatalogTables::all())
        m_tables.create(table->name);
}

void CatalogDataLoader::setServices(const CatalogSettings &settings, StartupMessages &messages,
                                    UserPrompts &prompts)
{
    m_settings = &settings;
    m_messages = &messages;
    m_prompts = &prompts;
}

const CatalogSettings &CatalogDataLoader::settings() const
{
    if (!m_settings || !m_messages || !m_prompts)
        throw std::logic_error("CatalogDataLoader used before setServices");
    return *m_settings;
}

namespace {

QString importFailed(const QString &why)
{
    return why + QStringLiteral("\nИмпорт прайса не выполнен, рабочие файлы каталога не изменены.");
}

} // namespace

bool CatalogDataLoader::importPriceAndClasses()
{
    const CatalogSettings &s = settings();
    bool imported = false;
    try {
        // The working file still holds the price list the import replaces.
        PriceSnapshot before = PriceSnapshot::ofFile(s.WorkFolder + s.PriceFileName);
        imported = ImportPriceAndClasses(m_tables, s.WorkFolder, s.PriceExportFileName,
                                         s.ClassExportFileName, *m_messages, *m_prompts);
        if (imported) {
            // With no list before it (a first start), every product is new: that list is made
            // only if somebody asks for it.
            m_allNewPending = before.entries.empty();
            m_priceChanges = m_allNewPending ? QList<PriceChange>()
                                             : comparePriceLists(before, PriceSnapshot::of(m_db));
            ++m_priceComparisons;
        }
    } catch (const ImportError &e) {
        m_prompts->error(importFailed(QString::fromUtf8(e.what())));
    } catch (const DatabaseError &e) {
        // A working file that cannot be written (a full disk, a read-only folder), or the engine
        // short of memory: the import changed nothing, so the catalog goes on with the files it
        // has.
        m_prompts->error(importFailed(ErrorReason::ofDatabase(e)));
    }
    return imported;
}

QList<PriceChange> CatalogDataLoader::priceChanges()
{
    if (m_allNewPending) {
        m_priceChanges = comparePriceLists(PriceSnapshot(), PriceSnapshot::of(m_db));
        m_allNewPending = false;
    }
    return m_priceChanges;
}

bool CatalogDataLoader::loadWorkingTables()
{
    const CatalogSettings &s = settings();
    try {
        const QString notice = LoadWorkingTables(m_tables, s.WorkFolder, *m_messages);
        if (!notice.isEmpty())
            m_prompts->error(notice);
    } catch (const MissingWorkingTablesError &e) {
        m_prompts->error(e.text());
        return false;
    }
    return true;
}

void CatalogDataLoader::buildGroupTree()
{
    m_groupTree = BuildGroupTree(m_tables, settings().WorkFolder, *m_messages);
}
