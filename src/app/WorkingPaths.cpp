/*
 * Works out the per-user working folder from the given environment, creates it and its picture
 * subfolder, and fills the settings' folder and file name fields. WorkingFolderFor takes the
 * profile branch whenever USERPROFILE is non-empty, and the XDG data home otherwise.
 * PrepareWorkingFolder makes the parent first, then the two folders for the owner only, then
 * stores the paths. InitWorkingPaths has to run it before ReadSettings, because ReadSettings is
 * given the WorkFolder and ConfigFileName that it fills. Every folder returned here ends in '/',
 * so file names are appended directly.
 */
#include "app/WorkingPaths.h"

#include "app/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Appends '/' only when it is missing, so "a" gives "a/", "a/" stays "a/", and an empty folder
// gives "/".
QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString profileFolder(const QProcessEnvironment &env)
{
    return env.value(QStringLiteral("USERPROFILE"));
}

QString dataHome(const QProcessEnvironment &env)
{
    // Relative values are to be ignored, as every XDG reader does.
    const QString xdg = env.value(QStringLiteral("XDG_DATA_HOME"));
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return withSlash(xdg);
    QString home = env.value(QStringLiteral("HOME"));
    // An unset or empty HOME falls back to QDir::homePath().
    if (home.isEmpty())
        home = QDir::homePath();
    return withSlash(home) + QStringLiteral(".local/share/");
}

QString applicationData(const QProcessEnvironment &env)
{
    // USERPROFILE is turned to forward slashes first, so "C:\Users\x" gives
    // "C:/Users/x/Application Data/".
    return withSlash(QDir::fromNativeSeparators(profileFolder(env))) +
           QStringLiteral("Application Data/");
}

} // namespace

QString WorkingFolderFor(const QProcessEnvironment &env)
{
    // The choice rests only on whether USERPROFILE is non-empty. PrepareWorkingFolder tests the
    // same condition, so it creates the parent of this same folder.
    if (!profileFolder(env).isEmpty())
        return applicationData(env) + QStringLiteral("FerrowCatalog/");
    return dataHome(env) + QStringLiteral("FerrowCatalog/");
}

QString ProgramFolderOf(const QString &programPath)
{
    return withSlash(QFileInfo(programPath).absolutePath());
}

void PrepareWorkingFolder(CatalogSettings &s, const QProcessEnvironment &env)
{
    const QString work = WorkingFolderFor(env);
    const QString temp = work + QStringLiteral("TempPicture/");
    // The orders and the customer's details are for the user's eyes only.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QDir dir;
    if (!profileFolder(env).isEmpty()) {
        // The profile itself must exist; below it one level at a time.
        if (!QFileInfo::exists(applicationData(env)))
            dir.mkdir(applicationData(env));
    } else {
        // The XDG data home may be several missing levels deep, so mkpath makes them all.
        dir.mkpath(dataHome(env));
    }
    // work comes before temp because temp lies inside it and mkdir makes one level only.
    for (const QString &folder : {work, temp}) {
        // An existing real directory, not a symbolic link, has its permissions narrowed to the
        // owner. A file or link at that path is left alone.
        if (!QFileInfo::exists(folder))
            dir.mkdir(folder, ownerOnly);
        else if (QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink())
            QFile::setPermissions(folder, ownerOnly); // one made by an older version
    }
    // The paths and names are set whatever the folder creation above achieved.
    s.WorkFolder = work;
    s.TempPictureFolder = temp;
    s.ConfigFileName = QStringLiteral("FerrowConfig.ini");
    s.PriceFileName = QStringLiteral("Price.lst");
    s.ClassFileName = QStringLiteral("Class.lst");
    s.MainFileName = QStringLiteral("Main.lst");
    s.DocFileName = QStringLiteral("Doc.lst");
    s.PriceExportFileName = QStringLiteral("ExportPrice.csv");
    s.ClassExportFileName = QStringLiteral("ExportClass.csv");
    s.PicturesListFileName = QStringLiteral("pictures.txt.gz");
    s.PriceArchiveFileName = QStringLiteral("ExportToCatalog.zip");
}

void InitWorkingPaths(CatalogSettings &s, const QProcessEnvironment &env,
                      const QString &programFolder)
{
    PrepareWorkingFolder(s, env);
    // ReadSettings receives the folder and file name just filled in, so it must come after
    // PrepareWorkingFolder.
    ReadSettings(s, s.WorkFolder, s.ConfigFileName, programFolder);
}
