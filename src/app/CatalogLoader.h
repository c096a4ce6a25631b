#pragma once

#include "data/GroupNodeData.h"
#include "data/PriceChanges.h"

#include <QList>

// The catalog data steps that start-up runs, implemented by the data layer.
class CatalogLoader {
public:
    virtual ~CatalogLoader() = default;
    // Imports the two export files of the working folder into the working tables. True when
    // the import went through and replaced them; false when it was refused (the user has been
    // told) and the working files are as they were.
    virtual bool importPriceAndClasses() = 0;
    // Loads the working files into memory. False when they are missing: the user has been told
    // and the program must end.
    virtual bool loadWorkingTables() = 0;
    // Fills the group tree table.
    virtual void buildGroupTree() = 0;
    // The tree the last buildGroupTree made; none when this loader keeps no tree.
    virtual const GroupTreeNode *builtGroupTree() const { return nullptr; }

    // What the last import that went through changed in the price list against the one
    // before it, and how many such comparisons were made so far.
    virtual QList<PriceChange> priceChanges() { return {}; }
    virtual int priceComparisons() const { return 0; }
};

// Until the data layer is wired in, the program starts with an empty catalog.
class EmptyCatalogLoader : public CatalogLoader {
public:
    bool importPriceAndClasses() override { return false; }
    bool loadWorkingTables() override { return true; }
    void buildGroupTree() override {}
};
