// What the store writes is weighed off its tree exactly as the import weighs the file when it
// reads it back: the same weight, the same verdict and the same reason, whatever the site holds.

#include "store_fixture.h"

#include "configstore/written_site_weight.h"
#include "configstore/xml_file.h"
#include "libxml_memory.h"

#include <filesystem>

namespace configstore::testing {
namespace {

struct WrittenCase
{
    const char *legend;
    std::string site; // the SITE element "Default" as a file holds it
    bool admitted = true; // the file written of it, by the import
    std::string above = {}; // attributes of the file's CONFIG
    std::size_t blanks = 0; // before the root, which let the file cost more
};

std::string Repeated(const std::string &text, int count)
{
    std::string all;
    for (int i = 0; i < count; ++i)
        all += text;
    return all;
}

const WrittenCase kWrittenCases[] = {
    {"an empty site", "<SITE NAME=\"Default\"/>"},
    {"values, blanks and an empty comment",
     "<SITE NAME=\"Default\"><TIMES><DWELL_TIME PRIORITY=\"1\"> 7 </DWELL_TIME></TIMES><CAMERAS>\n  <CAMERA NUMBER=\"1\">"
     "<TYPE>80</TYPE><PRESETS><PRESET NUMBER=\"1\"><COMMENT/></PRESET><PRESET NUMBER=\"2\"><COMMENT>   </COMMENT>"
     "</PRESET></PRESETS></CAMERA></CAMERAS></SITE>"},
    {"escaped texts and attributes",
     "<SITE NAME=\"Default\" t=\"a&amp;b &lt;c&gt; &quot;d&quot; &#10;&#9;&#13;e caf&#xE9;\"><TEXT>x &amp; &lt;y&gt; &#13;\n"
     "caf\xC3\xA9 ]]&gt;</TEXT><N v=\"&amp;&amp;\" w=\"\"/></SITE>"},
    {"namespaces from above, a default one, prefixed attributes and IDs",
     "<SITE NAME=\"Default\" x:by=\"me\" xml:id=\"s&amp;1\" xml:lang=\"en\"><x:NOTE x:k=\"1\">kept</x:NOTE>"
     "<NOTE xmlns=\"urn:d\" xmlns:y=\"urn:y\"><y:A y:b=\"2\"/><B/></NOTE><C xmlns=\"\"/></SITE>",
     true, " xmlns:x=\"urn:x\" xmlns:z=\"urn:unused\""},
    // Declared on the site once it is imported, which takes its element to the bound on attributes.
    {"namespaces from above that take the site's element to 16 attributes and declarations",
     "<SITE NAME=\"Default\"" + [] {
         std::string attributes;
         for (int i = 0; i < 13; ++i)
             attributes += " a" + std::to_string(i) + "=\"1\"";
         return attributes;
     }() + "><p:A/><B><q:C q:d=\"1\"/></B></SITE>",
     true, " xmlns:p=\"urn:p\" xmlns:q=\"urn:q\""},
    {"comments, instructions and CDATA sections",
     "<SITE NAME=\"Default\"><!-- one --><?pi data?><?bare?><?blank ?><A><![CDATA[x]]>  <![CDATA[]]]]><![CDATA[>y]]>"
     "<B/><![CDATA[]]></A><C><!----><D/>t<?p?>u</C></SITE>"},
    {"mixed content and text runs longer than the parser hands over at once",
     "<SITE NAME=\"Default\"><A>" + std::string(5000, 't') + "<B>" + std::string(700, 'u') + "</B>v<C/>"
         + Repeated("w&amp;", 400) + "</A><D>" + std::string(250, ' ') + "</D></SITE>"},
    {"nesting deeper than the save indents",
     "<SITE NAME=\"Default\">" + Repeated("<a>", 29) + "<b/><!--c-->" + Repeated("</a>", 29) + "</SITE>"},
    {"names outside the schema, long ones among them",
     "<SITE NAME=\"Default\"><" + std::string(3000, 'n') + " " + std::string(2000, 'm') + "=\"1\"/>"
         + Repeated("<q/>", 300) + "</SITE>"},
    {"so many elements that the written file would cost more than its size allows",
     "<SITE NAME=\"Default\"><A>" + Repeated("<a/>", 500000) + "</A></SITE>", false, "", 10000000},
    // libxml2 reads a start tag whole; the save writes a double quote in an attribute as a
    // reference, and a character beyond ASCII as one of its code ("&#xE9;", for a document that
    // declares no encoding): tags of 9,900,000 bytes as written, and one more.
    {"a tag at the bound on tags once written",
     "<SITE NAME=\"Default\" t=\"" + Repeated("\xC3\xA9", 1000000) + std::string(3899975, 'x') + "\"/>"},
    {"a tag past the bound on tags once written",
     "<SITE NAME=\"Default\" t=\"" + Repeated("\xC3\xA9", 1000000) + std::string(3899976, 'x') + "\"/>", false},
    {"a tag written six times as long as it is",
     "<SITE NAME=\"Default\" t='" + std::string(2000000, '"') + "' u=\"&lt;&gt;&amp;&#9;&#10;&#13;\xF0\x9F\x98\x80\"/>",
     false},
    // Blanks between them are layout, which the import drops: written side by side, the sections
    // would make one node.
    {"two CDATA sections that one node of them would be longer than libxml2 takes",
     "<SITE NAME=\"Default\"><A><![CDATA[" + std::string(6000000, 'c') + "]]> <![CDATA[" + std::string(4000001, 'c')
         + "]]><B/></A></SITE>",
     false},
};

using AWrittenSite = StoreTest;

TEST_F(AWrittenSite, WeighsAsTheImportOfItsFile)
{
    const std::string name = "Default";
    for (const WrittenCase &c : kWrittenCases) {
        SCOPED_TRACE(c.legend);
        const std::string file = path("site.ovx");
        WriteFile(file, std::string(c.blanks, ' ') + "<CONFIG" + c.above + ">" + c.site + "</CONFIG>");
        ASSERT_EQ(m_config.ImportSite(&name, &file), S_OK) << m_config.LastFileError();
        const xmlNodePtr site = m_config.findSite(name);
        ASSERT_NE(site, nullptr);

        const std::string text = SiteFileText(site);
        std::string failure;
        std::uint64_t parsed = 0;
        const HRESULT checked = CheckSiteText(text, &failure, &parsed);
        const WrittenWeight weighed = WeighWrittenSite(site, text.size());
        EXPECT_EQ(SUCCEEDED(checked), c.admitted) << failure;
        // A refused file is refused at the same node, but the parse may go past the bound part way
        // through a text that the weight takes whole.
        if (SUCCEEDED(checked)) {
            EXPECT_EQ(weighed.cost, parsed);
        }
        EXPECT_EQ(weighed.refused, FAILED(checked));
        EXPECT_EQ(weighed.reason, weighed.refused ? failure : "");
        EXPECT_EQ(m_config.ExportSite(&name, &file), checked) << m_config.LastFileError();
    }
}

// A parse of what an export or a save writes would build a second tree, of about ten times the
// file's size.
TEST_F(AWrittenSite, IsCheckedWithoutBuildingASecondTree)
{
    std::shared_ptr<ISite> s = site("Default");
    for (std::int16_t number = 1; number <= 10; ++number) {
        std::shared_ptr<ICamera> camera;
        ASSERT_EQ(s->NewCamera(number, &camera), S_OK);
        for (std::int16_t presetNumber = 1; presetNumber <= 200; ++presetNumber) {
            std::shared_ptr<IPreset> preset;
            ASSERT_EQ(camera->NewPreset(presetNumber, &preset), S_OK);
            ASSERT_EQ(preset->SetComment("Preset"), S_OK);
        }
    }
    const std::string name = "Default";
    const std::string file = path("site.ovx");
    testing_support::LibxmlMemory memory;
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "SaveSiteFor" : "ExportSite");
        memory.resetPeak();
        const std::int64_t before = memory.growth();
        ASSERT_EQ(save ? m_config.SaveSiteFor(&name) : m_config.ExportSite(&name, &file), S_OK);
        const auto written = static_cast<std::int64_t>(std::filesystem::file_size(save ? path("orvexconfig.xml") : file));
        // The text, in a buffer that libxml2 grows by doubling.
        EXPECT_LT(memory.peak() - before, 3 * written);
    }
}

} // namespace
} // namespace configstore::testing
