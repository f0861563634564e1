/*
 * Formats alpha as the four-column, two-decimal tag in the Y file names, and tests whether the tag
 * fits without asterisks.
 */
#include "engine/alpha_tag.h"

#include "fileio/field_format.h"
#include "fileio/text_file.h"

namespace vostik {

std::string ALPHA_TAG(double alpha) {
    return fileio::INTERNAL_WRITE([&](fileio::TextRecordWriter& w) { w.FIXED_FIELD(4, 2, alpha); });
}

bool ALPHA_TAG_FITS(double alpha) {
    // Four characters for the field width; the formatted text itself is discarded.
    char tag[4];
    return fileio::FORMAT_FIXED_FIELD(tag, 4, 2, alpha);
}

}  // namespace vostik
