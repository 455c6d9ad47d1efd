#pragma once

#include <string>
#include <vector>

#include "MiniJson.h"
#include "host/output/Png.h"

namespace zizuvu::test {

// HIGH.DAT's ten records, each "Old" with a score of -1, so any score enters.
inline std::string LowTable() {
  std::string table;
  for (int entry = 0; entry < 10; ++entry)
    table += std::string("\x03Old") + std::string(17, '\0') + std::string(4, '\xFF');
  return table;
}

// Bytes as a recording's high-dat line spells them: two lower-case
// hexadecimal digits a byte.
inline std::string Hex(const std::string& bytes) {
  std::string hex;
  for (const char ch : bytes) {
    const char* digits = "0123456789abcdef";
    hex += digits[static_cast<unsigned char>(ch) >> 4];
    hex += digits[static_cast<unsigned char>(ch) & 15];
  }
  return hex;
}

// Runs the real `zizuvu` program in a fresh temporary directory that holds a
// copy of the game's HIGH.DAT, and reads back what it wrote there.
class ProgramProcess {
 public:
  ProgramProcess();
  ~ProgramProcess();
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  const std::string& Dir() const { return dir_; }
  std::string PathOf(const std::string& name) const { return dir_ + "/" + name; }

  void WriteFile(const std::string& name, const std::string& bytes) const;
  std::string ReadFile(const std::string& name) const;
  bool Exists(const std::string& name) const;
  void Remove(const std::string& name) const;

  // Runs `zizuvu ARGS` (already quoted for the shell) in the directory, with
  // `input` on its standard input. Returns the exit code.
  int Run(const std::string& args, const std::string& input = "");
  // As Run, after the shell commands `setup` (e.g. "ulimit -f 8;"), with
  // standard input read from `inputPath` (relative to the directory).
  int RunWith(const std::string& setup, const std::string& args, const std::string& inputPath);
  // The same with another program, such as zizuvu-headless.
  int RunProgram(const std::string& program, const std::string& args,
                 const std::string& input = "");
  // As RunProgram, with standard output going to `outputPath` (such as
  // "/dev/full") instead of Stdout().
  int RunProgramInto(const std::string& outputPath, const std::string& program,
                     const std::string& args);
  // Runs `zizuvu --headless --keys keys.txt ARGS` with `script` as keys.txt.
  int RunScript(const std::string& script, const std::string& args = "");

  const std::string& Stdout() const { return stdout_; }
  const std::string& Stderr() const { return stderr_; }

  IndexedImage Picture(const std::string& name) const;
  Json State(const std::string& name) const;
  std::vector<Json> Trace(const std::string& name) const;
  std::vector<std::string> Lines(const std::string& name) const;

 private:
  int RunCommand(const std::string& setup, const std::string& program, const std::string& args,
                 const std::string& inputPath, const std::string& outputPath = ".stdout");

  std::string dir_;
  std::string stdout_;
  std::string stderr_;
};

// The bytes of the game's own HIGH.DAT.
std::string GameHighScoreFile();

}  // namespace zizuvu::test
