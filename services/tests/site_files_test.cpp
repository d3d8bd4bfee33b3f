// The site files a client names: what is no plain file, the service's own files and broken files
// are refused with their codes, promptly, each with one trace line that says which file and why.

#include "site_test_support.h"

#include "platform/xml_text.h"
#include "support/tests/time_scale.h"
#include "support/trace_log.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace services::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Reads the whole file as bytes. A path that cannot be opened yields an empty string rather than
// an error, so a trace file that was never written counts as having no lines.
std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The trace is kept out of the install folder, whose files a test watches.
class ASiteFile : public SiteOverStore
{
protected:
    // Opens the trace before the storage is set up and the default site is made, so that error
    // lines from either step go into the temporary folder rather than being lost.
    void SetUp() override
    {
        support::OpenTrace(m_trace.path().c_str(), nullptr, "OrvexServices");
        ASSERT_EQ(site.InitializeStorage(), S_OK);
        ASSERT_EQ(site.NewSite(&defaultName), S_OK);
    }
    // Closes the trace while `m_trace` still exists, since that folder is removed only when the
    // fixture is destroyed.
    void TearDown() override { support::CloseTrace(); }

    // The trace's error lines since the last call.
    std::vector<std::string> errorLines()
    {
        // Closing first releases the trace files so that they can be read in full and then
        // deleted.
        support::CloseTrace();
        std::vector<std::string> lines;
        // Both numbered trace files are read, because the trace may have moved on from `_0` to
        // `_1`.
        for (const char *name : {"OrvexServices_0.txt", "OrvexServices_1.txt"}) {
            std::istringstream text(readFile(m_trace / name));
            for (std::string line; std::getline(text, line);) {
                // Only `[ERROR]` lines are kept, cut after their last character other than '\r'.
                // For example, "… [ERROR] x\r" loses its final byte, so `EndsWith` matchers
                // compare the text without a trailing carriage return.
                if (line.find("[ERROR]") != std::string::npos)
                    lines.push_back(line.substr(0, line.find_last_not_of('\r') + 1));
            }
            // Removing the files after reading them is what limits the next call to lines written
            // since this one.
            fs::remove(m_trace / name);
        }
        // Reopens the trace with the same arguments as `SetUp`, so that later calls keep tracing
        // to the same folder.
        support::OpenTrace(m_trace.path().c_str(), nullptr, "OrvexServices");
        return lines;
    }

    ScopedTempFolder m_trace{"site-files-trace"};
};

TEST_F(ASiteFile, ThatIsNoPlainFileIsRefusedPromptlyLeftAloneAndTraced)
{
    // The FIFO and the link to /dev/zero are expected to be refused with this same reason.
    const std::string notPlain = "it is not a plain file (a FIFO, a device or a socket)";
    struct Target
    {
        const char *legend;
        std::function<void(const std::string &)> make;
        unsigned kind; // S_IFMT of what the path holds, links not followed
        HRESULT exportCode;
        std::string reason;
    } const targets[] = {
        {"FIFO", [](const std::string &p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, S_IFIFO,
         ResultFromErrno(EINVAL), notPlain},
        {"link to /dev/zero", [](const std::string &p) { fs::create_symlink("/dev/zero", p); }, S_IFLNK,
         ResultFromErrno(EINVAL), notPlain},
        {"folder", [](const std::string &p) { fs::create_directory(p); }, S_IFDIR, ResultFromErrno(EISDIR),
         "it is a folder"},
    };
    for (const Target &target : targets) {
        SCOPED_TRACE(target.legend);
        // The file name comes from the first four characters of the legend: "FIFO.ovx", "link.ovx"
        // and "fold.ovx". Every legend has at least four characters.
        const std::string path = folder.file(std::string(target.legend, 4) + ".ovx");
        target.make(path);
        // Creating the default site again must succeed before each target is tried.
        ASSERT_EQ(site.NewSite(&defaultName), S_OK);
        // A FIFO reader left waiting for a writer is let go, so that the test ends either way.
        const auto promptly = [&](const std::function<HRESULT()> &call) {
            // `std::launch::async` puts the call on its own thread, so that a call blocked on the
            // FIFO cannot stall this one.
            auto result = std::async(std::launch::async, call);
            // When the call is late, a non-blocking open of the path for writing gives a FIFO
            // reader the writer it waits for. `get()` still waits for the call to return before
            // the next target reuses the names.
            if (result.wait_for(scaled(std::chrono::seconds(5))) != std::future_status::ready) {
                ADD_FAILURE() << "no answer within five seconds";
                ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));
            }
            return result.get();
        };
        // An export is refused with a code that depends on what the path holds, while an import of
        // any of these targets gives STG_E_FILENOTFOUND.
        EXPECT_EQ(promptly([&] { return site.ExportSite(&defaultName, &path); }), target.exportCode);
        EXPECT_EQ(promptly([&] { return site.ImportSite(&defaultName, &path); }), STG_E_FILENOTFOUND);
        struct stat status{};
        // `lstat` looks at the link itself rather than at /dev/zero, showing that what the path
        // held is still there and of the same kind.
        ASSERT_EQ(::lstat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & S_IFMT, target.kind);
        char code[16];
        // Formats the code as its unsigned bits in hex, the form the trace uses, as 0x80030002 in
        // the import line.
        std::snprintf(code, sizeof code, "0x%x", static_cast<unsigned>(target.exportCode));
        // Exactly two lines are expected, the export's line and then the import's, and each ends
        // with the target's reason.
        EXPECT_THAT(errorLines(),
                    ::testing::ElementsAre(::testing::EndsWith("Error Exporting Site \"Default\" to " + path
                                                               + ": " + code + " - " + target.reason),
                                           ::testing::EndsWith("Error Importing Site \"Default\" from " + path
                                                               + ": 0x80030002 - " + target.reason)));
    }
}

