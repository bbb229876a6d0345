/*
 * Builds a vehicle's visible shape from boxes and convex prisms and hangs it under the vehicle's
 * body object. bodyMesh reduces spec and layout to an Outline, picks a builder by body kind, and
 * the builder adds coloured pieces, varied by style, to a Shell that ends as one mesh. Colours sit
 * in the vertices, so one material serves the whole body. z points forward, x across, and y counts
 * up from the road at 0. build makes body, lights and wheels separate objects, as the lamps need
 * an unlit material and each wheel has its own transform.
 */
#include "vehicle/model/VehicleModel.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shapes.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace vehicle::model {

using engine::render::Color;
using engine::render::Mesh;
using engine::render::Vertex;

namespace {

// Each channel is scaled by k and then clamped: 0.8 with k = 1.5 gives 1.2 and ends as 1. Alpha is
// fixed at 1.
Color rgb(const glm::vec3& c, float k = 1.0f) { return Color(glm::clamp(c * k, 0.0f, 1.0f), 1.0f); }

/// A convex prism: a polygon in the (z, y) side view, extruded across x from -w/2 to w/2 around
/// xc. Triangles are wound to face outwards whatever the polygon's order.
Mesh prism(const std::vector<glm::vec2>& zy, float width, const Color& color, float xc = 0.0f) {
    std::vector<Vertex> v;
    std::vector<std::uint32_t> idx;
    glm::vec3 centre(xc, 0.0f, 0.0f);
    // A point's x is the model's z, hence the swapped order here. The mean of the corners lies
    // inside a convex polygon, which makes it a reference for telling outside from inside.
    for (const glm::vec2& p : zy) centre += glm::vec3(0.0f, p.y, p.x) / static_cast<float>(zy.size());
    auto tri = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c) {
        const glm::vec3 n = glm::cross(b - a, c - a);
        // A normal that points towards the centre means the triangle faces inwards, so two corners
        // trade places. With a concave outline the centre could lie on the wrong side of a face
        // and the test would turn it the wrong way.
        if (glm::dot(n, (a + b + c) / 3.0f - centre) < 0.0f) std::swap(b, c);
        const glm::vec3 fn = glm::normalize(glm::cross(b - a, c - a));
        // Corners are not shared between triangles, so each face keeps its own normal and hard
        // edges. A four-sided outline gives 4 cap and 8 side triangles, 36 vertices in all.
        for (const glm::vec3& p : {a, b, c}) {
            Vertex vx;
            vx.position = p;
            vx.normal = fn;
            vx.color = engine::render::toBytes(color);
            idx.push_back(static_cast<std::uint32_t>(v.size()));
            v.push_back(vx);
        }
    };
    const float l = xc - width * 0.5f, r = xc + width * 0.5f;
    const std::size_t n = zy.size();
    // Both caps are fans from the first point, n - 2 triangles each, which covers the polygon only
    // if it is convex.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        tri({l, zy[0].y, zy[0].x}, {l, zy[i].y, zy[i].x}, {l, zy[i + 1].y, zy[i + 1].x});
        tri({r, zy[0].y, zy[0].x}, {r, zy[i].y, zy[i].x}, {r, zy[i + 1].y, zy[i + 1].x});
    }
    // Two triangles for each edge of the outline; the modulo joins the last point back to the
    // first.
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 a = zy[i], b = zy[(i + 1) % n];
        tri({l, a.y, a.x}, {r, a.y, a.x}, {r, b.y, b.x});
        tri({l, a.y, a.x}, {r, b.y, b.x}, {l, b.y, b.x});
    }
    return Mesh(std::move(v), std::move(idx));
}

Mesh box(const glm::vec3& size, const glm::vec3& centre, const Color& color) {
    Mesh m = engine::render::shapes::box(size, color);
    m.transform(glm::translate(glm::mat4(1.0f), centre));
    return m;
}

// Collects the pieces of one body. Pieces may overlap freely, since they are only appended and
// never merged.
struct Shell {
    Mesh mesh;
    void add(const Mesh& m) { mesh.append(m); }
};

