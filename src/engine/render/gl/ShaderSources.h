/*
 * Holds the shader text for lit meshes, the sky, particles and the final image copy. kLitCommon
 * derives NEEDS_WORLD and SEPARATE_LIGHT from the variant's defines, so it has to stand after
 * those and before both lit stages. kFogFunction declares the fog uniforms, fogFactor() and
 * encodeOutput(), which the lit, sky and particle texts use without declaring, so it must come
 * before them; the present pair needs neither. The lit stages repeat the same conditions around
 * their varyings, and a change to one must be made in the other or the link fails.
 */
#pragma once
// GLSL of the 3D renderer, in the subset shared by GLSL 3.30 core and GLSL ES 3.00: the
// version line comes from shaderHeader(), variants from #define lines put after it.
// Colours are sRGB values and are lit and fogged as they are (gamma-space shading).

namespace engine::render::gl::sources {

// Which varyings a variant needs: a software rasteriser interpolates each of them per pixel.
inline constexpr const char* kLitCommon = R"(
#if defined(FLAT) || defined(POINT_LIGHTS) || defined(BLOB_SHADOWS)
#define NEEDS_WORLD 1
#endif
#if defined(LIT) && !defined(FLAT) && (defined(POINT_LIGHTS) || defined(BLOB_SHADOWS))
#define SEPARATE_LIGHT 1
#endif
#if defined(SPECULAR) && !defined(LIT)
#undef SPECULAR
#endif
)";

// Sun and ambient take one of three routes. With no per-pixel light they are multiplied into
// vColor; under SEPARATE_LIGHT they travel in vLight, so the fragment stage can darken them and
// add lamps before applying the base colour; under FLAT they are left to the fragment stage.
// Ambient blends by the normal's height: n.y = 1 gives the sky colour, 0 the equator, -0.5 half
// equator and half ground. spec exists only in lit code, which is why kLitCommon drops SPECULAR
// without LIT.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
// INSTANCED: the model and normal matrices step once per instance. Otherwise one object is
// drawn and they are uniforms: the software rasteriser's vertex stage then fetches four
// attributes a vertex instead of eleven.
#ifdef INSTANCED
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aNormal0;
layout(location = 9) in vec4 aNormal1;
layout(location = 10) in vec4 aNormal2;
#else
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
#endif
uniform mat4 uViewProj;
uniform vec4 uUvTransform;  // scale xy, offset zw
uniform vec3 uCameraPos;
uniform vec3 uSunDir;       // towards the sun
uniform vec3 uSunColor;     // times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform float uSpecular;
invariant gl_Position;  // variants drawn over one another must agree on depth exactly
#ifdef NEEDS_WORLD
out vec3 vWorld;
#endif
#ifdef SEPARATE_LIGHT
out vec3 vNormal;
out vec3 vLight;  // ambient and sun, lit per vertex (exact on the flat faces of low-poly props)
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
out vec4 vColor;     // vertex colour, already lit by ambient and sun when no per-pixel light follows
#if defined(SPECULAR) && !defined(FLAT)
out vec4 vSpecFog;   // sun highlight, fog factor (fog per vertex: level pieces are small enough)
#else
out float vFog;
#endif
void main() {
#ifdef INSTANCED
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    mat3 normalMatrix = mat3(aNormal0.xyz, aNormal1.xyz, aNormal2.xyz);
#else
    mat4 model = uModel;
    mat3 normalMatrix = uNormalMatrix;
#endif
    vec4 world = model * vec4(aPosition, 1.0);
#ifdef NEEDS_WORLD
    vWorld = world.xyz;
#endif
#ifdef TEXTURED
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#endif
    vColor = aColor;
#if defined(LIT) && !defined(FLAT)
    vec3 n = normalize(normalMatrix * aNormal);
    vec3 ambient = mix(uAmbientEquator, n.y >= 0.0 ? uAmbientSky : uAmbientGround, abs(n.y));
    vec3 light = ambient + uSunColor * max(dot(n, uSunDir), 0.0);
#ifdef SPECULAR
    vec3 h = normalize(uSunDir + normalize(uCameraPos - world.xyz));
    vec3 spec = uSunColor * (uSpecular * pow(max(dot(n, h), 0.0), 24.0));
#endif
#ifdef SEPARATE_LIGHT
    vNormal = n;
    vLight = light;
#else
    vColor.rgb *= light;
#endif
#endif
#if defined(SPECULAR) && !defined(FLAT)
    vSpecFog = vec4(spec, fogFactor(length(world.xyz - uCameraPos)));
#else
    vFog = fogFactor(length(world.xyz - uCameraPos));
#endif
    gl_Position = uViewProj * world;
}
)";

