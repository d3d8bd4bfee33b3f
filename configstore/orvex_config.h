#pragma once
// The site registry over the process-wide configuration document (see IOrvexConfig).
//
// The document and the path of "orvexconfig.xml" belong to the library, not to an object: every
// OrvexConfig of the process shares them, and LoadAndParse on any of them starts a new document.
// Each object walks the `CONFIG` root that its own last LoadAndParse created, so an object whose
// document was replaced by another object keeps working on its old document, which is no longer
// saved, as views of deleted elements do.
//
// Not thread-safe: the process uses its configuration from one thread.

#include "node_ref.h"

#include "interfaces/configstore/iorvex_config.h"

#include <string_view>

namespace configstore {

class OrvexConfig final : public IOrvexConfig
{
public:
    HRESULT GetSite(const std::string *siteName, std::shared_ptr<ISite> *pISite) override;
    HRESULT NewSite(const std::string *siteName, std::shared_ptr<ISite> *pISite) override;
    HRESULT DeleteSite(const std::string *siteName) override;
    HRESULT ExportSite(const std::string *siteName, const std::string *fileName) override;
    HRESULT ImportSite(const std::string *siteName, const std::string *fileName) override;
    HRESULT LoadAndParse() override;
    HRESULT EnumSites(std::vector<std::string> *sites, std::int32_t *count) override;
    HRESULT SaveSite() override;
    HRESULT SaveSiteFor(const std::string *siteName) override;
    [[nodiscard]] std::string LastFileError() const override { return m_lastFileError; }

    // Why ImportSite refuses, with E_ABORT, a site whose file was admitted: the namespaces it uses
    // from above it, declared on its element, would take that past the bound on attributes and
    // declarations, and the export would not write it.
    static constexpr std::string_view kTooManyOnTheSiteReason
        = "the site's element would have more than 16 attributes and namespace declarations once the namespaces it "
          "uses from above it are declared on it";

    // The element of the site of that name, or null; for the tests of what the store writes.
    [[nodiscard]] xmlNodePtr findSite(const std::string &name) const;

private:
    // Writes the process document to the configuration file once the site `onlySite`, or with
    // none every site, would read back whole from a site file.
    HRESULT save(const std::string *onlySite);

    NodeRef m_root;
    std::string m_lastFileError;
};

} // namespace configstore
