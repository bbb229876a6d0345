#include "vehicle/Route.h"

#include "vehicle/Units.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace vehicle {

namespace {
glm::vec2 xz(const glm::vec3& v) { return {v.x, v.z}; }
// Right of a heading on the XZ plane (x right, z forward): forward (0,1) has right (1,0).
glm::vec2 rightOf(glm::vec2 f) { return {f.y, -f.x}; }
float headingOf(glm::vec2 d) { return std::atan2(d.x, d.y); }
float wrapAngle(float a) {
    while (a > 3.14159265f) a -= 6.2831853f;
    while (a < -3.14159265f) a += 6.2831853f;
    return a;
}
// Below this many segments trying them all is as quick as the grid.
constexpr int kGridFrom = 48;

/// Results of a function of a distance along a scan in even steps, each kept in the slot of its
/// step number: the scan asks for the same distance again a few steps on (to the bit mostly;
/// another distance in the slot is simply worked out).
template <class T, int N>
class StepValues {
public:
    StepValues() { keys_.fill(std::numeric_limits<float>::quiet_NaN()); }
    template <class F>
    T get(int step, float x, F&& compute) {
        const auto i = static_cast<std::size_t>(((step % N) + N) % N);
        if (keys_[i] != x) {
            values_[i] = compute(x);
            keys_[i] = x;
        }
        return values_[i];
    }

private:
    std::array<float, N> keys_;
    std::array<T, N> values_{};
};
}  // namespace

/// Each cell lists the segments whose bounds (a little widened) touch it, in index order.
struct Route::Grid {
    glm::vec2 origin{0.0f};
    float cell = 1.0f;
    int nx = 0, nz = 0;
    std::vector<int> start;     // per cell: its first entry in `segments`; one more at the end
    std::vector<int> segments;  // the cells' lists, one after the other

    // Clamped well outside the grid before the conversion, so far positions stay defined.
    static int cellOf(float v, float from, float size, int n) {
        const float c = std::floor((v - from) / size);
        const float limit = static_cast<float>(n) + 1.0e6f;
        return static_cast<int>(std::clamp(c, -limit, limit));
    }
    int cellX(float x) const { return cellOf(x, origin.x, cell, nx); }
    int cellZ(float z) const { return cellOf(z, origin.y, cell, nz); }
};

Route::Route(std::vector<glm::vec3> points, bool closed) : closed_(closed) {
    for (const glm::vec3& p : points)
        if (points_.empty() || glm::distance(points_.back(), p) > 0.01f) points_.push_back(p);
    if (closed_ && points_.size() > 2 && glm::distance(points_.front(), points_.back()) <= 0.01f) points_.pop_back();
    cumulative_.assign(1, 0.0f);
    for (int i = 0; i < segmentCount(); ++i)
        cumulative_.push_back(cumulative_.back() + glm::distance(xz(segStart(i)), xz(segEnd(i))));
    length_ = cumulative_.back();
    const int segs = segmentCount();
    for (int i = 0; i < segs; ++i) {
        const glm::vec2 a = xz(segStart(i)), b = xz(segEnd(i));
        const glm::vec4 box(glm::min(a, b), glm::max(a, b));
        if (i % kBlock == 0) blockBounds_.push_back(box);
        else blockBounds_.back() = glm::vec4(glm::min(glm::vec2(blockBounds_.back()), glm::vec2(box)),
                                             glm::max(glm::vec2(blockBounds_.back().z, blockBounds_.back().w),
                                                      glm::vec2(box.z, box.w)));
    }
    if (segs < kGridFrom) return;
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const glm::vec3& p : points_) {
        lo = glm::min(lo, xz(p));
        hi = glm::max(hi, xz(p));
    }
    if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y)) return;
    auto grid = std::make_shared<Grid>();
    // About two segments a cell along the road, and never more cells than 64 per segment.
    const glm::vec2 size = glm::max(hi - lo, glm::vec2(1.0f));
    grid->cell =
        std::max({2.0f * length_ / static_cast<float>(segs), std::sqrt(size.x * size.y / (64.0f * segs)), 0.5f});
    grid->origin = lo - glm::vec2(grid->cell * 0.5f);
    grid->nx = grid->cellX(hi.x + grid->cell * 0.5f) + 1;
    grid->nz = grid->cellZ(hi.y + grid->cell * 0.5f) + 1;
    // Widened by a margin so that rounding never leaves a segment out of a cell it touches.
    const float margin = 0.01f + grid->cell * 1e-3f;
    std::vector<int> count(static_cast<std::size_t>(grid->nx) * static_cast<std::size_t>(grid->nz) + 1, 0);
    auto cellsOf = [&](int i, auto&& visit) {
        const glm::vec2 a = xz(segStart(i)), b = xz(segEnd(i));
        const int x0 = std::clamp(grid->cellX(std::min(a.x, b.x) - margin), 0, grid->nx - 1);
        const int x1 = std::clamp(grid->cellX(std::max(a.x, b.x) + margin), 0, grid->nx - 1);
        const int z0 = std::clamp(grid->cellZ(std::min(a.y, b.y) - margin), 0, grid->nz - 1);
        const int z1 = std::clamp(grid->cellZ(std::max(a.y, b.y) + margin), 0, grid->nz - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                visit(static_cast<std::size_t>(z) * static_cast<std::size_t>(grid->nx) + static_cast<std::size_t>(x));
    };
    for (int i = 0; i < segs; ++i) cellsOf(i, [&](std::size_t c) { ++count[c + 1]; });
    for (std::size_t c = 1; c < count.size(); ++c) count[c] += count[c - 1];
    grid->start = count;
    grid->segments.resize(static_cast<std::size_t>(count.back()));
    for (int i = 0; i < segs; ++i)
        cellsOf(i, [&](std::size_t c) { grid->segments[static_cast<std::size_t>(count[c]++)] = i; });
    grid_ = std::move(grid);
}

