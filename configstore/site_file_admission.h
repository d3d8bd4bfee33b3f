#pragma once
// What one parse of a site file may cost libxml2, decided on what libxml2 itself reports while it
// builds the tree, so that the admission can never read the file differently from the parser.
//
// The object wraps libxml2's own SAX2 handlers of one parser context and tells a SiteFileWeight
// what each of them is about to build; as soon as the file goes past a bound, the handlers build
// nothing more and the reader gives the parser no more of the file (admitsMore()). libxml2 compares
// a start tag's attributes and namespaces while it reads the tag, before any handler runs, so
// admitsMore() also looks at the parser's own tables between reads and stops a tag that grows past
// the bound.
//
// A document type may name its DTD, but declare nothing: no site file holds element, attribute,
// entity or notation declarations, and a declaration's defaults would give every element of a
// name attributes or namespaces that its bytes do not show.
//
// Names go into the parse's dictionary; texts and attribute values are built outside it, each a
// copy of its own, as SiteFileWeight weighs them.
//
// Not thread-safe: one object per parse, on the parsing thread. The context must outlive it.

#include "site_file_weight.h"

#include <libxml/parser.h>

#include <cstdint>
#include <string>

namespace configstore {

class SiteFileAdmission
{
public:
    // Wraps the SAX2 handlers of `context` for a file of `fileBytes` bytes. The handlers must be
    // libxml2's own SAX2 ones.
    SiteFileAdmission(xmlParserCtxtPtr context, std::uint64_t fileBytes);
    SiteFileAdmission(const SiteFileAdmission &) = delete;
    SiteFileAdmission &operator=(const SiteFileAdmission &) = delete;

    // Before the parser is given more of the file: false once the file is refused, and it must
    // then be given nothing more; reason() says why.
    [[nodiscard]] bool admitsMore();
    [[nodiscard]] bool refused() const { return m_weight.refused(); }
    [[nodiscard]] const std::string &reason() const { return m_weight.reason(); }
    // What the nodes built so far weigh (SiteFileWeight::cost).
    [[nodiscard]] std::uint64_t cost() const { return m_weight.cost(); }

private:
    static SiteFileAdmission &of(void *context);
    static void onStartElement(void *context, const xmlChar *localname, const xmlChar *prefix,
                               const xmlChar *uri, int namespaceCount, const xmlChar **namespaces,
                               int attributeCount, int defaultedCount, const xmlChar **attributes);
    static void onCharacters(void *context, const xmlChar *text, int length);
    static void onIgnorableWhitespace(void *context, const xmlChar *text, int length);
    static void onCData(void *context, const xmlChar *text, int length);
    static void onComment(void *context, const xmlChar *text);
    static void onProcessingInstruction(void *context, const xmlChar *target, const xmlChar *data);
    static void onInternalSubset(void *context, const xmlChar *name, const xmlChar *externalId,
                                 const xmlChar *systemId);
    static void onElementDeclaration(void *context, const xmlChar *, int, xmlElementContentPtr);
    static void onAttributeDeclaration(void *context, const xmlChar *, const xmlChar *, int, int,
                                       const xmlChar *, xmlEnumerationPtr tree);
    static void onEntityDeclaration(void *context, const xmlChar *, int, const xmlChar *,
                                    const xmlChar *, xmlChar *);
    static void onNotationDeclaration(void *context, const xmlChar *, const xmlChar *, const xmlChar *);
    static void onUnparsedEntityDeclaration(void *context, const xmlChar *, const xmlChar *,
                                            const xmlChar *, const xmlChar *);

    // Weighs the start tag; false when it is refused.
    bool weighElement(const xmlChar *localname, const xmlChar *prefix, int namespaceCount,
                      const xmlChar **namespaces, int attributeCount, const xmlChar **attributes);
    // Text of `type` given to the handler `build`, which appends it to the last node when that is
    // text of the same type, else makes a node of it.
    void weighText(void (*build)(void *, const xmlChar *, int), xmlElementType type, const xmlChar *text,
                   int length);
    // Ends the building.
    void refuse(std::string_view reason);
    // Runs `build` with names only in the parse's dictionary: texts and attribute values are built
    // as copies, as the weight has them.
    template <typename Build> void buildOutsideTheDictionary(Build &&build);

    xmlParserCtxtPtr m_context;
    xmlSAXHandler m_defaults;
    SiteFileWeight m_weight;
    // The text in the last node of the element being built, when that node is text.
    std::uint64_t m_textBytes = 0;
};

} // namespace configstore
