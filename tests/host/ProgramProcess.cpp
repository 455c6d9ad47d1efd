/*
 * Runs a program through the shell in a temporary directory of its own and hands back its exit
 * code and what it wrote. The constructor makes the directory and puts HIGH.DAT in it, the various
 * ways to run all end in RunCommand, and the destructor deletes the directory with all it holds.
 * RunCommand keeps the two output texts of the latest run only, so they must be looked at before
 * the next. Trouble in the test's own work throws, while the program's failures come back as exit
 * codes.
 */
#include "ProgramProcess.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace zizuvu::test {

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // Throwing keeps a missing output from passing for an empty one.
  if (!file) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

std::string GameHighScoreFile() {
  return Slurp(ZIZUVU_SOURCE_DIR "/data/HIGH.DAT");
}

ProgramProcess::ProgramProcess() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zizuvu-run-XXXXXX").string();
  // mkdtemp writes the real name over the six X's, so it needs a buffer it can change, and
  // `pattern` is the directory's name only after the call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
  dir_ = pattern;
  WriteFile("HIGH.DAT", GameHighScoreFile());
}

ProgramProcess::~ProgramProcess() {
  // The form with an error code does not throw for a file that cannot be removed, which a
  // destructor must not do.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void ProgramProcess::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream file(PathOf(name), std::ios::binary);
  file << bytes;
  if (!file) throw std::runtime_error("cannot write " + name);
}

std::string ProgramProcess::ReadFile(const std::string& name) const {
  return Slurp(PathOf(name));
}

bool ProgramProcess::Exists(const std::string& name) const {
  // Links are followed, so a link whose target is missing counts as not existing.
  return std::filesystem::exists(PathOf(name));
}

void ProgramProcess::Remove(const std::string& name) const {
  std::filesystem::remove(PathOf(name));
}

int ProgramProcess::Run(const std::string& args, const std::string& input) {
  return RunProgram(ZIZUVU_BINARY, args, input);
}

int ProgramProcess::RunProgram(const std::string& program, const std::string& args,
                               const std::string& input) {
  // The input goes through a file, removed after the run so that it is not left among the
  // program's outputs.
  WriteFile(".stdin", input);
  const int code = RunCommand("", program, args, ".stdin");
  Remove(".stdin");
  return code;
}

int ProgramProcess::RunProgramInto(const std::string& outputPath, const std::string& program,
                                   const std::string& args) {
  return RunCommand("", program, args, "/dev/null", outputPath);
}

int ProgramProcess::RunWith(const std::string& setup, const std::string& args,
                            const std::string& inputPath) {
  return RunCommand(setup, ZIZUVU_BINARY, args, inputPath);
}

int ProgramProcess::RunCommand(const std::string& setup, const std::string& program,
                               const std::string& args, const std::string& inputPath,
                               const std::string& outputPath) {
  // The redirections belong to the program, not to the setup commands, and are opened after the
  // cd, so relative names lie in the directory. `args` stands unquoted so that the shell splits it
  // into words.
  const std::string command = "cd '" + dir_ + "' && " + setup + " '" + program + "' " + args +
                              " < '" + inputPath + "' > '" + outputPath + "' 2> .stderr";
  const int status = std::system(command.c_str());
  // Output sent elsewhere leaves no .stdout to read; removing the absent file below does no harm.
  stdout_ = outputPath == ".stdout" ? ReadFile(".stdout") : "";
  stderr_ = ReadFile(".stderr");
  for (const char* name : {".stdout", ".stderr"})
    Remove(name);
  if (status == -1 || !WIFEXITED(status)) throw std::runtime_error("zizuvu did not exit");
  // std::system gives a wait status, not the code itself: on Linux an exit with 74 arrives as 74
  // times 256, which is 18944.
  return WEXITSTATUS(status);
}

int ProgramProcess::RunScript(const std::string& script, const std::string& args) {
  WriteFile("keys.txt", script);
  return Run("--headless --keys keys.txt " + args);
}

IndexedImage ProgramProcess::Picture(const std::string& name) const {
  IndexedImage image;
  if (!ReadPng(PathOf(name), image)) throw std::runtime_error("cannot read PNG " + name);
  return image;
}

Json ProgramProcess::State(const std::string& name) const {
  return ParseJson(ReadFile(name));
}

std::vector<std::string> ProgramProcess::Lines(const std::string& name) const {
  std::istringstream text(ReadFile(name));
  std::vector<std::string> lines;
  // getline drops the newline, and one at the very end adds no empty line: "a\nb\n" gives two
  // lines, an empty file none.
  for (std::string line; std::getline(text, line);)
    lines.push_back(line);
  return lines;
}

std::vector<Json> ProgramProcess::Trace(const std::string& name) const {
  std::vector<Json> moments;
  for (const std::string& line : Lines(name))
    moments.push_back(ParseJson(line));
  return moments;
}

}  // namespace zizuvu::test