// Windows: a dark glass prism just inside the cabin outline, showing through on every side,
// with the body-coloured roof slab and pillars left as the cabin's frame.
void cabin(Shell& s, float zRear, float zFront, float yBottom, float yTop, float width, float slantFront,
           float slantRear, const Color& body, const Color& glass) {
    // The roof slab takes a tenth of the cabin's height but at least 0.06: a 0.9 high cabin gets
    // 0.09, a 0.5 high one 0.06 instead of 0.05.
    const float roofT = std::max(0.06f, (yTop - yBottom) * 0.1f);
    s.add(prism(
        {{zRear, yBottom}, {zFront, yBottom}, {zFront - slantFront, yTop - roofT}, {zRear + slantRear, yTop - roofT}},
        width * 0.96f, glass));
    // The slab's underside reaches 0.02 past the glass at both ends, so no gap opens along the top
    // edge of the windows.
    s.add(prism({{zRear + slantRear - 0.02f, yTop - roofT},
                 {zFront - slantFront + 0.02f, yTop - roofT},
                 {zFront - slantFront, yTop},
                 {zRear + slantRear, yTop}},
                width, body));
    // Pillars at the corners and the middle keep the glass from reading as a floating box.
    const float pw = 0.07f;
    for (float side : {-1.0f, 1.0f}) {
        // Moves the pillar in by half its own width, so its outer face is flush with the roof's
        // side. At width 1.6 the centre is at 0.765 and the pillar spans 0.73 to 0.80, while the
        // glass ends at 0.768.
        const float x = side * (width * 0.5f - pw * 0.5f);
        s.add(prism({{zFront - 0.02f, yBottom},
                     {zFront, yBottom},
                     {zFront - slantFront, yTop - roofT},
                     {zFront - slantFront - 0.06f, yTop - roofT}},
                    pw, body, x));
        s.add(prism({{zRear, yBottom},
                     {zRear + 0.06f, yBottom},
                     {zRear + slantRear + 0.06f, yTop - roofT},
                     {zRear + slantRear, yTop - roofT}},
                    pw, body, x));
        // The cabin's middle at half height: the average of the midpoints at the bottom and at the
        // roof. From -1 to 1 with slants of 0.6 in front and 0.2 behind, the roof's midpoint is
        // -0.2, so the pillar stands at -0.1.
        const float zm = (zRear + zFront) * 0.5f + (slantRear - slantFront) * 0.25f;
        s.add(box({pw, yTop - yBottom - roofT, 0.08f}, {x, (yBottom + yTop - roofT) * 0.5f, zm}, body));
    }
}

/// A body's proportions and colours, shared by the styles' builders. z runs from the rear (zr)
/// to the front (zf); y0 is the shell's underside.
struct Outline {
    // h is the height of the roof above the road, not above y0, so the shell itself is h - y0
    // tall.
    float w, h, len, zf, zr, y0;
    Color body, trim, dark, glass;
    // Refers to the spec's string without copying it, so an Outline must not outlive its
    // VehicleSpec.
    const std::string& style;
};

Outline outlineOf(const VehicleSpec& spec, const VehicleLayout& l) {
    // The shell is a little narrower than the wheels' outer faces, so the tyres show from the side.
    const float w = l.size.x * 0.9f, h = l.size.y, len = l.size.z;
    // The body is centred on z = 0: a length of 4 runs from -2 to 2. The initialisers have to
    // follow the order in which Outline declares its members.
    return Outline{.w = w,
                   .h = h,
                   .len = len,
                   .zf = len * 0.5f,
                   .zr = -len * 0.5f,
                   .y0 = l.clearance,
                   .body = rgb(spec.bodyColor),
                   .trim = rgb(spec.trimColor),
                   .dark = rgb({0.08f, 0.08f, 0.09f}),
                   .glass = rgb({0.16f, 0.24f, 0.32f}),
                   .style = spec.style};
}

// Each bumper is 0.16 deep with its centre 0.04 inside the given end, so it stands out 0.04 and
// the rest is buried in the body. y is the bumper's middle.
void bumpers(Shell& s, const Outline& o, float zFront, float zRear, float y, float height) {
    s.add(box({o.w * 1.0f, height, 0.16f}, {0.0f, y, zFront - 0.04f}, o.trim));
    s.add(box({o.w * 1.0f, height, 0.16f}, {0.0f, y, zRear + 0.04f}, o.trim));
}

