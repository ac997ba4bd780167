// Folder methods of the utility class: the file search with its FoundFile event, the
// creation of a folder path, special folders, the folder dialog and the program lookup.

#include "clsutilix.h"
#include "com/comptr.h"
#include "handles.h"
#include "runtime/filenames.h"
#include "support/association.h"
#include "support/testenv.h"
#include "utilix/utilix.h"

#include "support/modal.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

// Readable failure messages.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

using com::ComPtr;
using com::HRESULT;
using utilix::_clsUtilix;

namespace {

// A new instance made directly, without registration or the registry.
ComPtr<_clsUtilix> newUtilix() { return ComPtr<_clsUtilix>::attach(new utilix::clsUtilix()); }

// A client's event sink for FoundFile. It lives on the test's stack.
class FoundFileSink final : public com::IDispatchLite {
public:
    std::vector<QString> paths;
    std::function<void(const QString&)> onFound;

    // Hands out the sink for IUnknown, IDispatch and the class's event interface, counting each
    // reference; any other interface gets null and E_NOINTERFACE.
    HRESULT QueryInterface(const com::Guid& iid, void** out) override
    {
        if (iid == com::IID_IUnknown || iid == com::IID_IDispatch || iid == utilix::DIID___clsUtilix) {
            *out = static_cast<com::IDispatchLite*>(this);
            AddRef();
            return com::S_OK;
        }
        *out = nullptr;
        return com::E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++m_refs; }
    // Only counts; the sink is never deleted, and refs() lets a test check that every reference
    // taken was released.
    uint32_t Release() override { return --m_refs; }
    HRESULT GetTypeInfoCount(uint32_t* count) override
    {
        *count = 0;
        return com::S_OK;
    }
    HRESULT GetTypeInfo(uint32_t, uint32_t, void**) override { return com::E_NOTIMPL; }
    HRESULT GetIDsOfNames(const QString*, uint32_t, com::DISPID*) override { return com::DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(com::DISPID id, uint16_t, com::DispArgs* args, QVariant*) override
    {
        // Only FoundFile with exactly one argument is accepted. The path is recorded before the
        // argument is overwritten and before onFound runs, so a handler that changes the disk acts
        // after the hit is logged.
        if (id != utilix::DISPID_FoundFile || !args || args->size() != 1)
            return com::DISP_E_MEMBERNOTFOUND;
        const QString path = args->at(0).value.toString();
        paths.push_back(path);
        // The argument is passed by reference; the search must not care.
        (*args)[0].value = QStringLiteral("/changed/by/handler");
        if (onFound)
            onFound(path);
        return com::S_OK;
    }
    uint32_t refs() const { return m_refs; }

private:
    uint32_t m_refs = 0;
};

// A utility class instance with the sink advised, the way a client connects.
class Advised {
public:
    explicit Advised(FoundFileSink& sink) : utilix(newUtilix())
    {
        // Connects as a client does: the container first, then the connection point for the event
        // interface, then Advise, whose cookie the destructor hands to Unadvise.
        ComPtr<com::IConnectionPointContainerLite> container;
        EXPECT_EQ(utilix.queryInterface(com::IID_IConnectionPointContainer, container), com::S_OK);
        EXPECT_EQ(container->FindConnectionPoint(utilix::DIID___clsUtilix, m_point.put()), com::S_OK);
        EXPECT_EQ(m_point->Advise(&sink, &m_cookie), com::S_OK);
    }
    ~Advised() { m_point->Unadvise(m_cookie); }

    int32_t findFiles(const QString& folder, const QString& pattern)
    {
        // Preset so that a missing write shows.
        int32_t hits = -99;
        EXPECT_EQ(utilix->FindFiles(folder, pattern, &hits), com::S_OK);
        return hits;
    }

