#include "xml_document.h"

#include "site_names.h"

#include <libxml/dict.h>

#include <array>
#include <cassert>
#include <cstdint>
#include <new>

namespace configstore {

namespace {

// The pin count of a node lives in its _private pointer, which nothing else in the store uses.
std::size_t pinCount(const xmlNode *node)
{
    return reinterpret_cast<std::uintptr_t>(node->_private);
}

void setPinCount(xmlNodePtr node, std::size_t count)
{
    node->_private = reinterpret_cast<void *>(static_cast<std::uintptr_t>(count));
}

xmlNodePtr topOf(xmlNodePtr node)
{
    while (node->parent != nullptr)
        node = node->parent;
    return node;
}

// Runs `visit` on `node` and every node below it, attributes and their values included, in
// document order, without recursion (files nest as deep as their author likes).
template <typename Visit> void forEachNodeWithin(xmlNodePtr node, Visit &&visit)
{
    xmlNodePtr current = node;
    for (;;) {
        visit(current);
        if (current->type == XML_ELEMENT_NODE) {
            for (xmlAttrPtr attribute = current->properties; attribute != nullptr; attribute = attribute->next) {
                visit(reinterpret_cast<xmlNodePtr>(attribute));
                for (xmlNodePtr part = attribute->children; part != nullptr; part = part->next)
                    visit(part);
            }
            if (current->children != nullptr) {
                current = current->children;
                continue;
            }
        }
        while (current != node && current->next == nullptr)
            current = current->parent;
        if (current == node)
            return;
        current = current->next;
    }
}

// Pins inside the subtree of `node`.
std::size_t pinsWithin(xmlNodePtr node)
{
    std::size_t pins = 0;
    forEachNodeWithin(node, [&](const xmlNode *current) { pins += pinCount(current); });
    return pins;
}

// A name that a node keeps: `shared`'s when it is a name of the schema, else a copy of its own;
// null without memory for either.
const xmlChar *keptName(xmlDictPtr shared, const xmlChar *name)
{
    if (IsSiteName(reinterpret_cast<const char *>(name)))
        return xmlDictLookup(shared, name, -1);
    return xmlStrdup(name);
}

} // namespace

std::shared_ptr<XmlDocument> XmlDocument::create()
{
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    if (doc == nullptr)
        throw std::bad_alloc();
    // The store's builders intern the schema's names here (libxml2 does for a document with a
    // dictionary); they are taken in now, so that an imported site shares them from the start.
    doc->dict = xmlDictCreate();
    if (doc->dict == nullptr) {
        xmlFreeDoc(doc);
        throw std::bad_alloc();
    }
    for (const std::string_view name : SiteNames()) {
        if (xmlDictLookup(doc->dict, reinterpret_cast<const xmlChar *>(name.data()), static_cast<int>(name.size()))
            == nullptr) {
            xmlFreeDoc(doc);
            throw std::bad_alloc();
        }
    }
    return std::shared_ptr<XmlDocument>(new XmlDocument(doc));
}

XmlDocument::~XmlDocument()
{
    // Every view holds the document, so no pin is left by now; the detached trees are normally
    // gone already.
    for (const auto &[root, pins] : m_detached)
        xmlFreeNode(root);
    xmlFreeDoc(m_doc);
}

std::unordered_map<xmlNodePtr, std::size_t>::iterator XmlDocument::detachedTreeOf(xmlNodePtr node)
{
    const xmlNodePtr top = topOf(node);
    if (top == reinterpret_cast<xmlNodePtr>(m_doc))
        return m_detached.end();
    return m_detached.find(top);
}

void XmlDocument::remove(xmlNodePtr node)
{
    // A node that is already out of any tree (a dispenser another view deleted) stays as it is.
    if (node->parent == nullptr)
        return;
    const auto formerTree = detachedTreeOf(node);
    xmlUnlinkNode(node);
    const std::size_t pins = pinsWithin(node);
    if (formerTree != m_detached.end()) {
        formerTree->second -= pins;
        if (formerTree->second == 0) {
            xmlFreeNode(formerTree->first);
            m_detached.erase(formerTree);
        }
    }
    if (pins == 0)
        xmlFreeNode(node);
    else
        m_detached.emplace(node, pins);
}

bool XmlDocument::adopt(xmlDocPtr source, xmlNodePtr node, xmlNodePtr parent)
{
    // libxml2's adoption would take every name into this document's dictionary, which would keep
    // them after the site has gone: an import of a file of distinct names would leave them all
    // behind, however often the site is replaced or deleted. So before the adoption every string
    // of the node that lies in the file's dictionary is made the node's own (or, for a name of
    // the schema, this dictionary's); the adoption, shown no dictionary here, then has no string
    // to move. (A document without a dictionary would cost a copy of every name of every node of
    // the store's own sites, a dictionary rebuilt past a bound a walk over every view's nodes.)
    const xmlDictPtr from = source->dict;
    bool copied = true;
    // A site's nodes share a handful of names: each found once in the schema.
    struct Shared
    {
        const xmlChar *name = nullptr;
        const xmlChar *kept = nullptr;
    };
    std::array<Shared, 64> shared{};
    if (from != nullptr) {
        forEachNodeWithin(node, [&](xmlNodePtr current) {
            const bool named = current->type == XML_ELEMENT_NODE || current->type == XML_ATTRIBUTE_NODE
                               || current->type == XML_PI_NODE;
            Shared &known = shared[(reinterpret_cast<std::uintptr_t>(current->name) * 0x9E3779B97F4A7C15U) >> 58U];
            if (named && current->name != nullptr && known.name == current->name) {
                current->name = known.kept;
            } else if (named && current->name != nullptr && xmlDictOwns(from, current->name) == 1) {
                const xmlChar *own = keptName(m_doc->dict, current->name);
                copied = copied && own != nullptr;
                if (own != nullptr && xmlDictOwns(m_doc->dict, own) == 1)
                    known = {current->name, own};
                if (own != nullptr)
                    current->name = own;
            }
            const bool holdsText = current->type == XML_TEXT_NODE || current->type == XML_CDATA_SECTION_NODE
                                   || current->type == XML_PI_NODE || current->type == XML_COMMENT_NODE;
            if (holdsText && current->content != nullptr && xmlDictOwns(from, current->content) == 1) {
                xmlChar *own = xmlStrdup(current->content);
                copied = copied && own != nullptr;
                if (own != nullptr)
                    current->content = own;
            }
        });
    }
    int result = -1;
    if (copied) {
        const xmlDictPtr dict = m_doc->dict;
        m_doc->dict = nullptr;
        result = xmlDOMWrapAdoptNode(nullptr, source, node, m_doc, parent, 0);
        m_doc->dict = dict;
    }
    if (result == 0)
        return true;
    // Short of memory, the node may hold names of both dictionaries and no free could tell them
    // apart: it is left as it is. Otherwise it holds none of `source`'s, but an adoption given
    // up half way leaves some of its nodes saying they belong to `source`, whose dictionary a
    // free would give this one's names back to.
    if (copied) {
        forEachNodeWithin(node, [&](xmlNodePtr current) { current->doc = m_doc; });
        xmlFreeNode(node);
    }
    return false;
}

void XmlDocument::pin(xmlNodePtr node)
{
    setPinCount(node, pinCount(node) + 1);
    const xmlNodePtr top = topOf(node);
    if (top == reinterpret_cast<xmlNodePtr>(m_doc))
        return;
    auto [tree, added] = m_detached.try_emplace(top, 0);
    assert(!added && "a node is pinned before it is linked");
    (void)added;
    ++tree->second;
}

void XmlDocument::unpin(xmlNodePtr node)
{
    assert(pinCount(node) > 0 && "unbalanced unpin");
    setPinCount(node, pinCount(node) - 1);
    if (pinCount(node) == 0 && !m_numberIndexes.empty())
        m_numberIndexes.erase(node);
    const auto tree = detachedTreeOf(node);
    if (tree == m_detached.end())
        return;
    if (--tree->second == 0) {
        xmlFreeNode(tree->first);
        m_detached.erase(tree);
    }
}

NumberIndex *XmlDocument::numberIndex(const xmlNode *container)
{
    assert(pinCount(container) > 0 && "an index outlives only a pinned container");
    if (const auto known = m_numberIndexes.find(container); known != m_numberIndexes.end())
        return &known->second;
    try {
        return &m_numberIndexes.try_emplace(container, container).first->second;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

void XmlDocument::dropNumberIndex(const xmlNode *container) noexcept
{
    m_numberIndexes.erase(container);
}

} // namespace configstore
