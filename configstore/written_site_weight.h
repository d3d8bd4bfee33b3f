#pragma once
// What the import would make of a site file before it is written: the file that WriteSiteFile
// writes of a site (a `CONFIG` root holding the site, laid out by libxml2's save with its
// indentation) is weighed off the tree, as SiteFileWeight is told the nodes that a parse of that
// file would build, in the order it would build them: the text of the indentation the save adds,
// the texts and CDATA sections that the parse joins into one node, no node for an empty text.
// The weight and the verdict are those of the import, at a fraction of the cost of a parse.

#include <libxml/tree.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace configstore {

struct WrittenWeight
{
    bool refused = false;
    std::string reason;
    std::uint64_t cost = 0;
};

// The site file of `site` being `fileBytes` long.
[[nodiscard]] WrittenWeight WeighWrittenSite(const xmlNode *site, std::uint64_t fileBytes);

// Why no site file could carry a site of that name, or nullptr: beside what no XML text may be,
// a name whose start tag, as the save writes it (markup and every character beyond ASCII as a
// reference), is longer than libxml2 reads back.
[[nodiscard]] const char *SiteNameFault(std::string_view name);

} // namespace configstore
