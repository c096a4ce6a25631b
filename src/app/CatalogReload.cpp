#include "app/CatalogReload.h"

#include "app/CatalogLoader.h"
#include "common/CatalogSettings.h"
#include "common/StartupMessages.h"
#include "common/UserPrompts.h"
#include "data/CatalogTables.h"
#include "data/TableStore.h"

#include <QFileInfo>

CatalogReload::CatalogReload(const CatalogSettings &settings, CatalogLoader &loader,
                             TableStore &tables, StartupMessages &messages, UserPrompts &prompts)
    : m_settings(settings), m_loader(loader), m_tables(tables), m_messages(messages),
      m_prompts(prompts)
{
}

bool CatalogReload::canStart()
{
    const CatalogSettings &s = m_settings;
    if (QFileInfo::exists(s.WorkFolder + s.PriceFileName) &&
        QFileInfo::exists(s.WorkFolder + s.ClassFileName))
        return true;
    m_prompts.message(QStringLiteral("Файлы импорта не найдены. Импорт остановлен"));
    return false;
}

CatalogReload::Result CatalogReload::run()
{
    // Changes of the last import not yet compared are compared while its price list is there.
    m_loader.priceChanges();
    // The import adds to the rows the tables hold.
    m_tables.empty(CatalogTables::Class);
    m_tables.empty(CatalogTables::Tree);
    m_tables.empty(CatalogTables::Price);
    m_messages.setStartupMessage(QStringLiteral("Инициализация данных"));
    Result result;
    result.imported = m_loader.importPriceAndClasses();
    // Refused or not, the tables come back from the working files: the new ones or the last
    // good ones.
    m_loader.loadWorkingTables();
    m_messages.setStartupMessage(QStringLiteral("Инициализация классификатора"));
    m_loader.buildGroupTree();
    const GroupTreeNode *tree = m_loader.builtGroupTree();
    result.tree =
        tree ? *tree : GroupTreeNode{GroupNodeData::make(QStringLiteral("ВСЕ ТОВАРЫ"), -1, -1), {}};
    return result;
}
