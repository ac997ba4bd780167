#include "utilix/filesearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <filesystem>
#include <system_error>

namespace utilix::filesearch {

namespace fs = std::filesystem;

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

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// False when the folder or one below it cannot be read.
bool walk(FileSearch& state, const QString& folder, const FoundFn& found)
{
    state.currentFolder = folder;
    // The caller's windows stay responsive during a long search.
    QCoreApplication::processEvents();

    QStringList files;
    QStringList subFolders;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(QFile::encodeName(folder).toStdString()), ec), end; !ec && it != end;
         it.increment(ec)) {
        const QString name = QFile::decodeName(QByteArray::fromStdString(it->path().filename().native()));
        const fs::file_status own = it->symlink_status(ec);
        if (ec)
            return false;
        if (fs::is_directory(own)) {
            subFolders.append(name);
        } else if (fs::is_symlink(own)) {
            // A linked folder could lead back up the tree: it is neither entered nor a file.
            std::error_code ignored;
            if (!fs::is_directory(it->status(ignored)))
                files.append(name);
        } else {
            files.append(name);
        }
    }
    if (ec)
        return false;

    for (const QString& name : std::as_const(files)) {
        state.currentFile = name;
        if (matches(state.pattern, name.toLower())) {
            ++state.hits;
            found(joined(folder, name));
        }
    }
    for (const QString& name : std::as_const(subFolders))
        if (!walk(state, joined(folder, name), found))
            return false;
    return true;
}

} // namespace

int32_t findFiles(FileSearch& state, const QString& folder, const QString& fileToFind, const FoundFn& found)
{
    state.pattern = trimBlanks(fileToFind).toLower();
    state.hits = 0;
    state.currentFile.clear();
    state.currentFolder.clear();
    if (folder.isEmpty())
        return -1;
    if (!walk(state, QDir(folder).absolutePath(), found))
        return -1;
    return state.hits;
}

} // namespace utilix::filesearch
