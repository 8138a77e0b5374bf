/*
 * Tests the text helpers used around HTTP traffic: marker extraction, header splitting at a colon,
 * breaking a URL into host, port and path, cookie merging, and small search, trim and replace
 * tools. Most suites are value-parameterized. Each pairs a case struct with a PrintTo that names
 * the case in listings and a generator that turns each case into a test name. The expected values
 * pin down edge behaviour, so a changed helper shows up as a named failing case.
 */
#include "base/text_tools.h"
#include "net/url_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>

namespace lumora {
namespace {

// start is the index where the search for the left marker begins. An empty expected string covers
// both no match and empty text between the markers, since textBetween returns "" for either.
struct TextBetweenCase {
    const char* name;
    std::string text;
    std::string left;
    std::string right;
    std::size_t start;
    bool caseInsensitive;
    std::string expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TextBetweenCase& c, std::ostream* os) {
    *os << c.name;
}

class TextBetweenTest : public ::testing::TestWithParam<TextBetweenCase> {};

TEST_P(TextBetweenTest, ReturnsTheTextBetweenTheMarkers) {
    const TextBetweenCase& c = GetParam();
    // Attaches the input text to any failure message, so a failing case can be found without its
    // name.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(textBetween(c.text, c.left, c.right, c.start, c.caseInsensitive), c.expected);
}

// The cases show the rules: the first left marker at or after start wins, and the right marker is
// searched from the end of the left one. With caseInsensitive only the markers ignore case, and
// the returned text keeps its own. A "#引号" token in a marker matches a double quote: "b=#引号" finds
// b=" in QuoteWordAmongText and yields y.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextBetweenTest,
    ::testing::Values(
        TextBetweenCase{"Simple", "a[b]c", "[", "]", 0, false, "b"},
        TextBetweenCase{"FirstLeftMarkerWins", "[1][2]", "[", "]", 0, false, "1"},
        TextBetweenCase{"LeftMissing", "a b]c", "[", "]", 0, false, ""},
        TextBetweenCase{"RightMissing", "a[bc", "[", "]", 0, false, ""},
        TextBetweenCase{"RightOnlyBeforeLeft", "]a[b", "[", "]", 0, false, ""},
        TextBetweenCase{"EmptyBetweenAdjacentMarkers", "a[]b", "[", "]", 0, false, ""},
        // The right marker is looked for after the end of the left one, so equal markers work.
        TextBetweenCase{"SameMarkerBothSides", "|a|b|", "|", "|", 0, false, "a"},
        TextBetweenCase{"RightAfterLeftEnd", "key=k=v;", "key=", "=", 0, false, "k"},
        TextBetweenCase{"StartSkipsEarlierLeft", "[1][2]", "[", "]", 1, false, "2"},
        TextBetweenCase{"StartAtEnd", "[1]", "[", "]", 3, false, ""},
        TextBetweenCase{"StartPastEnd", "[1]", "[", "]", 99, false, ""},
        TextBetweenCase{"QuoteWordInBothMarkers", R"({"words":"识别","n":1})",
                        "#引号words#引号:#引号", "#引号", 0, false, "识别"},
        TextBetweenCase{"QuoteWordAmongText", R"(a="x" b="y")", "b=#引号", "#引号", 0, false, "y"},
        TextBetweenCase{"CaseSensitiveByDefault", "<B>x</b>", "<b>", "</b>", 0, false, ""},
        TextBetweenCase{"CaseInsensitiveMarkers", "<B>Mixed</b>", "<b>", "</B>", 0, true, "Mixed"},
        TextBetweenCase{"CaseInsensitiveKeepsTextCase", "USER-AGENT: Foo\r\n",
                        "User-Agent:", "\r\n", 0, true, " Foo"},
        TextBetweenCase{"CaseInsensitiveWithQuoteWord", R"(KEY="v")", "key=#引号", "#引号", 0, true,
                        "v"}),
    [](const auto& info) { return std::string(info.param.name); });

struct AfterColonCase {
    std::string text;
    std::string expected;
};

TEST(AfterFirstColon, TakesTheTextAfterTheFirstColonTrimmed) {
    const AfterColonCase cases[] = {
        {"Host: example.com", "example.com"},
        {"a:b:c", "b:c"},
        {"  key :  value  ", "value"},
        {"http://h:80/", "//h:80/"},
        {"name:", ""},
        {"name:    ", ""},
        {"no colon here", ""},
        {"", ""},
    };
    for (const AfterColonCase& c : cases) {
        EXPECT_EQ(afterFirstColon(c.text), c.expected) << "text: " << c.text;
    }
}

// hostWithPort is urlHost(url, true). It carries ":port" only when the URL spells one out, while
// port falls back to 443 for https and 80 otherwise.
struct UrlCase {
    std::string url;
    std::string host;
    std::string hostWithPort;
    int port;
    std::string path;
};

void PrintTo(const UrlCase& c, std::ostream* os) {
    *os << c.url;
}

class UrlPiecesTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlPiecesTest, SplitsTheUrl) {
    const UrlCase& c = GetParam();
    SCOPED_TRACE(c.url);
    EXPECT_EQ(urlHost(c.url), c.host);
    EXPECT_EQ(urlHost(c.url, true), c.hostWithPort);
    EXPECT_EQ(urlPort(c.url), c.port);
    EXPECT_EQ(urlPath(c.url), c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlPiecesTest,
    ::testing::Values(
        UrlCase{"https://example.com/a?b=c", "example.com", "example.com", 443, "/a?b=c"},
        UrlCase{"http://example.com:8080/x", "example.com", "example.com:8080", 8080, "/x"},
        UrlCase{"https://example.com", "example.com", "example.com", 443, "/"},
        UrlCase{"https://example.com/", "example.com", "example.com", 443, "/"},
        UrlCase{"http://127.0.0.1:5000", "127.0.0.1", "127.0.0.1:5000", 5000, "/"},
        // The host is lower-cased; the path keeps the caller's letter case.
        UrlCase{"HTTPS://Example.COM:8443/Mixed/Case?Q=V", "example.com", "example.com:8443", 8443,
                "/Mixed/Case?Q=V"},
        UrlCase{"Http://Example.com/A", "example.com", "example.com", 80, "/A"},
        // No scheme means http.
        UrlCase{"example.com/Path/To?x=1", "example.com", "example.com", 80, "/Path/To?x=1"},
        UrlCase{"example.com:81", "example.com", "example.com:81", 81, "/"},
        // A host that merely starts with "https" has no scheme: plain http, port 80.
        UrlCase{"httpsbin.example/x", "httpsbin.example", "httpsbin.example", 80, "/x"},
        UrlCase{"https://example.com/dir/", "example.com", "example.com", 443, "/dir/"},
        UrlCase{"http://example.com/a/b/c.png", "example.com", "example.com", 80, "/a/b/c.png"},
        // A query straight after the host.
        UrlCase{"http://example.com?q=1", "example.com", "example.com", 80, "/?q=1"},
        UrlCase{"https://example.com:444?q=1&r=2", "example.com", "example.com:444", 444,
                "/?q=1&r=2"},
        // Hosts that also occur inside the scheme itself.
        UrlCase{"http://h/x", "h", "h", 80, "/x"},
        UrlCase{"https://ps:444/y", "ps", "ps:444", 444, "/y"},
        UrlCase{"https://t", "t", "t", 443, "/"},
        // A scheme-less URL whose query names another URL still goes to its own host.
        UrlCase{"example.com/go?to=http://other.org/x", "example.com", "example.com", 80,
                "/go?to=http://other.org/x"},
        // Another URL in the query of a full one.
        UrlCase{"http://example.com/go?to=https://other.org/x", "example.com", "example.com", 80,
                "/go?to=https://other.org/x"}),
    [](const auto& info) { return "Url" + std::to_string(info.index); });

struct MergeCase {
    const char* name;
    std::string previous;
    std::string fresh;
    std::string expected;
};

void PrintTo(const MergeCase& c, std::ostream* os) {
    *os << c.name;
}

class MergeCookiesTest : public ::testing::TestWithParam<MergeCase> {};

// mergeCookies returns the merged list and also writes it into previous. The last check shows it
// strips spaces from fresh in place as well.
TEST_P(MergeCookiesTest, MergesAndStoresTheResultInPrevious) {
    const MergeCase& c = GetParam();
    std::string previous = c.previous;
    std::string fresh = c.fresh;
    EXPECT_EQ(mergeCookies(previous, fresh), c.expected);
    EXPECT_EQ(previous, c.expected);
    EXPECT_EQ(fresh.find(' '), std::string::npos) << "spaces stay in the new cookies: " << fresh;
}

// New cookies come first in their order, then old ones whose names fresh did not set, all joined
// by "; ". A value of deleted drops that name. Only the first entry of a name is kept, and an item
// without '=' is kept as it stands. A name ends at its first '=', so "t=x=y" stays whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeCookiesTest,
    ::testing::Values(MergeCase{"NewValueWinsDeletedDropped", "a=1; c=3", "a=2; d=deleted",
                                "a=2; c=3"},
                      MergeCase{"NothingBefore", "", "a=1; b=2", "a=1; b=2"},
                      MergeCase{"NothingNew", "a=1; b=2", "", "a=1; b=2"},
                      MergeCase{"BothEmpty", "", "", ""},
                      MergeCase{"NewOnesFirstThenKeptOldOnes", "x=1; y=2", "z=3", "z=3; x=1; y=2"},
                      MergeCase{"DeletingAnOldCookieRemovesIt", "a=1; b=2", "a=deleted", "b=2"},
                      MergeCase{"OldDeletedCookieDropped", "a=deleted; b=2", "", "b=2"},
                      MergeCase{"SpacesRemovedEverywhere", " a = 1 ;b=2", "b = 3", "b=3; a=1"},
                      MergeCase{"ExactDuplicatesOnce", "", "a=1; a=1", "a=1"},
                      MergeCase{"FirstOldValueOfANameWins", "a=1; a=2", "", "a=1"},
                      MergeCase{"ItemWithoutEquals", "flag; a=1", "a=2", "a=2; flag"},
                      MergeCase{"ValueContainingEquals", "t=x=y", "u=1", "u=1; t=x=y"}),
    [](const auto& info) { return std::string(info.param.name); });