    ComPtr<_clsUtilix> utilix;

private:
    ComPtr<com::IConnectionPointLite> m_point;
    uint32_t m_cookie = 0;
};

void touch(const QString& path) { testsupport::writeFile(path, "x"); }

QSet<QString> asSet(const std::vector<QString>& v) { return QSet<QString>(v.begin(), v.end()); }

// Restores the process's current folder.
class CurrentDirGuard {
public:
    CurrentDirGuard() : m_saved(QDir::currentPath()) {}
    ~CurrentDirGuard() { QDir::setCurrent(m_saved); }

private:
    QString m_saved;
};

// Sets an environment variable for one test.
class EnvGuard {
public:
    // m_had tells an unset variable from an empty one, so the destructor either restores the old
    // value or unsets the variable.
    EnvGuard(const char* name, const QString& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, QFile::encodeName(value));
    }
    ~EnvGuard()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

// --- FindFiles ----------------------------------------------------------------------

TEST(FindFiles, AllFilesTopFolderFirstThroughAdvisedSink)
{
    const QString root = testsupport::freshDir(QStringLiteral("find"));
    touch(root + "/a.txt");
    touch(root + "/b.dat");
    touch(root + "/sub/c.txt");

    FoundFileSink sink;
    {
        Advised utilix(sink);
        // Three files in all; the top folder's two come before the one in sub, in either order
        // between themselves.
        EXPECT_EQ(utilix.findFiles(root, QStringLiteral("*")), 3);
        ASSERT_EQ(sink.paths.size(), 3u);
        EXPECT_EQ(asSet({sink.paths[0], sink.paths[1]}), QSet<QString>({root + "/a.txt", root + "/b.dat"}));
        EXPECT_EQ(sink.paths[2], root + "/sub/c.txt");

        // A second search on the same instance starts counting again.
        sink.paths.clear();
        // A trailing slash gives the same walk, and the count starts from zero again.
        EXPECT_EQ(utilix.findFiles(root + "/", QStringLiteral("*")), 3);
        EXPECT_EQ(sink.paths.size(), 3u);
    }
    // After Unadvise, the connection point has released every reference it took to the sink.
    EXPECT_EQ(sink.refs(), 0u);
}

TEST(FindFiles, WalksDepthFirst)
{
    const QString root = testsupport::freshDir(QStringLiteral("depth"));
    touch(root + "/f");
    touch(root + "/s1/g");
    touch(root + "/s1/t/h");
    touch(root + "/s2/k");

    FoundFileSink sink;
    Advised utilix(sink);
    EXPECT_EQ(utilix.findFiles(root, QStringLiteral("*")), 4);
    const std::vector<QString> s1First{root + "/f", root + "/s1/g", root + "/s1/t/h", root + "/s2/k"};
    const std::vector<QString> s2First{root + "/f", root + "/s2/k", root + "/s1/g", root + "/s1/t/h"};
    // A folder's files come before its subfolders, and each subfolder is finished before the next,
    // whichever of s1 and s2 comes first.
    EXPECT_TRUE(sink.paths == s1First || sink.paths == s2First) << sink.paths.size();
}

struct PatternCase {
    const char* pattern;
    std::vector<const char*> files;
    std::vector<const char*> hits;
};

class FindFilesPattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(FindFilesPattern, MatchesLowerCaseNameOnly)
{
    const PatternCase& c = GetParam();
    const QString root = testsupport::freshDir(QStringLiteral("pattern"));
    for (const char* name : c.files)
        touch(root + '/' + QString::fromUtf8(name));