TEST_F(ASiteFile, ExportIsRefusedOverTheServicesOwnFilesHoweverTheyAreNamed)
{
    // A second temporary folder, outside the watched one, holds the links that reach into the
    // watched folder from elsewhere.
    const ScopedTempFolder elsewhere("site-files-elsewhere");
    std::vector<std::pair<std::string, std::string>> paths; // the path, and the own file it names
    for (const char *name : {"OrvexSettings.ini", "RecorderBridgeConfig.xml", "orvexconfig.xml", "OrvexServices_0.txt",
                             "OrvexServices_1.txt", "RecorderBridge_0.txt", "RecorderBridge_1.txt", "fwd.dat",
                             "OrvexMetaData.xml", "Log.txt"}) {
        // Each own file holds "own " and its name, so a later read shows whether an export wrote
        // over it.
        std::ofstream(folder.file(name)) << "own " << name;
        paths.emplace_back(folder.file(name), name);
    }
    // The "sub" folder exists so that "sub/../fwd.dat" resolves on disk as well as by its text.
    fs::create_directory(folder.path() / "sub");
    fs::create_symlink(folder.path() / "OrvexSettings.ini", elsewhere / "settings-link.ovx");
    fs::create_symlink(folder.path(), elsewhere / "install-link");
    // A hard link shares the file's inode, so it can be told apart only by comparing the file
    // itself, never its path.
    fs::create_hard_link(folder.path() / "OrvexMetaData.xml", elsewhere / "hard-link.ovx");
    paths.emplace_back(folder.file("") + "/./RecorderBridgeConfig.xml", "RecorderBridgeConfig.xml");
    paths.emplace_back(folder.file("") + "//orvexconfig.xml", "orvexconfig.xml");
    paths.emplace_back(folder.file("sub/../fwd.dat"), "fwd.dat");
    paths.emplace_back((elsewhere / "settings-link.ovx").string(), "OrvexSettings.ini");
    paths.emplace_back((elsewhere / "install-link/Log.txt").string(), "Log.txt");
    paths.emplace_back((elsewhere / "hard-link.ovx").string(), "OrvexMetaData.xml");
    // Each spelling must be refused with E_ACCESSDENIED (0x80070005 in the trace), leave its
    // target's content unchanged, and give one error line.
    for (const auto &[path, name] : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(site.ExportSite(&defaultName, &path), E_ACCESSDENIED);
        EXPECT_EQ(readFile(folder.path() / name), "own " + name);
        EXPECT_THAT(errorLines(), ::testing::ElementsAre(HasSubstr("Error Exporting Site \"Default\" to " + path
                                                                   + ": 0x80070005 - it is the service's own file ")));
    }
    // An ordinary file in the same folder still exports, showing that the refusal concerns the
    // named file and not the folder.
    const std::string ordinary = folder.file("Forecourt.ovx");
    EXPECT_EQ(site.ExportSite(&defaultName, &ordinary), S_OK);
    EXPECT_THAT(readFile(ordinary), HasSubstr("<SITE NAME=\"Default\">"));
}

