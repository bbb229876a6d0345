/*
 * Builds a road's centre line as a list of samples and answers questions about it. build() walks
 * the segments with a running position, heading, base height and distance, and each segment starts
 * where the one before it ended. The lanes and start points are then sideways offsets from those
 * samples. Sample distances never decrease, and the binary search in at() relies on that.
 */
#include "tandem/game/TrackPath.h"

#include <algorithm>
#include <cmath>

namespace tandem {

// Yaw is measured from +z towards +x, so 0 gives (0, 0, 1) and 90 gives (1, 0, 0).
glm::vec3 TrackSample::forward() const {
    const float r = glm::radians(yaw);
    return {std::sin(r), 0.0f, std::cos(r)};
}

// The forward vector turned a quarter to the right: yaw 0 gives (1, 0, 0) and yaw 90 gives (0, 0,
// -1).
glm::vec3 TrackSample::right() const {
    const float r = glm::radians(yaw);
    return {std::cos(r), 0.0f, -std::sin(r)};
}

TrackPath TrackPath::build(const std::vector<TrackSegment>& segments, float width, float deckHeight, float step) {
    TrackPath path;
    glm::vec3 pos(0.0f, deckHeight, 0.0f);
    float yaw = 0.0f;
    // Only slopes change it for good; a bump or kicker adds its height to its own samples through
    // heightOverBase.
    float base = deckHeight;  // height of the road outside bumps and kickers
    float distance = 0.0f;
    auto push = [&](float w, bool deck, bool bridge, float heightOverBase) {
        TrackSample s;
        s.distance = distance;
        s.position = {pos.x, base + heightOverBase, pos.z};
        s.yaw = yaw;
        s.width = w;
        s.deck = deck;
        s.bridge = bridge;
        path.samples_.push_back(s);
    };
    // The starting point is pushed here because the loop below begins at i = 1, which also keeps
    // the joint between two segments from being sampled twice.
    push(width, true, false, 0.0f);
    for (const TrackSegment& seg : segments) {
        const float segWidth = seg.kind == TrackSegment::Kind::Narrow && seg.width > 0.0f ? seg.width : width;
        const float total = seg.kind == TrackSegment::Kind::Jump ? seg.length + seg.gap : seg.length;
        // Rounds the count up so that samples are at most one step apart and the last lands on the
        // segment's end. A 5 m segment with a 2 m step gets 3 samples, about 1.67 m apart.
        const int n = std::max(1, static_cast<int>(std::ceil(total / step)));
        const float ds = total / static_cast<float>(n);
        const float startBase = base;
        // A 90 degree curve 45 m long turns 2 degrees per metre; other kinds keep their heading.
        const float turnPerMetre =
            seg.kind == TrackSegment::Kind::Curve && seg.length > 0.0f ? seg.angle / seg.length : 0.0f;
        for (int i = 1; i <= n; ++i) {
            const float local = ds * static_cast<float>(i);
            // Advance along the mid-step heading so curves stay round.
            const float midYaw = yaw + turnPerMetre * ds * 0.5f;
            const float r = glm::radians(midYaw);
            pos.x += std::sin(r) * ds;
            pos.z += std::cos(r) * ds;
            yaw += turnPerMetre * ds;
            distance += ds;
            float over = 0.0f;
            bool deck = true;
            switch (seg.kind) {
                case TrackSegment::Kind::Slope: {
                    // Eased ends so the pitch changes smoothly.
                    const float u = local / seg.length;
                    // Halfway along, half of the rise is gained, and at the end all of it. The
                    // result stays in base, so the next segment carries on from this height.
                    base = startBase + seg.rise * (0.5f - 0.5f * std::cos(u * 3.14159265f));
                    break;
                }
                case TrackSegment::Kind::Bump: {
                    const float u = local / seg.length;
                    // A full cosine wave: zero at both ends and the whole rise in the middle, so
                    // the road returns to base.
                    over = seg.rise * 0.5f * (1.0f - std::cos(u * 2.0f * 3.14159265f));
                    break;
                }
                case TrackSegment::Kind::Jump:
                    // With length 4, gap 6 and step 2, the samples at 2 and 4 climb to half and
                    // full rise, and those at 6, 8 and 10 are marked as having no deck. The small
                    // tolerance keeps rounding from putting the kicker's top into the gap.
                    if (local <= seg.length + 1e-3f) over = seg.rise * (local / seg.length);
                    else deck = false;
                    break;
                default: break;
            }
            push(segWidth, deck, seg.kind == TrackSegment::Kind::Bridge, over);
        }
    }
    return path;
}

const TrackSample& TrackPath::at(float distance) const {
    static const TrackSample empty{};
    if (samples_.empty()) return empty;
    // Finds the first sample at or beyond the distance, then compares it with the one before. With
    // samples at 2 and 4, 2.9 gives the first and 3.0, a tie, gives the later one.
    auto it = std::lower_bound(samples_.begin(), samples_.end(), distance,
                               [](const TrackSample& s, float d) { return s.distance < d; });
    if (it == samples_.end()) return samples_.back();
    if (it != samples_.begin() && distance - std::prev(it)->distance < it->distance - distance) return *std::prev(it);
    return *it;
}

std::vector<glm::vec3> TrackPath::drivingLane(float side, float offset) const {
    std::vector<glm::vec3> out;
    float next = 0.0f;
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        const TrackSample& s = samples_[i];
        // Skips samples until 4 m have passed since the last point, but lets the final sample
        // through however close it is.
        if (s.distance + 1e-3f < next && i + 1 < samples_.size()) continue;
        float room = offset;
        // Each sample on the road limits the offset, more loosely the farther away it is, and the
        // tightest limit wins. A 6 m wide stretch allows 1.5 m beside it and 2.5 m from 50 m away,
        // so the car begins to move in before the road narrows. The cost is a full pass over the
        // samples for each point.
        for (const TrackSample& o : samples_)
            if (o.width > 0.0f)
                room =
                    std::min(room, std::max(o.width * 0.5f - 2.5f, 1.5f) + 0.02f * std::abs(o.distance - s.distance));
        out.push_back(s.position + s.right() * (side * room));
        next = s.distance + 4.0f;
    }
    return out;
}

