/*
 * Scans an in-memory XML text as a stack of frames. Execute seeds the stack with the document,
 * then repeatedly lets findNextPart choose the part kind from the bytes at the top frame's
 * position, fill m_part through one of the read methods, and hand the part to raiseCurrentPart for
 * its handler. An entity reference in text pushes the entity's replacement text as a new frame,
 * which is read until it ends and then popped, so markup inside it becomes parts of its own.
 * Attribute values pass through declared defaults, named and character reference expansion,
 * whitespace handling and translation. Every expansion first asks mayExpand, which reads the
 * stack, m_expanding and m_expanded to bound recursion, depth and total size.
 */
#include "configtool/model/xml_scanner.h"

#include "configtool/model/xml_text.h"
#include "platform/regular_file.h"

namespace configtool::xml {

namespace {

// Every find below maps a miss to the end of the text, so a part whose terminator is missing runs
// to the end.
constexpr std::size_t npos = std::string_view::npos;

// Any other byte, '=' included, stays in the tag name.
bool isTagNameStop(char c)
{
    return isSpace(c) || c == '/' || c == '>';
}

// Adding '=' lets `a="1"` yield the name `a` even with no blanks around the sign.
bool isAttrNameStop(char c)
{
    return isSpace(c) || c == '/' || c == '=' || c == '>';
}

// A letter, '_', ':' or a Windows-1252 letter.
bool isNameStart(char c)
{
    const auto b = static_cast<unsigned char>(c);
    // A digit, '-', '/', '?' or a quote cannot start a name, which ends attribute reading in
    // readAttributes.
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' || b == ':'
           || (b >= 0xC0 && b <= 0xD6) || (b >= 0xD8 && b <= 0xF6) || b >= 0xF8;
}

// Returns text.size() when only spaces remain; a `pos` already past the end comes back unchanged.
std::size_t skipSpace(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && isSpace(text[pos]))
        ++pos;
    return pos;
}

// The character of a predefined entity; 0 for any other name.
char predefinedEntity(std::string_view name)
{
    // Matching is exact and case-sensitive, so `&LT;` falls through to the declared entities.
    if (name == "lt")
        return '<';
    if (name == "gt")
        return '>';
    if (name == "amp")
        return '&';
    if (name == "apos")
        return '\'';
    if (name == "quot")
        return '"';
    return 0;
}

// Digits of `base` only, at least one; values past the last code point are clamped there, so
// they read as a character no encoding has.
std::optional<std::uint32_t> parseCodePoint(std::string_view digits, unsigned base)
{
    // The empty body of `&#;` or `&#x;` is no number.
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        // Clamping at every step also keeps the multiply in range, since value*16+15 with value at
        // most 0x110000 stays far below 2^32. Worked: decimal "1114112" reaches exactly 0x110000
        // at its seventh digit, and further digits leave it there.
        value = std::min<std::uint32_t>(value * base + digit, 0x110000);
    }
    return value;
}

// Pure ASCII lets translate return its text untouched.
bool hasHighBytes(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

} // namespace

// Normalize is reset here as well; m_stopRequested is left for Execute to reset.
void XmlScanner::clear()
{
    m_buffer.clear();
    m_fileName.clear();
    m_version.clear();
    m_encoding.clear();
    m_standalone = false;
    m_currentEncoding.clear();
    m_doctypeName.clear();
    m_declarations.clear();
    m_dtdRead = false;
    m_stack.clear();
    m_expanding.clear();
    m_loadedTexts.clear();
    m_expanded = 0;
    m_part = Part{};
    Normalize = true;
}

bool XmlScanner::LoadFile(const std::string &fileName, int *error)
{
    // Clearing first drops the previous document and declarations before the read is tried.
    clear();
    m_fileName = fileName;
    // A FIFO, a device or a folder in the file's place is refused without blocking.
    const int failure = ReadRegularFile(fileName, kMaxFileSize, &m_buffer);
    // Success is exactly a zero answer from ReadRegularFile.
    if (error != nullptr)
        *error = failure;
    return failure == 0;
}

