#include "site_file_admission.h"

#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlstring.h>

#include <algorithm>

namespace configstore {

namespace {

// libxml2 grows the table of a start tag's attributes (five slots each) to 55, 130, 280, 580...
// slots as the tag needs them: a tag of 16 never takes it past 130, one of 27 does.
constexpr int kMaxAttributeSlots = 130;

const char *textOf(const xmlChar *text)
{
    return reinterpret_cast<const char *>(text);
}

bool isXmlId(const xmlChar *localname, const xmlChar *prefix)
{
    return prefix != nullptr && xmlStrEqual(prefix, BAD_CAST "xml") && xmlStrEqual(localname, BAD_CAST "id");
}

} // namespace

SiteFileAdmission::SiteFileAdmission(xmlParserCtxtPtr context, std::uint64_t fileBytes)
    : m_context(context), m_defaults(*context->sax), m_weight(fileBytes)
{
    context->_private = this;
    xmlSAXHandler &sax = *context->sax;
    sax.startElementNs = onStartElement;
    sax.characters = onCharacters;
    sax.ignorableWhitespace = onIgnorableWhitespace;
    sax.cdataBlock = onCData;
    sax.comment = onComment;
    sax.processingInstruction = onProcessingInstruction;
    sax.internalSubset = onInternalSubset;
    sax.elementDecl = onElementDeclaration;
    sax.attributeDecl = onAttributeDeclaration;
    sax.entityDecl = onEntityDeclaration;
    sax.notationDecl = onNotationDeclaration;
    sax.unparsedEntityDecl = onUnparsedEntityDeclaration;
}

SiteFileAdmission &SiteFileAdmission::of(void *context)
{
    return *static_cast<SiteFileAdmission *>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void SiteFileAdmission::refuse(std::string_view reason)
{
    m_weight.refuse(reason);
    // As after a fatal error: no handler runs any more. (xmlStopParser would free the input that
    // the parser, or the reader asking for more of it, may be working on.) The reader gives the
    // parser nothing more, so it ends at the next read.
    m_context->disableSAX = 1;
    m_context->wellFormed = 0;
}

template <typename Build> void SiteFileAdmission::buildOutsideTheDictionary(Build &&build)
{
    const int dictNames = m_context->dictNames;
    m_context->dictNames = 0;
    build();
    m_context->dictNames = dictNames;
}

bool SiteFileAdmission::admitsMore()
{
    // The same refusals as the start tag's handler would give, before the tag has cost more.
    const int tooMany = m_context->maxatts > kMaxAttributeSlots ? SiteFileWeight::kMaxAttributesPerElement + 1 : 0;
    if (m_weight.tagBeingRead(tooMany, m_context->nsNr / 2))
        return true;
    refuse(m_weight.reason());
    return false;
}

bool SiteFileAdmission::weighElement(const xmlChar *localname, const xmlChar *prefix, int namespaceCount,
                                     const xmlChar **namespaces, int attributeCount, const xmlChar **attributes)
{
    // The SAX2 builder pushes each element it builds: the parent's depth, and one. libxml2 hands
    // the tag over standing at its end, the whole tag still in its input: no '<' stands within a
    // tag but the one it starts with.
    const xmlParserInputPtr input = m_context->input;
    const xmlChar *start = input->cur;
    while (start > input->base && *start != '<')
        --start;
    if (!m_weight.element(m_context->nodeNr + 1, m_context->nsNr / 2, namespaceCount + attributeCount,
                          static_cast<std::uint64_t>(input->cur - start), textOf(localname), textOf(prefix)))
        return false;
    for (int i = 0; i < namespaceCount; ++i) {
        if (!m_weight.declaration(textOf(namespaces[2 * i]), textOf(namespaces[2 * i + 1])))
            return false;
    }
    for (int i = 0; i < attributeCount; ++i) {
        const xmlChar *const *given = attributes + 5 * i;
        SiteFileWeight::Attribute attribute;
        attribute.localname = textOf(given[0]);
        attribute.prefix = textOf(given[1]);
        // libxml2 hands a value that held a '&' over with it as "&#38;", and builds the text with
        // the '&' in its place.
        const std::string_view value(textOf(given[3]), static_cast<std::size_t>(given[4] - given[3]));
        attribute.valueBytes = value.size() - 4 * static_cast<std::uint64_t>(std::count(value.begin(), value.end(), '&'));
        if (isXmlId(given[0], given[1]) && !value.empty()) {
            // Kept, as libxml2's table of IDs keeps it, in the dictionary (the value itself lies in
            // the parser's input).
            const xmlChar *kept = xmlDictLookup(m_context->dict, given[3], static_cast<int>(value.size()));
            if (kept == nullptr) {
                refuse({});
                return false;
            }
            attribute.idValue = textOf(kept);
        }
        if (!m_weight.attribute(attribute))
            return false;
    }
    return true;
}

void SiteFileAdmission::weighText(void (*build)(void *, const xmlChar *, int), xmlElementType type,
                                  const xmlChar *text, int length)
{
    const xmlNode *const parent = m_context->node;
    // Text outside the root is not built.
    if (parent == nullptr)
        return;
    // libxml2 joins text to the last node when that is text of the same type.
    const xmlNode *const last = parent->last;
    const bool joins = last != nullptr && last->type == type && (type != XML_TEXT_NODE || last->name == xmlStringText);
    const auto bytes = static_cast<std::uint64_t>(length);
    m_textBytes = joins ? m_textBytes + bytes : bytes;
    if (!m_weight.text(type == XML_CDATA_SECTION_NODE, !joins, bytes, m_textBytes)) {
        refuse(m_weight.reason());
        return;
    }
    buildOutsideTheDictionary([&] { build(m_context, text, length); });
}

void SiteFileAdmission::onStartElement(void *context, const xmlChar *localname, const xmlChar *prefix,
                                       const xmlChar *uri, int namespaceCount, const xmlChar **namespaces,
                                       int attributeCount, int defaultedCount, const xmlChar **attributes)
{
    SiteFileAdmission &self = of(context);
    if (!self.weighElement(localname, prefix, namespaceCount, namespaces, attributeCount, attributes)) {
        self.refuse(self.m_weight.reason());
        return;
    }
    self.buildOutsideTheDictionary([&] {
        self.m_defaults.startElementNs(context, localname, prefix, uri, namespaceCount, namespaces, attributeCount,
                                       defaultedCount, attributes);
    });
}

void SiteFileAdmission::onCharacters(void *context, const xmlChar *text, int length)
{
    SiteFileAdmission &self = of(context);
    self.weighText(self.m_defaults.characters, XML_TEXT_NODE, text, length);
}

void SiteFileAdmission::onIgnorableWhitespace(void *context, const xmlChar *text, int length)
{
    SiteFileAdmission &self = of(context);
    self.weighText(self.m_defaults.ignorableWhitespace, XML_TEXT_NODE, text, length);
}

void SiteFileAdmission::onCData(void *context, const xmlChar *text, int length)
{
    SiteFileAdmission &self = of(context);
    self.weighText(self.m_defaults.cdataBlock, XML_CDATA_SECTION_NODE, text, length);
}

void SiteFileAdmission::onComment(void *context, const xmlChar *text)
{
    SiteFileAdmission &self = of(context);
    // Outside the root as well: libxml2 builds comments there.
    if (!self.m_weight.comment(static_cast<std::uint64_t>(xmlStrlen(text)))) {
        self.refuse(self.m_weight.reason());
        return;
    }
    self.m_defaults.comment(context, text);
}

void SiteFileAdmission::onProcessingInstruction(void *context, const xmlChar *target, const xmlChar *data)
{
    SiteFileAdmission &self = of(context);
    if (!self.m_weight.processingInstruction(textOf(target), data != nullptr,
                                             static_cast<std::uint64_t>(xmlStrlen(data)))) {
        self.refuse(self.m_weight.reason());
        return;
    }
    self.m_defaults.processingInstruction(context, target, data);
}

void SiteFileAdmission::onInternalSubset(void *context, const xmlChar *name, const xmlChar *externalId,
                                         const xmlChar *systemId)
{
    SiteFileAdmission &self = of(context);
    if (!self.m_weight.documentType(textOf(name), textOf(externalId), textOf(systemId))) {
        self.refuse(self.m_weight.reason());
        return;
    }
    self.m_defaults.internalSubset(context, name, externalId, systemId);
}

void SiteFileAdmission::onElementDeclaration(void *context, const xmlChar *, int, xmlElementContentPtr)
{
    of(context).refuse("its document type declares an element, which no site file does");
}

void SiteFileAdmission::onAttributeDeclaration(void *context, const xmlChar *, const xmlChar *, int, int,
                                               const xmlChar *, xmlEnumerationPtr tree)
{
    // The handler owns the enumeration of values.
    xmlFreeEnumeration(tree);
    of(context).refuse("its document type declares attributes, which no site file does");
}

void SiteFileAdmission::onEntityDeclaration(void *context, const xmlChar *, int, const xmlChar *,
                                            const xmlChar *, xmlChar *)
{
    of(context).refuse("its document type declares an entity, which no site file does");
}

void SiteFileAdmission::onNotationDeclaration(void *context, const xmlChar *, const xmlChar *,
                                              const xmlChar *)
{
    of(context).refuse("its document type declares a notation, which no site file does");
}

void SiteFileAdmission::onUnparsedEntityDeclaration(void *context, const xmlChar *, const xmlChar *,
                                                    const xmlChar *, const xmlChar *)
{
    of(context).refuse("its document type declares an entity, which no site file does");
}

} // namespace configstore
