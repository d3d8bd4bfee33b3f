#include "xml_file.h"

#include "site_file_admission.h"
#include "written_site_weight.h"

#include "platform/regular_file.h"
#include "platform/replace_file.h"
#include "platform/unique_fd.h"
#include "platform/xml_parse_errors.h"

#include <libxml/parser.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace configstore {

namespace {

// libxml2 reads what it parses in chunks of about 4,000 bytes; none is given larger, so that the
// admission looks at the parser's tables at least that often.
constexpr int kMaxChunkBytes = 4096;

// The file as the parser reads it, in the chunks it asks for, so that no copy of the whole file
// is held beside the parser's own: from a descriptor, or from text in memory (the written form of
// a file, checked before it is written). None is given once the parser has found the file
// malformed or the admission has refused it.
struct ParseInput
{
    int fd = -1;
    std::string_view text;
    const XmlParseErrors *errors = nullptr;
    SiteFileAdmission *admission = nullptr;
    std::uint64_t delivered = 0;
    int readError = 0;
    bool tooLarge = false;
};

int readChunk(void *context, char *buffer, int length)
{
    auto *input = static_cast<ParseInput *>(context);
    if (input->errors->malformed() || !input->admission->admitsMore())
        return -1;
    const auto wanted = static_cast<std::size_t>(std::min(length, kMaxChunkBytes));
    std::size_t filled = 0;
    if (input->fd < 0) {
        filled = input->text.copy(buffer, wanted, input->delivered);
    } else {
        // Filled whole, short only at the end of the file: the first chunk then holds the four
        // bytes from which the parser takes the encoding.
        while (filled < wanted) {
            const ssize_t n = ::read(input->fd, buffer + filled, wanted - filled);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                input->readError = errno;
                return -1;
            }
            if (n == 0)
                break;
            filled += static_cast<std::size_t>(n);
        }
    }
    input->delivered += filled;
    // A file that grew while it was read is held to the bound as well.
    if (input->delivered > kMaxSiteFileBytes) {
        input->tooLarge = true;
        return -1;
    }
    return static_cast<int>(filled);
}

struct OutputDeleter
{
    void operator()(xmlOutputBufferPtr out) const { xmlOutputBufferClose(out); }
};

struct ParserDeleter
{
    void operator()(xmlParserCtxtPtr context) const { xmlFreeParserCtxt(context); }
};

std::string tooLargeText(const char *verb)
{
    return std::string("the file ") + verb + " larger than " + std::to_string(kMaxSiteFileBytes >> 20U) + " MiB";
}

// What a parse that libxml2 ended at one of its own limits went past, in the words of the
// admission's bounds (libxml2 reads a name or a value whole before any handler could stop it);
// empty for any other failure.
std::string_view limitPassed(const XmlParseErrors &errors)
{
    if (errors.firstCode() == XML_ERR_NAME_TOO_LONG)
        return SiteFileWeight::kNameTooLongReason;
    const std::string_view message = errors.firstMessage();
    if (message.ends_with("Huge input lookup"))
        return SiteFileWeight::kTagTooLongReason;
    if (message == "AttValue length too long" || message == "entity value too long" || message.ends_with("too big found")
        || message.find("huge text node") != std::string_view::npos)
        return SiteFileWeight::kTextTooLongReason;
    return {};
}

