#include "host/render/obj_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tiny_obj_loader.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "host/render/mesh_normals.h"

namespace quarn::host {

namespace {

[[noreturn]] void fail(const std::string& path, const std::string& fault) {
    throw MeshError("mesh file '" + path + "': " + fault);
}

// Opened without waiting (a pipe would wait for a writer, a device may never end), then
// taken only when it is a regular file.
std::unique_ptr<std::FILE, int (*)(std::FILE*)> openRegular(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        fail(path, std::string("cannot be read: ") + std::strerror(errno));
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        fail(path, S_ISDIR(status.st_mode) ? "cannot be read: it is a folder"
                                           : "cannot be read: it is not a regular file");
    }
    // Reads of a regular file do not wait; the flag is dropped all the same.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(descriptor, "rb");
    if (file == nullptr) {
        const int error = errno;
        ::close(descriptor);
        fail(path, std::string("cannot be read: ") + std::strerror(error));
    }
    return {file, &std::fclose};
}

std::string readWhole(const std::string& path) {
    const auto file = openRegular(path);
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
        // Built only for a fault: a mesh of a million vertices reads a million lines.
        const auto where = [lineNumber] {
            return "line " + std::to_string(lineNumber) + ": ";
        };
        int count = 0;
        for (std::string_view token = nextToken(); !token.empty(); token = nextToken()) {
            const std::string_view digits = token.front() == '+' ? token.substr(1) : token;
            double value = 0.0;
            const auto [stop, fault] =
                std::from_chars(digits.data(), digits.data() + digits.size(), value);
            if (fault != std::errc() || stop != digits.data() + digits.size() ||
                !std::isfinite(value)) {
                fail(path, where() + "'" + std::string(token) + "' is not a finite number");
            }
            ++count;
        }
        if (count < 3) {
            fail(path, where() + (keyword == "v" ? "a vertex" : "a normal") +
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

    // Checks every face of the shapes.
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

    // The file's vertices and faces; the file's normals where a corner has a usable one, and
    // smooth ones within the angle elsewhere.
    Mesh build(const std::vector<tinyobj::shape_t>& shapes, double smoothingDegrees) {
        for (std::size_t v = 0; v < m_vertexCount; ++v) {
            m_mesh.positions.push_back(tripleAt(m_attrib.vertices, static_cast<int>(v)));
        }
        std::vector<std::optional<std::array<float, 3>>> normals;
        for (const tinyobj::shape_t& shape : shapes) {
            std::size_t first = 0;
            for (const unsigned char count : shape.mesh.num_face_vertices) {
                const tinyobj::index_t& anchor = shape.mesh.indices[first];
                for (std::size_t k = 1; k + 1 < count; ++k) {
                    const tinyobj::index_t& second = shape.mesh.indices[first + k];
                    const tinyobj::index_t& third = shape.mesh.indices[first + k + 1];
                    m_mesh.triangles.push_back({static_cast<unsigned>(anchor.vertex_index),
                                                static_cast<unsigned>(second.vertex_index),
                                                static_cast<unsigned>(third.vertex_index)});
                    m_mesh.polygonOfTriangle.push_back(m_mesh.polygonCount);
                    for (const tinyobj::index_t* corner : {&anchor, &second, &third}) {
                        normals.push_back(normalOf(*corner));
                    }
                }
                first += count;
                ++m_mesh.polygonCount;
            }
        }
        smoothNormals(m_mesh, smoothingDegrees, normals);
        return std::move(m_mesh);
    }

private:
    void checkCorner(const tinyobj::index_t& corner, int face) const {
        const auto faceName = [face] {
            return "face " + std::to_string(face + 1);
        };
        if (corner.vertex_index < 0 ||
            static_cast<std::size_t>(corner.vertex_index) >= m_vertexCount) {
            fail(m_path, faceName() + " refers to vertex " +
                             std::to_string(corner.vertex_index + 1) + " of " +
                             std::to_string(m_vertexCount));
        }
        if (corner.normal_index >= 0 &&
            static_cast<std::size_t>(corner.normal_index) >= m_normalCount) {
            fail(m_path, faceName() + " refers to normal " +
                             std::to_string(corner.normal_index + 1) + " of " +
                             std::to_string(m_normalCount));
        }
    }

    // The corner's normal at unit length; none when it has none, or a zero one.
    std::optional<std::array<float, 3>> normalOf(const tinyobj::index_t& corner) const {
        if (corner.normal_index < 0) {
            return std::nullopt;
        }
        std::array<float, 3> normal = tripleAt(m_attrib.normals, corner.normal_index);
        return normalise(normal) ? std::optional(normal) : std::nullopt;
    }

    const std::string& m_path;
    const tinyobj::attrib_t& m_attrib;
    const std::size_t m_vertexCount;
    const std::size_t m_normalCount;
    Mesh m_mesh;
};

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

} // namespace

Mesh readObjFile(const std::string& path, double smoothingDegrees) {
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
    return builder.build(reader.GetShapes(), smoothingDegrees);
}

} // namespace quarn::host
