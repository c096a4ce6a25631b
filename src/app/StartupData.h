#pragma once

#include "app/CatalogLoader.h"
#include "common/CatalogSettings.h"

#include <QString>

// " от " and the file's last-write local date and time ("dd.MM.yyyy hh:mm:ss", the time left
// out at exactly midnight); empty when the file does not exist.
QString PriceDateSuffix(const QString &filePath);

// Puts right what a save, an import or a copy that the process did not live to finish left
// in the working folder (run at start-up, once this copy holds the folder).
void TidyWorkingFolder(const CatalogSettings &settings);

// Brings "ExportPrice.csv" and "ExportClass.csv" from PathBase into the working folder.
// Nothing is reported: a file that is not there or cannot be copied leaves the working folder's
// copy as it was, and the import then reports what it misses.
void CopyExportFiles(const CatalogSettings &settings);

// Imports or only loads the catalog, by the working files present and IsImportOnStart.
// False when the working tables could not be loaded and the program must end. importRefused,
// when given, is told whether an import was tried and refused (the old working files loaded).
bool InitData(const CatalogSettings &settings, CatalogLoader &loader,
              bool *importRefused = nullptr);

// The main window caption: the title with the date of the price data in use.
QString CatalogCaption(const QString &baseCaption, const CatalogSettings &settings);
