// Reads one realization of G_Fields.out with the checks of read_g_fields.h.
#include "frontend/read_g_fields.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace vostik {

namespace {

// A line reader over a large buffer: the generator's file can hold many
// realizations, and the ones before the requested one are only skipped.
class LineReader {
public:
    explicit LineReader(std::FILE* f) : f_(f), buf_(1 << 20) {}

    // The next line without its line end (CR LF or LF) in `line`; false at
    // the end of the file.
    bool next(std::string& line) {
        line.clear();
        for (;;) {
            if (pos_ == end_ && !fill()) return !line.empty();
            const char* start = buf_.data() + pos_;
            const void* nl = std::memchr(start, '\n', end_ - pos_);
            if (nl) {
                const std::size_t n = static_cast<const char*>(nl) - start;
                line.append(start, n);
                pos_ += n + 1;
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return true;
            }
            line.append(start, end_ - pos_);
            pos_ = end_;
        }
    }

    // Skips `count` lines; returns how many were skipped (fewer at the end).
    std::int64_t skip(std::int64_t count) {
        std::int64_t done = 0;
        bool partial = false;  // characters of an unfinished line were passed
        while (done < count) {
            if (pos_ == end_ && !fill()) return done + (partial ? 1 : 0);
            const char* start = buf_.data() + pos_;
            const void* nl = std::memchr(start, '\n', end_ - pos_);
            if (!nl) {
                pos_ = end_;
                partial = true;
                continue;
            }
            pos_ += static_cast<const char*>(nl) - start + 1;
            partial = false;
            ++done;
        }
        return done;
    }

    bool failed() const { return std::ferror(f_) != 0; }

private:
    bool fill() {
        pos_ = 0;
        end_ = std::fread(buf_.data(), 1, buf_.size(), f_);
        return end_ > 0;
    }

    std::FILE* f_;
    std::vector<char> buf_;
    std::size_t pos_ = 0, end_ = 0;
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Free-format separators: blanks, tabs, and a comma with blanks around it.
const char* skip_separators(const char* p, bool& comma_seen) {
    comma_seen = false;
    while (*p == ' ' || *p == '\t' || (*p == ',' && !comma_seen)) {
        if (*p == ',') comma_seen = true;
        ++p;
    }
    return p;
}

bool is_value_end(char c) { return c == '\0' || c == ' ' || c == '\t' || c == ',' || c == '/'; }

// Reads an integer value; false when the text there is not one.
bool read_integer(const char*& p, std::int64_t& out) {
    bool comma = false;
    p = skip_separators(p, comma);
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(p, &end, 10);
    if (end == p || errno == ERANGE || !is_value_end(*end)) return false;
    out = v;
    p = end;
    return true;
}

// Reads a real value; the exponent letter may be E or D.
bool read_real(const char*& p, double& out) {
    bool comma = false;
    p = skip_separators(p, comma);
    const char* q = p;
    while (!is_value_end(*q)) ++q;
    const std::size_t n = static_cast<std::size_t>(q - p);
    if (n == 0) return false;
    // A copy with the exponent letter as E, on the stack for the values a
    // realization file holds (every line has one, so no allocation each).
    // One more place for an E put before an exponent written without its
    // letter (0.15-119, the form of an exponent of 100 to 999 in magnitude).
    char small[64];
    std::string large;
    char* text = small;
    if (n + 1 >= sizeof small) {
        large.resize(n + 2);
        text = large.data();
    }
    std::size_t m = 0;
    bool exponent_seen = false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = p[i];
        // Only the characters of a number: sign, digits, point, exponent.
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' ||
              c == 'e' || c == 'E' || c == 'd' || c == 'D'))
            return false;
        if (c == 'e' || c == 'E' || c == 'd' || c == 'D') exponent_seen = true;
        if ((c == '+' || c == '-') && i > 0 && !exponent_seen &&
            (std::isdigit(static_cast<unsigned char>(p[i - 1])) || p[i - 1] == '.')) {
            text[m++] = 'E';  // a sign after the mantissa starts the exponent
            exponent_seen = true;
        }
        text[m++] = (c == 'd' || c == 'D') ? 'E' : c;
    }
    text[m] = '\0';
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end != text + m) return false;
    out = v;
    p = q;
    return true;
}