int Route::segmentCount() const {
    const int n = static_cast<int>(points_.size());
    if (n < 2) return 0;
    return closed_ ? n : n - 1;
}

glm::vec3 Route::segEnd(int i) const {
    return points_[static_cast<std::size_t>((i + 1) % static_cast<int>(points_.size()))];
}

float Route::wrap(float d) const {
    if (length_ <= 0.0f) return 0.0f;
    if (closed_) {
        d = std::fmod(d, length_);
        return d < 0.0f ? d + length_ : d;
    }
    return std::clamp(d, 0.0f, length_);
}

Route::Projection Route::project(const glm::vec3& position, int hint, float searchRadius) const {
    Projection best;
    const int segs = segmentCount();
    if (segs == 0) {
        if (!points_.empty()) best.point = points_.front();
        return best;
    }
    const glm::vec2 p = xz(position);
    float bestD2 = std::numeric_limits<float>::max();
    auto measure = [&](int i) {
        const glm::vec2 a = xz(segStart(i)), b = xz(segEnd(i));
        const glm::vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const glm::vec2 q = a + ab * t;
        return glm::dot(p - q, p - q);
    };
    auto take = [&](int i, float d2) {
        const glm::vec2 a = xz(segStart(i)), b = xz(segEnd(i));
        const glm::vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const glm::vec2 q = a + ab * t;
        bestD2 = d2;
        best.segment = i;
        best.distance = cumulative_[static_cast<std::size_t>(i)] + std::sqrt(len2) * t;
        best.point = glm::mix(segStart(i), segEnd(i), t);
        const glm::vec2 dir = len2 > 0.0f ? ab / std::sqrt(len2) : glm::vec2(0.0f, 1.0f);
        best.lateral = glm::dot(p - q, rightOf(dir));
    };
    auto consider = [&](int i) {
        if (const float d2 = measure(i); d2 < bestD2) take(i, d2);
    };
    if (hint >= 0 && hint < segs) {
        // The segments up to searchRadius metres each way from the hint. Of equally near ones the
        // one a walk outwards meets first wins: the hint, then one ahead, one behind, two ahead...
        // So each way is walked on its own, and a tie goes to the lower place in that order.
        // A segment whose run of segments lies wholly farther than the nearest so far cannot be
        // nearer nor as near: it is left out. The bound allows for rounding well beyond the float
        // arithmetic's at the position's distance from the origin.
        const float slack = 1e-3f + 1e-5f * std::max(std::abs(p.x), std::abs(p.y));
        int bestRank = 0;
        float beyond = 0.0f;  // squared distance past which runs are skipped
        auto offer = [&](int i, int rank) {
            const float d2 = measure(i);
            if (d2 < bestD2 || (d2 == bestD2 && rank < bestRank)) {
                take(i, d2);
                bestRank = rank;
                const float d = std::sqrt(bestD2) + slack;
                beyond = d * d;
            }
        };
        offer(hint, 0);
        for (const int way : {1, -1}) {
            float walked = 0.0f;
            int block = -1;
            float blockD2 = 0.0f;
            for (int k = 1; k < segs && walked < searchRadius; ++k) {
                int i = hint + way * k;
                if (!closed_ && (i < 0 || i >= segs)) break;
                if (i < 0) i += segs;
                else if (i >= segs) i -= segs;
                if (const int b = i / kBlock; b != block) {
                    block = b;
                    const glm::vec4& box = blockBounds_[static_cast<std::size_t>(b)];
                    const float dx = std::max({box.x - p.x, p.x - box.z, 0.0f});
                    const float dz = std::max({box.y - p.y, p.y - box.w, 0.0f});
                    blockD2 = dx * dx + dz * dz;
                }
                if (blockD2 <= beyond) offer(i, way > 0 ? 2 * k - 1 : 2 * k);
                walked += cumulative_[static_cast<std::size_t>(i) + 1] - cumulative_[static_cast<std::size_t>(i)];
            }
        }
        if (bestD2 <= searchRadius * searchRadius) return best;
    }
    if (!grid_ || !std::isfinite(p.x) || !std::isfinite(p.y)) {
        for (int i = 0; i < segs; ++i) consider(i);
        return best;
    }
    // Rings of cells outwards from the position's cell; once the nearest segment found is nearer
    // than everything outside the rings searched, the search is over. The answer is the one of
    // trying every segment in order: what the hint found stays unless beaten, and of equally
    // near segments the first wins.
    const Grid& g = *grid_;
    const Projection hinted = best;
    const float hintedD2 = bestD2;
    bestD2 = std::numeric_limits<float>::max();
    best.segment = segs;
    const int cx = g.cellX(p.x), cz = g.cellZ(p.y);
    const float slack = 0.01f + g.cell * 1e-3f;
    // Rings nearer than this lie wholly outside the grid.
    const int first = std::max({0, -cx, cx - (g.nx - 1), -cz, cz - (g.nz - 1)});
    auto cellAt = [&](int x, int z) {
        const std::size_t c =
            static_cast<std::size_t>(z) * static_cast<std::size_t>(g.nx) + static_cast<std::size_t>(x);
        for (int k = g.start[c]; k < g.start[c + 1]; ++k) {
            const int i = g.segments[static_cast<std::size_t>(k)];
            if (const float d2 = measure(i); d2 < bestD2 || (d2 == bestD2 && i < best.segment)) take(i, d2);
        }
    };
    for (int r = first;; ++r) {
        const int z0 = std::max(cz - r, 0), z1 = std::min(cz + r, g.nz - 1);
        const int x0 = std::max(cx - r, 0), x1 = std::min(cx + r, g.nx - 1);
        for (int z = z0; z <= z1; ++z) {
            if (z == cz - r || z == cz + r) {
                for (int x = x0; x <= x1; ++x) cellAt(x, z);
            } else {
                if (cx - r >= 0) cellAt(cx - r, z);
                if (cx + r < g.nx && r > 0) cellAt(cx + r, z);
            }
        }
        if (cx - r <= 0 && cx + r >= g.nx - 1 && cz - r <= 0 && cz + r >= g.nz - 1) break;  // all of it
        const float reach = static_cast<float>(r) * g.cell - slack;
        if (reach > 0.0f && bestD2 < reach * reach) break;
    }
    if (!(bestD2 < hintedD2)) return hinted;
    return best;
}