// The third argument is the index to search from. A start past the end gives npos, while an empty
// needle at start 3 of "abc" matches at 3.
TEST(TextTools, FindCaseInsensitive) {
    EXPECT_EQ(findCaseInsensitive("Set-Cookie: a", "set-cookie"), 0u);
    EXPECT_EQ(findCaseInsensitive("x SET-COOKIE", "Set-Cookie", 1), 2u);
    EXPECT_EQ(findCaseInsensitive("Set-Cookie", "set-cookie", 1), std::string::npos);
    EXPECT_EQ(findCaseInsensitive("abc", "d"), std::string::npos);
    EXPECT_EQ(findCaseInsensitive("abc", "a", 4), std::string::npos);
    EXPECT_EQ(findCaseInsensitive("abc", "", 3), 3u);
}

// Only the space character is trimmed. Tabs stay, and all-space input becomes empty.
TEST(TextTools, TrimSpacesTrimsOnlySpaces) {
    EXPECT_EQ(trimSpaces("  a b  "), "a b");
    EXPECT_EQ(trimSpaces("   "), "");
    EXPECT_EQ(trimSpaces("\ta\t"), "\ta\t");
}

// The search resumes after each inserted replacement, so "aaa" with a→aa gives six a's and does
// not loop. An empty search string leaves the text unchanged.
TEST(TextTools, ReplaceAllDoesNotRescanReplacements) {
    std::string text = "aaa";
    replaceAll(text, "a", "aa");
    EXPECT_EQ(text, "aaaaaa");
    replaceAll(text, "", "x");
    EXPECT_EQ(text, "aaaaaa");
}

}  // namespace
}  // namespace lumora
