#include <gtest/gtest.h>

#include "web/SiteOrigin.h"
#include "web/WebAddress.h"

namespace {

const std::string kPage = "http://127.0.0.1:8080/dir/page.html?x=1";

struct ResolveCase {
  const char* href;
  const char* expected;  // full address, or nullptr when the href is no web page
};

std::string Resolved(const std::string& base, const std::string& href) {
  WebAddress out;
  return ResolveWebReference(base, href, out) ? ToText(out) : std::string("(none)");
}

class ResolveWebReferenceTest : public ::testing::TestWithParam<ResolveCase> {};

// Case names from the href's letters and digits, so that ctest lists readable names.
std::string CaseName(const ::testing::TestParamInfo<ResolveCase>& info) {
  std::string name;
  for (const char* p = info.param.href; *p; ++p)
    if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')) name += *p;
  return (name.empty() ? std::string("empty") : name.substr(0, 40)) + "_" + std::to_string(info.index);
}

TEST_P(ResolveWebReferenceTest, ResolvesAsABrowserDoes) {
  const ResolveCase& c = GetParam();
  EXPECT_EQ(Resolved(kPage, c.href), c.expected ? c.expected : "(none)") << "href [" << c.href << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Relative, ResolveWebReferenceTest,
    ::testing::Values(ResolveCase{"a.html", "http://127.0.0.1:8080/dir/a.html"},
                      ResolveCase{"./a.html", "http://127.0.0.1:8080/dir/a.html"},
                      ResolveCase{"../a.html", "http://127.0.0.1:8080/a.html"},
                      ResolveCase{"sub/../../c.html", "http://127.0.0.1:8080/c.html"},
                      ResolveCase{"/../index.html", "http://127.0.0.1:8080/index.html"},
                      ResolveCase{"../../../../x.html", "http://127.0.0.1:8080/x.html"},
                      ResolveCase{".", "http://127.0.0.1:8080/dir/"},
                      ResolveCase{"..", "http://127.0.0.1:8080/"},
                      ResolveCase{"sub/", "http://127.0.0.1:8080/dir/sub/"},
                      ResolveCase{"/abs.html", "http://127.0.0.1:8080/abs.html"},
                      ResolveCase{"..\\up.html", "http://127.0.0.1:8080/up.html"},
                      ResolveCase{"http:rel.html", "http://127.0.0.1:8080/dir/rel.html"}), CaseName);

INSTANTIATE_TEST_SUITE_P(
    FragmentsAndQueries, ResolveWebReferenceTest,
    ::testing::Values(ResolveCase{"#x", "http://127.0.0.1:8080/dir/page.html?x=1"},
                      ResolveCase{"", "http://127.0.0.1:8080/dir/page.html?x=1"},
                      ResolveCase{"a.html#x", "http://127.0.0.1:8080/dir/a.html"},
                      ResolveCase{"?q=1#x", "http://127.0.0.1:8080/dir/page.html?q=1"},
                      ResolveCase{"a.html?", "http://127.0.0.1:8080/dir/a.html?"},
                      ResolveCase{"a.html?b=1&c=%41", "http://127.0.0.1:8080/dir/a.html?b=1&c=%41"},
                      ResolveCase{"a.html?p=..\\x", "http://127.0.0.1:8080/dir/a.html?p=..\\x"}), CaseName);

INSTANTIATE_TEST_SUITE_P(
    TextOfTheHref, ResolveWebReferenceTest,
    ::testing::Values(ResolveCase{"  /padded.html \r\n", "http://127.0.0.1:8080/padded.html"},
                      ResolveCase{"/a\tb\nc\r.html", "http://127.0.0.1:8080/abc.html"},
                      ResolveCase{"/a b.html", "http://127.0.0.1:8080/a%20b.html"},
                      ResolveCase{"/\xc3\xa9.html", "http://127.0.0.1:8080/%C3%A9.html"},
                      ResolveCase{"/\xc3\xbc-\xf0\x9f\x98\x80.html", "http://127.0.0.1:8080/%C3%BC-%F0%9F%98%80.html"},
                      ResolveCase{"/%7E/%e4.html", "http://127.0.0.1:8080/%7E/%e4.html"},
                      ResolveCase{"/Upper.html", "http://127.0.0.1:8080/Upper.html"}), CaseName);

INSTANTIATE_TEST_SUITE_P(
    Absolute, ResolveWebReferenceTest,
    ::testing::Values(ResolveCase{"//other.host/x", "http://other.host/x"},
                      ResolveCase{"//127.0.0.1:8080/y#f", "http://127.0.0.1:8080/y"},
                      ResolveCase{"HTTP://127.0.0.1:8080/Up.html", "http://127.0.0.1:8080/Up.html"},
                      ResolveCase{"https://127.0.0.1:443/z", "https://127.0.0.1/z"},
                      ResolveCase{"http://127.0.0.1:80", "http://127.0.0.1/"},
                      ResolveCase{"http://user:secret@127.0.0.1:8080/x", "http://127.0.0.1:8080/x"}), CaseName);

INSTANTIATE_TEST_SUITE_P(
    NoWebPage, ResolveWebReferenceTest,
    ::testing::Values(ResolveCase{"mailto:a@example.com", nullptr}, ResolveCase{"MAILTO:a@example.com", nullptr},
                      ResolveCase{"tel:+861012345678", nullptr}, ResolveCase{"data:text/html,<p>x</p>", nullptr},
                      ResolveCase{"javascript:void(0)", nullptr}, ResolveCase{"ftp://ftp.example.com/f", nullptr},
                      ResolveCase{"sms:123", nullptr}, ResolveCase{"file:///etc/passwd", nullptr},
                      ResolveCase{"http://", nullptr}, ResolveCase{"//", nullptr},
                      ResolveCase{"http://127.0.0.1:99999/", nullptr}), CaseName);

// Node's URL (the WHATWG URL Standard) gives each of these but for the stray "%", which is
// written %25 on purpose (a server refuses it raw).
INSTANTIATE_TEST_SUITE_P(
    BrowserEncoding, ResolveWebReferenceTest,
    ::testing::Values(ResolveCase{"/a\"b.html", "http://127.0.0.1:8080/a%22b.html"},
                      ResolveCase{"/a<b>.html", "http://127.0.0.1:8080/a%3Cb%3E.html"},
                      ResolveCase{"/a`b{c}.html", "http://127.0.0.1:8080/a%60b%7Bc%7D.html"},
                      ResolveCase{"/a'b|c^.html", "http://127.0.0.1:8080/a'b|c^.html"},
                      ResolveCase{"/a\x7f.html", "http://127.0.0.1:8080/a%7F.html"},
                      ResolveCase{"?q=a b\"<>'", "http://127.0.0.1:8080/dir/page.html?q=a%20b%22%3C%3E%27"},
                      ResolveCase{"?q=`{}|", "http://127.0.0.1:8080/dir/page.html?q=`{}|"},
                      ResolveCase{"?q=\xe6\x96\xb0", "http://127.0.0.1:8080/dir/page.html?q=%E6%96%B0"},
                      ResolveCase{"?q=a\tb", "http://127.0.0.1:8080/dir/page.html?q=ab"},
                      ResolveCase{"../boost/yap/operator%.html", "http://127.0.0.1:8080/boost/yap/operator%25.html"},
                      ResolveCase{"/%zz/%4.html?p=%", "http://127.0.0.1:8080/%25zz/%254.html?p=%25"},
                      ResolveCase{"/100%25/a%2Fb.html", "http://127.0.0.1:8080/100%25/a%2Fb.html"},
                      ResolveCase{"/\xe6\x96\xb0\xe9\x97\xbb/\xe7\xac\xac\xe4\xb8\x80\xe7\xaf\x87.html",
                                  "http://127.0.0.1:8080/%E6%96%B0%E9%97%BB/%E7%AC%AC%E4%B8%80%E7%AF%87.html"},
                      ResolveCase{"/%E6%96%B0%E9%97%BB/", "http://127.0.0.1:8080/%E6%96%B0%E9%97%BB/"},
                      ResolveCase{"/a b/../c.html#\"x\"", "http://127.0.0.1:8080/c.html"}), CaseName);

TEST(ParseWebAddress, AStartAddressIsEncodedAsAnHrefIsAndHostsNeedNoDot) {
  WebAddress out;
  ASSERT_TRUE(ParseWebAddress("http://localhost:8098/\xe6\x96\xb0 \"x\".html?a=<1>", out));
  EXPECT_EQ(ToText(out), "http://localhost:8098/%E6%96%B0%20%22x%22.html?a=%3C1%3E");
  ASSERT_TRUE(ParseWebAddress("http://[::1]:8098/", out));
  EXPECT_EQ(out.host, "[::1]");
  EXPECT_EQ(out.port, ":8098");
  ASSERT_TRUE(ParseWebAddress("http://127.0.0.1/%.html", out));
  EXPECT_EQ(out.pathAndQuery, "/%25.html");
}

TEST(ResolveWebReference, ABaseThatIsNoWebAddressResolvesNothing) {
  WebAddress out;
  EXPECT_FALSE(ResolveWebReference("mailto:x@example.com", "a.html", out));
  EXPECT_FALSE(ResolveWebReference("not an address", "/a.html", out));
  const ReferenceResolver resolver("http://h.example/base/");
  ASSERT_TRUE(resolver.ok());
  ASSERT_TRUE(resolver.Resolve("a.html", out));
  EXPECT_EQ(out.scheme, "http");
  EXPECT_EQ(out.host, "h.example");
  EXPECT_EQ(out.port, "");
  EXPECT_EQ(out.pathAndQuery, "/base/a.html");
}

TEST(SiteOrigin, StartAddressesGiveSchemeHostAndAPortOnlyWhenNotTheDefault) {
  const SiteOrigin plain = OriginOf("www.example.com/some/page.html");
  EXPECT_EQ(plain.scheme, "http");
  EXPECT_EQ(plain.host, "www.example.com");
  EXPECT_EQ(plain.port, "");
  const SiteOrigin secure = OriginOf("HTTPS://Example.com:8443/a");
  EXPECT_EQ(secure.scheme, "https");
  EXPECT_EQ(secure.port, ":8443");
  EXPECT_EQ(OriginOf("http://example.com:80/").port, "");
  EXPECT_EQ(OriginOf("https://example.com:443").port, "");
  EXPECT_EQ(FullAddress(secure, "/x?y=1"), "https://Example.com:8443/x?y=1");
}

TEST(SiteOrigin, APageIsOnTheSiteWithTheSameHostAndPortWhateverTheScheme) {
  const SiteOrigin site{"http", "www.example.com", ""};
  auto on = [&](const std::string& address) {
    WebAddress parsed;
    return ParseWebAddress(address, parsed) && IsOnSite(site, parsed);
  };
  EXPECT_TRUE(on("http://www.example.com/a"));
  EXPECT_TRUE(on("https://EXAMPLE.com/a"));
  EXPECT_TRUE(on("http://example.com:80/a"));
  EXPECT_FALSE(on("http://www.example.com:8080/a"));
  EXPECT_FALSE(on("http://sub.example.com/a"));
  EXPECT_FALSE(on("http://example.org/a"));
  const SiteOrigin local{"http", "127.0.0.1", ":8080"};
  WebAddress same, other;
  ASSERT_TRUE(ParseWebAddress("http://127.0.0.1:8080/x", same));
  ASSERT_TRUE(ParseWebAddress("http://127.0.0.1/x", other));
  EXPECT_TRUE(IsOnSite(local, same));
  EXPECT_FALSE(IsOnSite(local, other));
  EXPECT_TRUE(IsSameHost("www.Example.com", "example.COM"));
  EXPECT_FALSE(IsSameHost("www2.example.com", "example.com"));
}

}  // namespace
