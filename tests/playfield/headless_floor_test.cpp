// The play field built and drawn with nothing but its own library: this
// executable links no drawing library, so the floor reaches its picture
// only through the loader it is given and the canvas it draws on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/canvas.h"
#include "playfield/floor.h"

namespace playfield {

namespace {

struct LoadRequest {
    std::string path;
    int width;
    int height;
};

std::vector<LoadRequest> requests;

draw::PictureHandle recordingLoader(const std::string& path, int width, int height) {
    requests.push_back({path, width, height});
    return draw::PictureHandle();
}

struct PictureAt {
    int x;
    int y;
};

// Records where pictures are copied; paints nothing.
class RecordingCanvas : public draw::Canvas {
  public:
    void fillRect(int, int, int, int, draw::Color) override {}
    void fillCircle(double, double, int, draw::Color) override {}
    void drawPicture(const draw::PictureHandle&, int x, int y) override {
        pictures.push_back({x, y});
    }

    std::vector<PictureAt> pictures;
};

TEST(HeadlessFloor, AsksItsLoaderForTheWindowWideStrip) {
    requests.clear();
    const Floor floor("ground.png", recordingLoader);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "ground.png");
    EXPECT_EQ(requests[0].width, 1000);
    EXPECT_EQ(requests[0].height, 20);
}

TEST(HeadlessFloor, DrawsBothCopiesOnTheFloorBandAsItScrolls) {
    Floor floor("ground.png", recordingLoader);
    // Before any move, after one, and after a whole window width, where the
    // strip wraps back to its start.
    const struct {
        int updates;
        int firstX;
    } cases[] = {{0, 0}, {1, -2}, {499, -998}, {500, 0}, {501, -2}};
    int done = 0;
    for (const auto& c : cases) {
        for (; done < c.updates; ++done) {
            floor.update();
        }
        RecordingCanvas canvas;
        floor.draw(canvas);
        ASSERT_EQ(canvas.pictures.size(), 2u) << c.updates << " updates";
        EXPECT_EQ(canvas.pictures[0].x, c.firstX) << c.updates << " updates";
        EXPECT_EQ(canvas.pictures[1].x, c.firstX + 1000) << c.updates << " updates";
        EXPECT_EQ(canvas.pictures[0].y, 480);
        EXPECT_EQ(canvas.pictures[1].y, 480);
    }
}

}  // namespace

}  // namespace playfield
