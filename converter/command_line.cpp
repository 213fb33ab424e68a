/*
 * Parses the tool's arguments into a CommandLine by checking each one in turn against help and
 * version, the "--" terminator, the value-less flags and --log, and taking anything else as a path
 * or an unknown option. Flags are found by their position in one shared name table, which
 * nearest_option also scans with an edit distance to suggest a spelling. The result is a
 * conversion only when no unknown option came before the second path and at least two paths were
 * given.
 */
#include "command_line.hpp"

#include <algorithm>
#include <utility>

namespace strtab2c {

namespace {

// The first kFlags entries of kOptionNames map, index for index, to option_flag's pointer array,
// so both must keep the same order.
constexpr std::size_t kFlags = 10;
// The options that take no value, in the order of option_flag(), and the others.
constexpr const char* kOptionNames[] = {
    "--portable-c",       "--const-table",     "--lengths", "--string-literals",
    "--attribute-macros", "--replace-include", "--strict",  "--table-header",
    "--address-space",    "--compress",        "--log",     "--help",
    "--version"};

// Edits (insert, delete, replace a character) from a to b.
std::size_t distance(const std::string& a, const std::string& b) {
  // A single-row edit distance: row[j] holds the distance from a's first i letters to b's first j,
  // and diagonal keeps the previous row's row[j-1] before it is overwritten. For example,
  // "--compres" against "--compress" gives 1.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// The option that sets a flag of the line, or null.
bool* option_flag(const std::string& arg, CommandLine* line) {
  SourceOptions& o = line->options;
  // The pointers point into line itself, so setting *flag sets that CommandLine's field.
  bool* const flags[kFlags] = {&o.portable_c,      &o.const_table,      &o.lengths,
                               &o.string_literals, &o.attribute_macros, &line->replace_include,
                               &line->strict,      &o.table_header,     &o.address_space,
                               &o.compress};
  for (std::size_t i = 0; i < kFlags; ++i) {
    if (arg == kOptionNames[i]) return flags[i];
  }
  return nullptr;
}

}  // namespace

std::string nearest_option(const std::string& arg) {
  // Near: a third of the option's letters wrong at most ("--compres", "--portable_c").
  std::string nearest;
  std::size_t best = 0;
  for (const char* name : kOptionNames) {
    const std::size_t d = distance(arg, name);
    // Subtracting 2 leaves the dashes out of the length: "--compress" has 10 letters, so 3*d <= 8
    // accepts d up to 2. Only a strictly smaller distance replaces a match, so on a tie the
    // earlier name in the table is kept.
    if (3 * d <= std::string(name).size() - 2 && (nearest.empty() || d < best)) {
      nearest = name;
      best = d;
    }
  }
  return nearest;
}

CommandLine parse_command_line(const std::vector<std::string>& args, PathStyle style) {
  CommandLine line;
  // "/?" counts as help only when it is the sole argument; anywhere else it is a path.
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
      line.log_took_next = true;
    } else if (arg.compare(0, 6, "--log=") == 0 && arg.size() > 6) {
      line.log_path = arg.substr(6);
    } else if (paths.size() >= 2) {
      line.ignored_options.push_back(arg);  // after both paths: ignored like the rest
    } else if (line.unknown_option.empty()) {
      line.unknown_option = arg;
    }
  }
  // When the parse fails, action stays kIllegal.
  if (!line.unknown_option.empty() || paths.size() < 2) return line;
  line.action = CommandLine::Action::kConvert;
  line.input_path = paths[0];
  line.include_path = paths[1];
  line.ignored.assign(paths.begin() + 2, paths.end());
  return line;
}

}  // namespace strtab2c