TEST_F(ASiteFile, ThatCannotBeImportedIsTracedInOneLineAndNothingGoesToStderr)
{
    // With NAME, these sixteen attributes give SITE seventeen, one over the limit that the
    // expected reason names.
    std::string attributes;
    for (int i = 0; i < 16; ++i)
        attributes += " a" + std::to_string(i) + "=\"\"";
    std::string elements;
    // 400,000 copies of "<a/>x" make 2,000,000 bytes, or 2,000,045 with the wrapping tags. The
    // allowance is then 4,194,304 + 17 × 2,000,045 = 38,195,069 bytes, which the parse would pass.
    for (int i = 0; i < 400000; ++i)
        elements += "<a/>x";
    // Every case is expected to fail with E_ABORT, shown as 0x80004004 in front of the parser's
    // reason.
    const std::pair<std::string, std::string> cases[] = {
        // libxml2 raises this one without a parser context; it went to stderr.
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><CONFIG><SITE NAME=\"Default\">\x81</SITE></CONFIG>",
         "0x80004004 - input conversion failed"},
        {"<CONFIG>\n<SITE NAME=\"Default\"></CONFIGX>", "0x80004004 - line 2: Opening and ending tag mismatch"},
        // Refused while they are parsed.
        {"<CONFIG><SITE NAME=\"Default\"" + attributes + "/></CONFIG>",
         "0x80004004 - an element has more than 16 attributes and namespace declarations"},
        {"<CONFIG><SITE NAME=\"Default\">" + elements + "</SITE></CONFIG>",
         "0x80004004 - it would take the parser more than 38 MB, more than its size allows (4 MiB and 17 bytes for "
         "each of its bytes)"},
        {"<!DOCTYPE CONFIG [<!ATTLIST a xmlns:p CDATA \"urn:p\">]><CONFIG/>",
         "0x80004004 - its document type declares attributes, which no site file does"},
    };
    const std::string path = folder.file("broken.ovx");
    for (const auto &[content, reason] : cases) {
        SCOPED_TRACE(reason);
        // Truncating means a shorter case leaves no tail of the case before it, and binary mode
        // writes the bytes unchanged.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        ::testing::internal::CaptureStderr();
        // Standard error is captured around the import, and its capture must come back empty.
        EXPECT_EQ(site.ImportSite(&defaultName, &path), E_ABORT);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_THAT(errorLines(),
                    ::testing::ElementsAre(HasSubstr("Error Importing Site \"Default\" from " + path + ": " + reason)));
    }
}

