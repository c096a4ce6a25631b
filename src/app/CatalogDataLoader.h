#pragma once

#include "app/CatalogLoader.h"
#include "data/Database.h"
#include "data/GroupNodeData.h"
#include "data/TableStore.h"

struct CatalogSettings;
class StartupMessages;
class UserPrompts;

// The catalog data steps of start-up and of the price update over the one in-memory database
// "MEMORY", which lives as long as this object. The group tree built last is kept for the
// main window to show.
class CatalogDataLoader : public CatalogLoader {
public:
    CatalogDataLoader();
    // The settings, the splash line and the prompts to use; set before the first step runs.
    void setServices(const CatalogSettings &settings, StartupMessages &messages,
                     UserPrompts &prompts);

    // A failed import is shown as an error and changes nothing, so the start goes on with the
    // working files of the last good import.
    bool importPriceAndClasses() override;
    // Missing "Price.lst" or "Class.lst", or a damaged classifier: the message is shown and
    // false returned. A damaged archive is told about, and the start goes on.
    bool loadWorkingTables() override;
    void buildGroupTree() override;
    const GroupTreeNode *builtGroupTree() const override { return &m_groupTree; }
    // After an import that had no price list before it (a first start), the list of every
    // product as new is made when first asked for, from the price list as it is then; the price
    // update asks before it empties the tables. A first start does not wait for a list that
    // nobody may open.
    QList<PriceChange> priceChanges() override;
    int priceComparisons() const override { return m_priceComparisons; }

    Database &database() { return m_db; }
    TableStore &tables() { return m_tables; }
    const GroupTreeNode &groupTree() const { return m_groupTree; }

private:
    const CatalogSettings &settings() const;

    Database m_db;
    TableStore m_tables{m_db};
    GroupTreeNode m_groupTree;
    QList<PriceChange> m_priceChanges;
    // Set after an import with no list before it, until the changes are asked for.
    bool m_allNewPending = false;
    int m_priceComparisons = 0;
    const CatalogSettings *m_settings = nullptr;
    StartupMessages *m_messages = nullptr;
    UserPrompts *m_prompts = nullptr;
};