void XmlScanner::LoadText(std::string text)
{
    clear();
    // Frames hold views into m_buffer during Execute, so the text must not change while a run is
    // going on.
    m_buffer = std::move(text);
}

void XmlScanner::Execute()
{
    // Each run starts fresh: a previous Stop, the expansion budget and loaded external texts are
    // discarded, and the encoding stays empty until a declaration is read, so translate passes
    // earlier text unchanged.
    m_stopRequested = false;
    m_expanded = 0;
    m_expanding.clear();
    m_loadedTexts.clear();
    m_currentEncoding.clear();
    // The root frame carries no entity name, which mayExpand uses to leave it out of the depth
    // count.
    m_stack.assign(1, Frame{m_buffer, 0, {}});
    // Stop is checked only between parts, so a handler that calls it still lets the current event
    // finish.
    while (!m_stopRequested && findNextPart())
        raiseCurrentPart();
    m_stack.clear();
}

bool XmlScanner::findNextPart()
{
    while (true) {
        // Taken again on each pass because a pop changes which frame is on top.
        Frame &frame = m_stack.back();
        if (frame.pos >= frame.text.size()) {
            // The end of an entity's text continues the text that referred to it.
            if (m_stack.size() == 1)
                return false;
            m_stack.pop_back();
            continue;
        }
        // Kinds are tried most specific first: "<?xml" before "<?", and each "<!" form before the
        // plain '<' of a tag.
        const std::string_view rest = frame.text.substr(frame.pos);
        m_part.name.clear();
        m_part.content.clear();
        m_part.attributes.clear();
        // Offsets count from the start of the top frame's text, which inside an entity is its
        // replacement text.
        m_part.start = frame.pos;
        if (rest.starts_with("<?xml"))
            readXmlDeclaration(frame);
        else if (rest.starts_with("<?"))
            readProcessingInstruction(frame);
        else if (rest.starts_with("<!--"))
            readDelimited(frame, PartType::Comment, "<!--", "-->");
        else if (rest.starts_with("<!DOCTYPE"))
            readDocumentType(frame);
        else if (rest.starts_with("<![CDATA["))
            readDelimited(frame, PartType::CData, "<![CDATA[", "]]>");
        else if (rest[0] == '<')
            readTag(frame);
        else if (!readContent())
            continue;
        // readContent sets its own end because reading can finish in a different frame than it
        // began in.
        if (m_part.type != PartType::Content)
            m_part.end = m_stack.back().pos;
        return true;
    }
}

void XmlScanner::raiseCurrentPart()
{
    const Part &part = m_part;
    switch (part.type) {
    case PartType::XmlProlog:
        // The prolog event carries the document-level fields, which a declaration inside an
        // entity's text leaves untouched, not the part's own attributes.
        if (OnXmlProlog)
            OnXmlProlog(m_version, m_encoding, m_standalone);
        break;
    case PartType::Comment:
        if (OnComment)
            OnComment(part.content);
        break;
    case PartType::PI:
        if (OnPI)
            OnPI(part.name, part.content, part.attributes);
        break;
    case PartType::DtdDeclaration:
        if (OnDtdRead)
            OnDtdRead(part.name);
        break;
    case PartType::StartTag:
        if (OnStartTag)
            OnStartTag(part.name, part.attributes);
        break;
    case PartType::EmptyTag:
        if (OnEmptyTag)
            OnEmptyTag(part.name, part.attributes);
        break;
    case PartType::EndTag:
        if (OnEndTag)
            OnEndTag(part.name);
        break;
    case PartType::Content:
        if (OnContent)
            OnContent(part.content);
        break;
    case PartType::CData:
        if (OnCData)
            OnCData(part.content);
        break;
    case PartType::None:
        break;
    }
}