// Parses `input` (of `bytes` bytes) as a site file: S_OK and the document, or the failure as
// ReadSiteFile gives it; `*weight` receives what the admission weighed the tree at.
HRESULT parseSite(ParseInput &input, std::uint64_t bytes, UniqueDoc *document, std::string *failure,
                  std::uint64_t *weight)
{
    // A context of its own, with a dictionary of its own, both freed when this parse ends. The
    // admission holds the names to its own bounds (their number, and what they cost with the rest
    // of the file): libxml2's limit on its dictionary, 10 MB of names in its pools, would end the
    // parse first with an error about the name it could not keep ("StartTag: invalid element
    // name"), and its pools grow fourfold, so it stops files of 11 MB of names of 2,000 characters
    // but admits 12 MB of 1,500.
    std::unique_ptr<xmlParserCtxt, ParserDeleter> context(xmlNewParserCtxt());
    if (!context)
        return E_FAIL;
    xmlDictSetLimit(context->dict, 0);
    SiteFileAdmission admission(context.get(), bytes);
    input.admission = &admission;
    // No XML_PARSE_NOENT, XML_PARSE_DTDLOAD, XML_PARSE_DTDATTR or XML_PARSE_XINCLUDE: nothing
    // outside the file is ever read.
    constexpr int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    UniqueDoc parsed;
    std::string parseError;
    std::string_view limit;
    bool malformed = false;
    {
        const XmlParseErrors errors;
        input.errors = &errors;
        parsed.reset(xmlCtxtReadIO(context.get(), readChunk, nullptr, &input, nullptr, nullptr, options));
        parseError = errors.first();
        limit = limitPassed(errors);
        malformed = errors.malformed();
    }
    *weight = admission.cost();
    if (input.readError != 0) {
        *failure = DescribeFileError(input.readError);
        return STG_E_FILENOTFOUND;
    }
    if (input.tooLarge) {
        *failure = tooLargeText("is");
        return E_ABORT;
    }
    if (admission.refused()) {
        *failure = admission.reason().empty() ? "it would cost the parser too much" : admission.reason();
        return E_ABORT;
    }
    // A default namespace whose URI is not absolute is only a warning to libxml2, but the reader
    // gives the parser no more of the file after it: such a file is refused whether or not the
    // parser had the rest of it by then, not admitted or refused by where its reads fell.
    if (!parsed || !context->wellFormed || !context->nsWellFormed || malformed) {
        if (!limit.empty())
            *failure = limit;
        else
            *failure = parseError.empty() ? "it is not well-formed XML" : parseError;
        return E_ABORT;
    }
    *document = std::move(parsed);
    return S_OK;
}

// Replaces the file at `path` with `text`.
HRESULT replaceFile(const std::string &path, std::string_view text, std::string *failure)
{
    const int err = ReplaceFileContents(path, text);
    if (err == 0)
        return S_OK;
    *failure = DescribeFileError(err);
    return ResultFromErrno(err);
}

std::string_view textOf(const xmlChar *text, std::size_t size)
{
    return {reinterpret_cast<const char *>(text), size};
}

using UniqueOutput = std::unique_ptr<xmlOutputBuffer, OutputDeleter>;

std::string_view contentOf(xmlOutputBufferPtr out)
{
    return textOf(xmlOutputBufferGetContent(out), xmlOutputBufferGetSize(out));
}

constexpr const char *kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr std::string_view kSiteFileHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG>\n  ";
constexpr std::string_view kSiteFileTail = "\n</CONFIG>\n";

// A site as libxml2's save writes it as a child of the root, at level 1.
void dumpSite(xmlOutputBufferPtr out, const xmlNode *site)
{
    xmlNodeDumpOutput(out, site->doc, const_cast<xmlNodePtr>(site), 1, 1, "UTF-8");
}

// A site file: the site in a `CONFIG` root, written exactly as a document holding a deep copy of
// it would be. Null when it could not be.
UniqueOutput siteFileOutput(const xmlNode *site)
{
    UniqueOutput out(xmlAllocOutputBuffer(nullptr));
    if (!out)
        return nullptr;
    xmlOutputBufferWrite(out.get(), static_cast<int>(kSiteFileHead.size()), kSiteFileHead.data());
    dumpSite(out.get(), site);
    xmlOutputBufferWrite(out.get(), static_cast<int>(kSiteFileTail.size()), kSiteFileTail.data());
    if (out->error != 0 || xmlOutputBufferGetContent(out.get()) == nullptr)
        return nullptr;
    return out;
}

// The site's name for a reason: a name may be ten million bytes long.
std::string shortName(const xmlNode *site)
{
    constexpr std::size_t kShown = 60;
    std::string name = AttributeText(site, "NAME").value_or(std::string());
    if (name.size() <= kShown)
        return name;
    std::size_t cut = kShown;
    // Not inside a character of UTF-8.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0U) == 0x80U)
        --cut;
    name.resize(cut);
    return name + "...";
}

// S_OK when the import would admit the site file of `site`, `bytes` long; else E_ABORT and
// `*failure` says why. Weighed off the site rather than by parsing the file.
HRESULT weighWrittenSite(const xmlNode *site, std::uint64_t bytes, std::string *failure)
{
    if (bytes > kMaxSiteFileBytes) {
        *failure = tooLargeText("would be");
        return E_ABORT;
    }
    const WrittenWeight weight = WeighWrittenSite(site, bytes);
    if (!weight.refused)
        return S_OK;
    *failure = weight.reason.empty() ? "it would cost the parser too much" : weight.reason;
    return E_ABORT;
}

} // namespace

