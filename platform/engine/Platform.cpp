// The Engine library's free functions (see Platform.h).
#include "platform/engine/Platform.h"
#include "platform/engine/Utf.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <system_error>

namespace {

template <typename Ch>
size_t Length(const Ch* s) {
    if (!s) return 0;
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

// Copies at most n units of src, stopping early at its terminator, and truncates silently to cap -
// 1 units. It returns the count copied, so cap 4 with "hello" writes "hel" and returns 3. Unlike
// Format, truncation is not reported.
template <typename Ch>
int CopyBounded(Ch* dst, const Ch* src, size_t n, int cap) {
    // With no buffer or no room nothing is written, not even a terminator, and 0 is returned.
    if (!dst || cap <= 0) return 0;
    size_t len = 0;
    if (src) {
        while (len < n && src[len]) ++len;
    }
    // One unit is held back so that dst[len] below always stays inside the buffer. A null src
    // gives len 0 and just the terminator.
    size_t room = static_cast<size_t>(cap) - 1;
    if (len > room) len = room;
    for (size_t i = 0; i < len; ++i) dst[i] = src[i];
    dst[len] = 0;
    return static_cast<int>(len);
}

// ---- Formatting ------------------------------------------------------------

// Output sink that counts what would be written and keeps what fits.
template <typename Ch>
struct Sink {
    Ch* dst;
    size_t cap;  // units available for text (terminator excluded)
    size_t len = 0;
    // Set once any unit has been dropped. Format turns it into a -1 result while still keeping the
    // truncated text.
    bool cut = false;

    // Units past cap are discarded one by one, so the text that fits is always a prefix of the
    // full output.
    void Put(Ch c) {
        if (len < cap) {
            dst[len++] = c;
        } else {
            cut = true;
        }
    }
    void Pad(size_t n, Ch c) {
        for (size_t i = 0; i < n; ++i) Put(c);
    }
};

// UTF-8 text decoded into code points for a wide sink, or kept as bytes.
void AppendUtf8AsWide(Sink<char16_t>& sink, const char* s, size_t maxUnits, size_t width, bool left) {
    // Decode first so that width and precision count units.
    std::u16string w;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        char16_t units[2];
        w.append(units, utf::EncodeUtf16(utf::DecodeUtf8(p), units));
    }
    // Precision and width are applied to the UTF-16 units after decoding, not to the UTF-8 bytes.
    if (w.size() > maxUnits) w.resize(maxUnits);
    if (!left && width > w.size()) sink.Pad(width - w.size(), u' ');
    for (char16_t c : w) sink.Put(c);
    if (left && width > w.size()) sink.Pad(width - w.size(), u' ');
}

// Here precision and width count UTF-8 bytes of the output.
void AppendWideAsUtf8(Sink<char>& sink, const char16_t* s, size_t maxUnits, size_t width, bool left) {
    std::string out;
    const char16_t* p = s;
    while (*p) {
        char buf[4];
        size_t k = utf::EncodeUtf8(utf::DecodeUtf16(p), buf);
        // Encoding stops before a code point that would cross the precision limit. With precision
        // 2, "aé" gives only "a", because é takes two bytes.
        if (out.size() + k > maxUnits) break;
        out.append(buf, k);
    }
    if (!left && width > out.size()) sink.Pad(width - out.size(), ' ');
    for (char c : out) sink.Put(c);
    if (left && width > out.size()) sink.Pad(width - out.size(), ' ');
}

// Handles the case where the text already has the sink's width: at most maxUnits units, padded
// with spaces to width on the side chosen by left.
template <typename Ch>
void AppendSame(Sink<Ch>& sink, const Ch* s, size_t maxUnits, size_t width, bool left) {
    size_t n = 0;
    while (n < maxUnits && s[n]) ++n;
    if (!left && width > n) sink.Pad(width - n, Ch(' '));
    for (size_t i = 0; i < n; ++i) sink.Put(s[i]);
    if (left && width > n) sink.Pad(width - n, Ch(' '));
}

// Going through unsigned char keeps bytes of 0x80 and above from sign-extending when Ch is
// char16_t.
template <typename Ch>
void AppendAscii(Sink<Ch>& sink, const char* s, int n) {
    for (int i = 0; i < n; ++i) sink.Put(static_cast<Ch>(static_cast<unsigned char>(s[i])));
}

// Formats one conversion through snprintf with a narrow conversion.
template <typename Ch, typename T>
void AppendNumber(Sink<Ch>& sink, const std::string& conversion, T value) {
    // The stack buffer covers ordinary numbers. Larger output, such as a 4096-wide field or a high
    // %f precision, takes the heap retry below.
    char buf[512];
    int n = std::snprintf(buf, sizeof buf, conversion.c_str(), value);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof buf) {
        AppendAscii(sink, buf, n);
        return;
    }
    // snprintf reported the full length n, so the second call gets exactly n + 1 bytes and cannot
    // truncate.
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), conversion.c_str(), value);
    AppendAscii(sink, big.data(), n);
}