void XmlScanner::readXmlDeclaration(Frame &frame)
{
    const std::string_view text = frame.text;
    // Adding 5 skips "<?xml"; attribute reading stops at the first byte that cannot start a name,
    // normally the '?' of "?>".
    const std::size_t stop = readAttributes(text, frame.pos + 5, m_part.attributes);
    const std::size_t close = text.find("?>", stop);
    frame.pos = close == npos ? text.size() : close + 2;
    // Values are completed before m_currentEncoding changes below, so they are translated under
    // the encoding in force before this declaration.
    completeAttributes({}, m_part.attributes, m_part.start);
    m_part.type = PartType::XmlProlog;
    m_part.name = "xml";
    const std::string encoding = m_part.attributes.value("encoding");
    // Only a declaration on the root frame sets version, encoding and standalone; one inside an
    // entity's text changes only the current encoding.
    if (m_stack.size() == 1) {
        m_version = m_part.attributes.value("version");
        m_encoding = encoding;
        m_standalone = m_part.attributes.value("standalone") == "yes";
    }
    // A declaration without an encoding counts as UTF-8, which turns on the default translation.
    m_currentEncoding = encoding.empty() ? std::string("UTF-8") : encoding;
}

void XmlScanner::readProcessingInstruction(Frame &frame)
{
    const std::string_view text = frame.text;
    std::size_t pos = frame.pos + 2;
    const std::size_t nameStart = pos;
    // The target ends at whitespace or "?>", so `<?app?>` gives target `app` and empty content.
    while (pos < text.size() && !isSpace(text[pos]) && text.substr(pos, 2) != "?>")
        ++pos;
    m_part.name.assign(text.substr(nameStart, pos - nameStart));
    pos = skipSpace(text, pos);
    const std::size_t close = text.find("?>", pos);
    const std::size_t end = close == npos ? text.size() : close;
    m_part.content.assign(text.substr(pos, end - pos));
    // The content is also read as pseudo-attributes: `<?app mode="x"?>` gives content `mode="x"`
    // and attribute mode with value x.
    readAttributes(m_part.content, 0, m_part.attributes);
    completeAttributes({}, m_part.attributes, pos);
    frame.pos = close == npos ? text.size() : close + 2;
    m_part.type = PartType::PI;
}

void XmlScanner::readDelimited(Frame &frame, PartType type, std::string_view open,
                               std::string_view close)
{
    const std::string_view text = frame.text;
    // A missing closer makes the content take the rest of the text.
    const std::size_t begin = frame.pos + open.size();
    const std::size_t end = text.find(close, begin);
    const std::size_t contentEnd = end == npos ? text.size() : end;
    frame.pos = end == npos ? text.size() : end + close.size();
    m_part.type = type;
    // Content is copied or translated only when a handler will receive it; otherwise it stays
    // empty, as findNextPart cleared it.
    if (type == PartType::Comment) {
        if (OnComment)
            m_part.content.assign(text.substr(begin, contentEnd - begin));
        return;
    }
    if (OnCData)
        m_part.content = translate(std::string(text.substr(begin, contentEnd - begin)));
}

void XmlScanner::readTag(Frame &frame)
{
    const std::string_view text = frame.text;
    const std::size_t n = text.size();
    std::size_t pos = frame.pos + 1;
    const bool isEnd = pos < n && text[pos] == '/';
    if (isEnd)
        ++pos;
    const std::size_t nameStart = pos;
    while (pos < n && !isTagNameStop(text[pos]))
        ++pos;
    m_part.name.assign(text.substr(nameStart, pos - nameStart));
    // End tags have their attributes read too, so they end where a start tag would.
    pos = readAttributes(text, pos, m_part.attributes);
    // Only a start tag whose attributes stop at '/' is empty: `<a x="1"/>` stops there, while an
    // end tag never counts.
    const bool isEmpty = !isEnd && pos < n && text[pos] == '/';
    // The tag ends at the first '>' after the attributes; any bytes between are passed over.
    const std::size_t close = text.find('>', pos);
    frame.pos = close == npos ? n : close + 1;
    if (isEnd) {
        m_part.type = PartType::EndTag;
        m_part.attributes.clear();
        return;
    }
    m_part.type = isEmpty ? PartType::EmptyTag : PartType::StartTag;
    // Declared defaults are looked up by the tag name.
    completeAttributes(m_part.name, m_part.attributes, m_part.start);
}

