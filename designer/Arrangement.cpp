// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/Arrangement.h"

#include "designer/LabelGeometry.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace {

// Where a length starts so that it is centred on a span; computed wide, as positions may lie far out.
std::int32_t centredStart(std::int64_t spanStart, std::int64_t spanLength, std::int64_t length) {
    // A length longer than its span starts before it: for a span of 100 from 0 and a length of
    // 131, -31 / 2 truncates towards zero to -15.
    return clampToInt(spanStart + (spanLength - length) / 2);
}

} // namespace

// A first pass finds the bounding box, a second moves each box against it. Each alignment changes
// one coordinate; the other keeps the box's own value.
std::vector<QPoint> alignedPositions(const std::vector<QRect>& boxes, Alignment alignment, QSize label) {
    std::vector<QPoint> positions;
    positions.reserve(boxes.size());
    // front() below needs at least one box.
    if (boxes.empty()) {
        return positions;
    }
    std::int64_t left = boxes.front().left();
    std::int64_t top = boxes.front().top();
    // The edge is left plus width, one past QRect::right(): a box at 10 of width 5 ends at 15.
    // Widening comes before the sum, which could overflow an int.
    std::int64_t right = static_cast<std::int64_t>(boxes.front().left()) + boxes.front().width();
    std::int64_t bottom = static_cast<std::int64_t>(boxes.front().top()) + boxes.front().height();
    for (const QRect& box : boxes) {
        left = std::min<std::int64_t>(left, box.left());
        top = std::min<std::int64_t>(top, box.top());
        right = std::max<std::int64_t>(right, static_cast<std::int64_t>(box.left()) + box.width());
        bottom = std::max<std::int64_t>(bottom, static_cast<std::int64_t>(box.top()) + box.height());
    }
    for (const QRect& box : boxes) {
        QPoint at = box.topLeft();
        switch (alignment) {
        case Alignment::Left:
            at.setX(clampToInt(left));
            break;
        case Alignment::Centre:
            // With edges at 10 and 50, a box 15 wide goes to 10 + 25 / 2 = 22.
            at.setX(centredStart(left, right - left, box.width()));
            break;
        case Alignment::Right:
            at.setX(clampToInt(right - box.width()));
            break;
        case Alignment::Top:
            at.setY(clampToInt(top));
            break;
        case Alignment::Middle:
            at.setY(centredStart(top, bottom - top, box.height()));
            break;
        case Alignment::Bottom:
            at.setY(clampToInt(bottom - box.height()));
            break;
        case Alignment::LabelCentreHorizontal:
            // The span is the label from 0, not the bounding box, so this also works for a single
            // box.
            at.setX(centredStart(0, label.width(), box.width()));
            break;
        case Alignment::LabelCentreVertical:
            at.setY(centredStart(0, label.height(), box.height()));
            break;
        }
        positions.push_back(at);
    }
    return positions;
}

std::vector<QPoint> distributedPositions(const std::vector<QRect>& boxes, Distribution distribution) {
    std::vector<QPoint> positions;
    positions.reserve(boxes.size());
    for (const QRect& box : boxes) {
        positions.push_back(box.topLeft());
    }
    // An empty list must not reach order.front(), and one or two boxes have none between them to
    // move.
    if (boxes.size() < 3) {
        return positions;
    }
    const bool horizontal = distribution == Distribution::Horizontal;
    const auto start = [horizontal](const QRect& box) -> std::int64_t {
        return horizontal ? box.left() : box.top();
    };
    const auto length = [horizontal](const QRect& box) -> std::int64_t {
        return horizontal ? box.width() : box.height();
    };
    std::vector<std::size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Indices are sorted, not boxes, so results can be written back in the caller's order. Boxes
    // with equal starts keep that order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return start(boxes[a]) < start(boxes[b]); });
    const QRect& first = boxes[order.front()];
    const QRect& last = boxes[order.back()];
    std::int64_t lengths = 0;
    for (const std::size_t i : order) {
        lengths += length(boxes[i]);
    }
    const std::int64_t span = start(last) + length(last) - start(first);
    const std::int64_t gaps = static_cast<std::int64_t>(order.size()) - 1;
    // Negative when the boxes are longer together than the span; they then overlap evenly: -30
    // over two gaps gives -15 each.
    const std::int64_t free = span - lengths;
    std::int64_t at = start(first);
    // The first box only advances the running position, and the loop ends before the last, so
    // neither is moved.
    for (std::size_t k = 0; k + 1 < order.size(); ++k) {
        const std::size_t i = order[k];
        if (k > 0) {
            if (horizontal) {
                positions[i].setX(clampToInt(at));
            } else {
                positions[i].setY(clampToInt(at));
            }
        }
        // Each gap is its share of the free space, truncated; the last box keeps its place.
        const std::int64_t gapEnd = free * static_cast<std::int64_t>(k + 1) / gaps;
        const std::int64_t gapStart = free * static_cast<std::int64_t>(k) / gaps;
        // Taking differences of running shares loses no remainder: 10 pixels over three gaps give
        // shares 3, 6 and 10, so gaps of 3, 3 and 4.
        at += length(boxes[i]) + (gapEnd - gapStart);
    }
    return positions;
}
