#pragma once
// A 64-bit digest of everything a frame's picture depends on, so that the renderer can leave a
// frame that would come out the same as the one on screen undrawn (an idle menu then costs next
// to nothing). Hashing is bytes of values, never of padding: callers add fields one by one.

#include <glm/glm.hpp>

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace engine::render {

class RenderQueue;

class FrameSignature {
public:
    void addBytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h_ ^= p[i];
            h_ *= 0x100000001b3ull;  // FNV-1a
        }
    }
    template <typename T>
    void add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        static_assert(
            std::has_unique_object_representations_v<T> || std::is_floating_point_v<T> || std::is_same_v<T, bool>,
            "add the fields one by one: padding bytes are not part of the value");
        addBytes(&v, sizeof v);
    }
    void add(const glm::vec2& v) { addBytes(&v, sizeof v); }
    void add(const glm::vec3& v) { addBytes(&v, sizeof v); }
    void add(const glm::vec4& v) { addBytes(&v, sizeof v); }
    void add(const glm::ivec2& v) { addBytes(&v, sizeof v); }
    void add(const glm::mat4& m) { addBytes(&m, sizeof m); }
    void add(const void* p) { addBytes(&p, sizeof p); }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

/// What the cameras would draw this frame: every enabled camera, the renderers the queue took
/// (transform, mesh and its revision, materials and their textures), lights, blob shadows and
/// the scene's look. Live particles move every frame: any makes `alwaysChanges` true.
void addSceneToSignature(FrameSignature& s, const RenderQueue& queue, bool& alwaysChanges);

}  // namespace engine::render