std::size_t XmlScanner::readAttributes(std::string_view text, std::size_t pos,
                                       AttrList &attributes) const
{
    const std::size_t n = text.size();
    while (true) {
        pos = skipSpace(text, pos);
        // The stopping position is returned so the caller can inspect it, for example the '/' of
        // an empty-element tag.
        if (pos >= n || text[pos] == '>' || !isNameStart(text[pos]))
            return pos;
        const std::size_t nameStart = pos;
        while (pos < n && !isAttrNameStop(text[pos]))
            ++pos;
        const std::string_view name = text.substr(nameStart, pos - nameStart);
        // Everything up to "=" and then up to a quote is passed over; without a quote in the
        // rest of the text there is no value and so no attribute.
        const std::size_t equals = text.find('=', pos);
        if (equals == npos)
            return n;
        const std::size_t quote = text.find_first_of("\"'", equals + 1);
        if (quote == npos)
            return n;
        // The value closes at the same kind of quote that opened it, so `a='say "hi"'` keeps the
        // inner double quotes; an unclosed value runs to the end of the text.
        const std::size_t closing = text.find(text[quote], quote + 1);
        const std::size_t valueEnd = closing == npos ? n : closing;
        // Values are stored raw; completeAttributes expands and translates them afterwards.
        attributes.add(
            Attr{std::string(name), std::string(text.substr(quote + 1, valueEnd - quote - 1))});
        pos = closing == npos ? n : closing + 1;
    }
}

void XmlScanner::completeAttributes(const std::string &element, AttrList &attributes,
                                    std::size_t position)
{
    // Declared attributes are applied only for a named element, and only when declarations were
    // read.
    if (!element.empty() && !m_declarations.elements.empty()) {
        const auto declared = m_declarations.elements.find(element);
        if (declared != m_declarations.elements.end()) {
            for (const AttrDef &def : declared->second.attributes) {
                Attr *attr = attributes.find(def.name);
                const bool hasValue = def.defaultKind == DefaultKind::Value
                                      || def.defaultKind == DefaultKind::Fixed;
                // A missing attribute with a default or fixed value is added with that value; one
                // without a default stays absent.
                if (!attr && hasValue) {
                    attributes.add(Attr{def.name, def.defaultValue, def.type});
                    continue;
                }
                if (!attr)
                    continue;
                // A present attribute takes its declared type, and a fixed one is forced to the
                // declared value whatever was written.
                attr->type = def.type;
                if (def.defaultKind == DefaultKind::Fixed)
                    attr->value = def.defaultValue;
            }
        }
    }
    // Every value, added defaults included, is processed exactly once, after all defaults are in
    // place.
    for (Attr &attr : attributes)
        attr.value = attributeValue(attr.value, attr.type, position);
}

std::string XmlScanner::attributeValue(std::string_view raw, AttrType type, std::size_t position)
{
    // Named references are expanded first, then character references, then whitespace by type,
    // then translation. Worked: `&lt;&#65;` becomes `<&#65;` after the first step and `<A` after
    // the second.
    std::string value
        = raw.find('&') == npos ? std::string(raw) : expandGeneralReferences(raw, position);
    if (value.find("&#") != npos)
        value = expandCharacterReferences(value);
    if (type == AttrType::Undeclared || type == AttrType::CData)
        blankControlWhitespace(value);
    else
        value = collapseWhitespace(value);
    return translate(std::move(value));
}

