#include "host/render/obj_file.h"

#include <tiny_obj_loader.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace quarn::host {

namespace {

[[noreturn]] void fail(const std::string& path, const std::string& fault) {
    throw MeshError("mesh file '" + path + "': " + fault);
}

std::string readWhole(const std::string& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               &std::fclose);
    if (!file) {
        fail(path, std::string("cannot be read: ") + std::strerror(errno));
    }
    std::string text;
    char buffer[1 << 16];
    std::size_t taken = 0;
    while ((taken = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        text.append(buffer, taken);
    }
    if (std::ferror(file.get()) != 0) {
        fail(path, std::string("cannot be read: ") + std::strerror(errno));
    }
    return text;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The reader takes a number it cannot parse ("nan", "x", a missing one) as 0 without a word,
// so the numbers of vertex and normal lines are checked here first: each one finite, three at
// least.
void checkNumbers(const std::string& path, std::string_view text) {
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        line = line.substr(0, line.find('#'));

        std::size_t at = 0;
        const auto nextToken = [&]() {
            while (at < line.size() && isBlank(line[at])) {
                ++at;
            }
            const std::size_t start = at;
            while (at < line.size() && !isBlank(line[at])) {
                ++at;
            }
            return line.substr(start, at - start);
        };
        const std::string_view keyword = nextToken();
        if (keyword != "v" && keyword != "vn") {
            continue;
        }
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        int count = 0;
        for (std::string_view token = nextToken(); !token.empty(); token = nextToken()) {
            const std::string_view digits = token.front() == '+' ? token.substr(1) : token;
            double value = 0.0;
            const auto [stop, fault] =
                std::from_chars(digits.data(), digits.data() + digits.size(), value);
            if (fault != std::errc() || stop != digits.data() + digits.size() ||
                !std::isfinite(value)) {
                fail(path, where + "'" + std::string(token) + "' is not a finite number");
            }
            ++count;
        }
        if (count < 3) {
            fail(path, where + (keyword == "v" ? "a vertex" : "a normal") +
                           " needs three numbers, found " + std::to_string(count));
        }
    }
}

std::array<float, 3> tripleAt(const std::vector<tinyobj::real_t>& values, int index) {
    const auto at = static_cast<std::size_t>(index) * 3;
    return {values[at], values[at + 1], values[at + 2]};
}

// At unit length; false for a zero normal, which cannot shade.
bool normalise(std::array<float, 3>& normal) {
    const double size = std::hypot(normal[0], normal[1], normal[2]);
    if (!(size > 0.0)) {
        return false;
    }
    for (float& component : normal) {
        component = static_cast<float>(component / size);
    }
    return true;
}

class ObjMeshBuilder {
public:
    ObjMeshBuilder(const std::string& path, const tinyobj::attrib_t& attrib)
        : m_path(path), m_attrib(attrib), m_vertexCount(attrib.vertices.size() / 3),
          m_normalCount(attrib.normals.size() / 3) {}

    // Checks every face of the shapes and whether each corner has a usable normal.
    void check(const std::vector<tinyobj::shape_t>& shapes) {
        int face = 0;
        for (const tinyobj::shape_t& shape : shapes) {
            std::size_t corners = 0;
            for (const unsigned char count : shape.mesh.num_face_vertices) {
                for (std::size_t i = corners; i < corners + count && i < shape.mesh.indices.size();
                     ++i) {
                    checkCorner(shape.mesh.indices[i], face);
                }
                corners += count;
                ++face;
            }
            // The reader counts a face's corners in a byte, so a larger face throws the count
            // off.
            if (corners != shape.mesh.indices.size()) {
                fail(m_path, "a face has more than 255 corners");
            }
        }
        if (face == 0) {
            fail(m_path, "has no faces");
        }
    }

    Mesh build(const std::vector<tinyobj::shape_t>& shapes) {
        if (!m_everyCornerHasNormal) {
            for (std::size_t v = 0; v < m_vertexCount; ++v) {
                m_mesh.positions.push_back(tripleAt(m_attrib.vertices, static_cast<int>(v)));
            }
        }
        for (const tinyobj::shape_t& shape : shapes) {
            std::size_t first = 0;
            for (const unsigned char count : shape.mesh.num_face_vertices) {
                const unsigned anchor = vertexOf(shape.mesh.indices[first]);
                for (std::size_t k = 1; k + 1 < count; ++k) {
                    m_mesh.triangles.push_back({anchor, vertexOf(shape.mesh.indices[first + k]),
                                                vertexOf(shape.mesh.indices[first + k + 1])});
                    m_mesh.polygonOfTriangle.push_back(m_mesh.polygonCount);
                }
                first += count;
                ++m_mesh.polygonCount;
            }
        }
        return std::move(m_mesh);
    }

private:
    void checkCorner(const tinyobj::index_t& corner, int face) {
        const std::string faceName = "face " + std::to_string(face + 1);
        if (corner.vertex_index < 0 ||
            static_cast<std::size_t>(corner.vertex_index) >= m_vertexCount) {
            fail(m_path, faceName + " refers to vertex " + std::to_string(corner.vertex_index + 1) +
                             " of " + std::to_string(m_vertexCount));
        }
        if (corner.normal_index >= 0 &&
            static_cast<std::size_t>(corner.normal_index) >= m_normalCount) {
            fail(m_path, faceName + " refers to normal " + std::to_string(corner.normal_index + 1) +
                             " of " + std::to_string(m_normalCount));
        }
        if (corner.normal_index < 0) {
            m_everyCornerHasNormal = false;
            return;
        }
        std::array<float, 3> normal = tripleAt(m_attrib.normals, corner.normal_index);
        if (!normalise(normal)) {
            m_everyCornerHasNormal = false;
        }
    }

    // The mesh vertex of a corner: the file's vertex when shaded flat, else one per pair of
    // file vertex and normal.
    unsigned vertexOf(const tinyobj::index_t& corner) {
        if (!m_everyCornerHasNormal) {
            return static_cast<unsigned>(corner.vertex_index);
        }
        const std::uint64_t key = (static_cast<std::uint64_t>(corner.vertex_index) << 32) |
                                  static_cast<std::uint32_t>(corner.normal_index);
        const auto [found, added] =
            m_vertexOfPair.try_emplace(key, static_cast<unsigned>(m_mesh.positions.size()));
        if (added) {
            std::array<float, 3> normal = tripleAt(m_attrib.normals, corner.normal_index);
            normalise(normal);
            m_mesh.positions.push_back(tripleAt(m_attrib.vertices, corner.vertex_index));
            m_mesh.normals.push_back(normal);
        }
        return found->second;
    }

    const std::string& m_path;
    const tinyobj::attrib_t& m_attrib;
    const std::size_t m_vertexCount;
    const std::size_t m_normalCount;
    bool m_everyCornerHasNormal = true;
    std::unordered_map<std::uint64_t, unsigned> m_vertexOfPair;
    Mesh m_mesh;
};

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

} // namespace

Mesh readObjFile(const std::string& path) {
    const std::string text = readWhole(path);
    checkNumbers(path, text);

    // Faces are fanned here rather than by the reader, which does not tell which face a
    // triangle came from. Materials are the surface's business, not the mesh's.
    tinyobj::ObjReaderConfig config;
    config.triangulate = false;
    config.vertex_color = false;
    tinyobj::ObjReader reader;
    if (!reader.ParseFromString(text, "", config)) {
        fail(path, firstLine(reader.Error()));
    }
    ObjMeshBuilder builder(path, reader.GetAttrib());
    builder.check(reader.GetShapes());
    return builder.build(reader.GetShapes());
}

} // namespace quarn::host
