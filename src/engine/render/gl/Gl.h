#pragma once
// OpenGL entry points (libepoxy) and the few facts about the current context that GPU objects
// need: whether one is alive, which one it is, and the GLSL version line to put before shaders.

#include <epoxy/gl.h>

#include <cstdint>
#include <string>

namespace engine::render::gl {

/// Bookkeeping of the context the renderer draws with. GPU objects remember the generation
/// they were made in and only free their names while that context is still alive, so a mesh
/// that outlives its renderer (tests, shared caches) does not call into a dead context.
class Context {
public:
    /// Called by the renderer once its context is current; returns the new generation.
    static std::uint64_t begin();
    /// Called by the renderer before its context goes away.
    static void end();
    static bool alive() { return alive_; }
    static std::uint64_t generation() { return generation_; }
    /// True for OpenGL ES contexts.
    static bool gles() { return gles_; }
    /// True when the context has anisotropic filtering.
    static bool anisotropy() { return anisotropy_; }
    /// True on a software rasteriser (llvmpipe): the renderer then saves on costly filtering.
    static bool software() { return software_; }

private:
    static inline bool alive_ = false;
    static inline bool gles_ = false;
    static inline bool anisotropy_ = false;
    static inline bool software_ = false;
    static inline std::uint64_t generation_ = 0;
};

/// "#version 330 core" for desktop GL, "#version 300 es" plus default precisions for GL ES.
/// Shaders are written in the common subset, so only this line differs.
const char* shaderHeader();

/// Logs and clears pending GL errors; returns false when there were any.
bool checkErrors(const char* where);

}  // namespace engine::render::gl
