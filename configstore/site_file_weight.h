#pragma once
// What a site file costs the service, and the bounds it is held to: one account that is told what
// a parse of the file builds, in document order, whether libxml2 reports it while it parses the
// file (SiteFileAdmission, on import) or it is read off a tree about to be written
// (WeighWrittenSite, on export and save). Told the same steps, it comes to the same weight and the
// same verdict, so the store writes nothing that its import would refuse, without parsing what it
// writes.
//
// Every charge depends on what the parse builds, never on how the parser is handed the file (in
// reads of 4,096 bytes, texts in runs of 300 bytes or at the end of a read): a node is weighed by
// the memory libxml2 spends on it (its struct, its copies of texts and values, its namespace
// declarations with their URIs, and a copy of each name outside the schema that the store's
// document keeps once the site is imported), the parse's names by what its dictionary spends on
// them, and the parser's buffers by the longest token it reads whole. Text is built outside the
// dictionary, each node with a copy of its own, and weighed by its whole length: a copy of twice
// it, which libxml2 comes to as it grows the copy by doubling to join the runs it is handed.
//
// The weight is held to a budget in proportion to the file's size (budget()), set above what any
// file the store writes weighs; the fuzz target site_import_cost fails on any file that takes
// libxml2 twice the weight. The costliest files the budget admits at 16 MiB took the service at
// most 276 MB and 0.8 s of its CPU time to import (BM_ImportCost, median of 3 runs). The structure
// is bounded as well:
// - the parse's distinct names (of elements, attributes, prefixes, namespace URIs, processing
//   instructions and xml:id values) are held to kMaxDistinctNames: libxml2 2.9's dictionary stops
//   growing its table at 4,608 slots, after which every lookup walks longer chains (1.68 million
//   names took 107 s). The count includes every name libxml2 may put there beside them, so that
//   its dictionary never holds more; libxml2's own limit on its dictionary is lifted for the parse
//   (xml_file.cpp), so that this bound and the budget are what refuse a file of long names;
// - an element has at most kMaxAttributesPerElement attributes and namespace declarations, at
//   most kMaxNamespacesInScope namespaces are in scope, and elements nest at most kMaxDepth deep:
//   libxml2 compares each attribute and declaration with every earlier one, looks a prefix up
//   through the namespaces in scope, and the namespace of an element through each ancestor up to
//   the one that declares it (249 levels under one declaration took a file of 16 MiB 2.2-2.9 s,
//   64 namespaces in scope 1.3-1.6 s);
// - a name is at most kMaxNameBytes long, a text (a text node, an attribute value, a comment, a
//   processing instruction) at most kMaxTextBytes and a start tag at most kMaxTagBytes, as written:
//   libxml2's own limits, which the written tree is held to as the parse is.
//
// Not thread-safe: one object per parse or walk. The strings it is given must outlive it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

namespace configstore {

class SiteFileWeight
{
public:
    // Site elements carry one (NAME, NUMBER or PRIORITY); what other XML tools add to an element
    // (namespace declarations, xsi:type, xml:lang, xml:space, xml:id) comes to a handful, and the
    // namespaces they declare as well.
    static constexpr int kMaxAttributesPerElement = 16;
    static constexpr int kMaxNamespacesInScope = 16;
    // A site file nests six elements deep (CONFIG, SITE, DISPENSER, CAMERA_PRESETS, EVENT, CAMERA);
    // one that another tool wrapped in an envelope, a few more.
    static constexpr int kMaxDepth = 32;
    // A site as the store writes it uses 34 names, and one edited by hand or by another tool a few
    // more.
    static constexpr std::size_t kMaxDistinctNames = 8192;
    static constexpr std::uint64_t kMaxNameBytes = 50000;
    static constexpr std::uint64_t kMaxTextBytes = 10000000;
    // Bytes of libxml2's memory: a file may cost kCostInAnyFile and kCostPerFileByte more for each
    // of its bytes (at the bound on site files, 16 MiB, that is 289 MB). A site the store writes
    // weighs at most 16.7 bytes for each of its bytes (the most for cameras without presets, and
    // for devices: 32,767 cameras, devices and points of sale weigh 16.0 for their 13.3 MB).
    static constexpr std::uint64_t kCostInAnyFile = 4U << 20U;
    static constexpr std::uint64_t kCostPerFileByte = 17;

    // libxml2 reads a start tag whole before it hands it over, and no more than 10,000,000 bytes
    // past where it last let its input go, which it does shortly before a tag: a few kB.
    static constexpr std::uint64_t kMaxTagBytes = 9900000;

