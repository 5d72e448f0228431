// What every fuzz target shares: a folder of its own that the File Manager serves, the program's
// resource file open with its byte-order table, the image readers installed by file type,
// messages counted instead of shown, a memory budget for the reader, and a check that the reader
// gave back every block it took.
//
// A target defines LLVMFuzzerTestOneInput (and may define LLVMFuzzerInitialize); libFuzzer
// drives it in the fuzzing build, replay_main.cpp replays seeds and kept crashers through it in
// the test build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolbox/types.h"

// The reader's budget beyond what is in use when a run starts.
constexpr Size fuzz_reader_budget = 64L * 1024 * 1024;

// Once, before the first input: the folder, the file manager, the program's resource file, the
// image readers.
void fuzz_start();
// The folder the File Manager serves as volume 0, directory 0 (a path ending in '/').
const std::string& fuzz_folder();
// The program's resource file (TARNWICK.RSR, read-only).
short fuzz_program_resources();
// Writes the bytes as a file of the folder, in place of any earlier one.
void fuzz_put_file(const std::string& name, const uint8_t* data, size_t size);
// A Pascal string of the name.
void fuzz_pname(const std::string& name, Str255 out);
// Messages shown since fuzz_start.
int32_t fuzz_messages_shown();

// One run of a reader: the budget is set for it on entry; on exit every resource of the program's
// file is loaded again (a reader may have made them purged) and the heap must hold no more than
// it held on entry, else the run aborts as a leak.
class fuzz_run {
 public:
  fuzz_run();
  ~fuzz_run();
  fuzz_run(const fuzz_run&) = delete;
  fuzz_run& operator=(const fuzz_run&) = delete;
  // Counts out bytes (or back in, negative) that the reader keeps by design between runs: a
  // cache shared by all its documents.
  void allow(Size bytes) { allowed_ += bytes; }

 private:
  Size saved_budget_;
  Size in_use_;
  Size allowed_ = 0;
};
