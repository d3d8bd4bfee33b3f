#include "written_site_weight.h"

#include "site_file_weight.h"

#include "platform/xml_text.h"

#include <libxml/xmlstring.h>

#include <algorithm>
#include <deque>
#include <new>
#include <string_view>
#include <vector>

namespace configstore {

namespace {

const char *textOf(const xmlChar *text)
{
    return reinterpret_cast<const char *>(text);
}

std::uint64_t lengthOf(const xmlChar *text)
{
    return static_cast<std::uint64_t>(xmlStrlen(text));
}

// libxml2's save indents by two blanks a level, up to 30 levels (MAX_INDENT, 60 blanks).
constexpr std::uint64_t kIndentBytes = 2;
constexpr int kMaxIndentLevels = 30;

// Whether the save writes the declaration: one with a URI, other than of the prefix xml.
bool written(const xmlNs *declaration)
{
    return declaration->href != nullptr && !xmlStrEqual(declaration->prefix, BAD_CAST "xml");
}


// ` xmlns:prefix="uri"`: libxml2 quotes a URI as it stands, in single quotes if it holds a double
// one, and writes each double quote as a reference if it holds both.
std::uint64_t declarationBytes(const xmlNs *declaration)
{
    const std::string_view uri = textOf(declaration->href);
    const auto quotes = static_cast<std::uint64_t>(std::count(uri.begin(), uri.end(), '"'));
    const bool both = quotes > 0 && uri.find('\'') != std::string_view::npos;
    const std::uint64_t prefix = declaration->prefix != nullptr ? lengthOf(declaration->prefix) + 1 : 0;
    return 6 + prefix + 1 + 2 + uri.size() + (both ? 5 * quotes : 0);
}

// The digits of "&#x...;" for `value`, as libxml2 writes them.
std::uint64_t hexDigits(std::uint32_t value)
{
    std::uint64_t digits = 1;
    while (digits < 6 && value >= (std::uint32_t{1} << (4 * digits)))
        ++digits;
    return digits;
}

bool isXmlChar(std::uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// What libxml2's save writes of an attribute's text (xmlBufAttrSerializeTxtContent): its markup,
// line ends and tabs as references, and in a document that declares no encoding (the store's)
// every character beyond ASCII as a reference of its code.
std::uint64_t attributeTextBytes(std::string_view text, bool referBeyondAscii)
{
    std::uint64_t bytes = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        switch (c) {
        case '\n':
        case '\r':
        case '&':
            bytes += 5;
            ++at;
            continue;
        case '\t':
        case '<':
        case '>':
            bytes += 4;
            ++at;
            continue;
        case '"':
            bytes += 6;
            ++at;
            continue;
        default:
            break;
        }
        if (c < 0x80 || !referBeyondAscii || at + 1 >= text.size()) {
            ++bytes;
            ++at;
            continue;
        }
        const auto next = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
        std::uint32_t value = 0;
        std::size_t length = 1;
        if (c >= 0xC0 && c < 0xE0) {
            value = ((c & 0x1FU) << 6U) | (next(1) & 0x3FU);
            length = 2;
        } else if (c >= 0xE0 && c < 0xF0 && at + 2 < text.size()) {
            value = ((c & 0x0FU) << 12U) | ((next(1) & 0x3FU) << 6U) | (next(2) & 0x3FU);
            length = 3;
        } else if (c >= 0xF0 && c < 0xF8 && at + 3 < text.size()) {
            value = ((c & 0x07U) << 18U) | ((next(1) & 0x3FU) << 12U) | ((next(2) & 0x3FU) << 6U) | (next(3) & 0x3FU);
            length = 4;
        }
        if (length == 1 || !isXmlChar(value)) {
            // The byte alone, as a reference.
            bytes += 4 + hexDigits(c);
            ++at;
            continue;
        }
        bytes += 4 + hexDigits(value);
        at += length;
    }
    return bytes;
}

class WrittenSite
{
public:
    WrittenSite(SiteFileWeight &weight) : m_weight(weight) {}

    // The file: the root, the site at level 1 after its indentation, a line's end.
    void file(const xmlNode *site)
    {
        if (!start("CONFIG") || !text(false, 3))
            return;
        if (!nodes(site))
            return;
        if (text(false, 1))
            end();
    }

private:
    enum class Last { Nothing, Element, Text, CData, Other };

    struct Open
    {
        Last last = Last::Nothing;
        std::uint64_t textBytes = 0;
        int namespacesInScope = 0;
    };

