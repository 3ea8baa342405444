#include "cli.hpp"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "zel/json/describe.hpp"
#include "zel/json/registry.hpp"

namespace zel::codec_cli {

namespace {

using json::Form;
using json::RegisteredType;
using json::Registry;

bool parse_form(const std::string& s, Form& form) {
  if (s == "text")
    form = Form::Text;
  else if (s == "value")
    form = Form::Value;
  else if (s == "content")
    form = Form::Content;
  else
    return false;
  return true;
}

const RegisteredType* lookup(const std::string& name, std::ostream& err) {
  if (const RegisteredType* t = Registry::global().find(name)) return t;
  auto same = Registry::global().named(name);
  if (same.size() > 1) {
    err << "zel-codec: the name " << name << " is ambiguous; use one of:";
    for (const auto* t : same)
      err << ' ' << t->path;
    err << '\n';
  } else {
    err << "zel-codec: unknown record " << name << '\n';
  }
  return nullptr;
}

// The one output line for a record read in a form.
std::string result_line(const RegisteredType& t, std::string_view input, Form form) {
  auto r = t.round_trip(input, form);
  if (r) return *r;
  return "error: " + r.error();
}

// Decodes the escapes of a "<\" input line: \n \t \r \\ \xNN.
std::string unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out.push_back(s[i]);
      continue;
    }
    char c = s[++i];
    switch (c) {
    case 'n':
      out.push_back('\n');
      break;
    case 't':
      out.push_back('\t');
      break;
    case 'r':
      out.push_back('\r');
      break;
    case 'x':
      if (i + 2 < s.size()) {
        out.push_back(static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16)));
        i += 2;
      }
      break;
    default:
      out.push_back(c);
      break;
    }
  }
  return out;
}

struct Case {
  std::string file;
  int line = 0;
  std::string record;
  std::vector<Form> forms;
  std::vector<std::string> form_names;
  std::string input;
  bool has_input = false;
  std::vector<std::string> expected;
};

// Runs one case; returns the number of failures.
int run_case(const Case& c, std::ostream& out) {
  if (c.forms.empty() || !c.has_input || c.expected.empty()) {
    out << c.file << ':' << c.line << ": incomplete case\n";
    return 1;
  }
  if (c.expected.size() != 1 && c.expected.size() != c.forms.size()) {
    out << c.file << ':' << c.line << ": give one expected line, or one per form\n";
    return 1;
  }
  const RegisteredType* t = Registry::global().find(c.record);
  if (!t) {
    out << c.file << ':' << c.line << ": unknown record " << c.record << '\n';
    return 1;
  }
  int failures = 0;
  for (std::size_t i = 0; i < c.forms.size(); ++i) {
    const std::string& want = c.expected.size() == 1 ? c.expected[0] : c.expected[i];
    std::string got = result_line(*t, c.input, c.forms[i]);
    if (got != want) {
      ++failures;
      out << c.file << ':' << c.line << ": " << c.record << ' ' << c.form_names[i]
          << "\n  input:    " << c.input << "\n  expected: " << want << "\n  got:      " << got << '\n';
    }
  }
  return failures;
}

// Table file: cases of "> Record form...", input lines "< text" (or "<\ text" with
// escapes; several lines are joined by line feeds), then "= expected" (one line for
// all forms, or one per form in order). Lines starting with # and blank lines separate.
int run_table(const std::string& path, std::ostream& out, int& cases) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    out << path << ": cannot open\n";
    return 1;
  }
  int failures = 0;
  Case c;
  bool open = false;
  auto finish = [&] {
    if (open) {
      failures += run_case(c, out);
      ++cases;
    }
    open = false;
    c = Case{};
  };
  std::string line;
  int n = 0;
  while (std::getline(f, line)) {
    ++n;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("> ", 0) == 0) {
      finish();
      open = true;
      c.file = path;
      c.line = n;
      std::istringstream words(line.substr(2));
      words >> c.record;
      std::string w;
      while (words >> w) {
        Form form;
        if (!parse_form(w, form)) {
          out << path << ':' << n << ": unknown form " << w << '\n';
          ++failures;
          continue;
        }
        c.forms.push_back(form);
        c.form_names.push_back(w);
      }
    } else if (line.rfind("<\\ ", 0) == 0 || line.rfind("< ", 0) == 0 || line == "<") {
      std::string text =
          line.rfind("<\\ ", 0) == 0 ? unescape(line.substr(3)) : line.substr(line.size() > 1 ? 2 : 1);
      if (c.has_input) c.input += '\n';
      c.input += text;
      c.has_input = true;
    } else if (line.rfind("= ", 0) == 0) {
      c.expected.push_back(line.substr(2));
    } else if (!line.empty() && line[0] != '#') {
      out << path << ':' << n << ": unrecognised line\n";
      ++failures;
    }
  }
  finish();
  return failures;
}

} // namespace

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && args[0] == "--list") {
    for (const auto& t : Registry::global().all())
      out << t.path << '\n';
    return 0;
  }
  if (args.size() == 2 && args[0] == "--describe") {
    const RegisteredType* t = lookup(args[1], err);
    if (!t) return 2;
    json::TypeCollection tc;
    t->describe(tc);
    out << json::describe_text(tc, t->path, true) << '\n';
    return 0;
  }
  if (args.size() >= 2 && args[0] == "--table") {
    int failures = 0, cases = 0;
    for (std::size_t i = 1; i < args.size(); ++i)
      failures += run_table(args[i], out, cases);
    out << cases << " cases, " << failures << " failures\n";
    return failures ? 1 : 0;
  }
  if (args.size() == 2 && args[0].rfind("--", 0) != 0) {
    Form form;
    if (!parse_form(args[1], form)) {
      err << "zel-codec: unknown form " << args[1] << " (text, value or content)\n";
      return 2;
    }
    const RegisteredType* t = lookup(args[0], err);
    if (!t) return 2;
    std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    out << result_line(*t, input, form) << '\n';
    return 0;
  }
  err << "usage: zel-codec <Record> <text|value|content> < input\n"
         "         (text: as a daemon reply or file; value: as a command argument; content: inside a tagged "
         "enum)\n"
         "       zel-codec --describe <Record>\n"
         "       zel-codec --list\n"
         "       zel-codec --table <file>...\n";
  return 2;
}

} // namespace zel::codec_cli