glm::vec3 Route::pointOnSegment(float d, int i) const {
    const float segLen = cumulative_[static_cast<std::size_t>(i) + 1] - cumulative_[static_cast<std::size_t>(i)];
    const float t = segLen > 0.0f ? (d - cumulative_[static_cast<std::size_t>(i)]) / segLen : 0.0f;
    return glm::mix(segStart(i), segEnd(i), std::clamp(t, 0.0f, 1.0f));
}

int Route::segmentAt(float d, int i) const {
    // The last point at or before d, as a binary search over the distances would find it.
    const int last = static_cast<int>(cumulative_.size()) - 1;
    if (!(d == d) || i < 0 || i > last) {
        auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
        i = static_cast<int>(it - cumulative_.begin()) - 1;
    } else {
        while (i < last && cumulative_[static_cast<std::size_t>(i) + 1] <= d) ++i;
        while (i > 0 && cumulative_[static_cast<std::size_t>(i)] > d) --i;
        if (i == 0 && cumulative_[0] > d) i = -1;
    }
    return std::clamp(i, 0, segmentCount() - 1);
}

glm::vec3 Route::pointAt(float distance) const {
    int segment = -1;
    return pointAt(distance, segment);
}

glm::vec3 Route::pointAt(float distance, int& segment) const {
    if (points_.empty()) return glm::vec3(0.0f);
    if (segmentCount() == 0) return points_.front();
    const float d = wrap(distance);
    segment = segmentAt(d, segment);
    return pointOnSegment(d, segment);
}