    // Text of `bytes` in the element being built, joined to its last node when that is text of
    // the same kind. The save writes nothing of an empty text, but an empty CDATA section.
    bool text(bool cdata, std::uint64_t bytes)
    {
        if (bytes == 0 && !cdata)
            return true;
        Open &open = m_open.back();
        const Last kind = cdata ? Last::CData : Last::Text;
        const bool joins = open.last == kind;
        open.textBytes = joins ? open.textBytes + bytes : bytes;
        open.last = kind;
        return m_weight.text(cdata, !joins, bytes, open.textBytes);
    }

    // "prefix:name", or "name" without a prefix.
    std::uint64_t qualifiedBytes(const xmlNs *ns, const xmlChar *name)
    {
        const std::uint64_t prefix = ns != nullptr && ns->prefix != nullptr ? m_weight.nameBytes(textOf(ns->prefix)) + 1 : 0;
        return prefix + m_weight.nameBytes(textOf(name));
    }

    bool indent(int level)
    {
        return text(false, kIndentBytes * static_cast<std::uint64_t>(std::min(level, kMaxIndentLevels)));
    }

    bool other()
    {
        m_open.back().last = Last::Other;
        return true;
    }

    bool start(const char *root)
    {
        try {
            m_open.emplace_back();
        } catch (const std::bad_alloc &) {
            m_weight.refuse({});
            return false;
        }
        return m_weight.element(1, 0, 0, 1 + std::string_view(root).size(), root, nullptr);
    }

    bool start(const xmlNode *element)
    {
        const int inScopeAbove = m_open.back().namespacesInScope;
        m_open.back().last = Last::Element;
        // The tag as the save writes it, from its '<' to its end.
        std::uint64_t tagBytes = 1 + qualifiedBytes(element->ns, element->name);
        int declarations = 0;
        for (const xmlNs *declaration = element->nsDef; declaration != nullptr; declaration = declaration->next) {
            if (written(declaration)) {
                ++declarations;
                tagBytes += declarationBytes(declaration);
            }
        }
        int attributes = 0;
        const bool referBeyondAscii = element->doc == nullptr || element->doc->encoding == nullptr;
        for (const xmlAttr *attribute = element->properties; attribute != nullptr; attribute = attribute->next) {
            ++attributes;
            // ` prefix:name="text"`: text alone, as the import refuses a site whose value refers
            // to an entity.
            tagBytes += 1 + qualifiedBytes(attribute->ns, attribute->name) + 3;
            for (const xmlNode *part = attribute->children; part != nullptr; part = part->next) {
                if (part->content != nullptr)
                    tagBytes += attributeTextBytes(textOf(part->content), referBeyondAscii);
            }
        }
        try {
            m_open.push_back({Last::Nothing, 0, inScopeAbove + declarations});
        } catch (const std::bad_alloc &) {
            m_weight.refuse({});
            return false;
        }
        const char *prefix = element->ns != nullptr ? textOf(element->ns->prefix) : nullptr;
        if (!m_weight.element(static_cast<int>(m_open.size()), inScopeAbove + declarations, declarations + attributes,
                              tagBytes, textOf(element->name), prefix))
            return false;
        for (const xmlNs *declaration = element->nsDef; declaration != nullptr; declaration = declaration->next) {
            if (written(declaration) && !m_weight.declaration(textOf(declaration->prefix), textOf(declaration->href)))
                return false;
        }
        for (const xmlAttr *attribute = element->properties; attribute != nullptr; attribute = attribute->next) {
            if (!weighAttribute(attribute))
                return false;
        }
        return true;
    }

    bool weighAttribute(const xmlAttr *attribute)
    {
        SiteFileWeight::Attribute weighed;
        weighed.localname = textOf(attribute->name);
        weighed.prefix = attribute->ns != nullptr ? textOf(attribute->ns->prefix) : nullptr;
        std::uint64_t ampersands = 0;
        // Text alone: the import refuses a site whose value refers to an entity.
        for (const xmlNode *part = attribute->children; part != nullptr; part = part->next) {
            const std::string_view value = part->content != nullptr ? textOf(part->content) : "";
            weighed.valueBytes += value.size();
            ampersands += static_cast<std::uint64_t>(std::count(value.begin(), value.end(), '&'));
        }
        const bool isId = weighed.prefix != nullptr && std::string_view(weighed.prefix) == "xml"
                          && std::string_view(weighed.localname) == "id";
        if (isId && weighed.valueBytes > 0) {
            // As libxml2 keeps it in its table of IDs: each '&' as "&#38;".
            const xmlNode *only = attribute->children;
            if (ampersands == 0 && only->next == nullptr) {
                weighed.idValue = textOf(only->content);
            } else {
                try {
                    std::string &kept = m_kept.emplace_back();
                    for (const xmlNode *part = attribute->children; part != nullptr; part = part->next) {
                        for (const char c : std::string_view(part->content != nullptr ? textOf(part->content) : ""))
                            kept += c == '&' ? std::string_view("&#38;") : std::string_view(&c, 1);
                    }
                    weighed.idValue = kept.c_str();
                } catch (const std::bad_alloc &) {
                    m_weight.refuse({});
                    return false;
                }
            }
        }
        return m_weight.attribute(weighed);
    }

