// XML documents with the program's typed attribute formats: "%d" numbers,
// floats, '|'-separated pairs, rectangles and colours.
#pragma once

#include <memory>
#include <vector>

#include "core/BaseString.h"

class TiXmlDocument;
class TiXmlElement;
class engFile;

// A handle to one element; a null handle stands for a missing node, and
// every operation on it does nothing and answers false, zero or null.
class engXmlNode {
public:
    engXmlNode() = default;
    explicit engXmlNode(TiXmlElement* element) : m_element(element) {}

    bool IsNull() const { return m_element == nullptr; }
    explicit operator bool() const { return m_element != nullptr; }
    TiXmlElement* Element() const { return m_element; }
    String GetName() const;
    String GetText() const;

    engXmlNode FirstChildElement() const;
    engXmlNode FirstChildElement(const char* name) const;
    engXmlNode NextSiblingElement() const;
    engXmlNode NextSiblingElement(const char* name) const;
    // Child elements along a path of names ('/' or '\'); empty: this node.
    engXmlNode FindPath(const String& path) const;
    engXmlNode AddChildElement(const char* name);
    engXmlNode InsertBeforeChild(const engXmlNode& before, const engXmlNode& node);
    void RemoveChild(const engXmlNode& child);
    void CopyTo(engXmlNode& target) const;
    void SetText(const char* text);
    std::vector<String> GetAttributeNames() const;
    void RemoveAttribute(const char* name);
    bool HasAttribute(const char* name) const;

    // Getters leave the output unchanged and answer false when the node or
    // the attribute is missing, or the text is not of the attribute's form.
    bool GetAttribute(const char* name, String& out) const;
    bool GetAttributeWide(const char* name, WString& out) const;
    bool GetBool(const char* name, bool& out) const;
    bool GetInt(const char* name, int& out) const;
    bool GetFloat(const char* name, float& out) const;
    bool GetList(const char* name, std::vector<String>& out) const;
    bool GetVec2f(const char* name, float& x, float& y) const;
    bool GetVec2i(const char* name, int& x, int& y) const;
    bool GetRect(const char* name, int out[4]) const;
    bool GetColor3(int& r, int& g, int& b) const;  // attribute "color"
    bool GetColor(const char* name, int& r, int& g, int& b, int& a) const;

    void SetAttribute(const char* name, const char* text);
    void SetBool(const char* name, bool value);
    void SetInt(const char* name, int value);
    void SetFloat(const char* name, float value);
    void SetVec2f(const char* name, float x, float y);
    void SetVec2i(const char* name, int x, int y);
    void SetBorder(const int border[4]);  // attribute "border"
    void SetColor(const char* name, int r, int g, int b, int a);
    void SetVersion(const char16_t* version);  // attribute "version"

    bool operator==(const engXmlNode& other) const { return m_element == other.m_element; }

private:
    const char* RawAttribute(const char* name) const;
    TiXmlElement* m_element = nullptr;
};

class engXml {
public:
    engXml();
    ~engXml();
    engXml(const engXml&) = delete;
    engXml& operator=(const engXml&) = delete;

    void Clear();
    bool Load(engFile& file);
    bool Load(const String& path);
    bool Load(const char16_t* path);
    bool Parse(const char* text);
    bool Save(const String& path);
    bool Save(const char16_t* path);
    engXmlNode& CreateRoot(const char* name);

    bool IsLoaded() const { return m_loaded != 0; }
    engXmlNode& Root() { return m_root; }
    const engXmlNode& Root() const { return m_root; }

    // Writes "_temp/<date>-<time>.<n>" in the user data folder with the
    // parse error and the numbered lines.
    void DumpParseError(const std::vector<String>& lines);

private:
    int m_loaded = 0;
    engXmlNode m_root;
    std::unique_ptr<TiXmlDocument> m_document;
};