// Shared printf-style engine. In both forms "%s" takes text of the format's
// own width; "%hs" always takes 8-bit text, "%ls" and "%S" the other width
// (for the 8-bit form: wide text; for the wide form: 8-bit text for "%S",
// wide for "%ls"). "%c" takes a unit of the format's own width ("%hc" 8-bit).
template <typename Ch>
int Format(Ch* dst, int cap, const Ch* fmt, va_list* ap) {
    // Without a usable buffer nothing can be terminated, so this is the only path that returns -1
    // without writing.
    if (!dst || cap <= 0) return -1;
    Sink<Ch> sink{dst, static_cast<size_t>(cap) - 1};
    // A null format yields an empty string and 0, not an error.
    if (!fmt) {
        dst[0] = 0;
        return 0;
    }
    constexpr bool kWide = sizeof(Ch) == 2;
    const Ch* p = fmt;
    while (*p) {
        if (*p != Ch('%')) {
            sink.Put(*p++);
            continue;
        }
        const Ch* start = p++;
        if (*p == Ch('%')) {
            sink.Put(Ch('%'));
            ++p;
            continue;
        }
        // Each numeric conversion is rebuilt as a narrow snprintf spec from the flags, width and
        // precision parsed here, whatever the width of Ch.
        std::string conversion = "%";
        bool left = false;
        // Flags.
        while (*p == Ch('-') || *p == Ch('+') || *p == Ch(' ') || *p == Ch('#') || *p == Ch('0')) {
            if (*p == Ch('-')) left = true;
            conversion.push_back(static_cast<char>(*p));
            ++p;
        }
        // Width.
        int width = 0;
        // As in C, a negative '*' width means left justification with the magnitude as width, so
        // -6 becomes "-6".
        if (*p == Ch('*')) {
            width = va_arg(*ap, int);
            if (width < 0) {
                left = true;
                conversion.push_back('-');
                width = -width;
            }
            // Widths are clamped to 4096 so that padding and the snprintf spec stay bounded.
            // "%99999d" pads to 4096.
            if (width > 4096) width = 4096;
            conversion += std::to_string(width);
            ++p;
        } else {
            while (*p >= Ch('0') && *p <= Ch('9')) {
                width = width * 10 + (*p - Ch('0'));
                if (width > 4096) width = 4096;
                ++p;
            }
            if (width > 0) conversion += std::to_string(width);
        }
        // Precision.
        int precision = -1;
        if (*p == Ch('.')) {
            ++p;
            precision = 0;
            if (*p == Ch('*')) {
                // A negative precision from the arguments is not clamped here. The check below
                // then drops it, which treats it as if no precision were given.
                precision = va_arg(*ap, int);
                ++p;
            } else {
                while (*p >= Ch('0') && *p <= Ch('9')) {
                    precision = precision * 10 + (*p - Ch('0'));
                    if (precision > 4096) precision = 4096;
                    ++p;
                }
            }
            if (precision > 4096) precision = 4096;
            // Only a non-negative precision reaches the spec. "%.s" gives precision 0, which
            // prints no text for strings.
            if (precision >= 0) {
                conversion.push_back('.');
                conversion += std::to_string(precision);
            }
        }
        // Length.
        int longs = 0;   // l count
        int shorts = 0;  // h count
        bool sizeT = false, maxT = false, ptrdiffT = false, longDouble = false, i64 = false;
        for (;;) {
            if (*p == Ch('l')) {
                ++longs;
            } else if (*p == Ch('h')) {
                ++shorts;
            } else if (*p == Ch('z')) {
                sizeT = true;
            } else if (*p == Ch('j')) {
                maxT = true;
            } else if (*p == Ch('t')) {
                ptrdiffT = true;
            } else if (*p == Ch('L')) {
                longDouble = true;
            } else if (*p == Ch('I') && p[1] == Ch('6') && p[2] == Ch('4')) {
                i64 = true;
                p += 2;
            } else {
                break;
            }
            ++p;
        }
        // The conversion unit is read after all modifiers. Reaching the terminator here means the
        // '%' sequence was never finished.
        Ch conv = *p;
        if (!conv) {
            // A lone '%' at the end: written as it is.
            for (const Ch* q = start; q < p; ++q) sink.Put(*q);
            break;
        }
        ++p;
        // Without a precision, strings are limited only by their terminator.
        size_t maxUnits = precision >= 0 ? static_cast<size_t>(precision) : std::numeric_limits<size_t>::max();
        size_t w = static_cast<size_t>(width);
        // Widening to char32_t lets both narrow and wide units be matched against the same
        // literals.
        switch (static_cast<char32_t>(conv)) {
            case U'd':
            case U'i': {
                // All signed values are widened to long long and printed with "ll", so one
                // snprintf path serves every length modifier.
                conversion.push_back('l');
                conversion.push_back('l');
                conversion.push_back('d');
                long long v;
                if (longs >= 2 || i64 || maxT) {
                    v = va_arg(*ap, long long);
                } else if (longs == 1 || sizeT || ptrdiffT) {
                    v = va_arg(*ap, long);
                } else {
                    v = va_arg(*ap, int);
                    // The int argument is narrowed to mimic C promotion. "%hd" with 70000 prints
                    // 4464, and "%hhd" with 200 prints -56.
                    if (shorts == 1) v = static_cast<short>(v);
                    if (shorts >= 2) v = static_cast<signed char>(v);
                }
                AppendNumber(sink, conversion, v);
                break;
            }
            case U'u':
            case U'x':
            case U'X':
            case U'o': {
                conversion.push_back('l');
                conversion.push_back('l');
                // The conversion letter is copied, so x, X and o keep their case and base when
                // passed to snprintf.
                conversion.push_back(static_cast<char>(conv));
                unsigned long long v;
                if (longs >= 2 || i64 || maxT) {
                    v = va_arg(*ap, unsigned long long);
                } else if (longs == 1 || sizeT || ptrdiffT) {
                    v = va_arg(*ap, unsigned long);
                } else {
                    v = va_arg(*ap, unsigned int);
                    if (shorts == 1) v = static_cast<unsigned short>(v);
                    if (shorts >= 2) v = static_cast<unsigned char>(v);
                }
                AppendNumber(sink, conversion, v);
                break;
            }
            case U'f':
            case U'F':
            case U'e':
            case U'E':
            case U'g':
            case U'G':
            case U'a':
            case U'A': {
                conversion.push_back(static_cast<char>(conv));
                double v;
                // Long double arguments must still be read as long double to keep the va_list
                // aligned, and are then printed at double precision.
                if (longDouble) {
                    v = static_cast<double>(va_arg(*ap, long double));
                } else {
                    v = va_arg(*ap, double);
                }
                AppendNumber(sink, conversion, v);
                break;
            }
            // The pointer is handed to snprintf unchanged, so its text follows the C library's
            // "%p" form.
            case U'p': {
                conversion.push_back('p');
                AppendNumber(sink, conversion, va_arg(*ap, void*));
                break;
            }
            case U'c':
            case U'C': {
                int c = va_arg(*ap, int);
                // "%hc", and "%C" in the wide form, take a byte and zero-extend it. Otherwise the
                // int is truncated to one unit of the sink's width.
                bool narrow = shorts > 0 || (kWide && conv == Ch('C'));
                Ch unit = narrow ? static_cast<Ch>(static_cast<unsigned char>(c)) : static_cast<Ch>(c);
                if (!left && w > 1) sink.Pad(w - 1, Ch(' '));
                sink.Put(unit);
                if (left && w > 1) sink.Pad(w - 1, Ch(' '));
                break;
            }
            case U's':
            case U'S': {
                // Which width does the argument have?
                bool argWide;
                // An 'h' prefix forces 8-bit text and an 'l' prefix forces wide text, ahead of the
                // meaning of 'S'. This matters for "%ls" in the wide form, which stays wide.
                if (shorts > 0) {
                    argWide = false;
                } else if (longs > 0) {
                    argWide = true;
                } else if (conv == Ch('S')) {
                    argWide = !kWide;
                } else {
                    argWide = kWide;
                }
                if (argWide) {
                    const char16_t* s = va_arg(*ap, const char16_t*);
                    // A null string argument prints "(null)" instead of being read.
                    if (!s) s = u"(null)";
                    if constexpr (kWide) {
                        AppendSame(sink, s, maxUnits, w, left);
                    } else {
                        AppendWideAsUtf8(sink, s, maxUnits, w, left);
                    }
                } else {
                    const char* s = va_arg(*ap, const char*);
                    if (!s) s = "(null)";
                    if constexpr (kWide) {
                        AppendUtf8AsWide(sink, s, maxUnits, w, left);
                    } else {
                        AppendSame(sink, s, maxUnits, w, left);
                    }
                }
                break;
            }
            case U'n': {
                // Not supported: the argument is taken and nothing is stored.
                (void)va_arg(*ap, void*);
                break;
            }
            default:
                // Unknown conversion: written as it is.
                for (const Ch* q = start; q < p; ++q) sink.Put(*q);
                break;
        }
    }
    // sink.len never exceeds cap - 1, so this write is always in bounds, even after truncation.
    dst[sink.len] = 0;
    // A truncated result still leaves the prefix that fit. Cap 4 with "hello" stores "hel" and
    // returns -1.
    return sink.cut ? -1 : static_cast<int>(sink.len);
}