// fogFactor() runs from 0 (clear) to 1 (all fog). Linear fog from 10 to 60 gives (35 - 10) / 50 =
// 0.5 at distance 35; the 1e-4 floor avoids dividing by zero when start equals end. With density
// 0.02 at distance 25, k is 0.5: exp gives 0.39 and exp2 0.22. The fixed forms multiply by
// uFogColor.w instead of branching on it, so w must be exactly 0 or 1 for them to agree with the
// general form.
inline constexpr const char* kFogFunction = R"(
uniform vec4 uFogColor;   // rgb, w = 1 when fog applies, else 0
uniform vec4 uFogParams;  // mode (0 linear, 1 exp, 2 exp2), density, start, end
// FOG_LINEAR, FOG_EXP or FOG_EXP2 fix the mode when the shader is built: a software
// rasteriser runs both sides of a branch on a uniform, so the general form pays for all three.
float fogFactor(float d) {
#if defined(FOG_LINEAR)
    return uFogColor.w * clamp((d - uFogParams.z) / max(uFogParams.w - uFogParams.z, 1e-4), 0.0, 1.0);
#elif defined(FOG_EXP)
    return uFogColor.w * (1.0 - exp(-uFogParams.y * d));
#elif defined(FOG_EXP2)
    float k = uFogParams.y * d;
    return uFogColor.w * (1.0 - exp(-k * k));
#else
    if (uFogColor.w < 0.5) return 0.0;
    if (uFogParams.x < 0.5) return clamp((d - uFogParams.z) / max(uFogParams.w - uFogParams.z, 1e-4), 0.0, 1.0);
    float k = uFogParams.y * d;
    if (uFogParams.x < 1.5) return 1.0 - exp(-k);
    return 1.0 - exp(-k * k);
#endif
}
vec4 encodeOutput(vec3 color, float alpha) {
    return vec4(color, alpha);  // the 8-bit target clamps
}
)";

// Both light arrays hold 8 entries, so the counts must not exceed 8. A blob 2 above the pixel with
// the sun at (0.6, 0.8, 0) shifts the lookup by 0.6 * 2 / 0.8 = 1.5 in x; the 0.35 floor limits
// that stretch for a low sun. Overlapping blobs take the maximum, so they don't darken twice, and
// full shadow leaves 15% of sun and ambient. Lamps are added afterwards, untouched by shadows:
// with range 10, a lamp 5 away has attenuation (1 - 25 * 0.01)^2 = 0.56, reaching 0 at its range.
inline constexpr const char* kLitFragment = R"(
#ifdef NEEDS_WORLD
in vec3 vWorld;
#endif
#ifdef SEPARATE_LIGHT
in vec3 vNormal;
in vec3 vLight;
#endif
#ifdef TEXTURED
in vec2 vUv;
#endif
in vec4 vColor;
#if defined(SPECULAR) && !defined(FLAT)
in vec4 vSpecFog;
#else
in float vFog;
#endif
out vec4 oColor;
uniform vec4 uColor;        // rgb, alpha
uniform vec3 uEmission;
uniform sampler2D uMainTex;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform float uSpecular;
uniform int uPointCount;
uniform vec4 uPointPos[8];    // xyz, 1 / range^2
uniform vec3 uPointColor[8];
uniform int uBlobCount;
uniform vec4 uBlob[8];        // centre xyz, 1 / radius
uniform vec2 uBlobParams[8];  // strength, 1 / fade height
void main() {
    vec4 base = uColor * vColor;
#ifdef TEXTURED
    base *= texture(uMainTex, vUv);
#endif
    vec3 c = base.rgb;
#if defined(SPECULAR) && !defined(FLAT)
    float fog = vSpecFog.w;
#else
    float fog = vFog;
#endif
#ifdef LIT
#if defined(SPECULAR) && !defined(FLAT)
    vec3 spec = vSpecFog.rgb;
#else
    vec3 spec = vec3(0.0);
#endif
#ifdef FLAT
    // Facets whatever the mesh normals say: lit here, per pixel.
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (dot(n, uCameraPos - vWorld) < 0.0) n = -n;
    vec3 ambient = n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y) : mix(uAmbientEquator, uAmbientGround, -n.y);
    vec3 light = ambient + uSunColor * max(dot(n, uSunDir), 0.0);
