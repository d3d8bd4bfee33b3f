// A full site built through the interfaces is exported exactly as the kept site file, and a
// hand-written site file reads back value by value.

#include "store_fixture.h"

#include "configstore/site_names.h"
#include "configstore/xml_tree.h"

#include <libxml/parser.h>

#include <vector>

namespace configstore::testing {
namespace {

using Pair = std::pair<std::int16_t, std::int16_t>;

// The path joins by literal concatenation, so CONFIGSTORE_TEST_DATA has to expand to a string
// literal naming the test data folder.
const std::string kGoldenFile = CONFIGSTORE_TEST_DATA "/full_site.ovx";
const std::string kHandWrittenFile = CONFIGSTORE_TEST_DATA "/hand_written.ovx";

// Fills one site with every item kind the interfaces can create, with values that differ from item
// to item, so that a byte comparison with the golden file catches a value that lands in the wrong
// element. ASSERT_EQ here returns only from this helper: the caller goes on and exports a partial
// site, which then fails its own comparison.
void buildFullSite(ISite &site)
{
    // Each priority gets its own pair of times: priority 3 gets a dwell time of 30 and an
    // intervisit time of 180.
    for (std::int16_t priority = 1; priority <= 5; ++priority) {
        ASSERT_EQ(site.SetDwellTime(priority, static_cast<std::int16_t>(priority * 10)), S_OK);
        ASSERT_EQ(site.SetIntervisitTime(priority, static_cast<std::int16_t>(priority * 60)), S_OK);
    }
    // The event numbers are 1 and 4, not consecutive: event 4 gets priority 5 and transition
    // priority 4.
    for (std::int16_t number : {1, 4}) {
        std::shared_ptr<IEvent> event;
        ASSERT_EQ(site.NewEvent(number, &event), S_OK);
        event->SetPriority(static_cast<std::int16_t>(number + 1));
        event->SetTransitionPriority(number);
    }
    // Tasks are numbered from 0. Task 1 gets type 21, inport 2, outport 3 and the negative
    // interface -1, which the file must hold as written.
    for (std::int16_t number = 0; number < 2; ++number) {
        std::shared_ptr<ITask> task;
        ASSERT_EQ(site.NewTask(number, &task), S_OK);
        task->SetType(static_cast<std::int16_t>(20 + number));
        task->SetInport(static_cast<std::int16_t>(number + 1));
        task->SetOutport(static_cast<std::int16_t>(number + 2));
        task->SetInterface(-1);
    }
    // For dispenser 2 the map holds loop 1, address 2, card terminal address 18 and attendant tag
    // address 34. Its preset events 4 and 6 get preset values 6 and 8, the event number plus the
    // dispenser number.
    for (std::int16_t number : {1, 2}) {
        std::shared_ptr<IDispenser> dispenser;
        ASSERT_EQ(site.NewDispenser(number, &dispenser), S_OK);
        std::shared_ptr<IDispenserMap> map;
        ASSERT_EQ(dispenser->GetDispenserMap(&map), S_OK);
        map->SetLoop(1);
        map->SetAddress(number);
        map->SetCardTerminalAddress(static_cast<std::int16_t>(number + 16));
        map->SetAttendantTagAddress(static_cast<std::int16_t>(number + 32));
        std::shared_ptr<ICameraPresets> presets;
        ASSERT_EQ(dispenser->GetCameraPresets(&presets), S_OK);
        for (std::int16_t event : {4, 6}) {
            std::shared_ptr<IPresetEvent> preset;
            ASSERT_EQ(presets->NewPresetEvent(event, &preset), S_OK);
            preset->SetCamera(number);
            preset->SetPresetValue(static_cast<std::int16_t>(event + number));
        }
    }
    std::shared_ptr<IInterestZone> zone;
    ASSERT_EQ(site.NewInterestZone(1, &zone), S_OK);
    zone->SetCameraNumber(2);
    zone->SetPresetNumber(7);
    // The text holds &, < and >, which the export must escape, and non-ASCII UTF-8 bytes, which
    // must pass through unchanged.
    const std::string text = "Shop & <kiosk> caf\xC3\xA9";
    zone->SetText(&text);
    for (std::int16_t number : {1, 2}) {
        std::shared_ptr<ICamera> camera;
        ASSERT_EQ(site.NewCamera(number, &camera), S_OK);
        camera->SetType(80);
        for (std::int16_t presetNum : {1, 2}) {
            std::shared_ptr<IPreset> preset;
            ASSERT_EQ(camera->NewPreset(presetNum, &preset), S_OK);
            // Preset 2 of each camera gets an empty comment, so the golden file holds
            // <COMMENT></COMMENT> for it.
            preset->SetComment(presetNum == 1 ? "Pump island" : "");
        }
    }
    for (std::int16_t number : {1, 2}) {
        std::shared_ptr<IPOS> pos;
        ASSERT_EQ(site.NewPOS(number, &pos), S_OK);
        pos->SetCamera(number);
        // Only POS 1 is movable, so the file holds both values of the flag.
        pos->SetMovableFlag(number == 1);
        pos->SetPreset(3);
        pos->SetPriority(2);
    }
}

using AGoldenSiteFile = StoreTest;

// The comparison is byte for byte, so any change to indentation, attribute order, escaping or line
// endings in the export fails this test until the golden file is regenerated.
TEST_F(AGoldenSiteFile, IsWhatAFullSiteExportsTo)
{
    buildFullSite(*site("Forecourt"));
    const std::string name = "Forecourt";
    const std::string file = path("exported.ovx");
    ASSERT_EQ(m_config.ExportSite(&name, &file), S_OK);
    EXPECT_EQ(ReadFile(file), ReadFile(kGoldenFile));
}

TEST_F(AGoldenSiteFile, ImportsAndExportsAgainUnchanged)
{
    const std::string name = "Forecourt";
    ASSERT_EQ(m_config.ImportSite(&name, &kGoldenFile), S_OK);
    const std::string file = path("again.ovx");
    ASSERT_EQ(m_config.ExportSite(&name, &file), S_OK);
    // An empty comment comes back without its empty text node until a view binds it.
    std::string expected = ReadFile(kGoldenFile);
    // Each pass rewrites the first match, 19 characters long (9 for the opening tag and 10 for the
    // closing one). Searching again from the start always ends, because the short form no longer
    // matches.
    for (auto at = expected.find("<COMMENT></COMMENT>"); at != std::string::npos;
         at = expected.find("<COMMENT></COMMENT>"))
        expected.replace(at, 19, "<COMMENT/>");
    EXPECT_EQ(ReadFile(file), expected);
}

// The store's dictionary is made of these names: one that the store writes and the list misses
// would cost a copy in every imported node that bears it.
TEST_F(AGoldenSiteFile, NamesNothingButTheSchemasNames)
{
    // XML_PARSE_NONET keeps libxml2 from fetching anything over the network while it reads the
    // golden file.
    const UniqueDoc doc(xmlReadFile(kGoldenFile.c_str(), nullptr, XML_PARSE_NONET));
    ASSERT_TRUE(doc);
    // The elements are walked depth first, with an explicit stack in place of recursion.
    std::vector<const xmlNode *> open{xmlDocGetRootElement(doc.get())};
    std::size_t names = 0;
    while (!open.empty()) {
        const xmlNode *element = open.back();
        open.pop_back();
        // libxml2 names are xmlChar pointers; the cast passes them to the string_view search
        // unchanged.
        EXPECT_TRUE(IsSiteName(reinterpret_cast<const char *>(element->name))) << element->name;
        for (const xmlAttr *attribute = element->properties; attribute != nullptr; attribute = attribute->next)
            EXPECT_TRUE(IsSiteName(reinterpret_cast<const char *>(attribute->name))) << attribute->name;
        for (const xmlNode *child = FirstElement(element); child != nullptr; child = NextElement(child))
            open.push_back(child);
        ++names;
    }
    // The count covers elements, not attributes. Needing more elements than the list has names
    // shows the walk went past the root, so the checks above did run.
    EXPECT_GT(names, SiteNames().size());
}

class AHandWrittenSiteFile : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        const std::string name = "Main Street";
        // A fatal failure in SetUp keeps gtest from running the test body, so each test here can
        // rely on m_site being set.
        ASSERT_EQ(m_config.ImportSite(&name, &kHandWrittenFile), S_OK);
        ASSERT_EQ(m_config.GetSite(&name, &m_site), S_OK);
    }

