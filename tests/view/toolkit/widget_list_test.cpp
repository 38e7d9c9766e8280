// Positions from the far edges, half-open hit tests, bevels that never take a hit, and the
// list's order and changed flags.
#include "view/toolkit/bevel_widget.h"
#include "view/toolkit/image_widget.h"
#include "view/toolkit/software_frame_buffer.h"
#include "view/toolkit/widget_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr IntSize window{500, 400};

// A widget that records its draws in a shared log.
class RecordingWidget : public Widget {
public:
    RecordingWidget(IntPoint position, IntSize size, int id, std::vector<int>& log)
        : Widget(position, size), id_(id), log_(log) {}
    void draw(PixelTransfer&, IntSize, bool force) override { log_.push_back(force ? -id_ : id_); }

private:
    int id_;
    std::vector<int>& log_;
};

TEST(WidgetPosition, NegativeCoordinatesCountFromTheFarEdge) {
    struct Case {
        IntPoint given;
        IntPoint resolved;
    };
    const Case cases[] = {
        {{-40, -52}, {459, 347}},
        {{10, 20}, {10, 20}},
        {{-1, 0}, {498, 0}},
        {{0, -1}, {0, 398}},
    };
    std::vector<int> log;
    for (const Case& c : cases) {
        RecordingWidget widget(c.given, {10, 10}, 1, log);
        EXPECT_EQ(widget.resolvePosition(window), c.resolved) << c.given.x << ", " << c.given.y;
    }
}

TEST(WidgetHitTest, IncludesTheLowerLeftPixelAndExcludesPositionPlusSize) {
    std::vector<int> log;
    RecordingWidget widget({-40, -52}, {20, 30}, 1, log); // resolves to (459, 347)
    struct Case {
        IntPoint point;
        bool hit;
    };
    const Case cases[] = {
        {{459, 347}, true},  {{478, 376}, true},  {{479, 347}, false},
        {{459, 377}, false}, {{458, 350}, false}, {{460, 346}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(widget.hitTest(window, c.point), c.hit) << c.point.x << ", " << c.point.y;
    }
}

TEST(WidgetListHitTest, BevelsPassTheClickToTheNextWidgetInListOrder) {
    std::vector<int> log;
    BevelWidget frame({0, 0}, window, 6, 6, BevelWidget::raised);
    RecordingWidget first({10, 10}, {50, 50}, 1, log);
    RecordingWidget overlapping({30, 30}, {50, 50}, 2, log);
    WidgetList list;
    list.add(&frame);
    list.add(&first);
    list.add(&overlapping);

    EXPECT_FALSE(frame.hitTest(window, {2, 2}));
    EXPECT_EQ(list.hitTest(window, {2, 2}), nullptr);  // only the bevel lies there
    EXPECT_EQ(list.hitTest(window, {40, 40}), &first); // both: the earlier one wins
    EXPECT_EQ(list.hitTest(window, {70, 70}), &overlapping);
    list.remove(&first);
    EXPECT_EQ(list.hitTest(window, {40, 40}), &overlapping);
}

TEST(WidgetList, AddsAWidgetOnceAndRemovesAll) {
    std::vector<int> log;
    RecordingWidget a({0, 0}, {1, 1}, 1, log);
    RecordingWidget b({0, 0}, {1, 1}, 2, log);
    WidgetList list;
    EXPECT_TRUE(list.add(&a));
    EXPECT_TRUE(list.add(&b));
    EXPECT_FALSE(list.add(&a));
    EXPECT_EQ(list.widgets().size(), 2u);
    list.removeAll();
    EXPECT_TRUE(list.widgets().empty());
    list.remove(&a); // not in the list: nothing happens
}

TEST(WidgetListDrawAll, DrawsInOrderWhatIsChangedOrForcedAndClearsEveryFlag) {
    std::vector<int> log;
    RecordingWidget a({0, 0}, {1, 1}, 1, log);
    RecordingWidget b({0, 0}, {1, 1}, 2, log);
    RecordingWidget c({0, 0}, {1, 1}, 3, log);
    WidgetList list;
    list.add(&a);
    list.add(&b);
    list.add(&c);
    SoftwareFrameBuffer frame(window);

    EXPECT_TRUE(a.isChanged()); // a new widget asks to be drawn
    a.setChanged(false);
    list.drawAll(frame, false, window);
    EXPECT_EQ(log, (std::vector<int>{2, 3}));
    for (const Widget* w : {&a, &b, &c}) {
        EXPECT_FALSE(w->isChanged());
    }

    log.clear();
    list.drawAll(frame, false, window);
    EXPECT_TRUE(log.empty());

    c.setChanged(true);
    list.drawAll(frame, true, window);
    EXPECT_EQ(log, (std::vector<int>{-1, -2, -3}));
    EXPECT_FALSE(c.isChanged());
}

TEST(ImageWidget, TakesThePictureSizeAndDrawsItUnscaled) {
    RawImage picture({3, 2});
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            std::uint8_t* p = picture.pixel(x, y);
            p[0] = std::uint8_t(10 * x);
            p[1] = std::uint8_t(100 + y);
            p[2] = 200;
        }
    }
    ImageWidget widget({-5, 4});
    EXPECT_EQ(widget.size(), (IntSize{0, 0}));
    widget.setImage(&picture);
    EXPECT_EQ(widget.size(), (IntSize{3, 2}));

    SoftwareFrameBuffer frame({10, 10});
    widget.draw(frame, {10, 10}, false); // at (4, 4)
    const std::uint8_t* p = frame.pixels().pixel(6, 5);
    EXPECT_EQ(p[0], 20);
    EXPECT_EQ(p[1], 101);
    EXPECT_EQ(p[2], 200);
    EXPECT_EQ(frame.pixels().pixel(7, 5)[2], 0);
}

} // namespace
