/*
 * Implements the case- and accent-folding order. Each character gets a primary weight (its
 * lower-case base letter) and a secondary weight (its accented lower-case form, or 0). Two strings
 * compare by primary weights first; the first secondary difference decides only when every primary
 * weight ties and both strings end together. Qt's UTF-16 strings and the engine's UTF-8 bytes are
 * decoded by small readers that feed the same comparison loop, and UTF-8 text in plain ASCII takes
 * a faster byte-by-byte path.
 */
#include "runtime/db/collation.h"

#include <QChar>
#include <QString>
// Built into the program, it calls SQLite directly; built into the loadable
// extension (tools/sqliteext), through the routines the loading SQLite hands over.
#ifdef ZQ_SQLITE_EXTENSION
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

#include <array>

namespace zq {

namespace {

// For every code point below 0x250: the primary weight (the lower-case base
// letter) and the secondary weight (0 for a plain letter, else the accented
// letter's own lower-case code point).
struct Weights {
    std::array<char16_t, 0x250> primary;
    std::array<char16_t, 0x250> secondary;
    Weights() {
        for (char32_t c = 0; c < 0x250; ++c) {
            char16_t lower = QChar(char16_t(c)).toLower().unicode();
            char16_t base = lower;
            QString dec = QChar(lower).decomposition();
            // A canonical decomposition starts with the base letter: é decomposes to e plus a
            // combining accent, so é gets primary 'e' and secondary é.
            if (!dec.isEmpty() && QChar(lower).decompositionTag() == QChar::Canonical) base = QChar(dec[0]).toLower().unicode();
            // Letters with a stroke, and ß, have no canonical decomposition, so their base letter
            // is set here by hand.
            switch (lower) {
            case u'ø': base = u'o'; break;
            case u'đ': base = u'd'; break;
            case u'ł': base = u'l'; break;
            case u'ß': base = u's'; break;
            default: break;
            }
            primary[c] = base;
            secondary[c] = (base == lower) ? 0 : lower;
        }
    }
};

// Built once, on first use; registerCollation calls it, so the table already exists before the
// engine runs any comparison.
const Weights& weights() {
    static const Weights w;
    return w;
}

inline void weigh(char32_t c, char32_t& p, char32_t& s) {
    if (c < 0x80) {
        p = (c >= 'A' && c <= 'Z') ? c + 32 : c;
        s = 0;
    } else if (c < 0x250) {
        const auto& w = weights();
        p = w.primary[c];
        s = w.secondary[c];
    } else {
        // Above the table only letter case is folded: an accented letter there compares by its own
        // lower-case code point, not after its base letter.
        p = QChar::toLower(c);
        s = 0;
    }
}

struct Utf16Reader {
    const char16_t* p;
    const char16_t* e;
    bool next(char32_t& c) {
        if (p >= e) return false;
        char16_t u = *p++;
        // An unpaired surrogate is returned as it stands, so malformed UTF-16 still compares the
        // same way every time.
        if (QChar::isHighSurrogate(u) && p < e && QChar::isLowSurrogate(*p)) c = QChar::surrogateToUcs4(u, *p++);
        else c = u;
        return true;
    }
};

struct Utf8Reader {
    const unsigned char* p;
    const unsigned char* e;
    bool next(char32_t& c) {
        if (p >= e) return false;
        unsigned char b = *p++;
        if (b < 0x80) { c = b; return true; }
        // The lead byte gives the count of continuation bytes; a stray continuation byte (0x80 to
        // 0xBF) counts as a character of its own. Decoding stops at the first byte that is not a
        // continuation, which is left for the next call.
        int extra = (b >= 0xF0) ? 3 : (b >= 0xE0) ? 2 : (b >= 0xC0) ? 1 : 0;
        c = b & (0x3F >> extra);
        while (extra-- > 0 && p < e && (*p & 0xC0) == 0x80) c = (c << 6) | (*p++ & 0x3F);
        return true;
    }
};

template <typename R>
int compareWith(R a, R b) {
    int secondary = 0;
    for (;;) {
        char32_t ca, cb;
        bool ha = a.next(ca), hb = b.next(cb);
        if (!ha || !hb) {
            // A string that ends first sorts first, whatever accent difference came before it.
            if (ha != hb) return ha ? 1 : -1;
            return secondary;
        }
        if (ca == cb) continue;
        char32_t pa, sa, pb, sb;
        weigh(ca, pa, sa);
        weigh(cb, pb, sb);
        if (pa != pb) return pa < pb ? -1 : 1;
        // Only the first accent difference is kept. "ea" < "éa" because e has secondary 0 and é
        // has 0xE9, but "éa" < "eb" because the primary weights a < b decide first.
        if (secondary == 0 && sa != sb) secondary = sa < sb ? -1 : 1;
    }
}

// The collation is registered as SQLITE_UTF8, so the engine passes UTF-8 buffers with byte lengths
// and no terminator.
int sqliteCollate(void*, int na, const void* a, int nb, const void* b) {
    return collateUtf8(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

}  // namespace

int collate(QStringView a, QStringView b) {
    const auto* pa = reinterpret_cast<const char16_t*>(a.utf16());
    const auto* pb = reinterpret_cast<const char16_t*>(b.utf16());
    return compareWith(Utf16Reader{pa, pa + a.size()}, Utf16Reader{pb, pb + b.size()});
}

int collateUtf8(const char* a, int na, const char* b, int nb) {
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    // Plain ASCII (codes, most names) compares byte by byte without case.
    int n = na < nb ? na : nb;
    for (int i = 0; i < n; ++i) {
        unsigned char x = pa[i], y = pb[i];
        // A non-ASCII byte in the common prefix restarts the whole comparison from the start
        // through the weighted loop.
        if ((x | y) & 0x80) return compareWith(Utf8Reader{pa, pa + na}, Utf8Reader{pb, pb + nb});
        if (x == y) continue;
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return x < y ? -1 : 1;
    }
    // With equal prefixes the shorter string sorts first, as compareWith also orders a prefix.
    if (na == nb) return 0;
    return na < nb ? -1 : 1;
}

bool collateEqual(QStringView a, QStringView b) { return collate(a, b) == 0; }

void registerCollation(sqlite3* db) {
    weights();
    sqlite3_create_collation_v2(db, "ZQ", SQLITE_UTF8, nullptr, sqliteCollate, nullptr);
}

}  // namespace zq
