#include "command_line.hpp"

#include <utility>

namespace strtab2c {

namespace {

// The option that sets a flag of the line, or null.
bool* option_flag(const std::string& arg, CommandLine* line) {
  SourceOptions& o = line->options;
  const std::pair<const char*, bool*> flags[] = {
      {"--portable-c", &o.portable_c},
      {"--const-table", &o.const_table},
      {"--lengths", &o.lengths},
      {"--string-literals", &o.string_literals},
      {"--attribute-macros", &o.attribute_macros},
      {"--replace-include", &line->replace_include},
      {"--strict", &line->strict},
      {"--table-header", &o.table_header},
      {"--address-space", &o.address_space},
      {"--compress", &o.compress},
  };
  for (const auto& [name, flag] : flags) {
    if (arg == name) return flag;
  }
  return nullptr;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args, PathStyle style) {
  CommandLine line;
  if (style == PathStyle::kWindows && args.size() == 1 && args[0] == "/?") {
    line.action = CommandLine::Action::kHelp;
    return line;
  }
  std::vector<std::string> paths;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" && !options_end) {
      line.action = CommandLine::Action::kHelp;
      return line;
    } else if (options_end || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      paths.push_back(arg);
    } else if (arg == "--") {
      options_end = true;
    } else if (arg == "--help") {
      line.action = CommandLine::Action::kHelp;
      return line;
    } else if (arg == "--version") {
      line.action = CommandLine::Action::kVersion;
      return line;
    } else if (bool* flag = option_flag(arg, &line)) {
      *flag = true;
    } else if (arg == "--log" && i + 1 < args.size()) {
      line.log_path = args[++i];
    } else if (arg.compare(0, 6, "--log=") == 0 && arg.size() > 6) {
      line.log_path = arg.substr(6);
    } else if (paths.size() >= 2) {
      paths.push_back(arg);  // after both paths nothing is taken for one: ignored like the rest
    } else if (line.unknown_option.empty()) {
      line.unknown_option = arg;
    }
  }
  if (!line.unknown_option.empty() || paths.size() < 2) return line;
  line.action = CommandLine::Action::kConvert;
  line.input_path = paths[0];
  line.include_path = paths[1];
  line.ignored.assign(paths.begin() + 2, paths.end());
  return line;
}

}  // namespace strtab2c