    // Why a file with a name, a text or a start tag longer than libxml2 takes is refused.
    static constexpr std::string_view kNameTooLongReason = "it holds a name longer than 50,000 characters";
    static constexpr std::string_view kTextTooLongReason = "it holds a text longer than 10,000,000 bytes";
    static constexpr std::string_view kTagTooLongReason = "it holds a start tag longer than 9,900,000 bytes";

    [[nodiscard]] static constexpr std::uint64_t budget(std::uint64_t fileBytes)
    {
        return kCostInAnyFile + kCostPerFileByte * fileBytes;
    }

    // Names are given as the strings the parse or the tree holds, null for none.
    //
    // An attribute as the parse builds it: `valueBytes` with its references replaced; `idValue`,
    // for an xml:id with a value, that value as libxml2 keeps it in its table of IDs (an '&' as
    // "&#38;"), else null.
    struct Attribute
    {
        const char *localname = nullptr;
        const char *prefix = nullptr;
        std::uint64_t valueBytes = 0;
        const char *idValue = nullptr;
    };

    // For a file of `fileBytes` bytes (one that grows while it is read keeps the budget of the size
    // it had).
    explicit SiteFileWeight(std::uint64_t fileBytes);

    // Each step: false once the file is refused, and reason() says why; every later step is then
    // false as well.
    //
    // A start tag at `depth` (the root is 1) with `namespacesInScope` declarations in scope (its own
    // included) and `declarationsAndAttributes` of them in all, `tagBytes` long from its '<' to its
    // end ('>' or "/>", not counted); its declarations, then its attributes, follow in the order
    // they stand in.
    bool element(int depth, int namespacesInScope, int declarationsAndAttributes, std::uint64_t tagBytes,
                 const char *localname, const char *prefix);
    // The same bounds on a start tag still being read, with at least `declarationsAndAttributes`.
    bool tagBeingRead(int declarationsAndAttributes, int namespacesInScope);
    bool declaration(const char *prefix, const char *uri);
    bool attribute(const Attribute &attribute);
    // Text or a CDATA section of `bytes`, which starts a node, or joins the last one, which then
    // holds `nodeBytes`.
    bool text(bool cdata, bool startsNode, std::uint64_t bytes, std::uint64_t nodeBytes);
    bool comment(std::uint64_t bytes);
    // `dataBytes` of none is 0 with `hasData` false.
    bool processingInstruction(const char *target, bool hasData, std::uint64_t dataBytes);
    bool documentType(const char *name, const char *externalId, const char *systemId);

    // Refuses the file with `reason`, unless it is refused already.
    void refuse(std::string_view reason);

    // The length of a name that the account may have met already, found without reading it then.
    [[nodiscard]] std::uint64_t nameBytes(const char *name)
    {
        const RecentName &recent = recentSlot(name);
        return recent.at == name ? recent.bytes : std::string_view(name).size();
    }

    [[nodiscard]] bool refused() const { return m_refused; }
    [[nodiscard]] const std::string &reason() const { return m_reason; }
    // What the nodes built so far weigh, the names and the parser's buffers included.
    [[nodiscard]] std::uint64_t cost() const { return m_cost + 3 * m_longestToken; }
    [[nodiscard]] std::uint64_t budget() const { return m_budget; }

private:
    // `within`, after refusing the file with `reason` when it is not.
    bool holds(bool within, std::string_view reason);
    // Adds `bytes` and checks the budget.
    bool charge(std::uint64_t bytes)
    {
        if (m_refused)
            return false;
        m_cost += bytes;
        return cost() <= m_budget || refuseOverBudget();
    }
    bool refuseOverBudget();
    // Takes a string of the parse's dictionary into the count, held to kMaxNameBytes when it
    // `isName` (not a namespace URI or an ID); false when the file is refused. `*imported`, when
    // given, receives what the store's document spends on it as the name of a node.
    bool name(const char *text, bool isName = true, std::uint64_t *imported = nullptr);
    bool textWithin(std::uint64_t bytes);
    // A token that libxml2 reads whole, of `bytes` bytes.
    void noteToken(std::uint64_t bytes);

    std::uint64_t m_cost = 0;
    std::uint64_t m_longestToken = 0;
    const std::uint64_t m_budget;
    std::unordered_set<std::string_view> m_names;
    // The names met last, by where they lie: a document's nodes share a handful of names, each
    // the same string, which is then found without reading it.
    struct RecentName
    {
        const char *at = nullptr;
        std::uint64_t bytes = 0;
        std::uint64_t imported = 0;
    };
    std::array<RecentName, 64> m_recent{};
    RecentName &recentSlot(const char *text)
    {
        // The strings of a dictionary lie side by side: the slot is taken from all of the address.
        return m_recent[(reinterpret_cast<std::uintptr_t>(text) * 0x9E3779B97F4A7C15U) >> 58U];
    }
    bool m_refused = false;
    std::string m_reason;
};

} // namespace configstore
