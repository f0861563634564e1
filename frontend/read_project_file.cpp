// Reading a project file back: ten free-format reads, each after a fixed
// number of comment lines, as the run wrote them.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "fileio/number_parse.h"
#include "frontend/project.h"

namespace vostik {

namespace {

// One numeric item of a read: where the value goes, and whether it is a
// whole number.
struct ITEM {
    std::int32_t* i = nullptr;
    float* r = nullptr;
};

struct READER {
    std::string file;
    std::vector<std::string> lines;
    std::size_t next = 0;  // index of the next line
    std::string error;

    bool fail(std::size_t line_index, const std::string& what) {
        error = "Project file " + file + ", line " + std::to_string(line_index + 1) + ": " + what;
        return false;
    }

    bool skip(int count, const char* expected) {
        for (int k = 0; k < count; ++k) {
            if (next >= lines.size()) {
                error = "Project file " + file + " ends after line " + std::to_string(lines.size()) +
                        ": the line of " + expected + " is missing";
                return false;
            }
            ++next;
        }
        return true;
    }

    bool store(const std::string& token, const ITEM& item, std::size_t line_index,
               const char* expected) {
        if (item.i != nullptr) {
            std::int64_t v = 0;
            const fileio::ParseStatus status = fileio::PARSE_INTEGER(token, v);
            if (status == fileio::ParseStatus::NOT_A_NUMBER)
                return fail(line_index, "\"" + token + "\" is not a whole number (" + expected + ")");
            if (status == fileio::ParseStatus::OUT_OF_RANGE || v > std::numeric_limits<std::int32_t>::max() ||
                v < std::numeric_limits<std::int32_t>::min())
                return fail(line_index, "\"" + token + "\" is too large (" + expected + ")");
            *item.i = static_cast<std::int32_t>(v);
            return true;
        }
        std::string t = token;
        for (char& c : t) {
            if (c == 'd' || c == 'D') c = 'e';
        }
        // Only decimal numbers: strtod would also take hexadecimal, "inf" and "nan".
        const bool plain = t.find_first_not_of("0123456789+-.eE") == std::string::npos;
        errno = 0;
        char* end = nullptr;
        const double d = plain ? std::strtod(t.c_str(), &end) : 0.0;
        if (!plain || end == t.c_str() || *end != '\0')
            return fail(line_index, "\"" + token + "\" is not a number (" + expected + ")");
        const float f = static_cast<float>(d);
        if (!std::isfinite(d) || !std::isfinite(f))
            return fail(line_index, "\"" + token + "\" is too large (" + expected + ")");
        *item.r = f;
        return true;
    }

    // One free-format read of `items`: as many lines as the values need, the
    // rest of the last line dropped. A slash ends the read early; a null
    // value (an empty place between commas, or r*) leaves its item unchanged.
    bool read(std::vector<ITEM> items, const char* expected) {
        std::size_t filled = 0;
        while (filled < items.size()) {
            if (next >= lines.size()) {
                error = "Project file " + file + " ends after line " + std::to_string(lines.size()) +
                        ": values of " + expected + " are missing";
                return false;
            }
            const std::size_t li = next++;
            const std::string& line = lines[li];
            std::size_t pos = 0;
            bool after_comma = true;  // a comma here stands for a null value
            while (filled < items.size()) {
                while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
                if (pos >= line.size()) break;
                if (line[pos] == ',') {
                    if (after_comma) ++filled;
                    after_comma = true;
                    ++pos;
                    continue;
                }
                if (line[pos] == '/') return true;
                const std::size_t start = pos;
                while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t' &&
                       line[pos] != ',' && line[pos] != '/')
                    ++pos;
                std::string token = line.substr(start, pos - start);
                after_comma = false;  // the next comma only separates this value
                // r*v: r copies of v; r* alone: r null values.
                std::int64_t repeat = 1;
                const std::size_t star = token.find('*');
                if (star != std::string::npos) {
                    const std::string r = token.substr(0, star);
                    if (r.empty() || r.size() > 9 || r.find_first_not_of("0123456789") != std::string::npos ||
                        std::stoll(r) < 1)
                        return fail(li, "\"" + token + "\" is not a number (" + std::string(expected) + ")");
                    repeat = std::stoll(r);
                    token = token.substr(star + 1);
                }
                for (std::int64_t k = 0; k < repeat && filled < items.size(); ++k) {
                    if (!token.empty() && !store(token, items[filled], li, expected)) return false;
                    ++filled;
                }
            }
        }
        return true;
    }
};

}  // namespace