glm::vec3 Route::directionAt(float distance) const {
    int segment = -1;
    return directionAt(distance, segment);
}

namespace {
// Travel direction from the point a metre behind to the one a metre ahead.
glm::vec3 directionBetween(const glm::vec3& behind, const glm::vec3& ahead) {
    glm::vec3 d = ahead - behind;
    d.y = 0.0f;
    const float l = glm::length(d);
    return l > 1e-5f ? d / l : glm::vec3(0.0f, 0.0f, 1.0f);
}
}  // namespace

glm::vec3 Route::directionAt(float distance, int& segment) const {
    const glm::vec3 a = pointAt(distance - 1.0f, segment), b = pointAt(distance + 1.0f, segment);
    return directionBetween(a, b);
}

/// The route's heading (radians) at every kStep metres, unwrapped so that it runs on without
/// jumps through every bend, with each block's lowest and highest: the largest turn over a
/// stretch is then its highest or lowest heading against the first, read in a few blocks. A
/// loop's table runs round it twice, so a stretch past the start reads on without a seam.
struct Route::Headings {
    static constexpr float kStep = 1.0f;
    static constexpr int kBlock = 16;
    std::vector<float> at;
    std::vector<float> low, high;  // per block

    int last() const { return static_cast<int>(at.size()) - 1; }
    /// The lowest and highest heading of samples [i0, i1].
    std::pair<float, float> range(int i0, int i1) const {
        float lo = at[static_cast<std::size_t>(i0)], hi = lo;
        int i = i0;
        for (; i <= i1 && i % kBlock != 0; ++i) {
            lo = std::min(lo, at[static_cast<std::size_t>(i)]);
            hi = std::max(hi, at[static_cast<std::size_t>(i)]);
        }
        for (; i + kBlock - 1 <= i1; i += kBlock) {
            lo = std::min(lo, low[static_cast<std::size_t>(i / kBlock)]);
            hi = std::max(hi, high[static_cast<std::size_t>(i / kBlock)]);
        }
        for (; i <= i1; ++i) {
            lo = std::min(lo, at[static_cast<std::size_t>(i)]);
            hi = std::max(hi, at[static_cast<std::size_t>(i)]);
        }
        return {lo, hi};
    }
};

const Route::Headings& Route::headings() const {
    if (headings_) return *headings_;
    auto table = std::make_shared<Headings>();
    const float reach = closed_ ? 2.0f * length_ : length_;
    const int n = static_cast<int>(std::floor(reach / Headings::kStep)) + 1;
    table->at.reserve(static_cast<std::size_t>(n));
    int segment = -1;
    for (int i = 0; i < n; ++i) {
        const float h = headingOf(xz(directionAt(static_cast<float>(i) * Headings::kStep, segment)));
        table->at.push_back(i == 0 ? h : table->at.back() + wrapAngle(h - table->at.back()));
    }
    for (int b = 0; b * Headings::kBlock < n; ++b) {
        const auto first = table->at.begin() + b * Headings::kBlock;
        const auto end = table->at.begin() + std::min(n, (b + 1) * Headings::kBlock);
        const auto [lo, hi] = std::minmax_element(first, end);
        table->low.push_back(*lo);
        table->high.push_back(*hi);
    }
    headings_ = std::move(table);
    return *headings_;
}

