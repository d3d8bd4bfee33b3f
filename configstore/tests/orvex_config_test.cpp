/*
 * Exercises the configuration registry from outside: lookup of sites by exact name, export and
 * import of single sites, saving of the whole document, and the size and path limits. StoreTest
 * supplies a loaded m_config, a test folder through path(), and site(), which creates or finds a
 * site by name. Every call on an object fails with E_FAIL until LoadAndParse has run on it. All
 * objects share one document, and the latest LoadAndParse replaces it.
 */
#include "store_fixture.h"
#include "xml_query.h"

#include "interfaces/configstore/orvex_config_factory.h"

#include <climits>

namespace configstore::testing {
namespace {

using AnOrvexConfig = StoreTest;

TEST_F(AnOrvexConfig, SavesAnEmptyConfigRootRightAfterLoading)
{
    // A save straight after the fixture's load writes only the XML declaration and an empty CONFIG
    // element.
    ASSERT_EQ(m_config.SaveSite(), S_OK);
    EXPECT_EQ(ReadFile(path("orvexconfig.xml")), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG/>\n");
}

TEST_F(AnOrvexConfig, ReturnsOneSiteForOneNameHoweverOftenItIsCreated)
{
    // Asking for the same name twice gives two views of one SITE element, not a second site.
    std::shared_ptr<ISite> first = site("Default");
    std::shared_ptr<ISite> second = site("Default");
    ASSERT_EQ(first->SetDwellTime(2, 44), S_OK);
    std::int16_t time = 0;
    ASSERT_EQ(second->GetDwellTime(2, &time), S_OK);
    EXPECT_EQ(time, 44) << "both views share one element";

    std::vector<std::string> names;
    std::int32_t count = 0;
    ASSERT_EQ(m_config.EnumSites(&names, &count), S_OK);
    EXPECT_EQ(names, std::vector<std::string>({"Default"}));
    EXPECT_EQ(count, 1);
}

TEST_F(AnOrvexConfig, FindsSitesByExactName)
{
    std::vector<std::string> names;
    // Starts at -1 so the check proves that EnumSites writes 0.
    std::int32_t count = -1;
    ASSERT_EQ(m_config.EnumSites(&names, &count), S_OK);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(count, 0);

    std::shared_ptr<ISite> found;
    const std::string upper = "Default";
    const std::string lower = "default";
    // A missing name gives E_INVALIDARG from GetSite and clears the out pointer, but only S_FALSE
    // from DeleteSite.
    EXPECT_EQ(m_config.GetSite(&upper, &found), E_INVALIDARG) << "an empty root";
    site("Default");
    EXPECT_EQ(m_config.GetSite(&lower, &found), E_INVALIDARG);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(m_config.DeleteSite(&lower), S_FALSE);
    EXPECT_EQ(m_config.GetSite(&upper, &found), S_OK);
    EXPECT_EQ(m_config.DeleteSite(&upper), S_OK);
    EXPECT_EQ(m_config.DeleteSite(&upper), S_FALSE);
}

TEST_F(AnOrvexConfig, RefusesEverythingBeforeLoading)
{
    // Never loaded, so every call below must fail with E_FAIL.
    OrvexConfig fresh;
    const std::string name = "Default";
    std::shared_ptr<ISite> found;
    std::vector<std::string> names;
    std::int32_t count = 0;
    EXPECT_EQ(fresh.GetSite(&name, &found), E_FAIL);
    EXPECT_EQ(fresh.NewSite(&name, &found), E_FAIL);
    EXPECT_EQ(fresh.DeleteSite(&name), E_FAIL);
    EXPECT_EQ(fresh.ExportSite(&name, &name), E_FAIL);
    EXPECT_EQ(fresh.ImportSite(&name, &name), E_FAIL);
    EXPECT_EQ(fresh.EnumSites(&names, &count), E_FAIL);
    EXPECT_EQ(fresh.SaveSite(), E_FAIL);
}

TEST_F(AnOrvexConfig, RefusesAnInstallFolderTooLongForAPath)
{
    // With the leading slash the folder is one byte longer than PATH_MAX, so the load fails with
    // E_ACCESSDENIED and the object keeps no root.
    const std::string longFolder = "/" + std::string(PATH_MAX, 'x');
    ::setenv("ORVEX_INSTALL_DIR", longFolder.c_str(), 1);
    OrvexConfig other;
    EXPECT_EQ(other.LoadAndParse(), E_ACCESSDENIED);
    EXPECT_EQ(other.SaveSite(), E_FAIL) << "the object keeps no root";
}

TEST_F(AnOrvexConfig, ExportAndImportRestoreASiteAsTheLastChild)
{
    std::shared_ptr<ICamera> camera;
    ASSERT_EQ(site("Default")->NewCamera(3, &camera), S_OK);
    ASSERT_EQ(camera->SetType(80), S_OK);
    // Creates a second site so the test can check that the import puts Default after it.
    site("Later");
    const std::string name = "Default";
    const std::string file = path("default.ovx");
    ASSERT_EQ(m_config.ExportSite(&name, &file), S_OK);
    EXPECT_EQ(SavedFile(file).texts("/CONFIG/SITE/@NAME"), std::vector<std::string>({"Default"}));
    // Changed after the export, so a type of 80 later proves that the import took the exported
    // copy.
    ASSERT_EQ(camera->SetType(1), S_OK);

    ASSERT_EQ(m_config.ImportSite(&name, &file), S_OK);
    std::vector<std::string> names;
    std::int32_t count = 0;
    ASSERT_EQ(m_config.EnumSites(&names, &count), S_OK);
    // The import puts the site back as the last child, after Later.
    EXPECT_EQ(names, std::vector<std::string>({"Later", "Default"}));
    std::shared_ptr<ISite> restored;
    ASSERT_EQ(m_config.GetSite(&name, &restored), S_OK);
    ASSERT_EQ(restored->GetCamera(3, &camera), S_OK);
    std::int16_t type = 0;
    camera->GetType(&type);
    EXPECT_EQ(type, 80);
}

TEST_F(AnOrvexConfig, ExportsOnlyKnownSites)
{
    const std::string name = "Nowhere";
    const std::string file = path("nowhere.ovx");
    // An unknown name is refused before any file is created.
    EXPECT_EQ(m_config.ExportSite(&name, &file), E_INVALIDARG);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(AnOrvexConfig, KeepsNamesAndTextsWithMarkupAndNonAsciiCharacters)
{
    // Covers markup characters, non-ASCII bytes, both quote kinds and surrounding spaces.
    const std::string names[] = {"Smith & Sons <north>", "Tankstelle Gr\xC3\xBCnwald", "\xE6\x9D\xB1\xE4\xBA\xAC \"quoted\" 'single'",
                                 "  padded  "};
    for (const std::string &name : names) {
        std::shared_ptr<IInterestZone> zone;
        ASSERT_EQ(site(name)->NewInterestZone(1, &zone), S_OK);
        ASSERT_EQ(zone->SetText(&name), S_OK);
    }
    ASSERT_EQ(m_config.SaveSite(), S_OK);
    const SavedFile saved(path("orvexconfig.xml"));
    // Checks that the markup characters in names and texts were escaped in the saved file.
    ASSERT_TRUE(saved.wellFormed());
    // Names come back in the order the sites were created, with their spaces kept.
    EXPECT_EQ(saved.texts("/CONFIG/SITE/@NAME"), std::vector<std::string>(std::begin(names), std::end(names)));

    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        const std::string file = path("named.ovx");
        ASSERT_EQ(m_config.ExportSite(&name, &file), S_OK);
        ASSERT_EQ(m_config.ImportSite(&name, &file), S_OK);
        std::shared_ptr<ISite> found;
        ASSERT_EQ(m_config.GetSite(&name, &found), S_OK);
        std::shared_ptr<IInterestZone> zone;
        ASSERT_EQ(found->GetInterestZone(1, &zone), S_OK);
        std::string text;
        ASSERT_EQ(zone->GetText(&text), S_OK);
        EXPECT_EQ(text, name);
    }
}

TEST_F(AnOrvexConfig, ShareOneDocumentThatTheLastLoadReplaces)
{
    std::shared_ptr<ISite> old = site("Old");
    OrvexConfig other;
    // Replaces the document that m_config also uses, so the sites created before this point are no
    // longer in the saved document.
    ASSERT_EQ(other.LoadAndParse(), S_OK);
    const std::string name = "New";
    std::shared_ptr<ISite> fresh;
    ASSERT_EQ(other.NewSite(&name, &fresh), S_OK);
    // The first object now works on a document that is no longer saved.
    std::shared_ptr<ISite> stillOld = site("Old too");
    ASSERT_EQ(m_config.SaveSite(), S_OK);
    // Only New is saved; neither Old nor Old too appears in the file.
    EXPECT_EQ(SavedFile(path("orvexconfig.xml")).texts("/CONFIG/SITE/@NAME"), std::vector<std::string>({"New"}));
}

// The configuration file is never read back: it holds every site, each held to what a site file of
// its own may hold, whatever they come to together; a save for one site checks that site alone.
TEST_F(AnOrvexConfig, SavesEverySiteHeldToWhatItsOwnFileMayHold)
{
    std::shared_ptr<ICamera> camera;
    ASSERT_EQ(site("Default")->NewCamera(1, &camera), S_OK);
    for (const std::string name : {"Second", "Third"}) {
        std::shared_ptr<IInterestZone> zone;
        ASSERT_EQ(site(name)->NewInterestZone(1, &zone), S_OK);
        // Each 9,000,000-byte text fits a site file of its own, even though the two together come
        // to more than 16 MiB.
        const std::string text(9000000, 't');
        ASSERT_EQ(zone->SetText(&text), S_OK);
    }
    const std::string file = path("orvexconfig.xml");
    ASSERT_EQ(m_config.SaveSite(), S_OK) << m_config.LastFileError();
    xmlChar *text = nullptr;
    int size = 0;
    // The whole document, dumped by libxml2 with indenting, must match the file byte for byte.
    xmlDocDumpFormatMemoryEnc(m_config.findSite("Default")->doc, &text, &size, "UTF-8", 1);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(ReadFile(file), std::string(reinterpret_cast<const char *>(text), static_cast<std::size_t>(size)))
        << "laid out as libxml2 writes the document";
    xmlFree(text);

    // A site that no file of its own could carry: two comments of 9,000,000 bytes.
    const std::string big = "Big" + std::string(100, 'g');
    ASSERT_EQ(site(big)->NewCamera(1, &camera), S_OK);
    for (std::int16_t number : {1, 2}) {
        std::shared_ptr<IPreset> preset;
        ASSERT_EQ(camera->NewPreset(number, &preset), S_OK);
        // The two comments make 18,000,000 bytes, more than the 16,777,216 of 16 MiB.
        ASSERT_EQ(preset->SetComment(std::string(9000000, 'c').c_str()), S_OK);
    }
    const std::string saved = ReadFile(file);
    const std::string refusal = "the site \"" + big.substr(0, 60)
                                + "...\" would not read back from a site file: the file would be larger than 16 MiB";
    EXPECT_EQ(m_config.SaveSite(), E_ABORT);
    EXPECT_EQ(m_config.LastFileError(), refusal);
    EXPECT_EQ(m_config.SaveSiteFor(&big), E_ABORT);
    EXPECT_EQ(m_config.LastFileError(), refusal);
    // The refused saves leave the earlier file untouched.
    EXPECT_EQ(ReadFile(file), saved);
    const std::string name = "Default";
    // SaveSiteFor checks only the site it names, so it writes the file even though Big is still in
    // the document.
    ASSERT_EQ(m_config.SaveSiteFor(&name), S_OK) << "another site's save";
    EXPECT_NE(ReadFile(file), saved);
    const std::string nowhere = "Nowhere";
    // An unknown name gives E_INVALIDARG.
    EXPECT_EQ(m_config.SaveSiteFor(&nowhere), E_INVALIDARG);
}

TEST(TheOrvexConfigLibrary, CreatesItsRegistryThroughTheFactory)
{
    // A null out pointer is refused with E_POINTER.
    EXPECT_EQ(CreateOrvexConfig(nullptr), E_POINTER);
    std::shared_ptr<IOrvexConfig> config;
    ASSERT_EQ(CreateOrvexConfig(&config), S_OK);
    ASSERT_NE(config, nullptr);
    const std::string name = "Default";
    std::shared_ptr<ISite> found;
    // The factory's object has not been loaded yet, so it fails like any object before
    // LoadAndParse.
    EXPECT_EQ(config->GetSite(&name, &found), E_FAIL) << "no document before LoadAndParse";
}

} // namespace
} // namespace configstore::testing