// A site file that imports but lacks a time, and a site that is not there: LoadSite fails with
// one trace line and gives its reason to the caller once; the site stays unloaded.
TEST_F(ASiteFile, ThatCannotBeLoadedIsTracedAndSaysWhy)
{
    // Wraps the given elements in the CONFIG, SITE and TIMES elements that each imported site file
    // shares.
    const auto times = [](const std::string &elements) {
        return "<CONFIG><SITE NAME=\"Default\"><TIMES>" + elements + "</TIMES></SITE></CONFIG>";
    };
    // With dwell times for priorities 1 to 5 and no intervisit times, the expected reason names
    // intervisit priority 1. With only priority 1 present, it names dwell priority 2. The first
    // time missing is the one reported.
    std::string dwell;
    for (int priority = 1; priority <= 5; ++priority)
        dwell += "<DWELL_TIME PRIORITY=\"" + std::to_string(priority) + "\">5</DWELL_TIME>";
    struct Case
    {
        const char *legend;
        std::string content; // empty: no import, another site name is loaded
        HRESULT hr;
        std::string reason;
    };
    const Case cases[] = {
        {"one dwell time", times("<DWELL_TIME PRIORITY=\"1\">5</DWELL_TIME>"), E_FAIL,
         "the site gives no dwell time for priority 2"},
        {"no intervisit times", times(dwell), E_FAIL, "the site gives no intervisit time for priority 1"},
        {"a dwell time without text", times("<DWELL_TIME PRIORITY=\"1\"/>"), E_FAIL,
         "the site gives no dwell time for priority 1"},
        {"no such site", "", E_INVALIDARG, "there is no site of that name"},
    };
    const std::string path = folder.file("partial.ovx");
    const std::string otherName = "Elsewhere";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.legend);
        const std::string *name = &defaultName;
        // The case with no content loads "Elsewhere", a site that was never created.
        if (c.content.empty()) {
            name = &otherName;
        } else {
            std::ofstream(path, std::ios::trunc) << c.content;
            // These files import without error, so their lack of times shows up only when the site
            // is loaded.
            ASSERT_EQ(site.ImportSite(&defaultName, &path), S_OK);
        }
        (void)errorLines();
        EXPECT_EQ(site.LoadSite(name), c.hr);
        EXPECT_FALSE(site.isSiteLoaded());
        std::string reason;
        EXPECT_EQ(site.GetErrorDescription(&reason), S_OK);
        EXPECT_EQ(reason, c.reason);
        // The reason is handed out once: a second request finds nothing and gives S_FALSE.
        EXPECT_EQ(site.GetErrorDescription(&reason), S_FALSE);
        char code[16];
        std::snprintf(code, sizeof code, "0x%x", static_cast<unsigned>(c.hr));
        EXPECT_THAT(errorLines(), ::testing::ElementsAre(HasSubstr("Error Loading Site \"" + *name + "\": "
                                                                   + code + " - " + c.reason)));
    }
}

// A site as large as a client can make it within the tables' limits: every record kind the
// service writes at 8 to 9 bytes of file per node.
TEST_F(ASiteFile, ThatTheServiceWritesReadsBackWhole)
{
    ASSERT_EQ(site.LoadSite(&defaultName), S_OK);
    std::shared_ptr<IDeviceData> devices;
    std::shared_ptr<ICameraData> cameras;
    ASSERT_EQ(site.RetrieveDevice(&devices), S_OK);
    ASSERT_EQ(site.RetrieveCamera(&cameras), S_OK);
    std::int16_t index = 0;
    // 32,767 devices, the largest count a 16-bit signed index can hold.
    for (int n = 0; n < 32767; ++n)
        ASSERT_EQ(devices->Append(&index), S_OK);
    for (int n = 1; n <= 14001; ++n)
        ASSERT_EQ(cameras->NewCamera(static_cast<std::int16_t>(n), &index), S_OK);
    // The snapshot is taken before save, export and unload, and the re-imported site must match it
    // exactly.
    const SiteSnapshot built = snapshot(site);
    ASSERT_EQ(site.Save(), S_OK);
    const std::string file = folder.file("Dense.ovx");
    ASSERT_EQ(site.ExportSite(&defaultName, &file), S_OK);
    ASSERT_EQ(site.UnloadSite(), S_OK);

    // On failure, the error lines are printed to show why the import was refused.
    ASSERT_EQ(site.ImportSite(&defaultName, &file), S_OK) << ::testing::PrintToString(errorLines());
    ASSERT_EQ(site.LoadSite(&defaultName), S_OK);
    EXPECT_EQ(snapshot(site), built);
}

// The configuration file holds every stored site, and only the client's own is held to what a site
// file may hold: two other sites of names near the bound on texts make it 18 MB.
TEST_F(ASiteFile, IsSavedWhateverTheOtherStoredSitesHold)
{
    for (const char letter : {'a', 'b'}) {
        // Each name is 9,000,000 bytes, so the two names alone carry the configuration file past
        // 16 MiB.
        const std::string name(9000000, letter);
        ASSERT_EQ(site.NewSite(&name), S_OK);
    }
    ASSERT_EQ(site.LoadSite(&defaultName), S_OK);
    std::shared_ptr<ICameraData> cameras;
    ASSERT_EQ(site.RetrieveCamera(&cameras), S_OK);
    std::int16_t index = 0;
    ASSERT_EQ(cameras->NewCamera(1, &index), S_OK);
    EXPECT_EQ(site.Save(), S_OK) << ::testing::PrintToString(errorLines());
    // `16U << 20U` is 16,777,216 bytes, the 16 MiB bound that the export below must still meet,
    // since it carries only the default site.
    EXPECT_GT(fs::file_size(folder.file("orvexconfig.xml")), 16U << 20U);
    const std::string file = folder.file("Forecourt.ovx");
    EXPECT_EQ(site.ExportSite(&defaultName, &file), S_OK);
}

