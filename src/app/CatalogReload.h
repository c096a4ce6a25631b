#pragma once

#include "data/GroupNodeData.h"

class CatalogLoader;
class StartupMessages;
class TableStore;
class UserPrompts;
struct CatalogSettings;

// The catalog rebuilt from the exports a price update has just brought: the catalog tables
// emptied, the exports imported, the working tables loaded and the group tree built, each step
// announced on the splash line. The window lets go of the rows it shows before run().
class CatalogReload {
public:
    struct Result {
        // False: the import was refused (the user has been told) and the catalog of before was
        // loaded again from its working files.
        bool imported = false;
        // The tree to show; the root alone when the loader keeps no tree.
        GroupTreeNode tree;
    };

    CatalogReload(const CatalogSettings &settings, CatalogLoader &loader, TableStore &tables,
                  StartupMessages &messages, UserPrompts &prompts);

    // The update leaves the working tables in the working folder; without them there is
    // nothing to reload from: the user is told, and nothing has been touched.
    bool canStart();
    Result run();

private:
    const CatalogSettings &m_settings;
    CatalogLoader &m_loader;
    TableStore &m_tables;
    StartupMessages &m_messages;
    UserPrompts &m_prompts;
};
