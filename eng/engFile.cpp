/*
 * Opens files through the Engine library's handles, or in memory mode reads the whole file at Open
 * and serves reads from a buffer. In memory mode the handle is closed at once, and Read, Seek,
 * Tell, Size and IsEof use the buffer. m_state is the open flag that every operation checks. Open
 * always closes first, and Close resets the handle, buffer, position and size. engTextFile builds
 * its line readers on ReadByte and its writers on Write. engStringConverter is one shared
 * converter whose fixed buffer serves short texts, while longer texts get a vector of their own.
 */
#include "eng/engFile.h"

#include <cstring>
#include <vector>

#include "platform/engine/IEngine.h"

namespace {

// kMemory opens for reading because the whole file is read at Open. Any other value gives -1,
// which makes Open fail before the engine is called.
int EngineOpenMode(uint32_t mode)
{
    switch (mode) {
    case engFile::kRead:
    case engFile::kMemory:
        return kFileRead;
    case engFile::kAppend:
        return kFileAppend;
    case engFile::kWrite:
        return kFileWrite;
    default:
        return -1;
    }
}

}  // namespace

engFile::engFile(const char* utf8Path, int mode)
{
    Open(utf8Path, mode);
}

engFile::engFile(const char16_t* path, int mode)
{
    Open(path, mode);
}

engFile::~engFile()
{
    Close();
}

// An existing state is kept, so memory mode, which sets it before Init, stays open after its
// handle is closed. Otherwise the object counts as open exactly when a handle was obtained.
void engFile::Init()
{
    if (!m_state)
        m_state = m_handle >= 0 ? 1 : 0;
}

void engFile::Release()
{
    Close();
}

bool engFile::Open(const char16_t* path, int mode)
{
    // Closing first drops any previous handle or buffer. m_mode is stored even when the open then
    // fails.
    Close();
    m_mode = static_cast<uint32_t>(mode);
    int engineMode = EngineOpenMode(m_mode);
    if (engineMode < 0 || !g_engine || !path)
        return false;
    m_handle = g_engine->FileOpen(path, engineMode);
    // Memory mode reads the file, then closes the handle and sets it to -1, so later calls use
    // only the buffer. The buffer has at least one byte, so an empty file still gets a non-null
    // buffer with m_size 0.
    if (m_mode == kMemory && m_handle >= 0) {
        m_state = 1;
        m_path = path;
        int size = g_engine->FileSize(m_handle);
        m_size = size > 0 ? static_cast<uint32_t>(size) : 0;
        m_buffer.reset(new uint8_t[m_size ? m_size : 1]);
        int got = m_size ? g_engine->FileRead(m_handle, m_buffer.get(), 1, static_cast<int>(m_size)) : 0;
        // A short read leaves only what arrived.
        if (got < 0)
            got = 0;
        m_size = static_cast<uint32_t>(got);
        g_engine->FileClose(m_handle);
        m_handle = -1;
        m_position = 0;
    }
    Init();
    if (IsOpen())
        m_path = path;
    return IsOpen();
}

bool engFile::Open(const char* utf8Path, int mode)
{
    // A null path is converted as an empty string.
    WString wide = engStringConverter::Instance()->FromUtf8(utf8Path ? utf8Path : "");
    return Open(wide.c_str(), mode);
}

void engFile::Close()
{
    // m_state, not the handle, decides whether there is anything to close.
    if (!IsOpen())
        return;
    if (m_handle >= 0 && g_engine)
        g_engine->FileClose(m_handle);
    m_handle = -1;
    m_path.clear();
    m_state = 0;
    m_buffer.reset();
    m_position = 0;
    m_size = 0;
}

