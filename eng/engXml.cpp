/*
 * Wraps TinyXML for the framework. engXmlNode is a non-owning handle to a TiXmlElement, and each
 * of its methods accepts a null element and returns an empty or false result. Multi-value
 * attributes are stored as '|'-separated text that the typed getters and setters read and write.
 * engXml owns the TiXmlDocument: Load reads an engFile into memory and passes it to Parse, which
 * sets m_root to the first element and m_loaded. A parse or save failure writes a dump file under
 * the user data folder's "_temp" folder.
 */
#include "eng/engXml.h"

#include <cstdio>
#include <tinyxml.h>

#include "eng/engFile.h"
#include "eng/engFileSystem.h"
#include "eng/engLog.h"
#include "platform/engine/IEngine.h"
#include "platform/engine/Platform.h"

namespace {

// Splits a '|'-separated value such as "10|20|30" into its pieces; every list, vector, rect and
// colour accessor uses this separator.
std::vector<String> Parts(const char* text)
{
    std::vector<String> parts;
    SplitString(String(text), '|', parts, 0, false);
    return parts;
}

String Narrow(const char16_t* text)
{
    return engStringConverter::Instance()->ToUtf8(text);
}

// Shared by every engXml. The date and time are captured only at the first dump, so all dumps of
// one run share a timestamp and are told apart by counter.
struct DumpState {
    bool started = false;
    EngineDate date;
    EngineTimeOfDay time;
    int counter = 0;
};

DumpState& Dump()
{
    static DumpState s_state;
    return s_state;
}

}  // namespace

// ---- engXmlNode -----------------------------------------------------------------

String engXmlNode::GetName() const
{
    return m_element ? String(m_element->Value()) : String();
}

String engXmlNode::GetText() const
{
    const char* t = m_element ? m_element->GetText() : nullptr;
    return t ? String(t) : String();
}

engXmlNode engXmlNode::FirstChildElement() const
{
    return engXmlNode(m_element ? m_element->FirstChildElement() : nullptr);
}

engXmlNode engXmlNode::FirstChildElement(const char* name) const
{
    return engXmlNode(m_element && name ? m_element->FirstChildElement(name) : nullptr);
}

engXmlNode engXmlNode::NextSiblingElement() const
{
    return engXmlNode(m_element ? m_element->NextSiblingElement() : nullptr);
}

engXmlNode engXmlNode::NextSiblingElement(const char* name) const
{
    return engXmlNode(m_element && name ? m_element->NextSiblingElement(name) : nullptr);
}

// Backslashes are turned into slashes, so "a\\b/c" walks the children a, b and c in turn. Each
// step takes the first child element with that name, and a missing step gives a null node.
engXmlNode engXmlNode::FindPath(const String& path) const
{
    if (!m_element)
        return engXmlNode();
    String p = path;
    for (char& c : p) {
        if (c == '\\')
            c = '/';
    }
    std::vector<String> steps;
    SplitString(p, '/', steps, 0, false);
    engXmlNode node = *this;
    for (const String& step : steps) {
        node = node.FirstChildElement(step.c_str());
        if (!node)
            return engXmlNode();
    }
    return node;
}

engXmlNode engXmlNode::AddChildElement(const char* name)
{
    if (!m_element || !name)
        return engXmlNode();
    // LinkEndChild gives the new element to the parent, which then owns and deletes it.
    TiXmlNode* added = m_element->LinkEndChild(new TiXmlElement(name));
    return engXmlNode(added ? added->ToElement() : nullptr);
}

engXmlNode engXmlNode::InsertBeforeChild(const engXmlNode& before, const engXmlNode& node)
{
    if (!m_element || !before.m_element || !node.m_element)
        return engXmlNode();
    // TinyXML inserts a copy of node, so the returned handle points to that copy inside this
    // element, not to node itself.
    TiXmlNode* added = m_element->InsertBeforeChild(before.m_element, *node.m_element);
    return engXmlNode(added ? added->ToElement() : nullptr);
}

void engXmlNode::RemoveChild(const engXmlNode& child)
{
    // TinyXML deletes the removed child, so any handle to it must not be used afterwards.
    if (m_element && child.m_element)
        m_element->RemoveChild(child.m_element);
}

void engXmlNode::CopyTo(engXmlNode& target) const
{
    // With both elements present, assignment copies this element's name, attributes and children
    // over the target's.
    if (m_element && target.m_element) {
        *target.m_element = *m_element;
    } else if (m_element) {
        // With no target element, the target is pointed at a new clone that is not linked into any
        // document.
        TiXmlNode* clone = m_element->Clone();
        target.m_element = clone ? clone->ToElement() : nullptr;
    } else if (target.m_element) {
        target.m_element->Clear();
        // TiXmlNode::Clear removes only children, so attributes are removed one at a time until
        // none remain.
        while (target.m_element->FirstAttribute())
            target.m_element->RemoveAttribute(target.m_element->FirstAttribute()->Name());
    }
}