    std::shared_ptr<ISite> m_site;
};

TEST_F(AHandWrittenSiteFile, ReadsEveryTimeAndCount)
{
    // Indexed by priority - 1: priority 1 expects a dwell time of 5 and an intervisit time of 30.
    const std::int16_t dwell[] = {5, 6, 7, 8, 9};
    const std::int16_t intervisit[] = {30, 31, 32, 33, 34};
    for (std::int16_t priority = 1; priority <= 5; ++priority) {
        std::int16_t time = 0;
        EXPECT_EQ(m_site->GetDwellTime(priority, &time), S_OK);
        EXPECT_EQ(time, dwell[priority - 1]);
        EXPECT_EQ(m_site->GetIntervisitTime(priority, &time), S_OK);
        EXPECT_EQ(time, intervisit[priority - 1]);
    }
    // The count starts at -1 so that the first getter which leaves its out-parameter untouched
    // cannot pass as a count of 0. The Num* return codes are not checked here.
    std::int16_t count = -1;
    m_site->NumEvents(&count);
    EXPECT_EQ(count, 2);
    m_site->NumTasks(&count);
    EXPECT_EQ(count, 1);
    m_site->NumDispensers(&count);
    EXPECT_EQ(count, 1);
    m_site->NumInterestZones(&count);
    EXPECT_EQ(count, 1);
    m_site->NumCameras(&count);
    EXPECT_EQ(count, 1);
    m_site->NumPOSs(&count);
    EXPECT_EQ(count, 1);
}