float Route::turnAhead(float from, float span) const {
    if (empty()) return 0.0f;
    const Headings& table = headings();
    int segment = -1;
    const float h0 = headingOf(xz(directionAt(from, segment)));
    const float start = closed_ ? wrap(from) : from;
    const float first = start + 2.0f;
    const float end = closed_ ? start + std::min(span, length_) : std::min(start + span, length_);
    if (end < first) return 0.0f;
    auto sample = [&](float d) {
        return std::clamp(static_cast<int>(std::lround(d / Headings::kStep)), 0, table.last());
    };
    const int i0 = sample(first), i1 = std::max(i0, sample(end));
    // The heading at `from` on the table's own winding (the nearest sample is within half a metre).
    const float atStart = table.at[static_cast<std::size_t>(sample(start))];
    const float u0 = atStart + wrapAngle(h0 - atStart);
    const auto [lo, hi] = table.range(i0, i1);
    return std::min(std::max(hi - u0, u0 - lo), 3.14159265f);
}

Route Route::offset(float offset) const {
    std::vector<glm::vec3> out;
    const int n = static_cast<int>(points_.size());
    for (int i = 0; i < n; ++i) {
        // Average of the neighbouring segments' directions keeps the lane parallel through bends.
        const bool hasPrev = closed_ || i > 0, hasNext = closed_ || i < n - 1;
        glm::vec2 dir(0.0f);
        if (hasPrev)
            dir += glm::normalize(xz(points_[static_cast<std::size_t>(i)]) -
                                  xz(points_[static_cast<std::size_t>((i - 1 + n) % n)]));
        if (hasNext)
            dir += glm::normalize(xz(points_[static_cast<std::size_t>((i + 1) % n)]) -
                                  xz(points_[static_cast<std::size_t>(i)]));
        if (glm::length(dir) < 1e-5f) dir = glm::vec2(0.0f, 1.0f);
        dir = glm::normalize(dir);
        const glm::vec2 r = rightOf(dir);
        out.push_back(points_[static_cast<std::size_t>(i)] + glm::vec3(r.x, 0.0f, r.y) * offset);
    }
    return Route(std::move(out), closed_);
}

void RouteFollower::setRoute(Route route) {
    route_ = std::move(route);
    reset();
}

void RouteFollower::reset() {
    segment_ = -1;
    lastDistance_ = 0.0f;
    laps_ = 0;
    lateral_ = 0.0f;
    targetSpeed_ = 0.0f;
}

float RouteFollower::plannedSpeed(float from) const {
    // Each point ahead allows a speed from its bend (lateral grip) and its crest (staying on
    // the road); the speed now must be one the car can brake down from in the distance left.
    const float decel = settings.brakeDecel;
    const float vTop = toMps(settings.maxSpeed);
    const float horizon = vTop * vTop / (2.0f * decel) + 10.0f;
    float best = vTop;
    // Every 2 m the points 12 m around d and the headings 10 m apart: each is asked for again
    // a few steps on, so each is kept under its distance in 1 m steps from `from`.
    int segment = -1;  // walked along with d
    StepValues<glm::vec3, 32> points;
    StepValues<float, 32> headings;
    auto point = [&](int key, float x) {
        return points.get(key, x, [&](float at) { return route_.pointAt(at, segment); });
    };
    auto heading = [&](int key, float x) {  // of directionAt(x)
        return headings.get(key, x, [&](float at) {
            const glm::vec3 behind = point(key - 1, at - 1.0f);
            return headingOf(xz(directionBetween(behind, point(key + 1, at + 1.0f))));
        });
    };
    int metre = 0;  // s
    for (float s = 0.0f; s <= horizon; s += 2.0f, metre += 2) {
        // Braking room alone allows no less from here on: nothing further can lower the plan.
        if (std::sqrt(2.0f * decel * s) >= best) break;
        const float d = from + s;
        if (!route_.closed() && d > route_.length()) break;
        // Heading change over 10 m: long enough to read a polyline's corners as the bend they draw.
        const float ha = heading(metre - 5, d - 5.0f);
        const float bend = std::abs(wrapAngle(heading(metre + 5, d + 5.0f) - ha)) / 10.0f;  // 1/m
        float allowed = bend > 1e-4f ? std::sqrt(settings.maxLateralAccel / bend) : vTop;
        if (settings.crestAccel > 0.0f || settings.sagAccel > 0.0f) {
            const float y0 = point(metre - 4, d - 4.0f).y, y1 = point(metre, d).y, y2 = point(metre + 4, d + 4.0f).y;
            const float crest = (2.0f * y1 - y0 - y2) / 16.0f;  // 1/m, positive over a crest, negative in a dip
            const float limit = crest > 0.0f ? settings.crestAccel : settings.sagAccel;
            const float floor = toMps(settings.minVerticalSpeed);
            if (limit > 0.0f && std::abs(crest) > 1e-4f && allowed > floor)
                allowed = std::min(allowed, std::max(std::sqrt(limit / std::abs(crest)), floor));
        }
        best = std::min(best, std::sqrt(allowed * allowed + 2.0f * decel * s));
    }
    return toKmh(best);
}