glm::vec3 TrackPath::startPoint(float side, float offset, float distance, float clearance) const {
    // With no samples, the road is taken as a straight line along +z from the origin.
    if (samples_.empty()) return glm::vec3(side * offset, clearance, distance);
    const TrackSample& s = at(distance);
    return s.position + s.right() * (side * offset) + glm::vec3(0.0f, clearance, 0.0f);
}

std::vector<glm::vec3> TrackPath::lane(float offset, float spacing) const {
    std::vector<glm::vec3> out;
    if (samples_.empty()) return out;
    float next = 0.0f;
    for (const TrackSample& s : samples_) {
        // Points fall on existing samples, so the spacing is a minimum: samples 2 m apart with a
        // spacing of 5 give points at 0, 6 and 12.
        if (s.distance + 1e-3f < next) continue;
        // Over a gap the route keeps the kicker's line so the driver holds straight.
        glm::vec3 p = s.position + s.right() * offset;
        out.push_back(p);
        next = s.distance + spacing;
    }
    const TrackSample& last = samples_.back();
    const glm::vec3 end = last.position + last.right() * offset;
    // Adds the road's end when the spacing stepped over it, but not when the last point is already
    // within half a metre, which would leave a tiny final leg.
    if (glm::distance(out.back(), end) > 0.5f) out.push_back(end);
    return out;
}

// Yaw accumulates without wrapping at 360, so plain subtraction holds across full turns: from 350
// to 370 is 20 degrees to the right.
float TrackPath::turnBetween(float from, float to) const { return at(to).yaw - at(from).yaw; }

}  // namespace tandem