// ---- Text to number ----------------------------------------------------------

template <typename Ch>
bool IsBlank(Ch c) {
    return c == Ch(' ') || c == Ch('\t') || c == Ch('\n') || c == Ch('\r') || c == Ch('\v') || c == Ch('\f');
}

template <typename Ch>
int DigitValue(Ch c) {
    // Any other unit maps to 99, which is above every allowed base, so the digit loops stop there.
    if (c >= Ch('0') && c <= Ch('9')) return c - Ch('0');
    if (c >= Ch('a') && c <= Ch('z')) return c - Ch('a') + 10;
    if (c >= Ch('A') && c <= Ch('Z')) return c - Ch('A') + 10;
    return 99;
}

template <typename Ch>
int Atoi(const Ch* s, int base) {
    if (!s) return 0;
    // Bases outside 2 to 36, other than 0 for auto-detection, give 0 without reading the text.
    if (base != 0 && (base < 2 || base > 36)) return 0;
    while (IsBlank(*s)) ++s;
    bool neg = false;
    if (*s == Ch('+') || *s == Ch('-')) {
        neg = *s == Ch('-');
        ++s;
    }
    // The "0x" prefix is skipped only when a hex digit follows. So "0xg" with base 0 parses as
    // octal "0" and stops at the 'x'.
    if ((base == 0 || base == 16) && s[0] == Ch('0') && (s[1] == Ch('x') || s[1] == Ch('X')) &&
        DigitValue(s[2]) < 16) {
        s += 2;
        base = 16;
    } else if (base == 0) {
        // Base 0 follows the C convention: a leading 0 means octal, so "010" gives 8.
        base = s[0] == Ch('0') ? 8 : 10;
    }
    // Saturating accumulation in 64 bits.
    int64_t v = 0;
    // The cap is one above INT_MAX so that "-2147483648" negates to exactly INT_MIN. The final
    // clamp turns the positive overflow into INT_MAX.
    const int64_t limit = static_cast<int64_t>(std::numeric_limits<int>::max()) + 1;
    for (; DigitValue(*s) < base; ++s) {
        v = v * base + DigitValue(*s);
        if (v > limit) v = limit;
    }
    // Clamping after the sign makes "99999999999" give INT_MAX and "-99999999999" give INT_MIN.
    if (neg) v = -v;
    if (v > std::numeric_limits<int>::max()) v = std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) v = std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