std::string XmlScanner::expandGeneralReferences(std::string_view text, std::size_t position)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        // Each reference runs from an '&' to the next ';'; an '&' with no ';' after it is copied
        // with the rest of the text as written.
        const std::size_t amp = text.find('&', pos);
        if (amp == npos) {
            out.append(text.substr(pos));
            return out;
        }
        out.append(text.substr(pos, amp - pos));
        const std::size_t semicolon = text.find(';', amp + 1);
        if (semicolon == npos) {
            out.append(text.substr(amp));
            return out;
        }
        const std::string_view name = text.substr(amp + 1, semicolon - amp - 1);
        const std::string_view written = text.substr(amp, semicolon + 1 - amp);
        pos = semicolon + 1;
        if (name.empty() || name[0] == '#') {
            // Character references have their own step.
            out.append(written);
            continue;
        }
        // A predefined name yields one character and does not touch the expansion budget.
        if (const char c = predefinedEntity(name)) {
            out.push_back(c);
            continue;
        }
        // Unknown names, external entities and refused expansions stay as written, so `&nope;`
        // remains `&nope;`.
        const auto entity = m_declarations.generalEntities.find(name);
        if (entity == m_declarations.generalEntities.end() || entity->second.isExternal()
            || !mayExpand(entity->first, entity->second.value.size(), position)) {
            out.append(written);
            continue;
        }
        // The size is charged before expanding, and the name stays on m_expanding during the
        // recursive call, so a value that refers to itself is caught by mayExpand as recursive.
        m_expanded += entity->second.value.size();
        m_expanding.push_back(entity->first);
        out += expandGeneralReferences(entity->second.value, position);
        m_expanding.pop_back();
    }
}

std::string XmlScanner::expandCharacterReferences(std::string_view text) const
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        const std::size_t start = text.find("&#", pos);
        // A "&#" with no later ';' ends expansion, and the rest is copied unchanged.
        const std::size_t semicolon = start == npos ? npos : text.find(';', start + 2);
        if (semicolon == npos) {
            out.append(text.substr(pos));
            return out;
        }
        out.append(text.substr(pos, start - pos));
        appendCharacterReference(out, text.substr(start + 2, semicolon - start - 2));
        pos = semicolon + 1;
    }
}

void XmlScanner::appendCharacterReference(std::string &out, std::string_view body) const
{
    // A leading 'x' or 'X' selects base 16, so bodies `x41` and `65` both give code point 65.
    const bool hex = !body.empty() && (body[0] == 'x' || body[0] == 'X');
    const auto codePoint = parseCodePoint(hex ? body.substr(1) : body, hex ? 16 : 10);
    if (!codePoint) {
        // A decimal reference that is no number reads as a blank; a hexadecimal one as nothing.
        if (!hex)
            out.push_back(' ');
        return;
    }
    appendCharacter(out, *codePoint, m_currentEncoding == "UTF-8");
}

std::string XmlScanner::translate(std::string text) const
{
    // A set handler replaces the default entirely and receives the current encoding, which is
    // empty before any declaration.
    if (OnTranslateEncoding)
        return OnTranslateEncoding(m_currentEncoding, text);
    // The comparison is exact, so "utf-8" or any other name passes unchanged.
    if (m_currentEncoding != "UTF-8" || !hasHighBytes(text))
        return text;
    return utf8ToCp1252(text);
}

bool XmlScanner::readContent()
{
    // Without OnContent the text is still walked and references still push frames, but nothing is
    // gathered.
    const bool collect = static_cast<bool>(OnContent);
    std::string raw;
    m_part.type = PartType::Content;
    while (true) {
        // Fetched on each pass because readContentReference may push a frame, which can move the
        // vector's elements and changes the top.
        Frame &frame = m_stack.back();
        const std::string_view text = frame.text;
        // An exhausted entity frame is popped and reading continues in the referring text, so
        // `a&e;b` with e = "x" gives one part `axb`.
        if (frame.pos >= text.size()) {
            if (m_stack.size() == 1)
                break;
            m_stack.pop_back();
            continue;
        }
        // Markup ends the text even inside an entity's replacement text, leaving that frame on the
        // stack for findNextPart to continue from.
        if (text[frame.pos] == '<')
            break;
        if (text[frame.pos] == '&') {
            readContentReference(raw, collect);
            continue;
        }
        std::size_t stop = frame.pos;
        while (stop < text.size() && text[stop] != '<' && text[stop] != '&')
            ++stop;
        if (collect)
            raw.append(text.substr(frame.pos, stop - frame.pos));
        frame.pos = stop;
    }
    m_part.end = m_stack.back().pos;
    // Returning false makes findNextPart look again from the already advanced position.
    if (!collect)
        return false;
    std::string content = translate(std::move(raw));
    // Normalisation runs after translation, and text that is all whitespace is then dropped.
    if (Normalize) {
        content = collapseWhitespace(content);
        if (content.empty())
            return false;
    }
    m_part.content = std::move(content);
    return true;
}