bool engFile::Read(void* destination, uint32_t count, uint32_t* bytesRead)
{
    if (!CanRead())
        return false;
    if (m_mode == kMemory) {
        // The sum is taken in 64 bits so it cannot wrap: position 4,000,000,000 plus 500,000,000
        // is refused instead of passing. A refused read copies nothing and leaves the position and
        // *bytesRead untouched.
        if (static_cast<uint64_t>(m_position) + count > m_size)
            return false;
        if (count)
            std::memcpy(destination, m_buffer.get() + m_position, count);
        m_position += count;
        if (bytesRead)
            *bytesRead = count;
        return true;
    }
    // Handle reads report through bytesRead whatever arrived, even when it is fewer than count; in
    // that case the result is false.
    int got = count ? g_engine->FileRead(m_handle, destination, 1, static_cast<int>(count)) : 0;
    if (got < 0)
        got = 0;
    if (bytesRead)
        *bytesRead = static_cast<uint32_t>(got);
    return static_cast<uint32_t>(got) == count;
}

bool engFile::Write(const void* source, uint32_t count, uint32_t* bytesWritten)
{
    if (!CanWrite())
        return false;
    int put = count ? g_engine->FileWrite(m_handle, source, 1, static_cast<int>(count)) : 0;
    if (put < 0)
        put = 0;
    if (bytesWritten)
        *bytesWritten = static_cast<uint32_t>(put);
    return static_cast<uint32_t>(put) == count;
}

int engFile::Seek(int offset, int origin)
{
    if (!IsOpen())
        return -1;
    // Origin 2 counts back from the end, so with size 100, Seek(10, 2) lands on 90. Targets
    // outside 0 to size are refused with -1 and the position is kept; otherwise the new position
    // is returned.
    if (m_mode == kMemory) {
        int64_t target;
        switch (origin) {
        case 0: target = offset; break;
        case 1: target = static_cast<int64_t>(m_position) + offset; break;
        case 2: target = static_cast<int64_t>(m_size) - offset; break;
        default: return -1;
        }
        if (target < 0 || target > static_cast<int64_t>(m_size))
            return -1;
        m_position = static_cast<uint32_t>(target);
        return static_cast<int>(target);
    }
    if (origin < 0 || origin > 2)
        return -1;
    return g_engine->FileSeek(m_handle, offset, origin);
}

int engFile::Tell()
{
    if (!IsOpen())
        return -1;
    if (m_mode == kMemory)
        return static_cast<int>(m_position);
    // The position is read by a zero-length seek from the current position.
    return g_engine->FileSeek(m_handle, 0, 1);
}

int engFile::Size()
{
    if (!IsOpen())
        return 0;
    if (m_mode == kMemory)
        return static_cast<int>(m_size);
    return g_engine->FileSize(m_handle);
}

bool engFile::IsEof()
{
    if (!IsOpen())
        return true;
    // Memory mode is at the end exactly when the position equals the size, which includes an empty
    // file right after opening.
    if (m_mode == kMemory)
        return m_position == m_size;
    return g_engine->FileEof(m_handle);
}

bool engFile::ReadByte(uint8_t& out)
{
    if (!CanRead())
        return false;
    if (m_mode == kMemory) {
        if (m_position >= m_size)
            return false;
        out = m_buffer[m_position++];
        return true;
    }
    return g_engine->FileRead(m_handle, &out, 1, 1) == 1;
}

// ---- engTextFile --------------------------------------------------------------

bool engTextFile::WriteString(const char* text)
{
    if (!text)
        return false;
    // Only the characters are written, with no terminator.
    return Write(text, static_cast<uint32_t>(std::strlen(text)));
}

bool engTextFile::WriteWide(const char16_t* text)
{
    if (!CanWrite() || !text)
        return false;
    // The text is converted to UTF-8 before writing, so the file holds UTF-8 bytes. An empty text
    // writes nothing and returns true.
    String utf8 = engStringConverter::Instance()->ToUtf8(text);
    return Write(utf8.data(), static_cast<uint32_t>(utf8.size()));
}

bool engTextFile::WriteInt(int value)
{
    return WriteString(IntToString(value).c_str());
}