DriveCommand RouteFollower::drive(const glm::vec3& position, const glm::vec3& forward, float speedKmh,
                                  std::optional<float> yawRate) {
    DriveCommand cmd;
    if (route_.empty()) {
        cmd.brake = 1.0f;
        return cmd;
    }
    const Route::Projection pr = route_.project(position, segment_);
    // Count laps: a jump back by more than half the loop is the start line passed.
    if (segment_ >= 0 && route_.closed()) {
        if (pr.distance < lastDistance_ - route_.length() * 0.5f) ++laps_;
        else if (pr.distance > lastDistance_ + route_.length() * 0.5f) --laps_;
    }
    segment_ = pr.segment;
    lastDistance_ = pr.distance;
    lateral_ = pr.lateral;

    const float mps = toMps(std::max(speedKmh, 0.0f));
    const bool atEnd = !route_.closed() && pr.distance >= route_.length() - 0.5f;

    // Pure pursuit: aim at a point ahead on the line; farther ahead at speed.
    const float look = settings.lookAheadMin + settings.lookAheadPerMps * mps;
    const glm::vec3 target = route_.pointAt(pr.distance + look);
    glm::vec2 f(forward.x, forward.z);
    if (glm::length(f) < 1e-5f) f = glm::vec2(0.0f, 1.0f);
    f = glm::normalize(f);
    const glm::vec2 toTarget = glm::vec2(target.x, target.z) - glm::vec2(position.x, position.z);
    const float dist = std::max(glm::length(toTarget), 0.1f);
    const float alpha = wrapAngle(headingOf(toTarget) - headingOf(f));
    // Wheel angle for an arc through the target at wheelbase ~2.7 m.
    float wheel = glm::degrees(std::atan2(2.0f * 2.7f * std::sin(alpha), dist));
    // Pure pursuit alone cuts curves by about lookahead²/(2·radius); a small pull towards the
    // line removes that offset (positive lateral = right of the line, so steer left).
    wheel -= std::clamp(pr.lateral * settings.lineGain, -8.0f, 8.0f);
    if (yawRate && mps > 3.0f) {
        // The arc through the target asks for a turn rate of v·2·sin(alpha)/dist; tyres that
        // slip turn the car slower than the wheels point, so steer by what is missing.
        const float wanted = mps * 2.0f * std::sin(alpha) / dist;
        wheel += std::clamp(settings.yawGain * (wanted - *yawRate), -10.0f, 10.0f);
    }
    cmd.steer = std::clamp(wheel / std::max(settings.maxSteerAngle, 1.0f), -1.0f, 1.0f);

    // Speed: the most a curve ahead allows at the chosen lateral acceleration.
    float target_ = settings.maxSpeed;
    const float span = std::max(20.0f, mps * settings.brakeAhead + 10.0f);
    const float turn = route_.turnAhead(pr.distance, span);
    if (turn > 0.05f) {
        const float radius = span / turn;  // a turn of `turn` radians spread over `span` metres
        target_ = std::min(target_, toKmh(std::sqrt(settings.maxLateralAccel * radius)));
    }
    if (settings.brakeDecel > 0.0f) target_ = std::min(target_, plannedSpeed(pr.distance));
    if (std::abs(pr.lateral) > settings.recoverDistance) target_ = std::min(target_, settings.recoverSpeed);
    if (std::abs(alpha) > 1.2f) target_ = std::min(target_, settings.recoverSpeed * 0.5f);
    if (atEnd) target_ = 0.0f;
    targetSpeed_ = target_;

    const float err = target_ - speedKmh;
    if (err > -1.0f && target_ > 0.5f) {
        // A little throttle on top of the error holds the speed against drag.
        cmd.throttle = std::clamp(0.2f + err * settings.speedGain, 0.0f, 1.0f);
    } else if (err < -4.0f) {
        cmd.brake = std::clamp(-err * 0.08f, 0.0f, 1.0f);
    }
    if (atEnd && mps < 0.5f) cmd.brake = 1.0f;
    return cmd;
}

}  // namespace vehicle
