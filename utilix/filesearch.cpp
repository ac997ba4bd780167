#include "filesearch.h"

#include "runtime/filenames.h"

#include <QCoreApplication>
#include <QList>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

namespace utilix::filesearch {

namespace {

// Only blanks are trimmed, as the old runtime's Trim does.
QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

bool matches(const QString& pattern, const QString& lowerName)
{
    if (pattern.startsWith(QLatin1Char('*')))
        return lowerName.endsWith(QStringView(pattern).mid(1));
    return lowerName == pattern;
}

QByteArray joined(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

enum class Kind { File, Folder, LinkedFolder, Unknown };

Kind kindOf(DIR* dir, const dirent* entry)
{
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
        struct stat own {};
        if (::fstatat(::dirfd(dir), entry->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0)
            return Kind::Unknown;
        type = S_ISDIR(own.st_mode) ? DT_DIR : S_ISLNK(own.st_mode) ? DT_LNK : DT_REG;
    }
    if (type == DT_DIR)
        return Kind::Folder;
    if (type == DT_LNK) {
        struct stat target {};
        if (::fstatat(::dirfd(dir), entry->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode))
            return Kind::LinkedFolder;
    }
    return Kind::File;
}

// False when the folder or one below it cannot be read. Names are walked as the bytes they
// are, so a name that is not UTF-8 is found and reported as a path that opens.
bool walk(FileSearch& state, const QByteArray& folder, const FoundFn& found)
{
    state.currentFolder = runtime::fileNameToText(folder);
    // The caller's windows stay responsive during a long search.
    QCoreApplication::processEvents();

    QList<QByteArray> files;
    QList<QByteArray> subFolders;
    {
        const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.constData()), ::closedir);
        if (!dir)
            return false;
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(dir.get());
            if (!entry) {
                if (errno != 0)
                    return false;
                break;
            }
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            switch (kindOf(dir.get(), entry)) {
            case Kind::File: files.append(name); break;
            case Kind::Folder: subFolders.append(name); break;
            // A linked folder could lead back up the tree: it is neither entered nor a file.
            case Kind::LinkedFolder: break;
            case Kind::Unknown: return false;
            }
        }
    }

    for (const QByteArray& name : std::as_const(files)) {
        state.currentFile = runtime::fileNameToText(name);
        if (matches(state.pattern, runtime::fileNameToLower(state.currentFile))) {
            ++state.hits;
            found(runtime::fileNameToText(joined(folder, name)));
        }
    }
    for (const QByteArray& name : std::as_const(subFolders))
        if (!walk(state, joined(folder, name), found))
            return false;
    return true;
}

} // namespace

int32_t findFiles(FileSearch& state, const QString& folder, const QString& fileToFind, const FoundFn& found)
{
    state.pattern = runtime::fileNameToLower(trimBlanks(fileToFind));
    state.hits = 0;
    state.currentFile.clear();
    state.currentFolder.clear();
    if (folder.isEmpty())
        return -1;
    if (!walk(state, runtime::fileNameFromText(runtime::absoluteFileNameText(folder)), found))
        return -1;
    return state.hits;
}

} // namespace utilix::filesearch