bool READ_PROJECT_FILE(const std::string& file_name, PROJECT_PARAMETERS& project, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file_name, ec)) {
        error = "Project file " + file_name + " not found in the working directory";
        return false;
    }
    std::ifstream in(file_name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    if (!in && !in.eof()) {
        error = "Project file " + file_name + " cannot be read";
        return false;
    }
    READER rd;
    rd.file = file_name;
    {
        std::string line;
        std::istringstream s(content.str());
        while (std::getline(s, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            rd.lines.push_back(line);
        }
    }

    PROJECT_PARAMETERS p = project;
    float shape_param = 0.0f;
    const bool ok =
        rd.skip(2, "NX, NY, NZ") && rd.read({{&p.NX}, {&p.NY}, {&p.NZ}}, "NX, NY, NZ") &&
        rd.skip(2, "DX, DY, DZ") &&
        rd.read({{nullptr, &p.DX}, {nullptr, &p.DY}, {nullptr, &p.DZ}}, "DX, DY, DZ") &&
        [&] {
            p.XMAX = static_cast<float>(p.NX) * p.DX;
            p.YMAX = static_cast<float>(p.NY) * p.DY;
            p.ZMAX = static_cast<float>(p.NZ) * p.DZ;
            return true;
        }() &&
        rd.skip(2, "NB_MEAS") && rd.read({{&p.NB_MEAS}}, "NB_MEAS") &&
        rd.skip(2, "COV_TYPE") && rd.read({{&p.COV_TYPE}}, "COV_TYPE") &&
        rd.skip(2, "SILL, NUGGET, SHAPE_PARAM") &&
        rd.read({{nullptr, &p.SILL}, {nullptr, &p.NUGGET}, {nullptr, &shape_param}},
                "SILL, NUGGET, SHAPE_PARAM") &&
        [&] {
            p.SILL_2 = p.SILL;
            if (p.COV_TYPE == 5) p.MATERN_SHAPE = shape_param;
            if (p.COV_TYPE > 5) p.HURST = shape_param * 0.5f;
            return true;
        }() &&
        rd.skip(2, "a1, a2, a3, a1_lower") &&
        rd.read({{nullptr, &p.a1}, {nullptr, &p.a2}, {nullptr, &p.a3}, {nullptr, &p.LOWER_CUT}},
                "a1, a2, a3, a1_lower") &&
        [&] {
            p.MATERN_SCALE = p.a1;
            if (p.COV_TYPE > 5) p.UPPER_CUT = p.a1;
            return true;
        }() &&
        rd.skip(2, "theta_1, theta_2, theta_3") &&
        rd.read({{nullptr, &p.theta_1}, {nullptr, &p.theta_2}, {nullptr, &p.theta_3}},
                "theta_1, theta_2, theta_3") &&
        rd.skip(3, "NMC, seed") && rd.read({{&p.NMC}, {&p.seed}}, "NMC, seed") &&
        rd.skip(2, "Y_SCHEME, alpha") &&
        rd.read({{&p.Y_SCHEME}, {nullptr, &p.alpha}}, "Y_SCHEME, alpha") &&
        rd.skip(3, "the output options") &&
        rd.read({{&p.OUTPUT_OPTIONS[0]}, {&p.OUTPUT_OPTIONS[1]}, {&p.OUTPUT_OPTIONS[2]},
                 {&p.OUTPUT_OPTIONS[3]}},
                "the output options");
    if (!ok) {
        error = rd.error;
        return false;
    }
    project = p;
    return true;
}

}  // namespace vostik