#ifdef SPECULAR
    vec3 h = normalize(uSunDir + normalize(uCameraPos - vWorld));
    spec = uSunColor * (uSpecular * pow(max(dot(n, h), 0.0), 24.0));
#endif
#elif defined(SEPARATE_LIGHT)
    vec3 n = vNormal;
    vec3 light = vLight;
#else
    vec3 light = vec3(1.0);  // already in the vertex colour
#endif
    float shadow = 0.0;
#ifdef BLOB_SHADOWS
    for (int i = 0; i < uBlobCount; ++i) {
        float height = uBlob[i].y - vWorld.y;
        // Follow the ray towards the sun up to the blob's height: the shadow falls away from the sun.
        vec2 q = vWorld.xz + uSunDir.xz * (max(height, 0.0) / max(uSunDir.y, 0.35));
        float r = length(q - uBlob[i].xz) * uBlob[i].w;
        float s = uBlobParams[i].x * (1.0 - smoothstep(0.5, 1.0, r)) * (1.0 - clamp(height * uBlobParams[i].y, 0.0, 1.0));
        s *= step(-0.05, height) * clamp(n.y * 2.0 - 0.6, 0.0, 1.0);
        shadow = max(shadow, s);
    }
    light *= 1.0 - 0.85 * shadow;
#endif
#ifdef POINT_LIGHTS
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPos[i].xyz - vWorld;
        float d2 = dot(d, d);
        float att = clamp(1.0 - d2 * uPointPos[i].w, 0.0, 1.0);
        att *= att;
        light += uPointColor[i] * (att * (0.35 + 0.65 * max(dot(n, d * inversesqrt(max(d2, 1e-6))), 0.0)));
    }
#endif
    c = base.rgb * light + spec * (1.0 - shadow);
#endif
    c += uEmission;
    oColor = encodeOutput(mix(c, uFogColor.rgb, fog), base.a);
}
)";

// The sky is a dome of directions around the camera, coloured per vertex (its rings are dense
// near the horizon), drawn on the far plane behind everything; only the sun is per pixel.
inline constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec3 aPosition;  // a unit direction
uniform mat4 uViewRotProj;               // projection times the view's rotation
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec2 uExponents;  // top, bottom
uniform float uHorizonFog;
out vec3 vDir;
out vec3 vSky;
void main() {
    float y = aPosition.y;
    vec3 c = y >= 0.0 ? mix(uHorizon, uTop, 1.0 - pow(1.0 - y, uExponents.x))
                      : mix(uHorizon, uBottom, 1.0 - pow(1.0 + y, uExponents.y));
    if (uFogColor.w > 0.5) c = mix(c, uFogColor.rgb, uHorizonFog * (1.0 - smoothstep(0.0, 0.22, abs(y))));
    vSky = c;
    vDir = aPosition;
    vec4 p = uViewRotProj * vec4(aPosition, 1.0);
    gl_Position = p.xyww;
}
)";

// k is about the squared ratio of the angle from the sun to uSun.x: with size 0.05, an angle of
// 0.05 gives 0.00125 * 2 / 0.0025 = 1, the disc's edge. The disc is full up to k = 0.64, or 0.8 of
// the size, and the glow halves at k = 12.5, about 3.5 sizes out. Size 0 turns the sun off and
// avoids the division. vDir is normalised again because interpolating across a triangle shortens
// it.
inline constexpr const char* kSkyFragment = R"(
in vec3 vDir;
in vec3 vSky;
out vec4 oColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec2 uSun;        // size (radians), intensity
void main() {
    vec3 c = vSky;
    if (uSun.x > 0.0) {
        // Angles from cosines: 1 - cos(a) ~ a^2 / 2 for the small angles of a sun disc.
        float k = max(1.0 - dot(normalize(vDir), uSunDir), 0.0) * 2.0 / (uSun.x * uSun.x);
        float disc = 1.0 - smoothstep(0.64, 1.0, k);
        float glow = 0.2 / (1.0 + k * 0.08);
        c += uSunColor * uSun.y * (disc + glow);
    }
    oColor = encodeOutput(c, 1.0);
}
)";