void carBody(Shell& s, const Outline& o) {
    const float w = o.w, h = o.h, len = o.len, zf = o.zf, zr = o.zr, y0 = o.y0;
    const std::string& st = o.style;
    // Styles in neither list, such as taxi and police, get the plain proportions, so an unknown
    // style still yields a complete car.
    const bool low = st == "sports" || st == "hyper" || st == "coupe" || st == "muscle";
    const bool hatch = st == "hatch" || st == "mini";
    // The belt line, where body meets cabin, is a share of the shell's own height. From y0 = 0.2
    // to h = 1.4 it lies at 0.8 on a low car and at 0.764 on others.
    const float beltY = y0 + (h - y0) * (low ? 0.5f : 0.47f);
    // Lower body: a nose chamfer at the front, a shorter one at the back.
    s.add(prism({{zr, y0},
                 {zf, y0},
                 {zf, beltY - 0.12f},
                 {zf - len * 0.12f, beltY},
                 {zr + (hatch ? 0.05f : 0.12f), beltY},
                 {zr, beltY - 0.08f}},
                w, o.body));
    float cabRear = hatch ? zr + 0.1f : zr + len * (low ? 0.26f : 0.2f);
    float cabFront = zf - len * (low ? 0.38f : 0.34f);
    // Pushes the cabin's rear from 26 to 31 percent of the length, for a longer tail and a shorter
    // cabin.
    if (st == "muscle") cabRear += len * 0.05f;
    // The slants are shares of the cabin's length, so the roof cannot vanish on a short car: a low
    // car slants 40 percent in front and 22 behind, which leaves 38 percent for the roof.
    cabin(s, cabRear, cabFront, beltY, h, w * 0.86f, (cabFront - cabRear) * (low ? 0.4f : 0.28f),
          hatch ? 0.04f : (cabFront - cabRear) * 0.22f, o.body, o.glass);
    if (st == "sports" || st == "hyper" || st == "muscle") {
        // Rear wing on struts.
        s.add(box({w * 0.9f, 0.05f, 0.3f}, {0.0f, beltY + 0.2f, zr + 0.2f}, o.trim));
        // The struts run from 0.02 below the belt line to 0.18 above it. The wing's underside is
        // at 0.175, so they are sunk slightly into both the tail and the wing.
        for (float x : {-w * 0.3f, w * 0.3f}) s.add(box({0.06f, 0.2f, 0.08f}, {x, beltY + 0.08f, zr + 0.2f}, o.trim));
    }
    if (st == "taxi")
        s.add(box({0.6f, 0.18f, 0.3f}, {0.0f, h + 0.09f, (cabRear + cabFront) * 0.5f}, rgb({1.0f, 0.95f, 0.6f})));
    if (st == "police") s.add(box({w * 0.9f, 0.04f, 0.36f}, {0.0f, beltY - 0.02f, 0.0f}, o.trim));  // door stripe
    bumpers(s, o, zf, zr, y0 + 0.12f, 0.18f);
}

// Cab with a long bonnet and an open bed behind.
void pickupBody(Shell& s, const Outline& o, float beltY) {
    const float w = o.w, h = o.h, len = o.len, zf = o.zf, zr = o.zr, y0 = o.y0;
    s.add(prism({{zr, y0}, {zf, y0}, {zf, beltY}, {zf - len * 0.08f, beltY + 0.06f}, {zr, beltY + 0.06f}}, w, o.body));
    const float cabRear = -len * 0.1f, cabFront = zf - len * 0.3f;
    cabin(s, cabRear, cabFront, beltY + 0.06f, h, w * 0.92f, 0.35f, 0.05f, o.body, o.glass);
    // The floor is 0.3 shorter than the bed and sits in its middle. With len = 5 the bed runs from
    // -2.5 to -0.5, so the floor is 1.7 long with 0.15 free at each end. Its top is only 0.005
    // above the body's deck, enough to show.
    s.add(box({w * 0.84f, 0.05f, zr * -1.0f + cabRear - 0.3f}, {0.0f, beltY + 0.04f, (zr + cabRear) * 0.5f}, o.dark));
    s.add(box({0.08f, 0.25f, -zr + cabRear}, {-w * 0.46f, beltY + 0.15f, (zr + cabRear) * 0.5f}, o.body));
    s.add(box({0.08f, 0.25f, -zr + cabRear}, {w * 0.46f, beltY + 0.15f, (zr + cabRear) * 0.5f}, o.body));
}

