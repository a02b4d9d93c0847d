#include "Charset.h"

#include <algorithm>

namespace fontgen {

namespace {

void AddRange(std::vector<uint16_t>& out, unsigned first, unsigned last)
{
    for (unsigned c = first; c <= last; ++c)
        out.push_back(static_cast<uint16_t>(c));
}

// Accented letters of the Latin blocks grouped by base letter, then letters
// and signs without a decomposition that still read well as a plain letter.
const char* const kSubstituteLines[] = {
    "ÀÁÂÃÄÅĀĂĄǍǞǠǺȀȂȦḀẠẢẤẦẨẪẬẮẰẲẴẶ=A",
    "ḂḄḆ=B",
    "ÇĆĈĊČḈ=C",
    "ĎḊḌḎḐḒÐĐ=D",
    "ÈÉÊËĒĔĖĘĚȄȆȨḔḖḘḚḜẸẺẼẾỀỂỄỆ=E",
    "Ḟ=F",
    "ĜĞĠĢǦǴḠ=G",
    "ĤȞḢḤḦḨḪĦ=H",
    "ÌÍÎÏĨĪĬĮİǏȈȊḬḮỈỊ=I",
    "Ĵ=J",
    "ĶǨḰḲḴ=K",
    "ĹĻĽḶḸḺḼĿŁ=L",
    "ḾṀṂ=M",
    "ÑŃŅŇǸṄṆṈṊ=N",
    "ÒÓÔÕÖŌŎŐƠǑǪǬȌȎȪȬȮȰṌṎṐṒỌỎỐỒỔỖỘỚỜỞỠỢØ=O",
    "ṔṖ=P",
    "ŔŖŘȐȒṘṚṜṞ=R",
    "ŚŜŞŠȘṠṢṤṦṨ=S",
    "ŢŤȚṪṬṮṰŦ=T",
    "ÙÚÛÜŨŪŬŮŰŲƯǓǕǗǙǛȔȖṲṴṶṸṺỤỦỨỪỬỮỰ=U",
    "ṼṾ=V",
    "ŴẀẂẄẆẈ=W",
    "ẊẌ=X",
    "ÝŶŸȲẎỲỴỶỸ=Y",
    "ŹŻŽẐẒẔ=Z",
    "àáâãäåāăąǎǟǡǻȁȃȧḁạảấầẩẫậắằẳẵặ=a",
    "ḃḅḇ=b",
    "çćĉċčḉ=c",
    "ďḋḍḏḑḓđ=d",
    "èéêëēĕėęěȅȇȩḕḗḙḛḝẹẻẽếềểễệ=e",
    "ḟ=f",
    "ĝğġģǧǵḡ=g",
    "ĥȟḣḥḧḩḫẖħ=h",
    "ìíîïĩīĭįǐȉȋḭḯỉịı=i",
    "ĵǰ=j",
    "ķǩḱḳḵ=k",
    "ĺļľḷḹḻḽŀł=l",
    "ḿṁṃ=m",
    "ñńņňǹṅṇṉṋ=n",
    "òóôõöōŏőơǒǫǭȍȏȫȭȯȱṍṏṑṓọỏốồổỗộớờởỡợø=o",
    "ṕṗ=p",
    "ŕŗřȑȓṙṛṝṟ=r",
    "śŝşšșṡṣṥṧṩ=s",
    "ţťțṫṭṯṱẗŧ=t",
    "ùúûüũūŭůűųưǔǖǘǚǜȕȗṳṵṷṹṻụủứừửữự=u",
    "ṽṿ=v",
    "ŵẁẃẅẇẉẘ=w",
    "ẋẍ=x",
    "ýÿŷȳẏẙỳỵỷỹ=y",
    "źżžẑẓẕ=z",
    // Dashes and hyphens.
    "‐‑‒―=—",
    "‐‑‒–—―−=-",
    // Quotes and primes.
    "‛′=’",
    "‘’‚‛′=\'",
    "‟″=”",
    "“”„‟″«»=\"",
};

}  // namespace

bool ParseCharset(std::string_view text, Charset& out)
{
    if (text == "ascii") {
        out = Charset::Ascii;
        return true;
    }
    if (text == "full") {
        out = Charset::Full;
        return true;
    }
    return false;
}

std::vector<uint16_t> WantedCodes(Charset set)
{
    std::vector<uint16_t> out;
    AddRange(out, 0x20, 0x7E);
    out.push_back(0xA0);  // no-break space: a line of the substitute file cannot end in a space
    if (set == Charset::Full) {
        AddRange(out, 0xA0, 0xFF);      // Latin-1 supplement
        AddRange(out, 0x100, 0x17F);    // Latin Extended-A
        AddRange(out, 0x218, 0x21B);    // S and T with comma below
        AddRange(out, 0x400, 0x45F);    // Cyrillic
        AddRange(out, 0x490, 0x4FF);    // Cyrillic letters of further languages
        for (unsigned c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Au, 0x201Cu, 0x201Du,
                           0x201Eu, 0x2020u, 0x2021u, 0x2022u, 0x2026u, 0x2030u, 0x2039u,
                           0x203Au, 0x20ACu, 0x20B4u, 0x20BDu, 0x2116u, 0x2122u, 0x2212u})
            out.push_back(static_cast<uint16_t>(c));
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        unsigned cp = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
        } else {
            len = 0;  // 4-byte forms and stray bytes: not in the BMP
        }
        if (len >= 2) {
            if (i + len > text.size()) {
                len = 1;
            } else {
                cp = b & (len == 2 ? 0x1F : 0x0F);
                for (size_t k = 1; k < len; ++k) {
                    unsigned char cb = static_cast<unsigned char>(text[i + k]);
                    if ((cb & 0xC0) != 0x80) {
                        cp = 0xFFFD;
                        len = k;
                        break;
                    }
                    cp = (cp << 6) | (cb & 0x3F);
                }
            }
        } else if (len == 0) {
            len = 1;
        }
        out.push_back(static_cast<char16_t>(cp));
        i += len;
    }
    return out;
}

std::vector<SubstituteRule> SubstituteTable()
{
    std::vector<SubstituteRule> out;
    for (const char* line : kSubstituteLines) {
        std::u16string wide = Utf8ToUtf16(line);
        size_t eq = wide.rfind(u'=');
        if (eq == std::u16string::npos || eq + 2 != wide.size())
            continue;
        out.push_back({wide.substr(0, eq), wide.back()});
    }
    return out;
}

std::vector<SubstituteRule> SubstitutesFor(const std::vector<uint16_t>& present)
{
    auto has = [&](char16_t c) {
        return std::binary_search(present.begin(), present.end(), static_cast<uint16_t>(c));
    };
    std::vector<SubstituteRule> out;
    std::u16string taken;  // each missing character gets the first rule that fits
    for (const SubstituteRule& rule : SubstituteTable()) {
        if (!has(rule.to))
            continue;
        SubstituteRule kept;
        kept.to = rule.to;
        for (char16_t c : rule.from) {
            // The reader stops at the first '=' or at a character equal to the
            // target, and skips spaces; none of those may appear as a source.
            if (c == u'=' || c == u' ' || c == rule.to || has(c))
                continue;
            if (taken.find(c) != std::u16string::npos)
                continue;
            kept.from.push_back(c);
            taken.push_back(c);
        }
        if (!kept.from.empty())
            out.push_back(std::move(kept));
    }
    return out;
}

}  // namespace fontgen