void engXmlNode::SetText(const char* text)
{
    if (!m_element)
        return;
    // Built on the stack because ReplaceChild and InsertEndChild store copies. A leading text
    // child is replaced, so repeated calls do not stack up text.
    TiXmlText node(text ? text : "");
    TiXmlNode* first = m_element->FirstChild();
    if (first && first->ToText())
        m_element->ReplaceChild(first, node);
    else
        m_element->InsertEndChild(node);
}

std::vector<String> engXmlNode::GetAttributeNames() const
{
    std::vector<String> names;
    if (!m_element)
        return names;
    for (const TiXmlAttribute* a = m_element->FirstAttribute(); a; a = a->Next())
        names.emplace_back(a->Name());
    return names;
}

void engXmlNode::RemoveAttribute(const char* name)
{
    if (m_element && name)
        m_element->RemoveAttribute(name);
}

bool engXmlNode::HasAttribute(const char* name) const
{
    return RawAttribute(name) != nullptr;
}

const char* engXmlNode::RawAttribute(const char* name) const
{
    if (!m_element || !name)
        return nullptr;
    return m_element->Attribute(name);
}

bool engXmlNode::GetAttribute(const char* name, String& out) const
{
    const char* t = RawAttribute(name);
    if (!t)
        return false;
    out = t;
    return true;
}

bool engXmlNode::GetAttributeWide(const char* name, WString& out) const
{
    const char* t = RawAttribute(name);
    if (!t)
        return false;
    WString wide = engStringConverter::Instance()->FromUtf8(t);
    // A value longer than 511 wide characters is rejected and out is left unchanged.
    if (wide.size() > 511)
        return false;
    out = wide;
    return true;
}

bool engXmlNode::GetBool(const char* name, bool& out) const
{
    // Reads the value as an integer: "0" gives false and "5" gives true, while "true" fails to
    // parse and leaves out unchanged.
    int v = 0;
    if (!GetInt(name, v))
        return false;
    out = v != 0;
    return true;
}

bool engXmlNode::GetInt(const char* name, int& out) const
{
    const char* t = RawAttribute(name);
    int v = 0;
    // sscanf takes only a leading integer and ignores the rest: "12px" gives 12 and "1.5" gives 1;
    // text with no leading number fails and out is untouched.
    if (!t || std::sscanf(t, "%d", &v) != 1)
        return false;
    out = v;
    return true;
}

bool engXmlNode::GetFloat(const char* name, float& out) const
{
    const char* t = RawAttribute(name);
    double v = 0;
    // Parsed as a double, then narrowed to float.
    if (!t || std::sscanf(t, "%lf", &v) != 1)
        return false;
    out = static_cast<float>(v);
    return true;
}

bool engXmlNode::GetList(const char* name, std::vector<String>& out) const
{
    const char* t = RawAttribute(name);
    if (!t)
        return false;
    out = Parts(t);
    return true;
}

bool engXmlNode::GetVec2f(const char* name, float& x, float& y) const
{
    std::vector<String> p;
    // Needs exactly two parts: "3|4" gives 3 and 4, while "3|4|5" fails and leaves x and y
    // unchanged.
    if (!GetList(name, p) || p.size() != 2)
        return false;
    x = Platform::string_atof(p[0].c_str());
    y = Platform::string_atof(p[1].c_str());
    return true;
}

bool engXmlNode::GetVec2i(const char* name, int& x, int& y) const
{
    std::vector<String> p;
    if (!GetList(name, p) || p.size() != 2)
        return false;
    x = Platform::string_atoi(p[0].c_str(), 10);
    y = Platform::string_atoi(p[1].c_str(), 10);
    return true;
}

