#include "zel/auth/callback.hpp"

#include "zel/platform/base64.hpp"
#include "zel/url.hpp"
#include "zel/url_form.hpp"

namespace zel::auth {

namespace {

// The product's mark, drawn once for the favicon and the card.
constexpr std::string_view kMark =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="144" height="144" viewBox="0 0 144 144" fill="none">)"
    R"(<rect x="8" y="8" width="128" height="128" rx="32" fill="#00171f"/>)"
    R"(<path d="M44 48h56L48 96h56" stroke="#fff" stroke-width="12" stroke-linecap="round" stroke-linejoin="round"/>)"
    R"(</svg>)";

constexpr std::string_view kSignedIn = "Signed in \u2014 you can close this tab and return to your terminal.";
constexpr std::string_view kFailed =
    "Sign-in failed \u2014 you can close this tab and return to your terminal.";
constexpr std::string_view kUnverified =
    "Sign-in couldn't be verified \u2014 you can close this tab and return to your terminal.";
constexpr std::string_view kIncomplete =
    "Sign-in callback was incomplete \u2014 you can close this tab and return to your terminal.";

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

} // namespace

CallbackReply handle_sign_in_callback(std::string_view target, std::string_view expected_state) {
  auto url = zel::url::Url::parse("http://127.0.0.1" + std::string(target));
  if (!url) return {std::monostate{}, 400, "Malformed sign-in callback."};
  if (url->path() != "/callback") return {std::monostate{}, 404, ""};
  const auto pairs = zel::url::form_urldecode(url->query().value_or(""));
  auto last = [&](std::string_view name) -> const std::string* {
    const std::string* found = nullptr;
    for (const auto& [key, value] : pairs) {
      if (key == name) found = &value;
    }
    return found;
  };
  const std::string* state = last("state");
  if (state == nullptr || *state != expected_state) return {std::monostate{}, 400, std::string(kUnverified)};
  if (const std::string* error = last("error")) {
    return {CallbackFailure{"sign-in failed: " + *error}, 200, std::string(kFailed)};
  }
  if (const std::string* code = last("code"); code != nullptr && !code->empty()) {
    return {CallbackCode{*code}, 200, std::string(kSignedIn)};
  }
  return {std::monostate{}, 400, std::string(kIncomplete)};
}

std::string render_sign_in_page(std::string_view message) {
  std::string page;
  page +=
      R"(<!doctype html><html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1"><title>Orvo sign-in</title><link rel="icon" type="image/svg+xml" href="data:image/svg+xml;base64,)";
  page += zel::platform::base64_encode(kMark);
  page +=
      R"("><style>html,body{height:100%;margin:0}body{display:flex;align-items:center;justify-content:center;background:#fff;color:#00171f;font-family:-apple-system,BlinkMacSystemFont,'Segoe UI',Roboto,Helvetica,Arial,sans-serif}.card{max-width:24rem;padding:2rem;text-align:center}.mark{width:56px;height:56px;margin:0 auto 1.25rem}.mark svg{width:100%;height:100%;display:block}p{margin:0;font-size:15px;line-height:1.5}</style></head><body><main class="card"><div class="mark">)";
  page += kMark;
  page += "</div><p>";
  page += message;
  page += "</p></main></body></html>";
  return page;
}

CallbackAnswer answer_sign_in_request(std::string_view request, std::string_view expected_state) {
  // The URL parser replaces ill-formed UTF-8 itself, so the bytes are read as they are.
  std::string_view line = request.substr(0, request.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  std::string_view words[2];
  std::size_t found = 0;
  for (std::size_t i = 0; i < line.size() && found < 2;) {
    while (i < line.size() && is_space(line[i]))
      ++i;
    const std::size_t start = i;
    while (i < line.size() && !is_space(line[i]))
      ++i;
    if (i > start) words[found++] = line.substr(start, i - start);
  }
  if (found < 2) return {};
  CallbackReply reply = handle_sign_in_callback(words[1], expected_state);
  const std::string page = render_sign_in_page(reply.message);
  const char* reason = reply.status == 404 ? "Not Found" : reply.status == 400 ? "Bad Request" : "OK";
  std::string bytes =
      "HTTP/1.1 " + std::to_string(reply.status) + " " + reason +
      "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + std::to_string(page.size()) +
      "\r\nConnection: close\r\n\r\n" + page;
  return {std::move(bytes), std::move(reply.outcome)};
}

} // namespace zel::auth