TEST_F(AHandWrittenSiteFile, ReadsEveryItemValue)
{
    // The same four variables serve every item, each read straight after the getters that fill it.
    std::int16_t a = 0, b = 0, c = 0, d = 0;
    std::shared_ptr<IEvent> event;
    ASSERT_EQ(m_site->GetEvent(3, &event), S_OK);
    event->GetPriority(&a);
    event->GetTransitionPriority(&b);
    EXPECT_EQ(Pair(a, b), Pair(2, 1));
    ASSERT_EQ(m_site->GetEvent(5, &event), S_OK);
    event->GetPriority(&a);
    EXPECT_EQ(a, 12) << "digits followed by letters read as the digits";

    std::shared_ptr<ITask> task;
    ASSERT_EQ(m_site->GetTask(0, &task), S_OK);
    task->GetType(&a);
    task->GetInport(&b);
    task->GetOutport(&c);
    task->GetInterface(&d);
    EXPECT_EQ(std::vector<std::int16_t>({a, b, c, d}), std::vector<std::int16_t>({21, 3, 4, 2}));

    std::shared_ptr<IDispenser> dispenser;
    ASSERT_EQ(m_site->GetDispenser(7, &dispenser), S_OK);
    std::shared_ptr<IDispenserMap> map;
    ASSERT_EQ(dispenser->GetDispenserMap(&map), S_OK);
    map->GetLoop(&a);
    map->GetAddress(&b);
    map->GetCardTerminalAddress(&c);
    map->GetAttendantTagAddress(&d);
    // 4464 still fits an int16_t, so no narrowing is involved in reading it.
    EXPECT_EQ(std::vector<std::int16_t>({a, b, c, d}), std::vector<std::int16_t>({2, 7, 23, 4464}));
    std::shared_ptr<ICameraPresets> presets;
    ASSERT_EQ(dispenser->GetCameraPresets(&presets), S_OK);
    presets->NumPresetEvents(&a);
    EXPECT_EQ(a, 1);
    std::shared_ptr<IPresetEvent> presetEvent;
    ASSERT_EQ(presets->GetPresetEvent(4, &presetEvent), S_OK);
    presetEvent->GetCamera(&a);
    presetEvent->GetPresetValue(&b);
    EXPECT_EQ(Pair(a, b), Pair(1, 9));

    std::shared_ptr<IInterestZone> zone;
    ASSERT_EQ(m_site->GetInterestZone(2, &zone), S_OK);
    zone->GetCameraNumber(&a);
    zone->GetPresetNumber(&b);
    // A negative preset number reads back with its sign.
    EXPECT_EQ(Pair(a, b), Pair(1, -3));
    std::string text;
    zone->GetText(&text);
    // The blanks at both ends and the non-ASCII bytes survive the import, so the text is not
    // trimmed.
    EXPECT_EQ(text, "  Car wash & \xE2\x80\x9Cvacuum\xE2\x80\x9D  ");

    std::shared_ptr<ICamera> camera;
    ASSERT_EQ(m_site->GetCamera(1, &camera), S_OK);
    camera->GetType(&a);
    camera->NumPresets(&b);
    EXPECT_EQ(Pair(a, b), Pair(90, 2));
    std::shared_ptr<IPreset> preset;
    ASSERT_EQ(camera->GetPreset(1, &preset), S_OK);
    preset->GetComment(&text);
    EXPECT_EQ(text, "Entrance <east>");
    ASSERT_EQ(camera->GetPreset(2, &preset), S_OK);
    preset->GetComment(&text);
    EXPECT_EQ(text, "") << "an empty comment binds to a new empty text";
    // Setting the comment after the getter bound an empty text to it must still succeed.
    ASSERT_EQ(preset->SetComment("now named"), S_OK);

    std::shared_ptr<IPOS> pos;
    ASSERT_EQ(m_site->GetPOS(1, &pos), S_OK);
    bool movable = false;
    pos->GetCamera(&a);
    pos->GetMovableFlag(&movable);
    pos->GetPreset(&b);
    pos->GetPriority(&c);
    EXPECT_EQ(std::vector<std::int16_t>({a, b, c}), std::vector<std::int16_t>({1, 2, 3}));
    EXPECT_TRUE(movable);
}