    FoundFileSink sink;
    Advised utilix(sink);
    QSet<QString> expected;
    for (const char* name : c.hits)
        expected.insert(root + '/' + QString::fromUtf8(name));
    EXPECT_EQ(utilix.findFiles(root, QString::fromUtf8(c.pattern)), int32_t(c.hits.size()));
    EXPECT_EQ(asSet(sink.paths), expected);
}

// Name and pattern match without regard to case. "*" alone matches every name, hidden ones too; a
// leading "*" matches the end of the name; otherwise the name must equal the pattern, so "?" and a
// later "*" match only themselves. Blanks around the pattern are dropped, an empty pattern finds
// nothing, and reported paths keep the file's own case.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindFilesPattern,
    ::testing::Values(PatternCase{"A.TXT", {"a.txt", "b.txt"}, {"a.txt"}},
                      PatternCase{"*.txt", {"x.txt", "x.txt.bak", "txt"}, {"x.txt"}},
                      PatternCase{"*.txt", {"Report.TXT"}, {"Report.TXT"}}, // the path keeps its case
                      PatternCase{"a?c", {"a?c", "abc"}, {"a?c"}}, PatternCase{"a*", {"a*", "abc"}, {"a*"}},
                      PatternCase{"*b*", {"ab*", "abc"}, {"ab*"}}, PatternCase{"  a.txt  ", {"a.txt"}, {"a.txt"}},
                      PatternCase{"", {"a"}, {}}, PatternCase{"*", {".hidden", "visible"}, {".hidden", "visible"}},
                      PatternCase{"ä.txt", {"Ä.TXT"}, {"Ä.TXT"}}));

TEST(FindFiles, UnreadableStartGivesMinusOneWithoutEvents)
{
    const QString root = testsupport::freshDir(QStringLiteral("missing"));
    touch(root + "/plain.txt");

    FoundFileSink sink;
    Advised utilix(sink);
    // A missing folder, a plain file and an empty path each give -1 without sending any event.
    for (const QString& folder : {root + "/does-not-exist", root + "/plain.txt", QString()}) {
        EXPECT_EQ(utilix.findFiles(folder, QStringLiteral("*")), -1) << folder.toStdString();
        EXPECT_TRUE(sink.paths.empty());
    }
}

TEST(FindFiles, FolderVanishingDuringTheWalkEndsWithMinusOne)
{
    const QString root = testsupport::freshDir(QStringLiteral("vanish"));
    touch(root + "/top.txt");
    touch(root + "/sub/inner.txt");

    FoundFileSink sink;
    // The handler removes sub after the first hit. top.txt is found first, so entering sub then
    // fails and the whole search gives -1, although one event was already sent.
    sink.onFound = [&](const QString&) { QDir(root + "/sub").removeRecursively(); };
    Advised utilix(sink);
    EXPECT_EQ(utilix.findFiles(root, QStringLiteral("*")), -1);
    EXPECT_EQ(sink.paths, std::vector<QString>{root + "/top.txt"});
}

TEST(FindFiles, LinkedFoldersAreNotEnteredLinkedFilesCount)
{
    const QString root = testsupport::freshDir(QStringLiteral("links"));
    touch(root + "/a");
    touch(root + "/real/b");
    // loop points back at root, so following it would never end; alias links to a file and is
    // reported like one.
    ASSERT_TRUE(QFile::link(root, root + "/loop"));
    ASSERT_TRUE(QFile::link(root + "/a", root + "/alias"));

    FoundFileSink sink;
    Advised utilix(sink);
    EXPECT_EQ(utilix.findFiles(root, QStringLiteral("*")), 3);
    EXPECT_EQ(asSet(sink.paths), QSet<QString>({root + "/a", root + "/alias", root + "/real/b"}));
}

TEST(FindFiles, RelativeFolderReportsFullPaths)
{
    // Canonical, so the reported full paths match even when the temporary folder sits behind a
    // link.
    const QString root = QFileInfo(testsupport::freshDir(QStringLiteral("relative"))).canonicalFilePath();
    touch(root + "/in/x.txt");
    CurrentDirGuard cwd;
    ASSERT_TRUE(QDir::setCurrent(root));

    FoundFileSink sink;
    Advised utilix(sink);
    // The relative folder is taken against the current folder, and events carry the full path.
    EXPECT_EQ(utilix.findFiles(QStringLiteral("in"), QStringLiteral("x.txt")), 1);
    EXPECT_EQ(sink.paths, std::vector<QString>{root + "/in/x.txt"});
}

namespace {
bool opens(const QString& path)
{
    // Opens the byte path that the text stands for; true only when both open and close succeed.
    const int fd = ::open(runtime::fileNameFromText(path).constData(), O_RDONLY | O_CLOEXEC);
    return fd >= 0 && ::close(fd) == 0;
}
} // namespace

TEST(FindFiles, NamesThatAreNotUtf8AreWalkedAndReportedAsPathsThatOpen)
{
    const QString root = testsupport::freshDir(QStringLiteral("bytes"));
    const QByteArray raw = QFile::encodeName(root);
    // A folder named with a Latin-1 byte that is not valid UTF-8, holding files named the same
    // way.
    const QByteArray latin1Dir = raw
                                 + "/caf\xE9"
                                   "dir";
    testsupport::RawNames names;
    ASSERT_TRUE(names.makeFolder(latin1Dir));
    ASSERT_TRUE(names.makeFile(latin1Dir + "/l\xE4tin1.txt"));
    ASSERT_TRUE(names.makeFile(latin1Dir + "/plain.txt"));
    ASSERT_TRUE(names.makeFile(raw + "/top.txt"));

    struct Case {
        QString folder;
        QString pattern;
        QSet<QByteArray> hits;
    };
    // The walk reaches the raw-named folder from its parent and also when started in it. The last
    // pattern, upper case apart from its raw byte, still matches.
    const Case cases[] = {
        {root, QStringLiteral("*.txt"), {raw + "/top.txt", latin1Dir + "/l\xE4tin1.txt", latin1Dir + "/plain.txt"}},
        {runtime::fileNameToText(latin1Dir),
         QStringLiteral("*"),
         {latin1Dir + "/l\xE4tin1.txt", latin1Dir + "/plain.txt"}},
        {root, runtime::fileNameToText("L\xE4TIN1.TXT"), {latin1Dir + "/l\xE4tin1.txt"}},
    };
    for (const Case& c : cases) {
        FoundFileSink sink;
        Advised utilix(sink);
        EXPECT_EQ(utilix.findFiles(c.folder, c.pattern), int32_t(c.hits.size())) << c.folder.toStdString();
        QSet<QByteArray> found;
        for (const QString& path : sink.paths) {
            // Each reported path must turn back into the exact bytes on disk and must open.
            found.insert(runtime::fileNameFromText(path));
            EXPECT_TRUE(opens(path)) << path.toStdString();
        }
        EXPECT_EQ(found, c.hits) << c.folder.toStdString();
    }
}

// --- CreatePath ---------------------------------------------------------------------

TEST(CreatePath, CreatesEveryLevelAndEntersIt)
{
    // Canonical, so it compares with QDir::currentPath after the call.
    const QString root = QFileInfo(testsupport::freshDir(QStringLiteral("create"))).canonicalFilePath();
    CurrentDirGuard cwd;
    auto utilix = newUtilix();

    int32_t result = -1;
    // Every missing level is made, 0 means success, and the current folder becomes the deepest
    // level.
    ASSERT_EQ(utilix->CreatePath(root + "/a/b", &result), com::S_OK);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(QFileInfo(root + "/a").isDir());
    EXPECT_TRUE(QFileInfo(root + "/a/b").isDir());
    EXPECT_EQ(QDir::currentPath(), root + "/a/b");

    // Existing levels and a trailing "/" are fine.
    ASSERT_EQ(utilix->CreatePath(root + "/a/b/c/", &result), com::S_OK);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(QDir::currentPath(), root + "/a/b/c");
}

TEST(CreatePath, FailingLastStepGivesItsErrorNumber)
{
    const QString root = testsupport::freshDir(QStringLiteral("createfail"));
    touch(root + "/file");
    // A link to a place whose parent is missing: no level below it can be made.
    ASSERT_TRUE(QFile::link(root + "/nowhere/deeper", root + "/dangling"));
    CurrentDirGuard cwd;
    const QString before = QDir::currentPath();
    auto utilix = newUtilix();

    // A file where a folder must be is a path that is not there, like a missing level.
    for (const QString& folder : {root + "/file/x", root + "/file", root + "/dangling/x"}) {
        int32_t result = 0;
        ASSERT_EQ(utilix->CreatePath(folder, &result), com::S_OK);
        // Each case gives 76 and leaves the current folder where it was.
        EXPECT_EQ(result, 76) << folder.toStdString();
        EXPECT_EQ(QDir::currentPath(), before);
    }
}

// --- getSpecialPath -----------------------------------------------------------------

namespace {
QString specialPath(_clsUtilix* utilix, utilix::CSIDL folder)
{
    // Preset so that an empty result shows the method wrote it.
    QString path = QStringLiteral("unset");
    EXPECT_EQ(utilix->getSpecialPath(folder, &path), com::S_OK);
    return path;
}
} // namespace

TEST(GetSpecialPath, PerUserFoldersAreCreated)
{
    const QString home = testsupport::freshDir(QStringLiteral("home"));
    EnvGuard h("HOME", home);
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    auto utilix = newUtilix();

    // Folders under HOME and under the XDG data and config homes are returned and exist
    // afterwards; programs and start menu share one folder.
    const std::vector<std::pair<utilix::CSIDL, QString>> cases{
        {utilix::CSIDL_MYDOCUMENTS, home + "/Documents"},
        {utilix::CSIDL_MYMUSIC, home + "/Music"},
        {utilix::CSIDL_MYVIDEO, home + "/Videos"},
        {utilix::CSIDL_MYPICTURES, home + "/Pictures"},
        {utilix::CSIDL_LOCAL_APPDATA, dataHome},
        {utilix::CSIDL_PROGRAMS, dataHome + "/applications"},
        {utilix::CSIDL_STARTMENU, dataHome + "/applications"},
        {utilix::CSIDL_STARTUP, configHome + "/autostart"},
    };
    for (const auto& [csidl, expected] : cases) {
        EXPECT_EQ(specialPath(utilix.get(), csidl), expected) << csidl;
        EXPECT_TRUE(QFileInfo(expected).isDir()) << csidl;
    }
}

TEST(GetSpecialPath, SystemFoldersAreNeverCreated)
{
    const QString configDir = testsupport::freshDir(QStringLiteral("etc-xdg"));
    const QString dataDirs = testsupport::freshDir(QStringLiteral("share"));
    // The first listed folder that exists wins, so the missing first data dir is skipped.
    EnvGuard c("XDG_CONFIG_DIRS", configDir + ":/etc/xdg");
    EnvGuard d("XDG_DATA_DIRS", "/nonexistent-share:" + dataDirs);
    auto utilix = newUtilix();

    // System folders are returned only when they exist and are never made; while they are missing,
    // the result is empty.
    EXPECT_EQ(specialPath(utilix.get(), utilix::CSIDL_COMMON_STARTUP), QString());
    EXPECT_EQ(specialPath(utilix.get(), utilix::CSIDL_COMMON_PROGRAMS), QString());
    EXPECT_FALSE(QFileInfo::exists(configDir + "/autostart"));
    EXPECT_FALSE(QFileInfo::exists(dataDirs + "/applications"));

    QDir().mkpath(configDir + "/autostart");
    QDir().mkpath(dataDirs + "/applications");
    EXPECT_EQ(specialPath(utilix.get(), utilix::CSIDL_COMMON_STARTUP), configDir + "/autostart");
    EXPECT_EQ(specialPath(utilix.get(), utilix::CSIDL_COMMON_PROGRAMS), dataDirs + "/applications");
    EXPECT_EQ(specialPath(utilix.get(), utilix::CSIDL_COMMON_STARTMENU), dataDirs + "/applications");
    EXPECT_EQ(specialPath(utilix.get(), utilix::CSIDL_COMMON_APPDATA), dataDirs);
    // Program files maps to /opt only when that folder exists.
    EXPECT_EQ(specialPath(utilix.get(), utilix::CSIDL_PROGRAM_FILES),
              QFileInfo("/opt").isDir() ? QStringLiteral("/opt") : QString());
}

TEST(GetSpecialPath, EmptyWithoutEquivalentOrWhenCreationFails)
{
    const QString root = testsupport::freshDir(QStringLiteral("nohome"));
    touch(root + "/file");
    auto utilix = newUtilix();

    // Folders with no equivalent, and an unknown CSIDL, give empty text.
    for (auto csidl : {utilix::CSIDL_FAVORITES, utilix::CSIDL_SENDTO, utilix::CSIDL(999)})
        EXPECT_EQ(specialPath(utilix.get(), csidl), QString()) << csidl;

    // With HOME pointing at a file, Documents cannot be created, and the result is empty rather
    // than a path that does not exist.
    EnvGuard h("HOME", root + "/file");
    EXPECT_EQ(specialPath(utilix.get(), utilix::CSIDL_MYDOCUMENTS), QString());
}

// --- BrowseForFolder ----------------------------------------------------------------

namespace {
// Runs action on the folder dialog as soon as it runs modally.
void whenDialogRuns(std::function<void(QFileDialog*)> action)
{
    // A failed ASSERT inside the callback returns from the callback only, not from the test.
    testsupport::whenModal([action](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr) << "the modal window is not the folder dialog";
        action(dialog);
    });
}

QString browse(_clsUtilix* utilix, int32_t hwnd, const QString& caption)
{
    // Preset so that empty text shows the method wrote it.
    QString result = QStringLiteral("unset");
    EXPECT_EQ(utilix->BrowseForFolder(hwnd, caption, &result), com::S_OK);
    return result;
}
} // namespace

