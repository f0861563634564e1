/*
 * Scans file numbers upward from 10 and returns the first one not open.
 */
#include "engine/free_unit.h"

#include "fileio/open_file_table.h"

namespace vostik {

int FREE_UNIT() {
    int number = 10;
    while (fileio::IS_OPEN(number)) ++number;
    return number;
}

}  // namespace vostik
