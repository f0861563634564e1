#pragma once
// The file and console layer of both programs, in one include.
//
//   failure.h          the one failure path: RAISE(error, unit, file, detail)
//                      throws RunTimeError; ProgramStop for a stop with a
//                      message; RUN_PROGRAM at the top of main turns both into
//                      messages, traceback and exit status, and flushes and
//                      closes every file; error 63 (REPORT_OUTPUT_CONVERSION)
//                      only warns
//   routine_trace.h    RoutineScope: the routines named in a traceback
//   interrupt.h        control-C and friends: error-200 line, files flushed,
//                      status 128 + signal
//   open_file_table.h  file numbers: OPEN_TEXT_FILE, OPEN_RECORD_FILE,
//                      CLOSE_FILE, IS_OPEN, TEXT_UNIT, CONSOLE,
//                      CLOSE_ALL_FILES
//   text_file.h        TextFile; WRITE_TEXT(file).INTEGER_FIELD(w, v)
//                      .FIXED_FIELD(w, d, v).EXPONENT_FIELD(w, d, v)
//                      .TEXT_FIELD(w, s).LITERAL(s).COLUMN_SKIP(n).LINE_BREAK()
//                      (one statement, records end in CR LF in files and LF on
//                      the console); FREE_FORMAT_LINE; INTERNAL_WRITE;
//                      READ_RECORD
//   field_format.h     the field renderers themselves (no allocation)
//   fixed_column_read.h FixedColumnReader: INTEGER_FIELD, FIXED_FIELD,
//                      TEXT_FIELD of one record
//   free_format_read.h FREE_FORMAT_READ from one record or from a file;
//                      try_free_format_read hands a failure back instead
//   record_file.h      RecordFile: WRITE_RECORD / READ_RECORD with 4-byte
//                      length framing and subrecord chains
//   number_parse.h     PARSE_INTEGER, PARSE_REAL
//   float_mode.h       set_float_mode: flush-to-zero and denormals-are-zero
//
// Example: a text file with fields, a failure, the program's top level.
//
//     int main() {
//         return vostik::fileio::RUN_PROGRAM("vostik_engine", []() -> int {
//             using namespace vostik::fileio;
//             TextFile& f = OPEN_TEXT_FILE(10, "Grid.out");
//             WRITE_TEXT(f).LITERAL("  Field n.").INTEGER_FIELD(10, 1).EXPONENT_FIELD(30, 20, 0.5);
//             CLOSE_FILE(10);
//             RAISE(END_OF_FILE, 1, "inputdata.dat", "inputdata.dat ends after 3 data lines");
//         });
//     }
//
// The layer is for one thread: open, write, read and close from the thread
// that runs the program's body.
#include "fileio/failure.h"
#include "fileio/field_format.h"
#include "fileio/fixed_column_read.h"
#include "fileio/float_mode.h"
#include "fileio/free_format_read.h"
#include "fileio/interrupt.h"
#include "fileio/number_parse.h"
#include "fileio/open_file_table.h"
#include "fileio/record_file.h"
#include "fileio/routine_trace.h"
#include "fileio/text_file.h"
