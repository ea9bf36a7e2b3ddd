/*
 * Sweeps the symbol's rows once from the top, carrying along runs that repeat from row to row, and
 * adds a black rectangle to the page when a run stops repeating.
 */
#include "document/qr_code.h"

#include <map>
#include <utility>

namespace document {

void drawQrCode(Page& page, const QrCode& code, Point corner, double module) {
    // Runs still growing downwards: first and last module across, by the row
    // they started on.
    std::map<std::pair<int, int>, int> open;
    const auto emit = [&](std::pair<int, int> run, int top, int bottom) {
        page.add(Rect{{corner.x + run.first * module, corner.y + top * module}, (run.second - run.first) * module,
                      (bottom - top) * module, std::nullopt, black});
    };
    // The extra pass at y == code.size finds no runs, so those reaching the bottom edge are
    // emitted too.
    for (int y = 0; y <= code.size; ++y) {
        std::map<std::pair<int, int>, int> next;
        for (int x = 0; y < code.size && x < code.size;) {
            if (!code.dark(x, y)) {
                ++x;
                continue;
            }
            // end stops one past the last dark module, so end - x is the run's width.
            int end = x;
            while (end < code.size && code.dark(end, y)) ++end;
            const auto run = std::make_pair(x, end);
            const auto found = open.find(run);
            next[run] = found == open.end() ? y : found->second;
            if (found != open.end()) open.erase(found);
            x = end;
        }
        // Runs still in open did not recur exactly in row y, so their rectangles end there.
        for (const auto& [run, top] : open) emit(run, top, y);
        open = std::move(next);
    }
}

}  // namespace document