template <typename Ch>
float Atof(const Ch* s) {
    if (!s) return 0.0f;
    while (IsBlank(*s)) ++s;
    // Gather the longest run that can belong to a number, as ASCII.
    char buf[128];
    size_t n = 0;
    bool neg = false;
    if (*s == Ch('+') || *s == Ch('-')) {
        neg = *s == Ch('-');
        ++s;
    }
    // At most 127 characters are gathered. A longer run is cut and parsed from its prefix.
    while (n + 1 < sizeof buf) {
        Ch c = s[n];
        if (c == 0 || c > 127) break;
        char a = static_cast<char>(c);
        // Letters are gathered too, so "inf" and "nan" reach from_chars. from_chars itself stops
        // at the first character that cannot continue the number, so "1.5abc" gives 1.5.
        bool ok = (a >= '0' && a <= '9') || a == '.' || a == 'e' || a == 'E' || a == '+' || a == '-' ||
                  ((a >= 'a' && a <= 'z') || (a >= 'A' && a <= 'Z'));
        if (!ok) break;
        buf[n++] = a;
    }
    if (n == 0) return 0.0f;
    float f = 0.0f;
    // The sign was already taken off above, so from_chars sees only the magnitude. The sign is
    // applied on return.
    auto r = std::from_chars(buf, buf + n, f, std::chars_format::general);
    // No digits were accepted, as in "abc" or ".", so the result is 0.
    if (r.ptr == buf) return 0.0f;
    // Float overflow or underflow is resolved through double, so "1e39" becomes infinity rather
    // than an error.
    if (r.ec == std::errc::result_out_of_range) {
        double d = 0.0;
        auto rd = std::from_chars(buf, buf + n, d, std::chars_format::general);
        if (rd.ec == std::errc()) {
            f = static_cast<float>(d);  // inf above the range, 0 or a denormal below
        } else {
            // Out of range even for double: the exponent's sign decides.
            const char* e = static_cast<const char*>(std::memchr(buf, 'e', n));
            if (!e) e = static_cast<const char*>(std::memchr(buf, 'E', n));
            // The exponent is not parsed here. A '-' right after the 'e' is taken to mean
            // underflow, so "1e-999" gives 0 and "1e999" gives infinity.
            f = (e && e[1] == '-') ? 0.0f : std::numeric_limits<float>::infinity();
        }
    }
    return neg ? -f : f;
}

