#pragma once
// The Like comparison with which lists are filtered by a search text
// (zq_stdfu_mod::LikePattern builds the pattern):
//   "*"  any run of characters (also none)
//   "?"  any one character
//   "#"  any one digit 0-9
//   "[abc]", "[a-z]"   one character of the list (ranges allowed; a "-" first
//                      or last stands for itself; "[*]", "[?]", "[#]", "[[]"
//                      match those characters; "[]" matches nothing, i.e. is skipped)
//   "[!abc]"           one character not in the list
// every other character itself. A pattern that cannot be read (an
// unclosed "[", a range running backwards) matches no text; it never
// raises an error.

#include <QString>
#include <memory>

namespace zq {

enum class LikeCompare {
    Binary,  // letter case counts (the search boxes)
    Text,    // the database's text order: case-insensitive, accents distinct
};

bool likeMatch(const QString& text, const QString& pattern, LikeCompare compare = LikeCompare::Binary);

// A pattern read once and matched against many texts.
class LikePatternMatcher {
public:
    explicit LikePatternMatcher(const QString& pattern, LikeCompare compare = LikeCompare::Binary);
    ~LikePatternMatcher();
    LikePatternMatcher(const LikePatternMatcher&) = delete;
    LikePatternMatcher& operator=(const LikePatternMatcher&) = delete;
    bool valid() const;
    bool matches(const QString& text) const;
    // The same for a text in UTF-8 (as the database hands it over), without
    // making a QString of it.
    bool matchesUtf8(const char* text, qsizetype bytes) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> c_;
};

}  // namespace zq