void vanBody(Shell& s, const Outline& o, float beltY) {
    const float w = o.w, h = o.h, len = o.len, zf = o.zf, zr = o.zr, y0 = o.y0;
    s.add(prism({{zr, y0}, {zf, y0}, {zf, beltY}, {zf - len * 0.12f, h * 0.88f}, {zf - len * 0.22f, h}, {zr, h}}, w,
                o.body));
    // Windscreen and side windows as glass panels on the body.
    s.add(prism({{zf - len * 0.02f, beltY + 0.05f},
                 {zf - len * 0.11f, h * 0.86f},
                 {zf - len * 0.13f, h * 0.86f},
                 {zf - len * 0.04f, beltY + 0.05f}},
                w * 0.9f, o.glass));
    // The panes are centred on the body's side face, so half of their 0.03 thickness stands out
    // and stays visible.
    for (float side : {-1.0f, 1.0f})
        s.add(box({0.03f, (h - beltY) * 0.45f, len * 0.45f},
                  {side * w * 0.5f, beltY + (h - beltY) * 0.35f, len * 0.05f}, o.glass));
    // What follows is the ambulance's marking; a plain van is finished here.
    if (o.style != "ambulance") return;
    for (float side : {-1.0f, 1.0f}) {
        s.add(box({0.03f, 0.14f, len * 0.9f}, {side * w * 0.505f, beltY - 0.05f, 0.0f}, o.trim));
        // Upright and crossbar of a cross, placed behind the side window, which ends at -0.175 of
        // the length. The cross sits a little further out than the stripe.
        s.add(box({0.03f, 0.5f, 0.16f}, {side * w * 0.51f, beltY + 0.3f, -len * 0.3f}, o.trim));
        s.add(box({0.03f, 0.16f, 0.5f}, {side * w * 0.51f, beltY + 0.3f, -len * 0.3f}, o.trim));
    }
}

// SUV and jeep: tall body, upright cabin to the back.
void suvBody(Shell& s, const Outline& o, float beltY) {
    const float w = o.w, h = o.h, len = o.len, zf = o.zf, zr = o.zr, y0 = o.y0;
    const bool jeep = o.style == "jeep";
    s.add(prism({{zr, y0}, {zf, y0}, {zf, beltY - 0.05f}, {zf - len * 0.06f, beltY}, {zr, beltY}}, w, o.body));
    // The cabin starts just ahead of the tail whatever the length. With len = 4 it runs from -1.92
    // to 0.72, or to 0.56 on a jeep, whose bonnet is longer.
    cabin(s, zr + 0.08f, zf - len * (jeep ? 0.36f : 0.32f), beltY, h, w * 0.92f, 0.35f, 0.06f, o.body, o.glass);
    if (jeep)
        s.add(prism({{zr - 0.12f, beltY - 0.2f}, {zr, beltY - 0.2f}, {zr, beltY + 0.3f}, {zr - 0.12f, beltY + 0.3f}},
                    0.12f, o.dark));
    s.add(box({w * 0.8f, 0.05f, len * 0.4f}, {0.0f, h + 0.04f, -len * 0.1f}, o.trim));  // roof rails
}

// Splits the tall kind by style. Styles not named here fall through to the SUV body, and all of
// them share the belt line at half height and the bumpers.
void tallBody(Shell& s, const Outline& o) {
    const float beltY = o.y0 + (o.h - o.y0) * 0.5f;
    if (o.style == "pickup") pickupBody(s, o, beltY);
    else if (o.style == "van" || o.style == "ambulance") vanBody(s, o, beltY);
    else suvBody(s, o, beltY);
    bumpers(s, o, o.zf, o.zr, o.y0 + 0.14f, 0.22f);
}

