// Files through the Engine library's handles, or read whole into memory.
#pragma once

#include <cstdint>
#include <memory>

#include "core/BaseString.h"
#include "eng/engObject.h"

class engFile : public engObject {
public:
    enum Mode : uint32_t {
        kRead = 0,
        kAppend = 1,
        kWrite = 2,    // create or empty
        kMemory = 3,   // read the whole file at open, serve reads from memory
    };

    engFile() = default;
    engFile(const char* utf8Path, int mode);
    engFile(const char16_t* path, int mode);
    engFile(const engFile&) = delete;
    engFile& operator=(const engFile&) = delete;
    ~engFile() override;

    void Init() override;
    void Release() override;
    int IsInited() const override { return m_state; }

    virtual bool Open(const char16_t* path, int mode);
    virtual bool Open(const char* utf8Path, int mode);
    virtual void Close();
    // Reads count bytes; true only when all of them were read.
    virtual bool Read(void* destination, uint32_t count, uint32_t* bytesRead = nullptr);
    virtual bool Write(const void* source, uint32_t count, uint32_t* bytesWritten = nullptr);
    // origin 0 from the start, 1 from the current position, 2 back from the end.
    virtual int Seek(int offset, int origin);
    virtual int Tell();
    virtual int Size();
    virtual const char16_t* GetPath() const { return m_path.c_str(); }
    virtual bool IsEof();
    virtual bool IsOpen() const { return m_state != 0; }
    virtual bool CanRead() const { return IsOpen() && (m_mode == kRead || m_mode == kMemory); }
    virtual bool CanWrite() const { return IsOpen() && (m_mode == kAppend || m_mode == kWrite); }

    bool IsMemory() const { return m_buffer != nullptr || (IsOpen() && m_mode == kMemory); }

protected:
    // One byte for the line readers; false at the end or on failure.
    bool ReadByte(uint8_t& out);

    WString m_path;
    int32_t m_handle = -1;
    uint32_t m_mode = 0;
    std::unique_ptr<uint8_t[]> m_buffer;
    uint32_t m_position = 0;
    uint32_t m_size = 0;
};

class engTextFile : public engFile {
public:
    using engFile::engFile;

    virtual bool WriteWide(const char16_t* text);
    virtual bool WriteString(const char* text);
    // Reads one line of UTF-16 units; returns its length.
    virtual int ReadLineWide(WString& line, int maxChars = 0);
    // Reads one line of bytes (CR skipped, LF ends it); returns its length.
    virtual int ReadLine(String& line, int maxChars = 0);
    bool WriteInt(int value);
};

// Reads a little-endian 32-bit value; false (value untouched) when the file
// is not open or too short.
bool ReadInt(engFile& file, int& value);

// The one UTF-8 / wide text converter.
class engStringConverter {
public:
    static engStringConverter* Instance();
    WString FromUtf8(const char* text);
    String ToUtf8(const char16_t* text);

    static constexpr int kBufferBytes = 20480;

private:
    engStringConverter() = default;
    char m_buffer[kBufferBytes];
};