// The corner offset is added after the view transform, so each quad faces the camera. Stretching
// follows the velocity as seen on screen: size 0.2, speed 10 and stretch 0.1 give a half width of
// 0.1 and a half length of 0.1 + 10 * 0.1 * 0.5 = 0.6. Motion straight at the camera has no such
// direction, so below 1e-4 the quad is rotated instead, which also avoids dividing by zero.
// vCorner keeps the unturned corner, so the round falloff follows the quad's shape.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPosSize;   // xyz, size
layout(location = 2) in vec4 aColor;     // rgb, alpha
layout(location = 3) in vec4 aVelRot;    // velocity xyz, rotation
uniform mat4 uView;
uniform mat4 uProj;
uniform float uStretch;
uniform float uSquare;
out vec2 vCorner;
out vec4 vColor;
out float vDistance;
void main() {
    vec4 center = uView * vec4(aPosSize.xyz, 1.0);
    float half_ = aPosSize.w * 0.5;
    vec2 corner = aCorner;
    vec2 offset;
    vec3 vel = mat3(uView) * aVelRot.xyz;
    float speed = length(vel.xy);
    if (uStretch > 0.0 && speed > 1e-4) {
        vec2 axis = vel.xy / speed;
        vec2 side = vec2(-axis.y, axis.x);
        offset = side * corner.x * half_ + axis * corner.y * (half_ + speed * uStretch * 0.5);
    } else {
        // Confetti flips as it spins: narrow the square with the turn.
        if (uSquare > 0.5) corner.x *= 0.2 + 0.8 * abs(cos(aVelRot.w * 0.7));
        float s = sin(aVelRot.w), c = cos(aVelRot.w);
        offset = vec2(c * corner.x - s * corner.y, s * corner.x + c * corner.y) * half_;
    }
    vCorner = aCorner;
    vColor = aColor;
    vDistance = length(center.xyz);
    gl_Position = uProj * vec4(center.xy + offset, center.z, 1.0);
}
)";

// Round particles fade from r = 0.15 to nothing at r = 1, so the quad's corners at r = 1.41 are
// discarded, as is anything too faint to matter. Fog takes additive particles towards black,
// because adding the fog colour would brighten the fog behind them; blended ones move towards the
// fog colour.
inline constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in float vDistance;
out vec4 oColor;
uniform float uSquare;
uniform float uAdditive;
void main() {
    float a = vColor.a;
    if (uSquare < 0.5) {
        float r = length(vCorner);
        a *= 1.0 - smoothstep(0.15, 1.0, r);
    }
    if (a <= 0.002) discard;
    float f = fogFactor(vDistance);
    vec3 c = uAdditive > 0.5 ? vColor.rgb * (1.0 - f) : mix(vColor.rgb, uFogColor.rgb, f);
    oColor = encodeOutput(c, a);
}
)";

// The scene image stretched over the whole target: a screen-aligned quad (a strip of two
// triangles from gl_VertexID) with a bare texture lookup, the shape software rasterisers
// copy on their fast path for rectangles instead of running a shader per pixel.
inline constexpr const char* kPresentVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Whether texels are blended or stay hard-edged is up to the filter set on the texture. The vertex
// stage makes its corners from vertex ids 0 to 3, (0,0), (1,0), (0,1) and (1,1), so four vertices
// drawn as a strip need no vertex buffer.
inline constexpr const char* kPresentFragment = R"(
in vec2 vUv;
out vec4 oColor;
uniform sampler2D uImage;
void main() { oColor = texture(uImage, vUv); }  // the scene image is opaque already
)";

}  // namespace engine::render::gl::sources
