// Free functions exported by the Engine library beside IEngine: text
// copying, formatting, comparison and number conversion in 8-bit (UTF-8)
// and wide (UTF-16) forms, random numbers and memory copying.
//
// Every function that writes into a caller's buffer takes its capacity in
// units, never writes past it, and always terminates the output when the
// capacity is above 0.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace Platform {

// Copies src (up to its terminator) into dst; returns the units copied.
int string_copy(char* dst, const char* src, int cap);
int string_copy(char16_t* dst, const char16_t* src, int cap);
// Copies at most n units of src.
int string_ncopy(char* dst, const char* src, int n, int cap);
int string_ncopy(char16_t* dst, const char16_t* src, int n, int cap);

// printf-style formatting. The wide forms take wide format texts; their "%s"
// takes a wide text (const char16_t*), "%hs" an 8-bit one. Returns the
// units written, or -1 when the result was cut at the capacity.
int string_format(char* dst, int cap, const char* fmt, ...);
int string_format(char16_t* dst, int cap, const char16_t* fmt, ...);
int string_vformat(char* dst, int cap, const char* fmt, va_list args);
int string_vformat(char16_t* dst, int cap, const char16_t* fmt, va_list args);

// Three-way comparison, 0 when equal. With ignoreCase the letters A-Z
// compare equal to a-z.
int string_compare(const char* a, const char* b, bool ignoreCase);
int string_compare(const char16_t* a, const char16_t* b, bool ignoreCase);

// Text to number: leading blanks and a sign are accepted, reading stops at
// the first character that does not belong to the number; no number gives 0.
int string_atoi(const char* text, int base);
int string_atoi(const char16_t* text, int base);
float string_atof(const char* text);
float string_atof(const char16_t* text);

// Number to text in the given base (2-36). Returns the units written.
int string_itoa(int64_t value, char* dst, int cap, int base);
int string_itoa(int64_t value, char16_t* dst, int cap, int base);
int string_utoa(uint64_t value, char* dst, int cap, int base);
// Shortest text that reads back as the same float ("2.5", "0.1", "1e+20").
int string_ftoa(float value, char* dst, int cap);
int string_ftoa(float value, char16_t* dst, int cap);

// The library's own random generator (independent of the game's).
void rand_seed(uint32_t seed);
int rand_int(int minValue, int maxValue);  // inclusive
float rand_float();                        // [0, 1)

void memory_copy(void* dst, const void* src, size_t bytes);

}  // namespace Platform