TEST(BrowseForFolder, CancelGivesEmptyText)
{
    auto utilix = newUtilix();
    // With hwnd 0 the non-native folder dialog has no parent, shows the caption as its title and
    // starts in the home folder; rejecting it gives empty text.
    whenDialogRuns([](QFileDialog* dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("BrowseForFolderDialog"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Pfad für neue Datenbank:"));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
        EXPECT_EQ(dialog->directory().absolutePath(), QDir::homePath());
        EXPECT_EQ(dialog->parentWidget(), nullptr);
        dialog->reject();
    });
    EXPECT_EQ(browse(utilix.get(), 0, QStringLiteral("Pfad für neue Datenbank:")), QString());
}

TEST(BrowseForFolder, AcceptGivesTheFolderWithoutTrailingSlash)
{
    const QString folder = testsupport::freshDir(QStringLiteral("Browse Target"));
    QWidget owner;
    owner.show();
    // The handle the class takes for a window; the dialog must then be parented to owner.
    const int32_t hwnd = utilix::handles::handleOf(&owner);
    auto utilix = newUtilix();

    for (const QString& chosen : {folder + "/", QStringLiteral("/")}) {
        whenDialogRuns([&](QFileDialog* dialog) {
            EXPECT_EQ(dialog->parentWidget(), &owner);
            dialog->setDirectory(chosen);
            static_cast<QDialog*>(dialog)->accept(); // public in QDialog
        });
        // A trailing slash is dropped, except on the root folder, which stays "/".
        EXPECT_EQ(browse(utilix.get(), hwnd, QString()), chosen == "/" ? chosen : folder);
    }
}

TEST(BrowseForFolder, OwnerClosedWhileOpenGivesEmptyText)
{
    auto* owner = new QWidget;
    owner->show();
    const int32_t hwnd = utilix::handles::handleOf(owner);
    auto utilix = newUtilix();
    // The owner is deleted while the dialog runs modally, and the method must still come back with
    // empty text.
    whenDialogRuns([owner](QFileDialog*) { delete owner; });
    EXPECT_EQ(browse(utilix.get(), hwnd, QString()), QString());
}

// --- FindApp ------------------------------------------------------------------------

class FindApp : public ::testing::Test {
protected:
    // The desktop reads its associations once per process; nothing before asks it.
    static void SetUpTestSuite()
    {
        // s_viewer is the program the fixture associates; an empty value fails the suite's setup.
        s_viewer = testsupport::installFixtureAssociation();
        ASSERT_FALSE(s_viewer.isEmpty());
    }

    QVariant findApp(const QString& extension)
    {
        QVariant result;
        EXPECT_EQ(utilix->FindApp(extension, &result), com::S_OK);
        // The result is text even when nothing is found.
        EXPECT_EQ(result.typeId(), QMetaType::QString) << extension.toStdString();
        return result;
    }

    static QString s_viewer;
    ComPtr<_clsUtilix> utilix = newUtilix();
};

QString FindApp::s_viewer;

TEST_F(FindApp, TheAssociatedProgramWithOrWithoutTheDot)
{
    // With or without the dot, and in any case, the extension finds the fixture's program.
    for (const QString& extension : {QStringLiteral(".xlt"), QStringLiteral("xlt"), QStringLiteral(".XLS")})
        EXPECT_EQ(findApp(extension).toString(), s_viewer) << extension.toStdString();
}

TEST_F(FindApp, EmptyTextWhenThereIsNone)
{
    // No extension, a lone dot and an unknown extension each give empty text.
    for (const QString& extension : {QString(), QStringLiteral("."), QStringLiteral("zzqqunknown")})
        EXPECT_EQ(findApp(extension).toString(), QString()) << extension.toStdString();
}