// The load behind the cab: a dump bed, a tow crane or a box.
void truckLoad(Shell& s, const Outline& o, float bedFront, float chassisTop) {
    const float w = o.w, h = o.h, zr = o.zr;
    // The dump bed's front edge leans 0.2 forwards. truckBody leaves a gap of 0.15 behind the cab,
    // so the top of the bed reaches 0.05 into the cab's rear.
    if (o.style == "dumptruck") {
        s.add(
            prism({{zr, chassisTop}, {bedFront, chassisTop}, {bedFront + 0.2f, h * 0.85f}, {zr, h * 0.7f}}, w, o.trim));
        s.add(box({w * 0.96f, 0.06f, bedFront - zr - 0.2f}, {0.0f, h * 0.72f, (zr + bedFront) * 0.5f}, o.dark));
    } else if (o.style == "towtruck") {
        s.add(box({w, 0.2f, bedFront - zr}, {0.0f, chassisTop + 0.1f, (zr + bedFront) * 0.5f}, o.trim));
        s.add(prism({{bedFront - 0.6f, chassisTop + 0.2f},
                     {bedFront - 0.2f, chassisTop + 0.2f},
                     {zr + 0.3f, h * 0.8f},
                     {zr + 0.1f, h * 0.75f}},
                    0.25f, o.trim));
        s.add(box({0.05f, 0.6f, 0.05f}, {0.0f, h * 0.55f, zr + 0.2f}, o.dark));
    } else {
        // The box is 0.05 lower than the space between chassisTop and h and centred in it, so
        // 0.025 stays free above and below. Styles other than the two above get this box.
        s.add(box({w, h - chassisTop - 0.05f, bedFront - zr}, {0.0f, (h + chassisTop) * 0.5f, (zr + bedFront) * 0.5f},
                  o.trim));
        // One percent wider than the box, so the band stands out on both sides instead of sharing
        // the box's faces: 0.011 per side at w = 2.2.
        s.add(box({w * 1.01f, 0.25f, bedFront - zr - 0.1f}, {0.0f, chassisTop + 0.5f, (zr + bedFront) * 0.5f}, o.body));
    }
}

void truckBody(Shell& s, const Outline& o) {
    const float w = o.w, h = o.h, len = o.len, zf = o.zf, y0 = o.y0;
    // The cab takes 30 percent of the length up to 2.2, and the load gets the rest: 1.8 for a
    // truck 6 long, 2.2 instead of 2.7 for one 9 long.
    const float cabLen = std::min(len * 0.3f, 2.2f);
    const float cabRear = zf - cabLen;
    // The frame's top is at y0 + 0.3, which is where the cab starts (chassisTop - 0.05). Changing
    // one of these heights means changing the others.
    const float chassisTop = y0 + 0.35f;
    s.add(box({w * 0.8f, 0.3f, len}, {0.0f, y0 + 0.15f, 0.0f}, o.dark));
    s.add(prism({{cabRear, chassisTop - 0.05f},
                 {zf, chassisTop - 0.05f},
                 {zf, h * 0.55f},
                 {zf - 0.1f, h * 0.85f},
                 {zf - 0.3f, h},
                 {cabRear, h}},
                w, o.body));
    // Follows the leaning nose and stays 0.01 to 0.02 in front of it, so the glass is not
    // swallowed by the cab.
    s.add(prism({{zf + 0.01f, h * 0.58f}, {zf - 0.08f, h * 0.83f}, {zf - 0.12f, h * 0.83f}, {zf - 0.03f, h * 0.58f}},
                w * 0.9f, o.glass));
    for (float side : {-1.0f, 1.0f})
        s.add(box({0.03f, h * 0.2f, cabLen * 0.45f}, {side * w * 0.5f, h * 0.72f, zf - cabLen * 0.4f}, o.glass));
    truckLoad(s, o, cabRear - 0.15f, chassisTop);
    s.add(box({w, 0.3f, 0.18f}, {0.0f, y0 + 0.2f, zf}, o.trim));
}

