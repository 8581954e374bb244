/*
 * Runs a program by path with posix_spawn, without a shell, sending its standard output and error
 * to two files named from a scratch prefix. It waits for the child, records the exit status and
 * reads both files back into a ProgramResult.
 */
#pragma once

#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

struct ProgramResult {
  // Stays -1 when posix_spawn fails, because no status is read then.
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs a program with an argument vector (no shell), collecting its output through files.
inline ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                                const std::string& scratchPrefix) {
  const std::string outPath = scratchPrefix + ".stdout";
  const std::string errPath = scratchPrefix + ".stderr";
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // O_TRUNC empties the file, so text left by an earlier run under the same prefix is not read
  // back.
  posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all{program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // posix_spawn takes mutable char pointers, so they point into the strings held by `all`, which
  // outlives the spawn call.
  for (auto& argument : all) argv.push_back(argument.data());
  argv.push_back(nullptr);
  ProgramResult result;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal is reported as 128 plus the signal number, e.g. 137 for SIGKILL
    // (9).
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&files);
  const auto slurp = [](const std::string& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
  };
  result.out = slurp(outPath);
  result.err = slurp(errPath);
  return result;
}