template <typename Ch>
int UtoaImpl(uint64_t v, bool neg, Ch* dst, int cap, int base) {
    // Each failure path leaves dst empty when it has room and returns -1.
    if (!dst || cap <= 0) return -1;
    if (base < 2 || base > 36) {
        dst[0] = 0;
        return -1;
    }
    // 64 binary digits plus a sign fit in 72 chars. Digits are stored least significant first and
    // reversed when copied out.
    char tmp[72];
    int n = 0;
    do {
        int d = static_cast<int>(v % static_cast<uint64_t>(base));
        tmp[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        v /= static_cast<uint64_t>(base);
    } while (v);
    if (neg) tmp[n++] = '-';
    // The whole number must fit with its terminator, or nothing is written. -123 needs cap 5.
    if (n + 1 > cap) {
        dst[0] = 0;
        return -1;
    }
    for (int i = 0; i < n; ++i) dst[i] = static_cast<Ch>(tmp[n - 1 - i]);
    dst[n] = 0;
    return n;
}

template <typename Ch>
int Itoa(int64_t value, Ch* dst, int cap, int base) {
    // A minus sign only in base 10; other bases show the two's complement.
    if (base == 10 && value < 0) {
        // Negating in unsigned arithmetic gives the magnitude even for INT64_MIN, which has no
        // positive int64_t.
        uint64_t mag = static_cast<uint64_t>(0) - static_cast<uint64_t>(value);
        return UtoaImpl(mag, true, dst, cap, base);
    }
    // In other bases negatives keep their 64-bit pattern, so -255 in base 16 prints
    // "ffffffffffffff01".
    return UtoaImpl(static_cast<uint64_t>(value), false, dst, cap, base);
}

template <typename Ch>
int Ftoa(float value, Ch* dst, int cap) {
    if (!dst || cap <= 0) return -1;
    char buf[64];
    // to_chars without a format gives the shortest text that reads back to the same float, so 0.1f
    // prints "0.1".
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    // If conversion fails the result is an empty string and 0.
    int n = r.ec == std::errc() ? static_cast<int>(r.ptr - buf) : 0;
    if (n + 1 > cap) {
        dst[0] = 0;
        return -1;
    }
    for (int i = 0; i < n; ++i) dst[i] = static_cast<Ch>(buf[i]);
    dst[n] = 0;
    return n;
}

template <typename Ch>
int Compare(const Ch* a, const Ch* b, bool ignoreCase) {
    // A null argument compares as an empty string, so null equals "".
    static const Ch kEmpty[1] = {0};
    if (!a) a = kEmpty;
    if (!b) b = kEmpty;
    for (;; ++a, ++b) {
        // Units are compared as unsigned values, so bytes 0x80 and above sort after all ASCII.
        uint32_t ca = static_cast<uint32_t>(static_cast<std::make_unsigned_t<Ch>>(*a));
        uint32_t cb = static_cast<uint32_t>(static_cast<std::make_unsigned_t<Ch>>(*b));
        if (ignoreCase) {
            // Only ASCII A to Z are folded, so "Ä" and "ä" still differ when case is ignored.
            if (ca >= 'A' && ca <= 'Z') ca += 32;
            if (cb >= 'A' && cb <= 'Z') cb += 32;
        }
        // Only the sign of the result is meaningful. It is always -1, 0 or 1.
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

std::mt19937& Generator() {
    // Starts from std::mt19937's default seed, so sequences repeat from run to run until rand_seed
    // is called.
    static std::mt19937 gen(5489u);
    return gen;
}

}  // namespace

namespace Platform {

int string_copy(char* dst, const char* src, int cap) {
    return CopyBounded(dst, src, std::numeric_limits<size_t>::max(), cap);
}
int string_copy(char16_t* dst, const char16_t* src, int cap) {
    return CopyBounded(dst, src, std::numeric_limits<size_t>::max(), cap);
}
int string_ncopy(char* dst, const char* src, int n, int cap) {
    // A count of zero or below copies nothing and leaves an empty string.
    return CopyBounded(dst, src, n > 0 ? static_cast<size_t>(n) : 0, cap);
}
int string_ncopy(char16_t* dst, const char16_t* src, int n, int cap) {
    return CopyBounded(dst, src, n > 0 ? static_cast<size_t>(n) : 0, cap);
}

int string_format(char* dst, int cap, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int r = string_vformat(dst, cap, fmt, args);
    va_end(args);
    return r;
}
int string_format(char16_t* dst, int cap, const char16_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int r = string_vformat(dst, cap, fmt, args);
    va_end(args);
    return r;
}
int string_vformat(char* dst, int cap, const char* fmt, va_list args) {
    va_list ap;
    // Format takes a pointer so the helpers can advance one list. The copy leaves the caller's
    // va_list untouched and reusable.
    va_copy(ap, args);
    int r = Format(dst, cap, fmt, &ap);
    va_end(ap);
    return r;
}
int string_vformat(char16_t* dst, int cap, const char16_t* fmt, va_list args) {
    va_list ap;
    va_copy(ap, args);
    int r = Format(dst, cap, fmt, &ap);
    va_end(ap);
    return r;
}

int string_compare(const char* a, const char* b, bool ignoreCase) { return Compare(a, b, ignoreCase); }
int string_compare(const char16_t* a, const char16_t* b, bool ignoreCase) { return Compare(a, b, ignoreCase); }

int string_atoi(const char* text, int base) { return Atoi(text, base); }
int string_atoi(const char16_t* text, int base) { return Atoi(text, base); }
float string_atof(const char* text) { return Atof(text); }
float string_atof(const char16_t* text) { return Atof(text); }

int string_itoa(int64_t value, char* dst, int cap, int base) { return Itoa(value, dst, cap, base); }
int string_itoa(int64_t value, char16_t* dst, int cap, int base) { return Itoa(value, dst, cap, base); }
int string_utoa(uint64_t value, char* dst, int cap, int base) { return UtoaImpl(value, false, dst, cap, base); }
int string_ftoa(float value, char* dst, int cap) { return Ftoa(value, dst, cap); }
int string_ftoa(float value, char16_t* dst, int cap) { return Ftoa(value, dst, cap); }

void rand_seed(uint32_t seed) { Generator().seed(seed); }

int rand_int(int minValue, int maxValue) {
    // Swapped bounds give the same range, so rand_int(6, 1) acts like rand_int(1, 6).
    if (maxValue < minValue) std::swap(minValue, maxValue);
    // Computed in 64 bits because the full int range has 2^32 values, which does not fit in 32
    // bits.
    uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(maxValue) - minValue) + 1;
    uint64_t r = Generator()();
    // Multiply-shift maps 32 random bits onto the range without a modulo.
    uint64_t offset = (r * range) >> 32;
    return static_cast<int>(static_cast<int64_t>(minValue) + static_cast<int64_t>(offset));
}

float rand_float() {
    // 24 random bits: every value is exact in a float and below 1.
    return static_cast<float>(Generator()() >> 8) * (1.0f / 16777216.0f);
}

void memory_copy(void* dst, const void* src, size_t bytes) {
    // Null pointers or a zero size do nothing. memmove lets source and destination overlap.
    if (!dst || !src || bytes == 0) return;
    std::memmove(dst, src, bytes);
}

}  // namespace Platform