void busBody(Shell& s, const Outline& o) {
    const float w = o.w, h = o.h, len = o.len, zf = o.zf, zr = o.zr, y0 = o.y0;
    s.add(prism({{zr, y0}, {zf, y0}, {zf, h * 0.92f}, {zf - 0.25f, h}, {zr + 0.15f, h}, {zr, h * 0.95f}}, w, o.body));
    // The side windows' lower and upper edge. With y0 = 0.4 and h = 3 they run from 1.57 to 2.58.
    const float winY = y0 + (h - y0) * 0.45f, winTop = h * 0.86f;
    for (float side : {-1.0f, 1.0f}) {
        s.add(
            box({0.03f, winTop - winY, len * 0.82f}, {side * w * 0.5f, (winY + winTop) * 0.5f, -len * 0.03f}, o.glass));
        // Seven posts from -0.42 to 0.36 of the length, on a pane that spans -0.44 to 0.38, so the
        // outer posts stand equally far from its ends.
        for (int k = 0; k < 7; ++k)  // window posts
            s.add(box({0.04f, winTop - winY, 0.08f},
                      {side * w * 0.505f, (winY + winTop) * 0.5f, -len * 0.42f + k * len * 0.13f}, o.body));
        s.add(box({0.03f, 0.14f, len * 0.96f}, {side * w * 0.505f, winY - 0.2f, 0.0f}, o.trim));
    }
    s.add(box({w * 0.92f, winTop - y0 - 0.5f, 0.03f}, {0.0f, (winTop + y0 + 0.5f) * 0.5f, zf + 0.005f}, o.glass));
    bumpers(s, o, zf + 0.03f, zr - 0.03f, y0 + 0.12f, 0.2f);
}

void tractorBody(Shell& s, const Outline& o, const VehicleLayout& l) {
    const float w = o.w, h = o.h, zf = o.zf, zr = o.zr, y0 = o.y0;
    const float hoodTop = h * 0.5f;
    // Hood and cab are placed from the rear axle rather than from the overall length, so they move
    // with the large wheels.
    s.add(prism(
        {{l.rearAxle - 0.1f, y0}, {zf, y0}, {zf, hoodTop - 0.1f}, {zf - 0.15f, hoodTop}, {l.rearAxle - 0.1f, hoodTop}},
        w * 0.5f, o.body));
    const float cabRear = zr + 0.2f, cabFront = l.rearAxle + 0.9f;
    s.add(box({w * 0.8f, 0.15f, cabFront - cabRear}, {0.0f, hoodTop + 0.05f, (cabRear + cabFront) * 0.5f}, o.trim));
    cabin(s, cabRear, cabFront, hoodTop + 0.1f, h, w * 0.75f, 0.05f, 0.05f, o.body, o.glass);
    // Wheels stand on the road, so a tyre's top is at twice its radius. With a radius of 0.8 that
    // is 1.6, and the plate's underside is at 1.62, clear of the tyre.
    for (float side : {-1.0f, 1.0f})  // rear mudguards
        s.add(box({l.wheelWidth, 0.06f, l.rearRadius * 1.6f},
                  {side * l.track * 0.5f, l.rearRadius * 2.0f + 0.05f, l.rearAxle}, o.body));
    s.add(box({0.1f, 0.6f, 0.1f}, {w * 0.15f, hoodTop + 0.3f, zf - 0.4f}, o.dark));  // exhaust stack
}

void monsterBody(Shell& s, const Outline& o) {
    const float w = o.w, h = o.h, len = o.len, zf = o.zf, zr = o.zr, y0 = o.y0;
    // The frame is centred on y0 and reaches 0.125 above it, so the body, which starts at 0.1,
    // rests slightly sunk into it.
    const float bodyBottom = y0 + 0.1f;
    const float beltY = bodyBottom + (h - bodyBottom) * 0.45f;
    s.add(box({w * 0.6f, 0.25f, len * 0.8f}, {0.0f, y0, 0.0f}, o.dark));  // frame
    s.add(prism({{zr, bodyBottom}, {zf, bodyBottom}, {zf, beltY - 0.1f}, {zf - len * 0.12f, beltY}, {zr, beltY}},
                w * 0.82f, o.body));
    cabin(s, -len * 0.2f, len * 0.15f, beltY, h, w * 0.74f, 0.3f, 0.1f, o.body, o.glass);
    s.add(box({w * 0.78f, 0.12f, 0.25f}, {0.0f, h + 0.06f, 0.0f}, o.trim));
    bumpers(s, o, zf, zr, bodyBottom + 0.1f, 0.2f);
}

}  // namespace

