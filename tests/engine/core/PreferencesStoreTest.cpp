/*
 * Exercises the preferences file from loading through in-memory changes to saving, including
 * failures on the way, and the command-line options that choose folders. Each store reads its file
 * when constructed, and changes reach the disk on Save or when the engine is destroyed. A second
 * store, or the raw bytes, is used to check what was really written. Damaged input is recovered
 * entry by entry and copied aside before the file may be replaced. Tests work in fresh temporary
 * folders, so a folder listing also reveals leftover files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PreferencesStore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Owns a fresh folder for its lifetime. The process id separates parallel runs and the counter
// separates instances within one run.
class TempDir {
public:
    TempDir() {
        path_ =
            fs::temp_directory_path() / ("prefs-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        // A process that died early may have left a folder behind under the same id, so its
        // contents are cleared first.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

// Reads in binary so that comparisons cover the exact bytes. A file that cannot be opened comes
// back as an empty string.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Spit(const fs::path& p, const std::string& s) {
    std::ofstream out(p, std::ios::binary);
    out << s;
}

// Names in a folder, sorted.
std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory iteration has no specified order, so the names are sorted to compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(PreferencesStore, ReadsAbsentAsZeroAndRoundTrips) {
    TempDir dir;
    fs::path file = dir.path() / "preferences.txt";
    {
        PreferencesStore store(file);
        EXPECT_EQ(store.GetInt("Money"), 0);
        EXPECT_EQ(store.GetInt("Money", 5), 5);
        store.SetInt("Money", 200);
        // The key contains the equals sign and line break that the file format itself uses as
        // separators, so it has to survive being written and read back.
        store.SetInt("weird key=%\n", -7);
        // Its magnitude is one more than the largest positive value, so reading the digits first
        // and negating them afterwards would overflow.
        store.SetInt("min", INT32_MIN);
        EXPECT_FALSE(fs::exists(file));  // writes stay in memory
        ASSERT_TRUE(store.Save());
    }
    PreferencesStore again(file);
    EXPECT_EQ(again.GetInt("Money"), 200);
    EXPECT_EQ(again.GetInt("weird key=%\n"), -7);
    EXPECT_EQ(again.GetInt("min"), INT32_MIN);
    EXPECT_EQ(again.entries().size(), 3u);
}

TEST(PreferencesStore, AnInterruptedSaveLeavesTheOldOrTheNewFile) {
    using Step = PreferencesStore::SaveStep;
    // Makes the save fail at each step in turn. Before the rename is done the old bytes must be
    // intact, and after it the new values must be readable.
    for (Step failAt : {Step::OpenTemp, Step::Write, Step::Flush, Step::Close, Step::Rename, Step::FlushFolder}) {
        SCOPED_TRACE(static_cast<int>(failAt));
        TempDir dir;
        fs::path file = dir.path() / "preferences.txt";
        {
            PreferencesStore old(file);
            old.SetInt("Money", 100);
            ASSERT_TRUE(old.Save());
        }
        std::string oldText = Slurp(file);
        // Created after the first save, so it holds just the messages of the store under test.
        LogCapture log;
        PreferencesStore store(file);
        store.SetInt("Money", 900);
        store.SetInt("levelscleared", 4);
        // Returning true makes that one step fail, and the other steps run normally.
        store.SetFaultInjector([failAt](Step s) { return s == failAt; });
        bool ok = store.Save();
        // The folder flush comes after the rename: the new file is already in place.
        EXPECT_EQ(ok, failAt == Step::FlushFolder);
        EXPECT_FALSE(log.entries().empty());

        // Reads from disk again, since the first store would answer from memory whatever the save
        // did.
        PreferencesStore reread(file);
        std::string text = Slurp(file);
        if (ok) {
            EXPECT_EQ(reread.GetInt("Money"), 900);
            EXPECT_EQ(reread.GetInt("levelscleared"), 4);
        } else {
            EXPECT_EQ(text, oldText);
            EXPECT_EQ(reread.GetInt("Money"), 100);
            EXPECT_TRUE(log.lines().back().find("the previous file is kept") != std::string::npos);
        }
        EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"preferences.txt"}));  // no temporary left
    }
}

TEST(PreferencesStore, DamagedFilesAreReportedAndRecoveredAsFarAsPossible) {
    std::string good = PreferencesStore::Serialize({{"Money", 300}, {"Music", 1}, {"number", 3}});
    struct Case {
        const char* what;
        std::string text;
        // The transparent comparator is part of the map type, which has to match the store's
        // entries for the two to be compared.
        std::map<std::string, std::int32_t, std::less<>> expect;
    };
    // Each case gives the damaged text and the entries that can still be read. A line cut off or
    // out of range loses its own entry alone: the text ending in "Mus" keeps Money, and
    // 99999999999 is dropped, not clamped to the 32-bit range. Text without a usable entry gives
    // an empty store.
    std::vector<Case> cases = {
        {"truncated mid-file", good.substr(0, good.find("Music") + 3), {{"Money", 300}}},
        {"truncated before the end line",
         good.substr(0, good.find("end")),
         {{"Money", 300}, {"Music", 1}, {"number", 3}}},
        {"flipped digit",
         [&] {
             std::string t = good;
             // The result is still a valid number, so 900 is what gets loaded, yet the file as a
             // whole is reported as damaged.
             t[t.find("300")] = '9';
             return t;
         }(),
         {{"Money", 900}, {"Music", 1}, {"number", 3}}},
        {"garbage line",
         [&] {
             std::string t = good;
             // The junk becomes a line of its own between two sound entries, and both of these
             // must survive it.
             t.insert(t.find("Music"), "\x01\x02junk\n");
             return t;
         }(),
         {{"Money", 300}, {"Music", 1}, {"number", 3}}},
        {"value out of range", "prefs 1\nMoney=99999999999\nMusic=1\nend 2 00000000\n", {{"Music", 1}}},
        {"foreign file", std::string("\x89PNG\r\n\x1a\n\0\0\0binary", 18), {}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::path file = dir.path() / "preferences.txt";
        Spit(file, c.text);
        LogCapture log;
        PreferencesStore store(file);
        EXPECT_EQ(store.entries(), c.expect);
        // One message per damaged file. The check is an assertion because the lines below index
        // the first entry.
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
        EXPECT_NE(log.entries()[0].text.find("is damaged"), std::string::npos);
        // The damaged original is kept aside; the next save writes a sound file.
        EXPECT_EQ(Slurp(dir.path() / "preferences.txt.damaged"), c.text);
        ASSERT_TRUE(store.Save());
        std::string problem;
        // Parsing the saved text directly shows that the recovered entries were written back in
        // full, with no problem left to report.
        EXPECT_EQ(PreferencesStore::Parse(Slurp(file), problem), c.expect);
        EXPECT_EQ(problem, "");
    }
}

TEST(PreferencesStore, LinksBesideTheStoreAreNeverWrittenThrough) {
    // Links planted where the temporary file and the damaged copy are written: their targets
    // keep their bytes, and the store and its copy are written as files of their own.
    TempDir dir;
    const fs::path file = dir.path() / "preferences.txt";
    const fs::path victimTmp = dir.path() / "victim-tmp", victimDamaged = dir.path() / "victim-damaged";
    Spit(victimTmp, "keep me");
    Spit(victimDamaged, "keep me too");
    fs::create_symlink(victimTmp, dir.path() / "preferences.txt.tmp");
    fs::create_symlink(victimDamaged, dir.path() / "preferences.txt.damaged");
    const std::string damaged = "prefs 1\nMoney=5\nbroken";
    Spit(file, damaged);
    LogCapture log;
    PreferencesStore store(file);
    // Loading keeps the complete entry and drops the unfinished last line. The copy aside is also
    // made at this stage, before any save.
    EXPECT_EQ(store.GetInt("Money"), 5);
    store.SetInt("Money", 700);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Slurp(victimTmp), "keep me");
    EXPECT_EQ(Slurp(victimDamaged), "keep me too");
    EXPECT_FALSE(fs::is_symlink(dir.path() / "preferences.txt.damaged"));
    EXPECT_EQ(Slurp(dir.path() / "preferences.txt.damaged"), damaged);
    // The save succeeds although this name is taken, and leaves the link as it was, while the link
    // at the damaged name was replaced by a regular file.
    EXPECT_TRUE(fs::is_symlink(dir.path() / "preferences.txt.tmp"));
    EXPECT_EQ(PreferencesStore(file).GetInt("Money"), 700);
    EXPECT_EQ(store.failedSaves(), 0);
}

TEST(PreferencesStore, ADamagedFileWithoutItsCopyIsNotReplaced) {
    TempDir dir;
    const fs::path file = dir.path() / "preferences.txt";
    const std::string damaged = "prefs 1\nMoney=5\nbroken";
    Spit(file, damaged);
    fs::create_directory(dir.path() / "preferences.txt.damaged");  // the copy cannot be renamed there
    LogCapture log;
    PreferencesStore store(file);
    EXPECT_EQ(store.GetInt("Money"), 5);
    const std::vector<std::string> lines = log.lines();
    // Both phrases must stand in the same message, but its position among the messages does not
    // matter.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("could not copy the damaged") != std::string::npos &&
               l.find("the damaged file is left in place") != std::string::npos;
    }));
    store.SetInt("Money", 700);
    // Replacing the file now would lose the sole copy of the damaged bytes, so the save is refused
    // and counted as failed.
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(store.failedSaves(), 1);
    EXPECT_EQ(Slurp(file), damaged);
    EXPECT_NE(log.lines().back().find("the file on disk is kept as it is"), std::string::npos) << log.lines().back();
    EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"preferences.txt", "preferences.txt.damaged"}));

    // Once the copy can be made, the next save makes it and then replaces the file.
    fs::remove(dir.path() / "preferences.txt.damaged");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Slurp(dir.path() / "preferences.txt.damaged"), damaged);
    EXPECT_EQ(PreferencesStore(file).GetInt("Money"), 700);
    // The counter is a running total: a later success does not reset it.
    EXPECT_EQ(store.failedSaves(), 1);
}

TEST(PreferencesStore, FilesOverTheSizeLimitAreRefusedUnread) {
    struct Case {
        std::size_t size;
        bool read;
    };
    // Tries the exact limit, one byte more and three times the limit, so the limit itself must
    // still be accepted.
    for (const Case c : {Case{PreferencesStore::kMaxFileBytes, true}, Case{PreferencesStore::kMaxFileBytes + 1, false},
                         Case{PreferencesStore::kMaxFileBytes * 3, false}}) {
        SCOPED_TRACE(c.size);
        TempDir dir;
        const fs::path file = dir.path() / "preferences.txt";
        // A sound first entry padded with a comment-like tail: damaged, but readable up to the limit.
        std::string text = "prefs 1\nMoney=5\n";
        // The padding forms one long line without an equals sign, so the Money entry before it
        // stays readable while the file counts as damaged.
        text.resize(c.size, 'x');
        Spit(file, text);
        LogCapture log;
        PreferencesStore store(file);
        ASSERT_EQ(log.entries().size(), 1u);
        if (c.read) {
            EXPECT_EQ(store.GetInt("Money"), 5);
            EXPECT_NE(log.lines()[0].find("is damaged"), std::string::npos);
            EXPECT_TRUE(store.Save());
        } else {
            EXPECT_TRUE(store.entries().empty());
            EXPECT_EQ(log.lines()[0], "preferences store: " + file.string() +
                                          " is larger than 1048576 bytes; not read, "
                                          "and left as it is");
            store.SetInt("Money", 1);
            // The contents were never loaded, so saving would replace unknown data with the single
            // new entry. The file keeps its size and no copy is made.
            EXPECT_FALSE(store.Save());
            EXPECT_EQ(fs::file_size(file), c.size);
            EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"preferences.txt"}));
        }
    }
}

// An explicit folder or the engine's own variable is used as given, while the shared data folder
// gets a subfolder named after the application. Variables are process-wide, so each is unset again
// before the next check and for later tests.
TEST(PreferencesStore, LocationFollowsFlagThenEnvironmentThenXdg) {
    EXPECT_EQ(PreferencesStore::DefaultFile("app", fs::path("/x/y")), fs::path("/x/y/preferences.txt"));
    ::setenv("ENGINE_PREFS_DIR", "/env/dir", 1);
    EXPECT_EQ(PreferencesStore::DefaultFile("app", std::nullopt), fs::path("/env/dir/preferences.txt"));
    ::unsetenv("ENGINE_PREFS_DIR");
    ::setenv("XDG_DATA_HOME", "/xdg", 1);
    EXPECT_EQ(PreferencesStore::DefaultFile("app", std::nullopt), fs::path("/xdg/app/preferences.txt"));
    ::unsetenv("XDG_DATA_HOME");
}

TEST(PreferencesStore, EngineSavesAtNormalExitAndNotPerFrame) {
    TempDir dir;
    fs::path file = dir.path() / "preferences.txt";
    {
        EngineOptions o;
        o.prefsDir = dir.path();
        Engine engine(o);
        engine.prefs().SetInt("Money", 42);
        engine.RunFrames(10, 1.0 / 60.0);
        // Ten frames have passed and the change is still in memory alone. Leaving the scope
        // destroys the engine, which writes the file.
        EXPECT_FALSE(fs::exists(file));
    }
    EXPECT_EQ(PreferencesStore(file).GetInt("Money"), 42);
}

TEST(EngineOptions, ParsesCommonFlags) {
    char a0[] = "prog", a1[] = "--prefs", a2[] = "/tmp/p", a3[] = "run", a4[] = "--resources=/r";
    char* argv[] = {a0, a1, a2, a3, a4, nullptr};
    int argc = 5;
    EngineOptions o;
    // Recognised flags and their values are removed from the array, in both the separate and the
    // equals form. Five arguments shrink to the program name and "run".
    EXPECT_FALSE(o.ParseArgs(argc, argv).has_value());
    EXPECT_EQ(argc, 2);
    EXPECT_STREQ(argv[1], "run");
    EXPECT_EQ(*o.prefsDir, fs::path("/tmp/p"));
    EXPECT_EQ(o.resourcesRoot, fs::path("/r"));
    char b1[] = "--prefs";
    char* argv2[] = {a0, b1, nullptr};
    int argc2 = 2;
    // A flag in last place has no value to take, which gives an error text instead of an empty
    // result.
    EXPECT_TRUE(EngineOptions().ParseArgs(argc2, argv2).has_value());
}

TEST(EngineOptions, RefusesEmptyFolders) {
    const std::vector<std::vector<std::string>> cases = {
        {"--prefs="}, {"--resources="}, {"--prefs", ""}, {"--resources", ""}, {"--resources"}};
    for (const auto& args : cases) {
        std::vector<std::string> storage = {"prog"};
        storage.insert(storage.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers refer to the strings' own buffers, so they are taken after storage has its
        // final size. Growing it later could move the strings.
        for (std::string& a : storage) argv.push_back(a.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(storage.size());
        EngineOptions o;
        const auto error = o.ParseArgs(argc, argv.data());
        ASSERT_TRUE(error.has_value()) << args[0];
        // The message names the bare flag: "--prefs=" is cut at the equals sign, while
        // "--resources" has none and is used whole.
        EXPECT_EQ(*error, args[0].substr(0, args[0].find('=')) + " needs a folder");
    }
}
