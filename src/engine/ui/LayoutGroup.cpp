/*
 * Places the active children that have a RectTransform in a row, column or grid centred on the
 * group. Each branch works out a centre per child and hands it to `put`, which turns it into
 * anchors and an anchored position. Nothing is kept between calls.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::ui {

void LayoutGroup::arrange() {
    RectTransform* own = gameObject().getComponent<RectTransform>();
    if (!own) return;
    std::vector<RectTransform*> items;
    for (Transform* c : transform().children())
        if (c->gameObject().activeSelf())
            if (auto* rt = c->gameObject().getComponent<RectTransform>()) items.push_back(rt);
    if (items.empty()) return;

    // Anchored at the group's centre; `centre` is where the child's rect centre goes.
    auto put = [](RectTransform& rt, glm::vec2 centre) {
        // Read before the anchors change, since size() depends on them; written back as sizeDelta,
        // it keeps a stretched child's size.
        const glm::vec2 size = rt.size();
        if (rt.anchorMin() != glm::vec2(0.5f) || rt.anchorMax() != glm::vec2(0.5f)) {
            rt.setAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
            rt.setSizeDelta(size);
        }
        rt.setAnchoredPosition(centre + (rt.pivot() - glm::vec2(0.5f)) * size);
    };

    if (kind == Kind::Grid) {
        const float width = own->size().x;
        // Width 460, cells of 100 and gaps of 20 give 480 / 120 = 4 columns; one gap is added
        // because the last column has none after it.
        int cols = columns > 0
                       ? columns
                       : std::max(1, static_cast<int>(std::floor((width + spacing.x) / (cellSize.x + spacing.x))));
        cols = std::min(cols, static_cast<int>(items.size()));
        // Rounds up: 10 items in 4 columns take 3 rows.
        const int rows = (static_cast<int>(items.size()) + cols - 1) / cols;
        const glm::vec2 total{cols * cellSize.x + (cols - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y};
        for (std::size_t i = 0; i < items.size(); ++i) {
            const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
            items[i]->setSizeDelta(cellSize);
            // Spanning anchors would add to cellSize in size(), so they are collapsed before put()
            // reads it.
            if (items[i]->anchorMin() != items[i]->anchorMax()) items[i]->setAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
            const glm::vec2 c{-total.x * 0.5f + cellSize.x * (col + 0.5f) + spacing.x * col,
                              total.y * 0.5f - cellSize.y * (row + 0.5f) - spacing.y * row};
            put(*items[i], c);
        }
        return;
    }
    const int axis = kind == Kind::Horizontal ? 0 : 1;
    float total = spacing[axis] * static_cast<float>(items.size() - 1);
    for (RectTransform* rt : items) total += rt->size()[axis];
    // Rows run left to right, columns top to bottom.
    float cursor = -total * 0.5f;
    for (RectTransform* rt : items) {
        const float s = rt->size()[axis];
        glm::vec2 c(0.0f);
        // Three children 100 wide with gaps of 20 total 340, so their centres are -120, 0 and 120;
        // a column flips the sign because y points up.
        c[axis] = axis == 0 ? cursor + s * 0.5f : -(cursor + s * 0.5f);
        put(*rt, c);
        cursor += s + spacing[axis];
    }
}

}  // namespace engine::ui
