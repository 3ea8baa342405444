#include "zel/url_form.hpp"

#include <gtest/gtest.h>

namespace zel::url {
namespace {

TEST(Form, EncodesDecodesAndAppendsToQueries) {
  EXPECT_EQ(
      form_urlencode(
          {{"redirect_uri", "http://127.0.0.1:5/callback"}, {"scope", "openid email"}, {"x", "a&b*-._~"}}),
      "redirect_uri=http%3A%2F%2F127.0.0.1%3A5%2Fcallback&scope=openid+email&x=a%26b*-._%7E");
  EXPECT_EQ(form_urldecode("a=1&&b=x+y%2B&c&=v&d=%E2%80%94%FF"),
            (FormPairs{{"a", "1"}, {"b", "x y+"}, {"c", ""}, {"", "v"}, {"d", "\xE2\x80\x94\xEF\xBF\xBD"}}));

  for (auto [base, expected] : std::initializer_list<std::pair<const char*, const char*>>{
           {"https://h/a", "https://h/a?k=v+w"},
           {"https://h/a?", "https://h/a?k=v+w"},
           {"https://h/a?q=1#frag", "https://h/a?q=1&k=v+w#frag"}}) {
    auto url = Url::parse(base);
    ASSERT_TRUE(url);
    append_query_pairs(*url, {{"k", "v w"}});
    EXPECT_EQ(url->serialize(), expected);
  }
}

} // namespace
} // namespace zel::url
