#include "site_file_weight.h"

#include "site_names.h"

#include <libxml/tree.h>

#include <algorithm>
#include <new>

namespace configstore {

namespace {

// What glibc's malloc takes for a request of `bytes`: the request and a size word, rounded up to
// 16 bytes, at least 32.
constexpr std::uint64_t allocation(std::uint64_t bytes)
{
    return std::max<std::uint64_t>(32, (bytes + 8 + 15) & ~std::uint64_t{15});
}

constexpr std::uint64_t copyOf(std::string_view text)
{
    return allocation(text.size() + 1);
}


constexpr std::uint64_t kNode = allocation(sizeof(xmlNode));
constexpr std::uint64_t kAttribute = allocation(sizeof(xmlAttr));
constexpr std::uint64_t kNamespace = allocation(sizeof(xmlNs));
constexpr std::uint64_t kId = allocation(sizeof(xmlID));
// A text node holding `bytes`: libxml2 copies a text that it is handed whole, and grows the copy
// by doubling as it joins the runs it is handed in parts, to about twice the text.
constexpr std::uint64_t textNode(std::uint64_t bytes)
{
    return kNode + allocation(2 * bytes + 1);
}
// A name in the parse's dictionary: its bytes in the dictionary's pools, which grow fourfold and
// are half used on the whole, and its entry in the table.
constexpr std::uint64_t kNameEntry = 64;

// The names libxml2 takes into every parse's dictionary, and those of the references to
// predefined entities that a written file holds for its '<', '>', '&' and '"'.
constexpr const char *kNamesOfEveryParse[] = {
    "xml", "xmlns", "http://www.w3.org/XML/1998/namespace", "lt", "gt", "amp", "apos", "quot",
};

// What the store's document spends on a node's name once the site is imported: nothing for a name
// of the schema, which its dictionary holds, else a copy of its own.
std::uint64_t importedName(std::string_view name)
{
    return IsSiteName(name) ? 0 : copyOf(name);
}

// The refusals, in the words of the README's list of what a site file may hold.
constexpr std::string_view kTooManyAttributes = "an element has more than 16 attributes and namespace declarations";
constexpr std::string_view kTooManyNamespaces = "more than 16 namespaces are in scope at an element";
constexpr std::string_view kTooDeep = "its elements are nested more than 32 deep";
constexpr std::string_view kTooManyNames = "it uses more than 8,192 distinct names";

static_assert(SiteFileWeight::kMaxAttributesPerElement == 16 && SiteFileWeight::kMaxNamespacesInScope == 16
                  && SiteFileWeight::kMaxDepth == 32 && SiteFileWeight::kMaxDistinctNames == 8192
                  && SiteFileWeight::kMaxNameBytes == 50000 && SiteFileWeight::kMaxTextBytes == 10000000
                  && SiteFileWeight::kCostInAnyFile == 4U << 20U && SiteFileWeight::kCostPerFileByte == 17
                  && SiteFileWeight::kMaxTagBytes == 9900000,
              "the reasons name the bounds");

} // namespace

SiteFileWeight::SiteFileWeight(std::uint64_t fileBytes) : m_budget(budget(fileBytes))
{
    for (const char *known : kNamesOfEveryParse)
        name(known, false);
}

void SiteFileWeight::refuse(std::string_view reason)
{
    if (m_refused)
        return;
    m_refused = true;
    // No exception may leave a libxml2 callback; without memory for the words, the refusal stands
    // without them.
    try {
        m_reason = reason;
    } catch (const std::bad_alloc &) {
        m_reason.clear();
    }
}

bool SiteFileWeight::holds(bool within, std::string_view reason)
{
    if (!within)
        refuse(reason);
    return within;
}

void SiteFileWeight::noteToken(std::uint64_t bytes)
{
    m_longestToken = std::max(m_longestToken, bytes);
}

bool SiteFileWeight::refuseOverBudget()
{
    try {
        refuse("it would take the parser more than " + std::to_string(m_budget / 1000000)
               + " MB, more than its size allows (4 MiB and 17 bytes for each of its bytes)");
    } catch (const std::bad_alloc &) {
        refuse({});
    }
    return false;
}

bool SiteFileWeight::name(const char *text, bool isName, std::uint64_t *imported)
{
    if (m_refused)
        return false;
    RecentName &recent = recentSlot(text);
    if (recent.at == text) {
        if (imported != nullptr)
            *imported = recent.imported;
        return true;
    }
    const std::string_view view(text);
    if (isName && !holds(view.size() <= kMaxNameBytes, kNameTooLongReason))
        return false;
    noteToken(view.size());
    if (imported != nullptr)
        *imported = importedName(view);
    bool added = false;
    try {
        added = m_names.insert(view).second;
    } catch (const std::bad_alloc &) {
        refuse({});
        return false;
    }
    if (added && !holds(m_names.size() <= kMaxDistinctNames, kTooManyNames))
        return false;
    if (added && !charge(2 * (view.size() + 1) + kNameEntry))
        return false;
    // Only names of nodes: a URI or an ID is not one, and is weighed as one only once anyway.
    if (isName)
        recent = {text, view.size(), imported != nullptr ? *imported : importedName(view)};
    return true;
}

bool SiteFileWeight::textWithin(std::uint64_t bytes)
{
    return holds(bytes <= kMaxTextBytes, kTextTooLongReason) && !m_refused;
}

bool SiteFileWeight::tagBeingRead(int declarationsAndAttributes, int namespacesInScope)
{
    return !m_refused && holds(declarationsAndAttributes <= kMaxAttributesPerElement, kTooManyAttributes)
           && holds(namespacesInScope <= kMaxNamespacesInScope, kTooManyNamespaces);
}

bool SiteFileWeight::element(int depth, int namespacesInScope, int declarationsAndAttributes, std::uint64_t tagBytes,
                             const char *localname, const char *prefix)
{
    if (!tagBeingRead(declarationsAndAttributes, namespacesInScope)
        || !holds(tagBytes <= kMaxTagBytes, kTagTooLongReason) || !holds(depth <= kMaxDepth, kTooDeep))
        return false;
    std::uint64_t imported = 0;
    if (!name(localname, true, &imported) || (prefix != nullptr && !name(prefix)))
        return false;
    // The node, and a copy of its name in the store's document.
    return charge(kNode + imported);
}

bool SiteFileWeight::declaration(const char *prefix, const char *uri)
{
    const std::string_view uriText(uri);
    if ((prefix != nullptr && !name(prefix)) || !textWithin(uriText.size()) || !name(uri, false))
        return false;
    // The namespace's struct with copies of its prefix and URI.
    return charge(kNamespace + (prefix == nullptr ? 0 : copyOf(prefix)) + copyOf(uriText));
}

bool SiteFileWeight::attribute(const Attribute &attribute)
{
    std::uint64_t imported = 0;
    if (!name(attribute.localname, true, &imported) || (attribute.prefix != nullptr && !name(attribute.prefix))
        || !textWithin(attribute.valueBytes))
        return false;
    noteToken(attribute.valueBytes);
    // Its struct with a copy of its name in the store's document, and a text node with a copy of
    // its value; an xml:id also an entry in the document's table of IDs with a copy of the value,
    // which is a key of that table, in the dictionary.
    std::uint64_t bytes = kAttribute + imported + kNode + allocation(attribute.valueBytes + 1);
    if (attribute.idValue != nullptr) {
        if (!name(attribute.idValue, false))
            return false;
        bytes += kId + copyOf(attribute.idValue);
    }
    return charge(bytes);
}

bool SiteFileWeight::text(bool cdata, bool startsNode, std::uint64_t bytes, std::uint64_t nodeBytes)
{
    if (!textWithin(nodeBytes))
        return false;
    // A CDATA section is read whole (and the sections of one node one after the other).
    if (cdata)
        noteToken(nodeBytes);
    // Weighed by the node's whole text, however it is handed over.
    return charge(textNode(nodeBytes) - (startsNode ? 0 : textNode(nodeBytes - bytes)));
}

bool SiteFileWeight::comment(std::uint64_t bytes)
{
    if (!textWithin(bytes))
        return false;
    noteToken(bytes);
    return charge(kNode + allocation(bytes + 1));
}

bool SiteFileWeight::processingInstruction(const char *target, bool hasData, std::uint64_t dataBytes)
{
    if (!name(target) || !textWithin(dataBytes))
        return false;
    noteToken(dataBytes);
    // The node with copies of its target (in the store's document) and its data.
    return charge(kNode + copyOf(target) + (hasData ? allocation(dataBytes + 1) : 0));
}

bool SiteFileWeight::documentType(const char *name, const char *externalId, const char *systemId)
{
    if (!this->name(name))
        return false;
    return charge(allocation(sizeof(xmlDtd)) + copyOf(name) + (externalId != nullptr ? copyOf(externalId) : 0)
                  + (systemId != nullptr ? copyOf(systemId) : 0));
}

} // namespace configstore