bool engXmlNode::GetRect(const char* name, int out[4]) const
{
    std::vector<String> p;
    // Exactly four parts, in the same order that SetBorder writes them.
    if (!GetList(name, p) || p.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        out[i] = Platform::string_atoi(p[static_cast<size_t>(i)].c_str(), 10);
    return true;
}

bool engXmlNode::GetColor3(int& r, int& g, int& b) const
{
    // Always reads the attribute "color"; the alpha it gets is thrown away.
    int a = 255;
    return GetColor("color", r, g, b, a);
}

bool engXmlNode::GetColor(const char* name, int& r, int& g, int& b, int& a) const
{
    std::vector<String> p;
    // Accepts three or more parts: "10|20|30" gives alpha 255, and any parts after the fourth are
    // ignored.
    if (!GetList(name, p) || p.size() < 3)
        return false;
    r = Platform::string_atoi(p[0].c_str(), 10);
    g = Platform::string_atoi(p[1].c_str(), 10);
    b = Platform::string_atoi(p[2].c_str(), 10);
    a = p.size() >= 4 ? Platform::string_atoi(p[3].c_str(), 10) : 255;
    return true;
}

void engXmlNode::SetAttribute(const char* name, const char* text)
{
    // A null text is stored as an empty attribute, not skipped.
    if (m_element && name)
        m_element->SetAttribute(name, text ? text : "");
}

void engXmlNode::SetBool(const char* name, bool value)
{
    SetAttribute(name, value ? "1" : "0");
}

void engXmlNode::SetInt(const char* name, int value)
{
    SetAttribute(name, StringFormat("%d", value).c_str());
}

void engXmlNode::SetFloat(const char* name, float value)
{
    SetAttribute(name, FloatToString(value).c_str());
}

void engXmlNode::SetVec2f(const char* name, float x, float y)
{
    // Uses the same '|' form that GetVec2f reads back.
    String text = "%1|%2";
    ReplaceArg(text, FloatToString(x));
    ReplaceArg(text, FloatToString(y));
    SetAttribute(name, text.c_str());
}

void engXmlNode::SetVec2i(const char* name, int x, int y)
{
    String text = "%1|%2";
    ReplaceArg(text, IntToString(x));
    ReplaceArg(text, IntToString(y));
    SetAttribute(name, text.c_str());
}

void engXmlNode::SetBorder(const int border[4])
{
    String text = "%1|%2|%3|%4";
    for (int i = 0; i < 4; ++i)
        ReplaceArg(text, IntToString(border[i]));
    // Always writes the attribute "border" with four parts.
    SetAttribute("border", text.c_str());
}

void engXmlNode::SetColor(const char* name, int r, int g, int b, int a)
{
    // Alpha 255 is left out to match GetColor's default. For example, (10,20,30,255) is written as
    // "10|20|30" and reads back with alpha 255.
    String text = a == 255 ? "%1|%2|%3" : "%1|%2|%3|%4";
    ReplaceArg(text, IntToString(r));
    ReplaceArg(text, IntToString(g));
    ReplaceArg(text, IntToString(b));
    if (a != 255)
        ReplaceArg(text, IntToString(a));
    SetAttribute(name, text.c_str());
}

void engXmlNode::SetVersion(const char16_t* version)
{
    if (!m_element || !version)
        return;
    SetAttribute("version", Narrow(version).c_str());
}

// ---- engXml -----------------------------------------------------------------------

engXml::engXml() : m_document(std::make_unique<TiXmlDocument>()) {}

engXml::~engXml() = default;

void engXml::Clear()
{
    m_document->Clear();
    m_document->ClearError();
    m_loaded = 0;
    m_root = engXmlNode();
}

bool engXml::Load(engFile& file)
{
    // Cleared first, so a failed load leaves an empty, unloaded document rather than the previous
    // one.
    Clear();
    if (!file.CanRead())
        return false;
    int size = file.Size();
    if (size < 0)
        size = 0;
    String path = Narrow(file.GetPath());
    // A file under 10 bytes is only logged; it is still read and parsed.
    if (size < 10) {
        String text = "engXml::Load() Error loading xml from file '%1'. Too small file size %2";
        ReplaceArg(text, path);
        ReplaceArg(text, IntToString(size));
        LogWrite(kLogError, text);
    }
    // One extra zero byte keeps the text terminated even when the read fills the buffer.
    std::vector<char> buffer(static_cast<size_t>(size) + 1, 0);
    uint32_t got = 0;
    // A failed read of an in-memory file discards the count it reported, so an empty text is
    // parsed.
    if (!file.Read(buffer.data(), static_cast<uint32_t>(size), &got) && file.IsMemory())
        got = 0;
    buffer[got] = 0;
    if (!Parse(buffer.data())) {
        String text = "engXml::Load() Error parse from file '%1'";
        ReplaceArg(text, path);
        LogWrite(kLogError, text);
    }
    return m_loaded != 0;
}

bool engXml::Load(const String& path)
{
    engFile file(path.c_str(), engFile::kRead);
    bool ok = Load(file);
    file.Close();
    return ok;
}

bool engXml::Load(const char16_t* path)
{
    engFile file(path, engFile::kRead);
    bool ok = Load(file);
    file.Close();
    return ok;
}

bool engXml::Parse(const char* text)
{
    Clear();
    // TIXML_ENCODING_UNKNOWN leaves TinyXML to work out the encoding from the text itself.
    m_document->Parse(text ? text : "", nullptr, TIXML_ENCODING_UNKNOWN);
    if (m_document->Error()) {
        // The dump and the log read the error from the document, so both run before it is cleared.
        std::vector<String> lines;
        SplitString(String(text ? text : ""), '\n', lines, 0, false);
        DumpParseError(lines);
        m_loaded = 0;
        LogWrite(kLogError, String("engXml::Parse() Parse error '") + m_document->ErrorDesc());
        m_document->Clear();
        return false;
    }
    // The root is the first element, which skips any declaration or comment before it.
    m_root = engXmlNode(m_document->FirstChildElement());
    m_loaded = 1;
    return true;
}

bool engXml::Save(const String& path)
{
    return Save(engStringConverter::Instance()->FromUtf8(path.c_str()).c_str());
}

bool engXml::Save(const char16_t* path)
{
    engFile file(path, engFile::kWrite);
    if (!file.IsOpen())
        return false;
    TiXmlPrinter printer;
    // Written with four-space indentation and "\n" line breaks.
    printer.SetIndent("    ");
    printer.SetLineBreak("\n");
    bool ok = m_document->Accept(&printer);
    if (ok)
        ok = file.Write(printer.CStr(), static_cast<uint32_t>(printer.Size()));
    file.Close();
    if (!ok)
        DumpParseError({});
    return ok;
}

engXmlNode& engXml::CreateRoot(const char* name)
{
    // An existing root is only renamed; its attributes and children are kept.
    if (m_root) {
        m_root.Element()->SetValue(name ? name : "");
        return m_root;
    }
    // A document built this way counts as loaded, like a parsed one.
    m_loaded = 1;
    // A new document gets an XML 1.0 utf-8 declaration before its root element.
    m_document->LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", "yes"));
    m_document->LinkEndChild(new TiXmlElement(name ? name : ""));
    m_root = engXmlNode(m_document->FirstChildElement());
    return m_root;
}

void engXml::DumpParseError(const std::vector<String>& lines)
{
    // Dumps are written only while error-level logging is enabled.
    if (!(engLog::Instance()->GetLevelMask() & kLogError))
        return;
    DumpState& dump = Dump();
    if (dump.counter == 0 && g_engine) {
        g_engine->GetDate(dump.date);
        g_engine->GetTimeOfDay(dump.time);
    }
    int n = dump.counter++;

    WString folder = GetUserDataFolder() + u"_temp";
    if (g_engine)
        g_engine->MakeFolder(folder.c_str());  // the dump folder may not exist yet

    // Fields are zero-padded: year to four digits, the others to two and the counter to three. For
    // example, the third dump of a run ends in ".002".
    String name = "_temp/%1.%2.%3-%4:%5:%6.%7";
    ReplaceArg(name, StringFormat("%04d", dump.date.year));
    ReplaceArg(name, StringFormat("%02d", dump.date.month));
    ReplaceArg(name, StringFormat("%02d", dump.date.day));
    ReplaceArg(name, StringFormat("%02d", dump.time.hour));
    ReplaceArg(name, StringFormat("%02d", dump.time.minute));
    ReplaceArg(name, StringFormat("%02d", dump.time.second));
    ReplaceArg(name, StringFormat("%03d", n));
    String path = Narrow(GetUserDataFolder().c_str()) + name;

    engTextFile file(path.c_str(), engFile::kWrite);
    if (!file.IsOpen()) {
        // Failure is only logged; nothing is retried.
        LogWrite(kLogError, "Failed to save dump info to '" + path);
        return;
    }
    String text = "Parse error '";
    text += m_document->ErrorDesc() ? m_document->ErrorDesc() : "";
    text += "', row " + IntToString(m_document->ErrorRow() + 1) + ", col " + IntToString(m_document->ErrorCol() + 1) +
            "\n";
    if (!lines.empty()) {
        text += "----------------- text begin ----------------------\n";
        // Each source line gets a three-digit, 1-based prefix such as "007: " so it can be matched
        // against the reported row.
        for (size_t i = 0; i < lines.size(); ++i) {
            String entry = "%1: ";
            ReplaceArg(entry, StringFormat("%03d", static_cast<int>(i + 1)));
            text += entry + lines[i] + "\n";
        }
        text += "------------------ text end -----------------------\n";
    }
    file.WriteString(text.c_str());
    file.Close();
}
