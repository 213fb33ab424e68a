// strtab2c: turns a string resource file into a C source file of byte arrays and appends the
// matching declarations to a shared header.
//
//   strtab2c [options] [--] <string resource file> <include file> [ignored...]
//
// Prints progress and errors on stdout; exits 0 on success, -1 on failure. The run below is its
// steps in order; every failure ends it through Reporter::fail, with one line and -1.
#include <cstdio>
#include <deque>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_line.hpp"
#include "convert.hpp"
#include "generated_file.hpp"
#include "include_file.hpp"
#include "messages.hpp"
#include "naming.hpp"
#include "platform.hpp"
#include "reporter.hpp"

using namespace strtab2c;

namespace {

// One file the run writes: the generated source (text null: the conversion streams it), or a
// text made whole.
struct Output {
  Output(const std::string& p, const std::string* t) : path(p), text(t) {}
  std::string path;
  const std::string* text;
  GeneratedFile file;
  bool write = true;
};

int run(Reporter& report, int argc, char** argv) {
  std::string err;
  const std::vector<std::string> args = utf8_arguments(argc, argv);
  const CommandLine line = parse_command_line({args.begin() + 1, args.end()});
  if (line.action != CommandLine::Action::kConvert) return report.answer(line, STRTAB2C_VERSION);
  report.note_ignored(line);
  const std::string& input_path = line.input_path;
  const std::string& include_path = line.include_path;
  report.name_input(input_path);
  const OutputNames names = derive_output_names(input_path, include_path);
  const std::vector<std::string> files = {input_path, include_path, names.out_path,
                                          names.header_path};
  if (!line.log_path.empty() && !report.log_to(line.log_path, files, &err)) {
    return report.fail({}, err);
  }
  if (has_control_character(names.vname)) {
    return report.fail(format(msg::kControlCharacter, printable(input_path).c_str()));
  }
  // Identifiers that are none break every file that includes the header: told, or refused.
  const std::string stem = upper_stem(names.vname);
  const std::string bad = bad_identifier(input_path, stem);
  if (!bad.empty() && line.strict) return report.fail(format(msg::kStrictIdentifier, bad.c_str()));
  if (!bad.empty()) report.warn(bad);

  IncludeFile include(include_path, line.replace_include);
  if (!include.open(&err)) return report.fail(format(msg::kOpenInclude, include_path.c_str()), err);
  report.print(msg::kTraceWithArg, __FILE__, __LINE__, input_path.c_str());

  File input(open_file(input_path, "rb"));
  if (!input) {
    err = why_not_opened(input_path);
    return report.fail(format(msg::kOpenInput, input_path.c_str()), err);
  }
  report.print(msg::kTrace, __FILE__, __LINE__);
  if (include.is(input.get())) {
    return report.fail(format(msg::kIncludeIsInput, include_path.c_str(), input_path.c_str()));
  }

  InputBytes bytes;
  if (!bytes.load(input.get(), Conversion::keeps_strings(line.options), &err)) {
    return report.fail(format(msg::kReadFailed, input_path.c_str(), err.c_str()),
                       reason(input_path, err));
  }
  const Conversion conversion(bytes, stem, line.options, names.header_name);
  if (conversion.status() != Conversion::Status::kOk) {
    return report.refused(conversion, input_path);
  }
  report.print(msg::kTrace, __FILE__, __LINE__);

  const bool has_separator = names.name_separator != OutputNames::kNoSeparator;
  report.print(msg::kOff, has_separator
                              ? static_cast<const void*>(&input_path[names.name_separator])
                              : static_cast<const void*>(nullptr));
  report.print(msg::kVname, names.vname.c_str());
  report.print(msg::kTrace, __FILE__, __LINE__);
  report.print(msg::kOutpath, names.out_path.c_str());

  // The generated source, streamed by the conversion, and the texts made whole beside it. A text
  // a file already holds leaves it untouched (its time stamp too), so that code including the
  // table's header recompiles only when the count or the options change.
  std::deque<Output> outputs;
  outputs.emplace_back(names.out_path, nullptr);
  if (line.options.table_header)
    outputs.emplace_back(names.header_path, &conversion.table_header());
  for (Output& out : outputs) {
    if (const std::string* victim = overwritten_input(out.path, include, input.get(), input_path)) {
      return report.fail(format(msg::kWouldOverwrite, out.path.c_str(), victim->c_str()));
    }
    out.write = !out.text || !holds(out.path, *out.text);
    if (out.write && !out.file.open(out.path, &err)) {
      return report.fail(format(msg::kOpenOutput, out.path.c_str()), err);
    }
    if (!out.text) report.print(msg::kTraceWithOutput, __FILE__, __LINE__, out.path.c_str());
  }
  if (!conversion.write_source(outputs.front().file, report, &err)) {
    return report.fail(format(msg::kWriteFailed, names.out_path.c_str()), err);
  }
  for (Output& out : outputs) {
    if (out.write && out.text) out.file.append(*out.text);
    if (out.write && !out.file.close(&err)) {
      return report.fail(format(msg::kWriteFailed, out.path.c_str()), err);
    }
  }
  if (!bytes.intact(&err)) {
    return report.fail(format(msg::kReadFailed, input_path.c_str(), err.c_str()),
                       reason(input_path, err));
  }
  if (line.strict && report.findings() > 0) {
    return report.fail(format(msg::kStrictFindings, input_path.c_str()));
  }
  if (!report.output_ok(&err)) return report.fail({}, err);
  for (Output& out : outputs) {
    if (out.write && !out.file.commit(&err)) {
      return report.fail(format(msg::kReplaceFailed, out.path.c_str()), err);
    }
  }
  if (!include.add(conversion.declarations(), &err) || !include.close(&err)) {
    return report.fail(format(msg::kWriteFailed, include_path.c_str()), err);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  prepare_process();
  Reporter report;
  // Memory that cannot be had, wherever it is asked for, ends the run here like any other
  // failure: the files' owners clean up as the stack unwinds.
  try {
    return run(report, argc, argv);
  } catch (const std::bad_alloc&) {
    return report.fail(msg::kOutOfMemory);
  } catch (const std::length_error&) {  // a size past what memory can hold
    return report.fail(msg::kOutOfMemory);
  } catch (const std::exception& e) {
    return report.fail(format(msg::kSystemError, e.what()));
  }
}
