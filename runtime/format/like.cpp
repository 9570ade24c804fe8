/*
 * Matches text against a pattern in which "*" means any run, "?" one character, "#" one digit 0-9
 * and "[...]" or "[!...]" one character in or out of a list with ranges. The constructor compiles
 * the pattern once into items; an unclosed list or a backwards range leaves it invalid, and an
 * invalid pattern matches nothing. Each match turns the text, from UTF-16 or UTF-8, into code
 * points in a per-thread buffer and walks the items, going back only to the last "*". Under the
 * text order, character and list items keep their answers for code points below 256 in atomic
 * slots, so threads sharing one matcher also share those answers.
 */
#include "runtime/format/like.h"

#include "runtime/db/collation.h"

#include <QList>
#include <QStringView>
#include <array>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace zq {

namespace {

// Under the text order a character or a list compares through the
// collation, which costs far more than the match itself: its answers for
// the code points below 256 (nearly every character of a name) are kept,
// 0 not yet asked, 1 matches, 2 does not.
constexpr char32_t kKnownBelow = 256;
using KnownAnswers = std::array<std::atomic<unsigned char>, kKnownBelow>;

// known is set only by the constructor, under the text order, and only for Char and Set items.
struct Item {
    enum Kind { Star, Any, Digit, Char, Set };
    explicit Item(Kind k) : kind(k) {}
    Kind kind;
    char32_t ch = 0;
    std::vector<std::pair<char32_t, char32_t>> ranges;  // of a set
    bool negate = false;
    std::unique_ptr<KnownAnswers> known;  // a character or list under the text order
};

// A code point as a string view, without allocating.
struct CodePoint {
    // Code points above U+FFFF take a surrogate pair, the form collate receives as a view.
    char16_t units[2];
    qsizetype size;
    explicit CodePoint(char32_t c) {
        if (QChar::requiresSurrogates(c)) {
            units[0] = QChar::highSurrogate(c);
            units[1] = QChar::lowSurrogate(c);
            size = 2;
        } else {
            units[0] = static_cast<char16_t>(c);
            size = 1;
        }
    }
    QStringView view() const { return QStringView(units, size); }
};

// Under the text order an identical code point is decided without calling the collation.
int order(char32_t a, char32_t b, LikeCompare compare) {
    if (compare == LikeCompare::Binary) return a < b ? -1 : (a > b ? 1 : 0);
    if (a == b) return 0;
    return zq::collate(CodePoint(a).view(), CodePoint(b).view());
}

// A run of "*" becomes one item. "[]" adds no item, so it consumes no character, while "[!]" is a
// negated empty list that matches any one character. A "-" with nothing after it inside the list
// is literal: "[a-]" holds "a" and "-". Lists have no escape, so "[[]" holds "[".
bool compile(const QString& pattern, LikeCompare compare, std::vector<Item>& items) {
    const QList<uint> p = pattern.toUcs4();
    const qsizetype n = p.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = p[i];
        if (c == U'*') {
            if (items.empty() || items.back().kind != Item::Star) items.emplace_back(Item::Star);
        } else if (c == U'?') {
            items.emplace_back(Item::Any);
        } else if (c == U'#') {
            items.emplace_back(Item::Digit);
        } else if (c == U'[') {
            qsizetype close = i + 1;
            while (close < n && p[close] != U']') ++close;
            if (close >= n) return false;  // unclosed list
            Item set(Item::Set);
            qsizetype j = i + 1;
            if (j < close && p[j] == U'!') {
                set.negate = true;
                ++j;
            }
            if (j == close && !set.negate) {  // "[]" stands for nothing
                i = close;
                continue;
            }
            while (j < close) {
                if (j + 2 < close && p[j + 1] == U'-') {
                    if (order(p[j], p[j + 2], compare) > 0) return false;  // backwards range
                    set.ranges.emplace_back(p[j], p[j + 2]);
                    j += 3;
                } else {
                    set.ranges.emplace_back(p[j], p[j]);
                    ++j;
                }
            }
            items.push_back(std::move(set));
            i = close;
        } else {
            Item it(Item::Char);
            it.ch = c;
            items.push_back(std::move(it));
        }
    }
    return true;
}

// Star items are handled by matchItems and never reach here.
bool compareOne(const Item& it, char32_t c, LikeCompare compare) {
    switch (it.kind) {
    case Item::Any: return true;
    case Item::Digit: return c >= U'0' && c <= U'9';
    case Item::Char: return order(it.ch, c, compare) == 0;
    case Item::Set: {
        bool in = false;
        for (const auto& [lo, hi] : it.ranges) {
            if (order(lo, c, compare) <= 0 && order(c, hi, compare) <= 0) {
                in = true;
                break;
            }
        }
        return in != it.negate;
    }
    case Item::Star: break;
    }
    return false;
}

// Slot 0 means not yet asked. Two threads may both compute the same slot, and each simply stores
// the answer it got.
bool matchesOne(const Item& it, char32_t c, LikeCompare compare) {
    if (!it.known || c >= kKnownBelow) return compareOne(it, c, compare);
    std::atomic<unsigned char>& answer = (*it.known)[c];
    unsigned char a = answer.load(std::memory_order_relaxed);
    if (a == 0) {
        a = compareOne(it, c, compare) ? 1 : 2;
        answer.store(a, std::memory_order_relaxed);
    }
    return a == 1;
}