HRESULT ReadSiteFile(const std::string &path, UniqueDoc *document, std::string *failure)
{
    // Only regular files: a device or a pipe chosen by mistake (/dev/zero) would never end.
    int openError = 0;
    const UniqueFd fd = OpenRegularFile(path, &openError);
    if (!fd.valid()) {
        *failure = DescribeFileError(openError);
        return STG_E_FILENOTFOUND;
    }
    struct stat status{};
    if (::fstat(fd.get(), &status) != 0) {
        *failure = DescribeFileError(errno);
        return STG_E_FILENOTFOUND;
    }
    if (static_cast<std::uint64_t>(status.st_size) > kMaxSiteFileBytes) {
        *failure = tooLargeText("is");
        return E_ABORT;
    }
    ParseInput input;
    input.fd = fd.get();
    std::uint64_t weight = 0;
    return parseSite(input, static_cast<std::uint64_t>(status.st_size), document, failure, &weight);
}

HRESULT CheckSiteText(std::string_view text, std::string *failure, std::uint64_t *weight)
{
    if (text.size() > kMaxSiteFileBytes) {
        *failure = tooLargeText("would be");
        return E_ABORT;
    }
    ParseInput input;
    input.text = text;
    UniqueDoc parsed;
    std::uint64_t parsedWeight = 0;
    const HRESULT hr = parseSite(input, text.size(), &parsed, failure, &parsedWeight);
    if (weight != nullptr)
        *weight = parsedWeight;
    // A text the store wrote is well-formed: only the admission or the size can refuse it.
    return FAILED(hr) ? E_ABORT : S_OK;
}

HRESULT WriteConfigFile(const xmlNode *root, std::span<const xmlNode *const> checked, const std::string &path,
                        std::string *failure)
{
    // Written site by site, as libxml2's save writes a `CONFIG` root that holds elements alone, so
    // that each site's part is the text WriteSiteFile would write of it between the same head and
    // tail: its site file's size, without writing it out again.
    const UniqueOutput out(xmlAllocOutputBuffer(nullptr));
    if (!out) {
        *failure = "the configuration could not be written out as XML";
        return E_FAIL;
    }
    xmlOutputBufferWriteString(out.get(), kXmlDeclaration);
    std::vector<std::size_t> sizes;
    if (FirstElement(root) == nullptr) {
        xmlOutputBufferWriteString(out.get(), "<CONFIG/>\n");
    } else {
        xmlOutputBufferWriteString(out.get(), "<CONFIG>\n");
        try {
            for (const xmlNode *site = FirstElement(root); site != nullptr; site = NextElement(site)) {
                xmlOutputBufferWriteString(out.get(), "  ");
                const std::size_t before = xmlOutputBufferGetSize(out.get());
                dumpSite(out.get(), site);
                sizes.push_back(xmlOutputBufferGetSize(out.get()) - before);
                xmlOutputBufferWriteString(out.get(), "\n");
            }
        } catch (const std::bad_alloc &) {
            *failure = "out of memory";
            return E_FAIL;
        }
        xmlOutputBufferWriteString(out.get(), "</CONFIG>\n");
    }
    if (out->error != 0 || xmlOutputBufferGetContent(out.get()) == nullptr) {
        *failure = "the configuration could not be written out as XML";
        return E_FAIL;
    }
    std::size_t index = 0;
    for (const xmlNode *site = FirstElement(root); site != nullptr; site = NextElement(site), ++index) {
        if (std::find(checked.begin(), checked.end(), site) == checked.end())
            continue;
        const std::uint64_t siteFileBytes = kSiteFileHead.size() + sizes[index] + kSiteFileTail.size();
        if (const HRESULT hr = weighWrittenSite(site, siteFileBytes, failure); FAILED(hr)) {
            *failure = "the site \"" + shortName(site) + "\" would not read back from a site file: " + *failure;
            return hr;
        }
    }
    const HRESULT hr = replaceFile(path, contentOf(out.get()), failure);
    if (FAILED(hr))
        *failure = "the configuration file could not be written: " + *failure;
    return hr;
}

HRESULT WriteSiteFile(xmlNodePtr site, const std::string &path, std::string *failure)
{
    const UniqueOutput out = siteFileOutput(site);
    if (!out) {
        *failure = "the site could not be written out as XML";
        return E_FAIL;
    }
    const std::string_view written = contentOf(out.get());
    if (const HRESULT hr = weighWrittenSite(site, written.size(), failure); FAILED(hr))
        return hr;
    return replaceFile(path, written, failure);
}

std::string SiteFileText(const xmlNode *site)
{
    const UniqueOutput out = siteFileOutput(site);
    return out ? std::string(contentOf(out.get())) : std::string();
}

} // namespace configstore
