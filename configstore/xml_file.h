#pragma once
// Reading site files and writing configuration files.
//
// Site files come from users, so they are parsed from their descriptor (no compressed input, no
// URLs), with no network access, no DTD loading, no external entities and no entity substitution,
// and held to what SiteFileAdmission admits while libxml2 builds them. Each parse interns its
// names into a dictionary of its own, freed with the parse, so nothing of a refused or failed
// import stays behind. libxml2's limits on depth and on the length of a name or a text stay on,
// and what it reports goes to the caller as text, never to stderr. Files are written UTF-8,
// indented, and replace the old file only once complete and synced (ReplaceFileContents), and
// only when the import would read them back: what the store writes, it reads.

#include "xml_tree.h"

#include "interfaces/configstore/iorvex_config.h"
#include "platform/hresult.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace configstore {

// S_OK and the document; STG_E_FILENOTFOUND when the file cannot be read or is no regular file
// (a folder, a device, a pipe); E_ABORT when it is not well-formed (namespace errors included,
// and a default namespace whose URI is not absolute),
// larger than kMaxSiteFileBytes (also when it grows past that while it is read), or refused by
// SiteFileAdmission. `*failure` says why in words for a trace line ("line 3: Opening and ending
// tag mismatch: SITE line 1 and CONFIG", "it is a folder"), and is left alone on success. The
// document's names are in the parse's own dictionary, which goes with the document.
HRESULT ReadSiteFile(const std::string &path, UniqueDoc *document, std::string *failure);

// Whether ReadSiteFile would admit a file of `text`: S_OK, else E_ABORT and `*failure` says why
// ("the file would be larger than 16 MiB", or the refusal of the parse). It parses the text as
// ReadSiteFile does, and frees the tree. `weight`, when given, receives what the admission
// weighed the tree at (SiteFileAdmission::cost).
HRESULT CheckSiteText(std::string_view text, std::string *failure, std::uint64_t *weight = nullptr);

// Writes the configuration file of `root`, a document's `CONFIG` root holding its sites, as
// libxml2's save writes the document, once each site of `checked` would read back whole from the
// site file WriteSiteFile makes of it. The file has no bound of its own on its size: the store
// never reads it back. S_OK; E_FAIL when the document cannot be serialised; E_ABORT when a site of
// `checked` would not read back, and `*failure` names the site and why; otherwise the errno of the
// failing step as an HRESULT (ResultFromErrno). On failure the old file is left as it was, and
// `*failure` says why in words ("it is a folder", "it is not a plain file (a FIFO, a device or a
// socket)").
HRESULT WriteConfigFile(const xmlNode *root, std::span<const xmlNode *const> checked, const std::string &path,
                        std::string *failure);

// Writes a file whose `CONFIG` root holds `site` alone, exactly as a document holding a deep copy
// of it would be written, without making the copy. Errors as WriteConfigFile (E_ABORT when the
// import would not read the file back, `*failure` saying why); whether the import
// would read the file back is weighed off the site (WeighWrittenSite), at a fraction of the cost
// of parsing it.
HRESULT WriteSiteFile(xmlNodePtr site, const std::string &path, std::string *failure);

// The text WriteSiteFile writes of `site`, whether or not the import would read it back; empty
// when it cannot be made. For the tests of what the store writes.
[[nodiscard]] std::string SiteFileText(const xmlNode *site);

} // namespace configstore
