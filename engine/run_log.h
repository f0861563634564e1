#pragma once
// The console size estimates and the run log Debug.info.
//
// Debug.info is a text file (CR LF records) in a single-byte character set in
// which é is 0xE9 and è is 0xE8; it holds the start stamp and an echo of every
// input parameter in six titled blocks, and, once a run completes, its end
// lines. It is opened on DEBUG_UNIT (2) and stays open for the whole run.
#include <string>
#include <string_view>

#include "engine/input_parameters.h"
#include "fileio/text_file.h"

namespace vostik {

inline constexpr const char* RUN_LOG_NAME = "Debug.info";

// 26 characters cut from a 24-character date text "Wed Jul 24 14:16:02 2019":
// "Wed  24-Jul-2019  14:16:02".
std::string DATE_STAMP(std::string_view date_text);

// The 55-character model label (name right-aligned in its first 25
// characters) and the 15-character sill label of a COV_TYPE.
std::string MODEL_LABEL(std::int32_t cov_type);
std::string SILL_LABEL(std::int32_t cov_type);

// "Expected output files size:", one line per file chosen by the output
// options, the memory estimate, each in kilobytes. Counts are formed in 64
// bits, so large grids show true figures.
void WRITE_SIZE_ESTIMATES(fileio::TextFile& console, const InputParameters& p);

// The start stamp and the six echo blocks.
void WRITE_RUN_LOG_START(fileio::TextFile& log, const InputParameters& p,
                         std::string_view date_text);

// Opens Debug.info on DEBUG_UNIT (an old log is replaced) and writes its
// start; the file stays open.
void OPEN_RUN_LOG(const InputParameters& p, std::string_view date_text);

// The end lines of a completed run: on the log four empty lines and
// "Normal Termination of the simulation", the elapsed CPU minutes and the
// ending time; on the console an empty line and the elapsed time.
void WRITE_RUN_LOG_END(fileio::TextFile& log, fileio::TextFile& console, double elapsed_minutes,
                       std::string_view date_text);

}  // namespace vostik