// Parses "realization cell value"; anything after the third value is dropped.
bool parse_line(const std::string& line, std::int64_t& real_no, std::int64_t& cell_no,
                double& value) {
    const char* p = line.c_str();
    return read_integer(p, real_no) && read_integer(p, cell_no) && read_real(p, value);
}

std::string name_of(const std::filesystem::path& file) { return file.filename().string(); }

}  // namespace

std::vector<double> READ_G_FIELDS(const std::filesystem::path& file, std::int32_t nx,
                                  std::int32_t ny, std::int32_t nz, std::int32_t r) {
    const std::string name = name_of(file);
    if (nx < 1 || ny < 1 || nz < 1)
        throw G_FIELDS_ERROR("The grid has no cells (Nx = " + std::to_string(nx) +
                             ", Ny = " + std::to_string(ny) + ", Nz = " + std::to_string(nz) +
                             "): nothing to read from " + name + ".");
    if (r < 1)
        throw G_FIELDS_ERROR("Realization " + std::to_string(r) +
                             " does not exist: realizations count from 1.");
    const std::int64_t n = std::int64_t{nx} * ny * nz;
    if (n > std::numeric_limits<std::int32_t>::max())
        throw G_FIELDS_ERROR("The grid has " + std::to_string(n) +
                             " cells, more than a realization file can number.");

    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw G_FIELDS_ERROR(name + " not found in the working directory. The generator writes "
                             "it only when the realizations are written as a text file "
                             "(realization output option 1); run the generator first.");
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(file.c_str(), "rb"));
    if (!f) throw G_FIELDS_ERROR(name + " cannot be opened for reading: " + std::strerror(errno) + ".");

    LineReader reader(f.get());
    const std::int64_t first_line = 3 + (std::int64_t{r} - 1) * n;  // counted from 1
    const std::int64_t last_line = 2 + std::int64_t{r} * n;
    const auto short_file = [&](std::int64_t lines) {
        return G_FIELDS_ERROR(name + " ends after line " + std::to_string(lines) +
                              ": realization " + std::to_string(r) + " of a grid of " +
                              std::to_string(n) + " cells needs lines " +
                              std::to_string(first_line) + " to " + std::to_string(last_line) +
                              ". The file was written for a smaller grid or fewer realizations.");
    };

    const std::int64_t skipped = reader.skip(first_line - 1);
    if (reader.failed()) throw G_FIELDS_ERROR(name + " could not be read.");
    if (skipped < first_line - 1) throw short_file(skipped);

    std::vector<double> values(static_cast<std::size_t>(n), 0.0);
    std::string line;
    for (std::int64_t l = 1; l <= n; ++l) {
        const std::int64_t line_no = first_line + l - 1;
        if (!reader.next(line)) {
            if (reader.failed()) throw G_FIELDS_ERROR(name + " could not be read.");
            throw short_file(line_no - 1);
        }
        std::int64_t real_no = 0, cell_no = 0;
        double value = 0.0;
        if (!parse_line(line, real_no, cell_no, value))
            throw G_FIELDS_ERROR(name + ", line " + std::to_string(line_no) +
                                 ": expected a realization number, a cell number and a value, "
                                 "found \"" + line.substr(0, 80) + "\".");
        if (real_no != r || cell_no != l)
            throw G_FIELDS_ERROR(name + ", line " + std::to_string(line_no) + ": realization " +
                                 std::to_string(real_no) + ", cell " + std::to_string(cell_no) +
                                 " where realization " + std::to_string(r) + ", cell " +
                                 std::to_string(l) +
                                 " was expected. The file was written for another grid "
                                 "or by another run.");
        values[static_cast<std::size_t>(l - 1)] = value;
    }

    // The next line, if any, must start another realization: a cell N + 1 of
    // the same realization means the file belongs to a larger grid.
    if (reader.next(line)) {
        std::int64_t real_no = 0, cell_no = 0;
        double value = 0.0;
        if (parse_line(line, real_no, cell_no, value) && real_no == r && cell_no > n)
            throw G_FIELDS_ERROR(name + ", line " + std::to_string(last_line + 1) +
                                 ": realization " + std::to_string(r) + " continues with cell " +
                                 std::to_string(cell_no) + ", but the grid has " +
                                 std::to_string(n) +
                                 " cells. The file was written for a larger grid.");
    }
    if (reader.failed()) throw G_FIELDS_ERROR(name + " could not be read.");
    return values;
}

}  // namespace vostik