    void end() { m_open.pop_back(); }

    // The site and everything below it as libxml2's save lays them out (xmlNodeDumpOutputInternal
    // with format 1 at level 1): each child of an element that has no text among its children on
    // a line of its own, indented by its level, the element's end tag on a line of its own; the
    // children of an element that has text among them, and all below them, as they stand.
    bool nodes(const xmlNode *site)
    {
        const xmlNode *current = site;
        const xmlNode *unformatted = nullptr;
        bool format = true;
        int level = 1;
        for (;;) {
            switch (current->type) {
            case XML_ELEMENT_NODE:
                if (current != site && format && !indent(level))
                    return false;
                if (!start(current))
                    return false;
                if (current->children == nullptr) {
                    end();
                    break;
                }
                if (format) {
                    for (const xmlNode *child = current->children; child != nullptr; child = child->next) {
                        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE
                            || child->type == XML_ENTITY_REF_NODE) {
                            format = false;
                            unformatted = current;
                            break;
                        }
                    }
                }
                if (format && !text(false, 1))
                    return false;
                ++level;
                current = current->children;
                continue;
            case XML_TEXT_NODE:
                if (current->content != nullptr && !text(false, lengthOf(current->content)))
                    return false;
                break;
            case XML_CDATA_SECTION_NODE:
                if (!text(true, lengthOf(current->content)))
                    return false;
                break;
            case XML_PI_NODE:
                if (current != site && format && !indent(level))
                    return false;
                if (!m_weight.processingInstruction(textOf(current->name), current->content != nullptr,
                                                    lengthOf(current->content))
                    || !other())
                    return false;
                break;
            case XML_COMMENT_NODE:
                if (current != site && format && !indent(level))
                    return false;
                if (current->content != nullptr && (!m_weight.comment(lengthOf(current->content)) || !other()))
                    return false;
                break;
            case XML_ENTITY_REF_NODE:
                m_weight.refuse("the site refers to an entity");
                return false;
            default:
                break;
            }
            for (;;) {
                if (current == site)
                    return true;
                if (format && !text(false, 1))
                    return false;
                if (current->next != nullptr) {
                    current = current->next;
                    break;
                }
                current = current->parent;
                if (current->type != XML_ELEMENT_NODE)
                    continue;
                if (level > 0)
                    --level;
                if (format && !indent(level))
                    return false;
                end();
                if (current == unformatted) {
                    format = true;
                    unformatted = nullptr;
                }
            }
        }
    }

    SiteFileWeight &m_weight;
    std::vector<Open> m_open;
    // The values of IDs as libxml2 keeps them, where they differ from the tree's.
    std::deque<std::string> m_kept;
};

} // namespace

WrittenWeight WeighWrittenSite(const xmlNode *site, std::uint64_t fileBytes)
{
    SiteFileWeight weight(fileBytes);
    WrittenSite(weight).file(site);
    WrittenWeight result;
    result.refused = weight.refused();
    result.cost = weight.cost();
    try {
        result.reason = weight.reason();
    } catch (const std::bad_alloc &) {
        result.reason.clear();
    }
    return result;
}

const char *SiteNameFault(std::string_view name)
{
    if (const char *fault = XmlTextFault(name))
        return fault;
    // `<SITE NAME="name"`, in the store's document, which declares no encoding.
    constexpr std::uint64_t kTagAroundName = std::string_view("<SITE NAME=\"\"").size();
    if (kTagAroundName + attributeTextBytes(name, true) > SiteFileWeight::kMaxTagBytes)
        return "written into a site file, its start tag would be longer than 9,900,000 bytes, more than libxml2 "
               "reads back";
    return nullptr;
}

} // namespace configstore