// The code points of the text being matched, in a buffer kept between
// calls, so that matching a text allocates nothing.
std::vector<char32_t>& codePoints() {
    // The buffer is cleared on every call; the reference stays usable until the next call on the
    // same thread.
    thread_local std::vector<char32_t> buffer;
    buffer.clear();
    return buffer;
}

// A paired surrogate gives one code point; a lone one becomes U+FFFD.
void appendUtf16(std::vector<char32_t>& out, QStringView text) {
    const char16_t* p = text.utf16();
    const char16_t* e = p + text.size();
    while (p < e) {
        char16_t u = *p++;
        if (QChar::isHighSurrogate(u) && p < e && QChar::isLowSurrogate(*p)) out.push_back(QChar::surrogateToUcs4(u, *p++));
        else if (QChar::isSurrogate(u)) out.push_back(QChar::ReplacementCharacter);  // as QString::toUcs4
        else out.push_back(u);
    }
}

// As QString::fromUtf8 reads it: a byte that starts no valid sequence is U+FFFD.
void appendUtf8(std::vector<char32_t>& out, const unsigned char* p, const unsigned char* e) {
    // Lead bytes C2-DF, E0-EF and F0-F4 take one, two and three continuation bytes. C0, C1, F5 and
    // up, stray continuation bytes, cut-off, overlong, surrogate or above U+10FFFF sequences all
    // hand the rest of the text to QString::fromUtf8, so that damaged input decodes the way Qt
    // decodes it.
    while (p < e) {
        const unsigned char b = *p;
        if (b < 0x80) {
            out.push_back(b);
            ++p;
            continue;
        }
        const int extra = (b >= 0xC2 && b < 0xE0) ? 1 : (b >= 0xE0 && b < 0xF0) ? 2 : (b >= 0xF0 && b < 0xF5) ? 3 : -1;
        if (extra < 0 || e - p <= extra) {
            // Not a sequence read here: the rest the way Qt reads it.
            const QString rest = QString::fromUtf8(reinterpret_cast<const char*>(p), e - p);
            appendUtf16(out, rest);
            return;
        }
        // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07. "é" (C3 A9) gives 0x03,
        // then (0x03 << 6) | 0x29 = 0xE9.
        char32_t c = b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if ((p[k] & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (p[k] & 0x3F);
        }
        const bool overlong = (extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF));
        if (!ok || overlong || (c >= 0xD800 && c <= 0xDFFF)) {
            const QString rest = QString::fromUtf8(reinterpret_cast<const char*>(p), e - p);
            appendUtf16(out, rest);
            return;
        }
        out.push_back(c);
        p += extra + 1;
    }
}

// On a mismatch the last "*" takes one more character and matching resumes after it; an earlier
// "*" never needs to be revisited. Example: "a*b" against "acb" first fails "b" against "c", then
// retries with the star holding "c" and succeeds. Once the text ends, only stars may remain, so an
// empty text matches only an empty or all-star pattern.
bool matchItems(const std::vector<Item>& items, const std::vector<char32_t>& t, LikeCompare compare) {
    const size_t n = t.size(), m = items.size();
    size_t ti = 0, pi = 0;
    size_t starItem = m, starText = 0;  // last "*" seen and where its run ends
    while (ti < n) {
        if (pi < m && items[pi].kind == Item::Star) {
            starItem = pi++;
            starText = ti;
        } else if (pi < m && matchesOne(items[pi], t[ti], compare)) {
            ++pi;
            ++ti;
        } else if (starItem < m) {
            // Let the last "*" take one more character and try again.
            pi = starItem + 1;
            ti = ++starText;
        } else {
            return false;
        }
    }
    while (pi < m && items[pi].kind == Item::Star) ++pi;
    return pi == m;
}

}  // namespace

struct LikePatternMatcher::Compiled {
    std::vector<Item> items;
    LikeCompare compare;
    bool valid;
};

// The caches are made after compiling and only under the text order; a binary matcher allocates
// none.
LikePatternMatcher::LikePatternMatcher(const QString& pattern, LikeCompare compare)
    : c_(std::make_unique<Compiled>()) {
    c_->compare = compare;
    c_->valid = compile(pattern, compare, c_->items);
    if (compare == LikeCompare::Text)
        for (Item& it : c_->items)
            if (it.kind == Item::Char || it.kind == Item::Set) it.known = std::make_unique<KnownAnswers>();
}

LikePatternMatcher::~LikePatternMatcher() = default;

bool LikePatternMatcher::valid() const { return c_->valid; }

bool LikePatternMatcher::matches(const QString& text) const {
    if (!c_->valid) return false;
    std::vector<char32_t>& t = codePoints();
    appendUtf16(t, text);
    return matchItems(c_->items, t, c_->compare);
}

// bytes gives the length, so the text needs no terminating NUL.
bool LikePatternMatcher::matchesUtf8(const char* text, qsizetype bytes) const {
    if (!c_->valid) return false;
    std::vector<char32_t>& t = codePoints();
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    appendUtf8(t, p, p + bytes);
    return matchItems(c_->items, t, c_->compare);
}

// The pattern is compiled and its caches allocated on every call; a kept LikePatternMatcher avoids
// that for repeated matches.
bool likeMatch(const QString& text, const QString& pattern, LikeCompare compare) {
    return LikePatternMatcher(pattern, compare).matches(text);
}

}  // namespace zq
