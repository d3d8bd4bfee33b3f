// A site file whose CONFIG declares namespaces that the site uses: the store takes the site as it
// would take the same site declaring them itself, and writes it so that it reads back.

#include "store_fixture.h"

#include "configstore/xml_tree.h"
#include "libxml_memory.h"

#include <functional>

namespace configstore::testing {
namespace {

// A namespace URI long enough that a copy of it on each element would show.
const std::string kLongUri = "urn:" + std::string(4000, 'u');
constexpr int kElements = 200;

// The site "Default" of elements and an attribute in the namespace p, and a TIMES in the default
// namespace, with `declarations` on CONFIG and `own` on the site.
std::string SiteText(const std::string &declarations, const std::string &own)
{
    std::string elements;
    for (int i = 0; i < kElements; ++i)
        elements += "<p:a p:b=\"" + std::to_string(i) + "\"/>";
    return "<CONFIG" + declarations + "><SITE NAME=\"Default\"" + own + ">" + elements + "<TIMES/></SITE></CONFIG>";
}

const std::string kDeclarations = " xmlns=\"urn:d\" xmlns:p=\"" + kLongUri + "\"";
// Declared above the site, with one the site does not use.
const std::string kAbove = SiteText(" xmlns:unused=\"urn:unused\"" + kDeclarations, "");
// Declared on the site itself.
const std::string kOwn = SiteText("", kDeclarations);

class ASiteUsingNamespacesFromAbove : public StoreTest
{
protected:
    // Imports `text` as "Default"; what libxml2 then holds more than before.
    std::int64_t importHolding(const std::string &text)
    {
        const std::string file = path("site.ovx");
        WriteFile(file, text);
        const testing_support::LibxmlMemory memory;
        EXPECT_EQ(m_config.ImportSite(&m_name, &file), S_OK) << m_config.LastFileError();
        return memory.growth();
    }

    // The site's export, written to `file`.
    std::string exported(const std::string &file)
    {
        EXPECT_EQ(m_config.ExportSite(&m_name, &file), S_OK) << m_config.LastFileError();
        return ReadFile(file);
    }

    // The namespace declarations in the stored site, and on its own element.
    std::pair<int, int> declarations()
    {
        const xmlNode *site = m_config.findSite(m_name);
        int all = 0;
        std::function<void(const xmlNode *)> count = [&](const xmlNode *element) {
            for (const xmlNs *ns = element->nsDef; ns != nullptr; ns = ns->next)
                ++all;
            for (const xmlNode *child = FirstElement(element); child != nullptr; child = NextElement(child))
                count(child);
        };
        count(site);
        int onSite = 0;
        for (const xmlNs *ns = site->nsDef; ns != nullptr; ns = ns->next)
            ++onSite;
        return {all, onSite};
    }

    const std::string m_name = "Default";
};

// libxml2's adoption would declare the namespace again on each of the 200 elements, a copy of
// its 4,000 bytes each.
TEST_F(ASiteUsingNamespacesFromAbove, HoldsWhatTheSameSiteDeclaringThemItselfHolds)
{
    const std::int64_t own = importHolding(kOwn);
    const std::string ownExport = exported(path("own.ovx"));
    const std::int64_t above = importHolding(kAbove);
    EXPECT_LE(above, own + 1024) << "the site declaring them itself holds " << own;
    EXPECT_EQ(declarations(), std::make_pair(2, 2)) << "each used namespace, once, on the site";
    EXPECT_EQ(exported(path("above.ovx")), ownExport);
}

// The export, and the configuration file, hold the namespaces once, and read back as they were.
TEST_F(ASiteUsingNamespacesFromAbove, IsWrittenSoThatItReadsBack)
{
    importHolding(kAbove);
    const std::string first = path("first.ovx");
    const std::string written = exported(first);
    EXPECT_LT(written.size(), 2 * kAbove.size());
    ASSERT_EQ(m_config.ImportSite(&m_name, &first), S_OK) << m_config.LastFileError();
    EXPECT_EQ(exported(path("second.ovx")), written);

    ASSERT_EQ(m_config.SaveSite(), S_OK) << m_config.LastFileError();
    const std::string configFile = path("orvexconfig.xml");
    EXPECT_LT(ReadFile(configFile).size(), 2 * kAbove.size());
    ASSERT_EQ(m_config.ImportSite(&m_name, &configFile), S_OK) << m_config.LastFileError();
    EXPECT_EQ(exported(path("third.ovx")), written);
}

} // namespace
} // namespace configstore::testing
