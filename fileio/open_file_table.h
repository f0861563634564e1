#pragma once
// The table of open files: each open file is reached through its file number
// (a 32-bit signed integer). Standard output is number 6 (CONSOLE); the
// generator's fixed files take 1 (inputdata.dat) and 2 (Debug.info), and
// numbers from 10 upward are handed out by FREE_UNIT.
//
// Opening by name: leading and trailing blanks of the name are dropped; a
// name without a directory refers to the working directory.
//   FileStatus::UNKNOWN  an existing file is opened, a missing one created
//   FileStatus::OLD      the file must exist: error 29 otherwise (nothing
//                        is created)
//   FileStatus::REPLACE  whatever stands under the name (a file, a link,
//                        a named pipe, but not a directory) is removed and
//                        a new regular file created, exclusively and
//                        without following a link: nothing is written
//                        through a link or into a file that has other
//                        names, also when one is put under the name after
//                        the removal (the removal is then tried again, a
//                        few times, before error 30), and the open never
//                        waits
//   FileAccess::SEQUENTIAL  written from its start: the first write cuts the
//                        file, which then ends after the last record written
//   FileAccess::APPEND   writing adds to what the file holds
// Opening a number that is open closes the file that held it first.
// Errors: 30 (the system refuses to open or create), 43 (the name itself is
// refused: empty, too long); the detail line gives the system's reason
// ("Grid.out: Permission denied").
//
// Closing flushes the file and frees its number. CLOSE_ALL_FILES flushes and
// closes everything; RUN_PROGRAM calls it at every end of a program.
#include <string_view>

#include "fileio/record_file.h"
#include "fileio/text_file.h"

namespace vostik::fileio {

enum class FileStatus { UNKNOWN, OLD, REPLACE };
enum class FileAccess { SEQUENTIAL, APPEND };

TextFile& OPEN_TEXT_FILE(int unit, std::string_view name, FileStatus status = FileStatus::UNKNOWN,
                         FileAccess access = FileAccess::SEQUENTIAL);

// What a descriptor stands for.
enum class FileKind { REGULAR, DIRECTORY, FIFO, CHARACTER_DEVICE, BLOCK_DEVICE, SOCKET, OTHER };
// "a regular file", "a named pipe (FIFO)", "a character device", ...
std::string_view FILE_KIND_TEXT(FileKind kind);

// Opens an existing text file to be read (as status OLD, following a link),
// once and without waiting: a named pipe or a device opens at once. `kind`
// tells what the opened descriptor is, whatever the name stands for a
// moment later. A regular file takes the number and is returned; anything
// else is closed again, the number stays free, and the result is null.
// Errors as for OPEN_TEXT_FILE with status OLD.
TextFile* OPEN_TEXT_INPUT(int unit, std::string_view name, FileKind& kind);
RecordFile& OPEN_RECORD_FILE(int unit, std::string_view name,
                             FileStatus status = FileStatus::UNKNOWN,
                             FileAccess access = FileAccess::SEQUENTIAL);
// Flushes and closes; a number that is not open is left alone.
void CLOSE_FILE(int unit);
// Is the number open? (The console, 6, always is.)
bool IS_OPEN(int unit);
// The smallest file number from 10 upward that is not open.
int FREE_UNIT();
// The open file of a number; std::logic_error when it is not open or of the
// other kind (a programming error, not a run-time failure).
TextFile& TEXT_UNIT(int unit);
// Standard output, number 6: records end in LF and every statement is handed
// to the system at once.
TextFile& CONSOLE();
// Flushes and closes every open file (the console is flushed). With
// report_errors, the first refused write raises its error after every file
// has been closed; otherwise failures are ignored.
void CLOSE_ALL_FILES(bool report_errors = false);

// The name as opened: without leading and trailing blanks.
std::string_view TRIM_FILE_NAME(std::string_view name);

}  // namespace vostik::fileio