Mesh bodyMesh(const VehicleSpec& spec, const VehicleLayout& l) {
    const Outline o = outlineOf(spec, l);
    Shell s;
    // Each builder fills the shell on its own. A new BodyKind needs a case here, or its mesh would
    // hold little more than the under-body plate.
    switch (l.kind) {
        case BodyKind::Car: carBody(s, o); break;
        case BodyKind::Tall: tallBody(s, o); break;
        case BodyKind::Truck: truckBody(s, o); break;
        case BodyKind::Bus: busBody(s, o); break;
        case BodyKind::Tractor: tractorBody(s, o, l); break;
        case BodyKind::Monster: monsterBody(s, o); break;
    }
    if (o.style == "police" || o.style == "ambulance") {
        // The light bar's housing; its lamps are in the lights mesh.
        s.add(box({o.w * 0.6f, 0.08f, 0.26f}, {0.0f, o.h + 0.04f, l.kind == BodyKind::Car ? -0.1f : o.len * 0.3f},
                  o.dark));
    }
    // Under-body and wheel arches in shadow colour read as the car's shadow line.
    s.add(box({o.w * 0.9f, 0.04f, o.len * 0.9f}, {0.0f, o.y0 + 0.02f, 0.0f}, o.dark));
    // The shell's mesh is moved out, so pieces must be added before this.
    Mesh m = std::move(s.mesh);
    m.name = spec.name + " body";
    return m;
}

Mesh lightsMesh(const VehicleSpec& spec, const VehicleLayout& l) {
    // The layout's full width, not the narrowed width of the shell. Half the shell is 0.45 of it,
    // and the lamps end at 0.43 in front and 0.44 behind, so they stay on the body.
    const float w = l.size.x, h = l.size.y, len = l.size.z;
    const Color head = rgb({1.0f, 0.96f, 0.75f}), tail = rgb({0.95f, 0.08f, 0.05f});
    const float y =
        l.clearance + (h - l.clearance) * (l.kind == BodyKind::Bus || l.kind == BodyKind::Truck ? 0.15f : 0.3f);
    Mesh m;
    const float zf = len * 0.5f + (l.kind == BodyKind::Bus ? 0.04f : 0.0f);
    for (float side : {-1.0f, 1.0f}) {
        // Lamps are 0.06 deep and centred 0.01 inside the end plane, so 0.02 of them stands out.
        m.append(box({w * 0.18f, 0.1f, 0.06f}, {side * w * 0.34f, y, zf - 0.01f}, head));
        m.append(box({w * 0.16f, 0.1f, 0.06f}, {side * w * 0.36f, y + 0.04f, -len * 0.5f + 0.01f}, tail));
    }
    if (spec.style == "police" || spec.style == "ambulance") {
        // Must be the same z as the light bar's housing in bodyMesh. The housing's top is at h +
        // 0.08 and the lamps start at h + 0.07, so they sit in it without a gap.
        const float z = l.kind == BodyKind::Car ? -0.1f : len * 0.3f;
        m.append(box({w * 0.26f, 0.1f, 0.2f}, {-w * 0.16f, h + 0.12f, z},
                     spec.style == "police" ? rgb({0.1f, 0.3f, 1.0f}) : tail));
        m.append(box({w * 0.26f, 0.1f, 0.2f}, {w * 0.16f, h + 0.12f, z}, tail));
    }
    m.name = spec.name + " lights";
    return m;
}

Mesh wheelMesh(float radius, float width, const glm::vec3& rimColor) {
    namespace shapes = engine::render::shapes;
    // Turns the cylinder's axis from y to x, the direction of the axle.
    const glm::mat4 toX = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1));
    Mesh tyre = shapes::cylinder(radius, width, 14, shapes::Shading::Flat, rgb({0.09f, 0.09f, 0.1f}));
    tyre.transform(toX);
    // Rim and spokes are each wider than what they lie on, by 0.01 and then another 0.01 per side;
    // at equal width their faces would coincide with the tyre's.
    Mesh rim = shapes::cylinder(radius * 0.6f, width + 0.02f, 10, shapes::Shading::Flat, rgb(rimColor));
    rim.transform(toX);
    tyre.append(rim);
    // Spokes across the rim make the spin visible.
    for (int k = 0; k < 3; ++k) {
        // Each bar crosses the whole hub, so three of them at 0, 60 and 120 degrees look like six
        // spokes. A bar ends at 0.575 of the radius, just inside the rim's 0.6.
        Mesh spoke = shapes::box({width + 0.04f, radius * 0.16f, radius * 1.15f}, rgb(rimColor * 0.6f));
        spoke.transform(glm::rotate(glm::mat4(1.0f), glm::radians(60.0f * k), glm::vec3(1, 0, 0)));
        tyre.append(spoke);
    }
    tyre.name = "wheel";
    return tyre;
}

