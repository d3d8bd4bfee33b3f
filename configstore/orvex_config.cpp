#include "orvex_config.h"

#include "site.h"
#include "site_file_weight.h"
#include "written_site_weight.h"
#include "xml_file.h"
#include "xml_tree.h"

#include "platform/install_folder.h"

#include <climits>
#include <new>

namespace configstore {

namespace {

constexpr const char *kConfigFileName = "orvexconfig.xml";

// The elements of a site that the store appends items to.
constexpr const char *kCollections[] = {"PRIORITIES", "TASKS",          "INTEREST_ZONES", "CAMERAS",
                                        "POSCONFIG",  "CAMERA_PRESETS", "PRESETS"};

// The library's one document and the file it is saved to. The document belongs to the objects
// and views that use it: once the last of them has gone (the service lets go of its storage), so
// has the document, with every site in it.
struct ProcessDocument
{
    std::weak_ptr<XmlDocument> document;
    std::string path;
};

ProcessDocument &processDocument()
{
    static ProcessDocument state;
    return state;
}

static_assert(SiteFileWeight::kMaxAttributesPerElement == 16, "the reason names the bound");

// What the start tag of `element` holds: its attributes and namespace declarations.
int attributesAndDeclarations(const xmlNode *element)
{
    int count = 0;
    for (const xmlAttr *attribute = element->properties; attribute != nullptr; attribute = attribute->next)
        ++count;
    for (const xmlNs *ns = element->nsDef; ns != nullptr; ns = ns->next)
        ++count;
    return count;
}

xmlNodePtr appendRoot(xmlDocPtr doc)
{
    UniqueNode root = NewElement(doc, "CONFIG");
    xmlDocSetRootElement(doc, root.get());
    return root.release();
}

} // namespace

xmlNodePtr OrvexConfig::findSite(const std::string &name) const
{
    return FindByAttribute(m_root.get(), "NAME", name);
}

HRESULT OrvexConfig::GetSite(const std::string *siteName, std::shared_ptr<ISite> *pISite)
{
    if (!m_root)
        return E_FAIL;
    const xmlNodePtr site = findSite(*siteName);
    if (site == nullptr)
        return E_INVALIDARG;
    return HandOut<Site>(pISite, m_root.refer(site));
}

HRESULT OrvexConfig::NewSite(const std::string *siteName, std::shared_ptr<ISite> *pISite)
{
    if (!m_root)
        return E_FAIL;
    // A name that no file can hold would make every later export unreadable.
    m_lastFileError.clear();
    if (const char *fault = SiteNameFault(*siteName)) {
        m_lastFileError = fault;
        return E_INVALIDARG;
    }
    xmlNodePtr site = findSite(*siteName);
    try {
        if (site == nullptr) {
            UniqueNode element = NewElement(m_root.get()->doc, "SITE");
            SetAttribute(element.get(), "NAME", *siteName);
            site = AppendChild(m_root.get(), std::move(element));
        }
    } catch (const std::bad_alloc &) {
        return E_FAIL;
    }
    return HandOut<Site>(pISite, m_root.refer(site));
}

HRESULT OrvexConfig::DeleteSite(const std::string *siteName)
{
    if (!m_root)
        return E_FAIL;
    const xmlNodePtr site = findSite(*siteName);
    if (site == nullptr)
        return S_FALSE;
    m_root.document()->remove(site);
    return S_OK;
}

HRESULT OrvexConfig::ExportSite(const std::string *siteName, const std::string *fileName)
{
    m_lastFileError.clear();
    if (!m_root)
        return E_FAIL;
    const xmlNodePtr site = findSite(*siteName);
    if (site == nullptr) {
        m_lastFileError = "there is no site of that name";
        return E_INVALIDARG;
    }
    return WriteSiteFile(site, *fileName, &m_lastFileError);
}

HRESULT OrvexConfig::ImportSite(const std::string *siteName, const std::string *fileName)
{
    m_lastFileError.clear();
    if (!m_root)
        return E_FAIL;
    // The site of that name goes whatever the file turns out to hold: callers rely on finding no
    // stale copy of it after a failed import. It goes once the file is parsed, not before: freed
    // first, its memory went back to the system just before the parse asked for it again
    // (measured on a large site: page faults and malloc were 60 % of the import).
    UniqueDoc loaded;
    const HRESULT readHr = ReadSiteFile(*fileName, &loaded, &m_lastFileError);
    DeleteSite(siteName);
    if (const HRESULT hr = readHr; FAILED(hr))
        return hr;
    const xmlNodePtr fileRoot = xmlDocGetRootElement(loaded.get());
    if (fileRoot == nullptr) {
        m_lastFileError = "the file has no root element";
        return E_FAIL;
    }
    const xmlNodePtr site = FindByAttribute(fileRoot, "NAME", *siteName);
    if (site == nullptr) {
        m_lastFileError = "the file holds no site of that name";
        return STG_E_FILENOTFOUND;
    }
    // Entities are never substituted (that would also load external ones), so a site that
    // refers to one is refused rather than taken with values that read wrong and export badly.
    if (!PrepareImportedSite(site, kCollections)) {
        m_lastFileError = "the site refers to an entity";
        return E_ABORT;
    }
    // Declared on the site once, before the adoption would declare them on each element that uses
    // them; the copies cost less than the admission charged for the declarations they copy.
    const int declared = DeclareNamespacesFromAbove(site);
    if (declared < 0) {
        m_lastFileError = "out of memory";
        return E_FAIL;
    }
    // What the export would refuse to write, the import refuses to take.
    if (declared > 0 && attributesAndDeclarations(site) > SiteFileWeight::kMaxAttributesPerElement) {
        m_lastFileError = kTooManyOnTheSiteReason;
        return E_ABORT;
    }
    // Moved out of the file's document, so nothing of the site points into that document once it
    // is freed.
    xmlUnlinkNode(site);
    if (!m_root.document()->adopt(loaded.get(), site, m_root.get())) {
        m_lastFileError = "the site could not be taken into the document";
        return E_FAIL;
    }
    UniqueNode moved(site);
    try {
        AppendChild(m_root.get(), std::move(moved));
    } catch (const std::bad_alloc &) {
        m_lastFileError = "out of memory";
        return E_FAIL;
    }
    return S_OK;
}

HRESULT OrvexConfig::LoadAndParse()
{
    ProcessDocument &process = processDocument();
    std::shared_ptr<XmlDocument> document;
    try {
        document = XmlDocument::create();
    } catch (const std::bad_alloc &) {
        return E_FAIL;
    }
    process.document = document;
    m_root = NodeRef();
    const std::string folder = InstallFolder();
    const std::string path = JoinPath(folder, kConfigFileName);
    if (folder.empty() || path.size() >= PATH_MAX)
        return E_ACCESSDENIED;
    process.path = path;
    try {
        m_root = NodeRef(document, appendRoot(document->get()));
    } catch (const std::bad_alloc &) {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT OrvexConfig::EnumSites(std::vector<std::string> *sites, std::int32_t *count)
{
    if (!m_root)
        return E_FAIL;
    sites->clear();
    for (xmlNodePtr child = FirstElement(m_root.get()); child != nullptr; child = NextElement(child))
        sites->push_back(AttributeText(child, "NAME").value_or(std::string()));
    *count = static_cast<std::int32_t>(sites->size());
    return S_OK;
}

HRESULT OrvexConfig::SaveSite()
{
    return save(nullptr);
}

HRESULT OrvexConfig::SaveSiteFor(const std::string *siteName)
{
    return save(siteName);
}

HRESULT OrvexConfig::save(const std::string *onlySite)
{
    m_lastFileError.clear();
    const ProcessDocument &process = processDocument();
    const std::shared_ptr<XmlDocument> document = process.document.lock();
    if (!m_root || !document)
        return E_FAIL;
    const xmlNode *const root = xmlDocGetRootElement(document->get());
    std::vector<const xmlNode *> checked;
    try {
        if (onlySite != nullptr) {
            const xmlNode *const site = FindByAttribute(root, "NAME", *onlySite);
            if (site == nullptr) {
                m_lastFileError = "there is no site of that name";
                return E_INVALIDARG;
            }
            checked.push_back(site);
        } else {
            for (const xmlNode *child = FirstElement(root); child != nullptr; child = NextElement(child))
                checked.push_back(child);
        }
    } catch (const std::bad_alloc &) {
        return E_FAIL;
    }
    return WriteConfigFile(root, checked, process.path, &m_lastFileError);
}

} // namespace configstore
