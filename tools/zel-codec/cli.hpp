#pragma once
// The zel-codec command line over the record registry:
//   zel-codec <Record> <text|value|content>   read standard input, print one line
//   zel-codec --describe <Record>             the named definition and all it refers to
//   zel-codec --list                          every registered type, one path a line
//   zel-codec --table <file>...               run table files (see the zel-json README)

#include <iosfwd>
#include <string>
#include <vector>

namespace zel::codec_cli {

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace zel::codec_cli