ModelParts build(engine::World& world, engine::Transform& parent, const VehicleSpec& spec, const VehicleLayout& l) {
    using engine::render::MeshRenderer;
    ModelParts parts;
    // White, as the actual colours come from the mesh's vertices.
    auto shell = engine::render::makeMaterial(Color(1.0f), "vehicle shell");
    shell->flatShading = true;
    auto& bodyObj = world.createObject("Model", &parent);
    bodyObj.transform().setLocalPosition(glm::vec3(0.0f));
    bodyObj.addComponent<MeshRenderer>(engine::render::share(bodyMesh(spec, l)), shell);
    parts.body = &bodyObj;

    auto lamp = engine::render::makeMaterial(Color(1.0f), "vehicle lights");
    lamp->lit = false;
    auto& lightObj = world.createObject("Lights", &parent);
    lightObj.addComponent<MeshRenderer>(engine::render::share(lightsMesh(spec, l)), lamp);
    parts.lights = &lightObj;

    // Halfway between the trim colour and a light grey, so dark trims still give a visible rim: a
    // channel of 0.25 becomes 0.55.
    const glm::vec3 rimColor = glm::mix(spec.trimColor, glm::vec3(0.85f), 0.5f);
    auto front = engine::render::share(wheelMesh(l.frontRadius, l.wheelWidth, rimColor));
    // With equal radii all four wheels share one mesh. Only rear wheels of another size get their
    // own, which is also 1.3 times as wide.
    auto rear = l.rearRadius == l.frontRadius
                    ? front
                    : engine::render::share(wheelMesh(l.rearRadius, l.wheelWidth * 1.3f, rimColor));
    auto tyreMat = engine::render::makeMaterial(Color(1.0f), "vehicle wheel");
    tyreMat->flatShading = true;
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    // The order must match the wheel order in VehicleFactory::create, which ties parts.wheels[i]
    // to mount i.
    for (int i = 0; i < 4; ++i) {
        auto& wheel = world.createObject(names[i], &parent);
        const bool isFront = i < 2;
        const float r = isFront ? l.frontRadius : l.rearRadius;
        // Only x comes from the mount. The height is the wheel's own radius, so the tyre touches
        // the road at y = 0, whatever height the mount has.
        wheel.transform().setLocalPosition(
            {l.mounts[static_cast<std::size_t>(i)].x, r, isFront ? l.frontAxle : l.rearAxle});
        wheel.addComponent<MeshRenderer>(isFront ? front : rear, tyreMat);
        parts.wheels[static_cast<std::size_t>(i)] = &wheel;
    }
    return parts;
}

// The shape is 5 percent longer than the link, so neighbours overlap and the chain shows no gaps:
// a length of 0.2 gives 0.21. It is never shorter than twice the radius, the size at which a
// capsule is just a ball.
void addChainLinkVisual(engine::GameObject& link, float length, float radius) {
    // Made on the first call and shared by the links of all chains until the program ends, so a
    // change to it would show on every one.
    static const auto material = [] {
        auto m = engine::render::makeMaterial(engine::render::hexColor(0x5a5f66), "chain");
        m->flatShading = true;
        return m;
    }();
    // An oval ring seen edge-on reads as a chain link: a flattened capsule along z.
    Mesh mesh = engine::render::shapes::capsule(radius, std::max(length * 1.05f, 2.0f * radius), 6, 3);
    // Tips the capsule from y to z, the direction in which a link's length runs.
    mesh.transform(glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0)));
    link.addComponent<engine::render::MeshRenderer>(engine::render::share(std::move(mesh)), material);
}

}  // namespace vehicle::model