// Empty collections laid out over lines, as a hand-formatted file has them: the store adds items
// to each, and the export must stay indented and come back from an import unchanged.
TEST_F(AHandWrittenSiteFile, KeepsExportsOfItsEmptyCollectionsIndented)
{
    const std::string name = "Default";
    const std::string file = path("laid-out.ovx");
    // The empty collections hold only layout text, with \n, \r\n, a tab or a single blank.
    // DISPENSER_MAP is self-closed, and TEXT holds one blank, which is a value and not layout.
    WriteFile(file, "<CONFIG>\n<SITE NAME=\"Default\">\r\n"
                    "  <PRIORITIES>\n  </PRIORITIES>\n  <TASKS>\n  </TASKS>\n  <INTEREST_ZONES>\t</INTEREST_ZONES>\n"
                    "  <CAMERAS>\n    <CAMERA NUMBER=\"1\"><TYPE>80</TYPE><PRESETS>\n    </PRESETS></CAMERA>\n  </CAMERAS>\n"
                    "  <DISPENSER NUMBER=\"1\"><DISPENSER_MAP/><CAMERA_PRESETS> </CAMERA_PRESETS></DISPENSER>\n"
                    "  <POSCONFIG>\n  </POSCONFIG>\n  <TEXT> </TEXT>\n</SITE>\n</CONFIG>\n");
    ASSERT_EQ(m_config.ImportSite(&name, &file), S_OK);
    std::shared_ptr<ISite> imported;
    ASSERT_EQ(m_config.GetSite(&name, &imported), S_OK);
    std::shared_ptr<IEvent> event;
    std::shared_ptr<ITask> task;
    std::shared_ptr<IInterestZone> zone;
    std::shared_ptr<ICamera> camera;
    std::shared_ptr<IPreset> preset;
    std::shared_ptr<IDispenser> dispenser;
    std::shared_ptr<ICameraPresets> presets;
    std::shared_ptr<IPresetEvent> presetEvent;
    std::shared_ptr<IPOS> pos;
    // The first item added to each empty collection must take the collection's indentation from
    // its depth, not from the blanks the file left inside it.
    ASSERT_EQ(imported->NewEvent(1, &event), S_OK);
    ASSERT_EQ(imported->NewTask(0, &task), S_OK);
    ASSERT_EQ(imported->NewInterestZone(1, &zone), S_OK);
    // Camera 1 and dispenser 1 came from the file, so they are fetched, not created.
    ASSERT_EQ(imported->GetCamera(1, &camera), S_OK);
    ASSERT_EQ(camera->NewPreset(1, &preset), S_OK);
    ASSERT_EQ(imported->GetDispenser(1, &dispenser), S_OK);
    ASSERT_EQ(dispenser->GetCameraPresets(&presets), S_OK);
    ASSERT_EQ(presets->NewPresetEvent(1, &presetEvent), S_OK);
    ASSERT_EQ(imported->NewPOS(1, &pos), S_OK);

    const std::string first = path("first.ovx");
    const std::string second = path("second.ovx");
    ASSERT_EQ(m_config.ExportSite(&name, &first), S_OK);
    // Importing the export under the same name replaces the site, so the second export reads what
    // the first one wrote.
    ASSERT_EQ(m_config.ImportSite(&name, &first), S_OK);
    // Views give the empty texts their nodes back, which the export wrote as <TEXT></TEXT>.
    ASSERT_EQ(m_config.GetSite(&name, &imported), S_OK);
    // Binding the zone's text and the preset's comment gives back the empty text nodes the
    // re-import dropped. Without this the second export would write <TEXT/> where the first wrote
    // <TEXT></TEXT>.
    ASSERT_EQ(imported->GetInterestZone(1, &zone), S_OK);
    ASSERT_EQ(imported->GetCamera(1, &camera), S_OK);
    ASSERT_EQ(camera->GetPreset(1, &preset), S_OK);
    ASSERT_EQ(m_config.ExportSite(&name, &second), S_OK);
    EXPECT_EQ(ReadFile(second), ReadFile(first));
    // The indentation is two blanks per level: CONFIG 0, SITE 2, CAMERAS 4, CAMERA 6, PRESETS 8,
    // so PRESET expects 10 blanks. An EVENT under PRIORITIES expects 6 blanks, and one under
    // DISPENSER and CAMERA_PRESETS expects 8.
    for (const char *line : {"\n      <EVENT NUMBER=\"1\">", "\n      <TASK NUMBER=\"0\">",
                             "\n      <INTEREST_ZONE NUMBER=\"1\">", "\n          <PRESET NUMBER=\"1\">",
                             "\n        <EVENT NUMBER=\"1\">", "\n      <POS NUMBER=\"1\">"})
        EXPECT_NE(ReadFile(first).find(line), std::string::npos) << "indented: " << line;
    EXPECT_NE(ReadFile(first).find("<TEXT> </TEXT>"), std::string::npos) << "a value's blanks are kept";
}

} // namespace
} // namespace configstore::testing