void XmlScanner::readContentReference(std::string &text, bool collect)
{
    Frame &frame = m_stack.back();
    const std::string_view source = frame.text;
    const std::size_t amp = frame.pos;
    const std::size_t semicolon = source.find(';', amp + 1);
    if (semicolon == npos) {
        // An ampersand that no reference can follow is dropped.
        ++frame.pos;
        return;
    }
    const std::string_view name = source.substr(amp + 1, semicolon - amp - 1);
    frame.pos = semicolon + 1;
    // `&#65;` gives the name `#65`, whose body after '#' goes to appendCharacterReference.
    if (!name.empty() && name[0] == '#') {
        if (collect)
            appendCharacterReference(text, name.substr(1));
        return;
    }
    if (const char c = predefinedEntity(name)) {
        if (collect)
            text.push_back(c);
        return;
    }
    const auto declared = m_declarations.generalEntities.find(name);
    // An undeclared name is kept without its '&' and ';', so `&foo;` contributes `foo`.
    if (declared == m_declarations.generalEntities.end()) {
        if (collect)
            text.append(name);
        return;
    }
    const EntityDecl &entity = declared->second;
    std::optional<std::string_view> replacement;
    // Internal entities use their stored value and external ones without a notation are fetched
    // through OnLoadExternal; an entity with a notation, or a failed load, contributes nothing.
    if (!entity.isExternal())
        replacement = std::string_view(entity.value);
    else if (entity.notation.empty())
        replacement = loadExternal(entity.external, entity.notation);
    if (!replacement)
        return;
    // A refused expansion keeps the reference as written and is reported at the offset of its '&'.
    if (!mayExpand(declared->first, replacement->size(), amp)) {
        if (collect)
            text.append(source.substr(amp, semicolon + 1 - amp));
        return;
    }
    // The new frame is named by the map key, so mayExpand can detect a reference to the same
    // entity from inside it.
    m_expanded += replacement->size();
    // The replacement is scanned as if written in place: its markup makes parts of its own.
    m_stack.push_back(Frame{*replacement, 0, declared->first});
}

bool XmlScanner::mayExpand(std::string_view key, std::size_t size, std::size_t position)
{
    // Worked: with 16 expansions active, a 17th is refused because a depth of 16 is not below
    // kMaxEntityDepth; with 1 MiB minus 10 bytes already expanded, an 11-byte value is refused.
    int depth = 0;
    bool recursive = false;
    for (const Frame &frame : m_stack) {
        if (frame.entity.empty())
            continue;
        ++depth;
        recursive = recursive || frame.entity == key;
    }
    for (const std::string &name : m_expanding) {
        ++depth;
        recursive = recursive || name == key;
    }
    if (!recursive && depth < kMaxEntityDepth && m_expanded + size <= kMaxExpansion)
        return true;
    // Each refused reference is reported once, at the position its caller passed.
    reportDtdError(position);
    return false;
}

std::optional<std::string_view> XmlScanner::loadExternal(const ExternalId &id,
                                                         const std::string &notation)
{
    if (!OnLoadExternal)
        return std::nullopt;
    auto text = OnLoadExternal(id.systemId, id.publicId, notation);
    if (!text)
        return std::nullopt;
    // A deque keeps earlier strings in place when one is added, so the views held by frames stay
    // valid until the next Execute clears it.
    m_loadedTexts.push_back(std::move(*text));
    return std::string_view(m_loadedTexts.back());
}

void XmlScanner::reportDtdError(std::size_t position)
{
    if (OnDtdError)
        OnDtdError(position);
}

} // namespace configtool::xml