// Ten cameras of 64 presets, each with a comment of 38,500 characters: 24.8 MB as a file, more
// than the import reads. A comment longer than any file can carry back is refused outright.
TEST_F(ASiteFile, ThatNoFileCouldCarryIsRefusedLeavingTheFilesAndTheSiteAsTheyWere)
{
    const std::string file = folder.file("Forecourt.ovx");
    const std::string configFile = folder.file("orvexconfig.xml");
    ASSERT_EQ(site.ExportSite(&defaultName, &file), S_OK);
    ASSERT_EQ(site.LoadSite(&defaultName), S_OK);
    ASSERT_EQ(site.Save(), S_OK);
    const std::string earlierFile = readFile(file);
    const std::string earlierConfig = readFile(configFile);
    // Clears the lines from the set-up steps, so only the refusals below are checked.
    errorLines();

    std::shared_ptr<ICameraData> cameras;
    ASSERT_EQ(site.RetrieveCamera(&cameras), S_OK);
    // 10 cameras × 64 presets × 38,500 bytes comes to 24,640,000 bytes of comments alone, over the
    // 16,777,216 of 16 MiB.
    const std::string comment(38500, 'c');
    std::int16_t index = 0;
    for (std::int16_t camera = 1; camera <= 10; ++camera) {
        ASSERT_EQ(cameras->NewCamera(camera, &index), S_OK);
        for (std::int16_t preset = 1; preset <= 64; ++preset) {
            ASSERT_EQ(cameras->NewPreset(camera, preset, &index), S_OK);
            ASSERT_EQ(cameras->SetComment(camera, index, &comment), S_OK);
        }
    }
    const SiteSnapshot built = snapshot(site);

    const std::string tooLarge = "the site \"Default\" would not read back from a site file: the file would be larger "
                                 "than 16 MiB";
    // Save is refused with its reason, the export is refused too, and neither file is rewritten.
    EXPECT_EQ(site.Save(), E_ABORT);
    std::string reason;
    EXPECT_EQ(site.GetErrorDescription(&reason), S_OK);
    EXPECT_EQ(reason, tooLarge);
    EXPECT_EQ(site.ExportSite(&defaultName, &file), E_ABORT);
    EXPECT_THAT(errorLines(),
                ::testing::ElementsAre(HasSubstr("writing the configuration file: 0x80004004 - Operation aborted: " + tooLarge),
                                       HasSubstr("Error Exporting Site \"Default\" to " + file
                                                 + ": 0x80004004 - the file would be larger than 16 MiB")));
    EXPECT_EQ(readFile(file), earlierFile);
    EXPECT_EQ(readFile(configFile), earlierConfig);
    // The site in memory keeps every comment, although neither the save nor the export went
    // through.
    EXPECT_EQ(snapshot(site), built);

    // One byte past the bound on texts, which the expected line gives as 10,000,000 bytes.
    const std::string tooLong(kMaxXmlTextBytes + 1, 'c');
    EXPECT_EQ(cameras->SetComment(1, 1, &tooLong), E_INVALIDARG);
    EXPECT_EQ(site.NewSite(&tooLong), E_INVALIDARG);
    std::string wideName;
    // 1,650,000 copies of a two-byte sequence make 3,300,000 bytes, under the bound on texts. The
    // expected line refuses the name for the length of its start tag as written into a site file.
    for (int i = 0; i < 1650000; ++i)
        wideName += "\xC3\xA9";
    EXPECT_EQ(site.NewSite(&wideName), E_INVALIDARG);
    // The three refusals leave one line each, in the order they were made.
    EXPECT_THAT(errorLines(),
                ::testing::ElementsAre(HasSubstr("Error Setting Comment of Camera 1 Preset 1: it is "
                                                 "longer than 10,000,000 bytes"),
                                       HasSubstr("Error Creating Site: its name cannot be kept"),
                                       HasSubstr("Error Creating Site: its name cannot be kept in a site file: written "
                                                 "into a site file, its start tag would be longer than 9,900,000 bytes")));
    EXPECT_EQ(snapshot(site), built);
}

} // namespace
} // namespace services::testing
