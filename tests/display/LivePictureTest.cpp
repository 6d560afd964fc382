// SPDX-License-Identifier: GPL-3.0-or-later
#include "LivePicture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int PictureW = 800;
constexpr int PictureH = 600;

// A zig-zag of Count points across the picture, long enough to be shared between threads.
std::vector<ScreenPoint> ZigZag(int Count, int Lift) {
    std::vector<ScreenPoint> Pts;
    for (int I = 0; I < Count; ++I)
        Pts.push_back(ScreenPoint{20 + I * (PictureW - 40) / Count, Lift + (I % 7) * 9 + (I % 2) * 31});
    return Pts;
}

struct Script {
    const char* Name;
    std::function<void(Canvas&)> Draw;

    friend void PrintTo(const Script& S, std::ostream* Os) { *Os << S.Name; }
};

class LivePictureTest : public ::testing::TestWithParam<Script> {};

// Whatever is drawn, the picture is recorded as on a plain recording canvas, and the image is the one
// the recorded picture gives.
TEST_P(LivePictureTest, RecordsThePictureAndPaintsItsImage) {
    RecordingCanvas Expected(PictureW, PictureH);
    GetParam().Draw(Expected);
    const QSize Size(PictureW * 3 / 4, PictureH * 3 / 4);
    for (const int Threads : {1, 2}) {
        RecordingCanvas Picture(PictureW, PictureH);
        QImage Image;
        {
            LivePicture Live(Picture, Size, Threads);
            GetParam().Draw(Live);
            Image = Live.TakeImage();
        }
        EXPECT_EQ(Picture.Ops(), Expected.Ops()) << Threads << " threads";
        EXPECT_EQ(Picture.ToSvg(), Expected.ToSvg()) << Threads << " threads";
        EXPECT_EQ(Image, Expected.ToImage(Size, 1)) << Threads << " threads";
    }
}

void LongStrokes(Canvas& C) {
    C.SetBrushColor(clWhite);
    C.FillRect(100, 100, 300, 200); // leaves white around it
    C.SetPenWidth(12);
    C.SetPenColor(0x0000A0);
    const std::vector<ScreenPoint> Pts = ZigZag(6000, 100);
    for (std::size_t I = 0; I + 1 < Pts.size(); I += 49)
        C.Polyline(std::span<const ScreenPoint>(Pts).subspan(I, std::min<std::size_t>(50, Pts.size() - I)));
    C.SetPenColor(0x00A000); // a new stroke over the last
    C.Polyline(ZigZag(3000, 130));
    C.SetBrushColor(0x808080);
    C.FillRect(400, 0, 500, PictureH); // over the strokes
    C.SetPenWidth(0);
    C.Polyline(ZigZag(2500, 400));
    C.MoveTo(0, 590);
    C.LineTo(PictureW, 0);
}

INSTANTIATE_TEST_SUITE_P(Scripts, LivePictureTest,
                         ::testing::Values(Script{"Nothing", [](Canvas&) {}}, Script{"Strokes", LongStrokes},
                                           Script{"CoveringFillFirst",
                                                  [](Canvas& C) {
                                                      C.SetBrushColor(0xFFD0B0);
                                                      C.FillRect(0, 0, PictureW + 10, PictureH + 10);
                                                      LongStrokes(C);
                                                  }},
                                           Script{"ClearFill",
                                                  [](Canvas& C) {
                                                      C.SetBrushStyle(BrushStyle::Clear);
                                                      C.FillRect(0, 0, PictureW, PictureH);
                                                      C.SetBrushStyle(BrushStyle::Solid);
                                                      LongStrokes(C);
                                                  }},
                                           Script{"ShapesAndText",
                                                  [](Canvas& C) {
                                                      LongStrokes(C);
                                                      C.Ellipse(100, 100, 400, 300);
                                                      C.Polyline(ZigZag(3000, 200));
                                                      C.Polygon(ZigZag(5, 300));
                                                      C.TextOut(10, 10, QStringLiteral("曲線"));
                                                  }}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