int engTextFile::ReadLine(String& line, int maxChars)
{
    // The line is cleared first, and 0 is returned both for an empty line and for a file that
    // cannot be read.
    line.clear();
    if (!CanRead())
        return 0;
    uint8_t byte;
    // CR bytes are skipped anywhere in the line; LF is consumed and ends it, as does the end of
    // data. With maxChars 3 and "abcdef", the call returns "abc", d is consumed and lost, and the
    // next call starts at e.
    while (CanRead() && ReadByte(byte)) {
        if (byte == 13)
            continue;
        if (byte == 10)
            break;
        if (maxChars > 0 && line.size() >= static_cast<size_t>(maxChars))
            break;  // the byte that does not fit is dropped
        line.push_back(static_cast<char>(byte));
    }
    return static_cast<int>(line.size());
}

int engTextFile::ReadLineWide(WString& line, int maxChars)
{
    line.clear();
    if (!CanRead())
        return 0;
    uint8_t lo, hi;
    // Each unit is two bytes, low byte first, so 0x41 0x00 gives 'A'. When only one byte is left,
    // it is consumed and the loop ends.
    while (CanRead() && ReadByte(lo) && ReadByte(hi)) {
        char16_t unit = static_cast<char16_t>(lo | (hi << 8));
        if (unit == 13)
            continue;
        if (unit == 10)
            break;
        if (maxChars > 0 && line.size() >= static_cast<size_t>(maxChars))
            break;
        line.push_back(unit);
    }
    return static_cast<int>(line.size());
}

bool ReadInt(engFile& file, int& value)
{
    // A file that is not open is a failed read, never a success.
    if (!file.IsOpen())
        return false;
    uint8_t b[4];
    if (!file.Read(b, 4))
        return false;
    // Bytes are assembled low byte first: 01 00 00 80 gives 0x80000001, a negative int.
    value = static_cast<int>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                             (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
    return true;
}

// ---- engStringConverter ------------------------------------------------------------

engStringConverter* engStringConverter::Instance()
{
    // Created on first use and never deleted; every caller shares this one object and its buffer.
    static engStringConverter* s_instance = new engStringConverter();
    return s_instance;
}

WString engStringConverter::FromUtf8(const char* text)
{
    if (!text || !g_engine)
        return WString();
    // A UTF-8 byte-order mark is skipped. The && chain stops at the first mismatch, including the
    // terminator, so a short text is not read past its end.
    if (static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
        text += 3;
    size_t length = std::strlen(text);
    if (length == 0)
        return WString();
    // A UTF-8 text never needs more units than it has bytes; long texts get
    // a buffer of their own rather than being cut.
    std::vector<char16_t> big;
    // The shared buffer holds 10239 units. A 20000-byte text needs 20001 and gets a vector of that
    // size instead.
    char16_t* out = reinterpret_cast<char16_t*>(m_buffer);
    int cap = kBufferBytes / 2 - 1;
    if (length + 1 > static_cast<size_t>(cap)) {
        big.resize(length + 1);
        out = big.data();
        cap = static_cast<int>(big.size());
    }
    // A failed or empty conversion returns an empty string. The result is copied out, so the next
    // call may reuse the shared buffer.
    int n = g_engine->Utf8ToWide(text, out, cap);
    if (n < 1)
        return WString();
    return WString(out, static_cast<size_t>(n));
}

String engStringConverter::ToUtf8(const char16_t* text)
{
    if (!text || !g_engine)
        return String();
    size_t length = std::char_traits<char16_t>::length(text);
    if (length == 0)
        return String();
    std::vector<char> big;
    char* out = m_buffer;
    int cap = kBufferBytes - 1;
    // Each UTF-16 unit becomes at most 3 UTF-8 bytes, so texts over 6826 units use a vector. For
    // example, 100 units need at most 301 bytes and fit in the shared 20479.
    if (length * 3 + 1 > static_cast<size_t>(cap)) {
        big.resize(length * 3 + 1);
        out = big.data();
        cap = static_cast<int>(big.size());
    }
    int n = g_engine->WideToUtf8(text, out, cap);
    if (n < 1)
        return String();
    return String(out, static_cast<size_t>(n));
}
