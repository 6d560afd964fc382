// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveBounds.h"
#include "CurvePicture.h"
#include "CurveStream.h"
#include "Expansion.h"
#include "Gallery.h"
#include "SvgStream.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The renderer's view: the window's default view for an image of the given size.
Viewport ViewFor(QSize Size) {
    Viewport View;
    View.ViewResized(Size.width(), Size.height());
    View.ResetView(Size.width(), Size.height());
    return View;
}

CurveSettings Settings(int Pen, bool Fit) {
    CurveSettings S;
    S.PenWidthItem = Pen;
    S.AutoFit = Fit;
    return S;
}

CurveSource Streamed(const Generator& G, std::int32_t Depth) {
    return [&G, Depth](CurveSink& Sink) { return StreamCurve(G, Depth, Sink); };
}

// Collects whatever is streamed, for tests only: the store a curve of any size would need.
struct Collected final : public CurveSink {
    std::vector<TFPoint> Points;
    bool Take(std::span<const TFPoint> P) override {
        Points.insert(Points.end(), P.begin(), P.end());
        return true;
    }
};

bool SameBits(const TFPoint& A, const TFPoint& B) {
    constexpr std::size_t ValueBytes = 10; // x87 extended reals: the rest is padding
    return std::memcmp(&A.X, &B.X, ValueBytes) == 0 && std::memcmp(&A.Y, &B.Y, ValueBytes) == 0;
}

class StreamedGallery : public ::testing::TestWithParam<GalleryCurve> {};

// For the window's curves, streaming gives the store's points, the recorded picture's SVG byte for byte
// and its image pixel for pixel, fitted or not, with the thin pen and a wide one.
TEST_P(StreamedGallery, SamePointsSvgAndImageAsTheStore) {
    const GalleryCurve& C = GetParam();
    const Generator G = C.Build();
    // Deep enough for several blocks of the stream.
    std::int32_t Depth = 1;
    while (Depth < MaxDepth && PointCount(G, Depth + 1) < 5 * StreamBlock)
        ++Depth;
    Tpolyline Line;
    BuildCurve(G, Line, Depth);
    Collected Stream;
    StreamCurve(G, Depth, Stream);
    ASSERT_EQ(Stream.Points.size(), static_cast<std::size_t>(Line.Count) + 1);
    for (std::size_t I = 0; I < Stream.Points.size(); ++I)
        ASSERT_TRUE(SameBits(Stream.Points[I], Line.Pts[I])) << "point " << I;

    const CurveBounds Box = StreamBounds(G, Depth);
    const CurveBounds Stored = CurveBounds::Of(Line);
    EXPECT_TRUE(Box.Count == Stored.Count && Box.MinX == Stored.MinX && Box.MaxX == Stored.MaxX &&
                Box.MinY == Stored.MinY && Box.MaxY == Stored.MaxY);

    const QSize Size(320, 240);
    const Viewport View = ViewFor(Size);
    for (const CurveSettings& S : {Settings(2, false), Settings(0, true), Settings(5, true)}) {
        SCOPED_TRACE(::testing::Message() << "pen " << S.PenWidthItem << (S.AutoFit ? ", fit" : ""));
        QByteArray Svg;
        QBuffer Buffer(&Svg);
        Buffer.open(QIODevice::WriteOnly);
        SvgStream Writer(Buffer, MetaWidth, View.MetaHeight, Size);
        PaintStreamedCurve(Writer, Streamed(G, Depth), Box, View, S);
        ASSERT_TRUE(Writer.Finish());
        EXPECT_EQ(Svg, DrawCurvePicture(Line, View, S).ToSvg());
        EXPECT_EQ(DrawStreamedCurveImage(Streamed(G, Depth), Box, View, S, Size),
                  DrawCurvePictureAndImage(Line, View, S, Size).Image);
    }
}

INSTANTIATE_TEST_SUITE_P(Gallery, StreamedGallery, ::testing::ValuesIn(Gallery()), [](const auto& Info) {
    std::string Name = Info.param.Name;
    std::replace(Name.begin(), Name.end(), '-', '_');
    return Name;
});

const GalleryCurve& Dragon() {
    for (const GalleryCurve& C : Gallery())
        if (std::string(C.Name) == "heighway-dragon")
            return C;
    throw std::runtime_error("no dragon in the gallery");
}

// Far beyond the window's store: the streamed image equals the picture recorded from a store that holds
// all 2^20 + 1 points, replayed through the raster.
TEST(StreamedBeyondTheStore, DragonAtDepth20IsThePictureOfItsStoredPoints) {
    const Generator G = Dragon().Build();
    constexpr std::int32_t Depth = 20;
    Collected Store;
    StreamCurve(G, Depth, Store);
    ASSERT_EQ(Store.Points.size(), (1u << Depth) + 1);
    CurveBounds Box;
    Box.Take(Store.Points);
    const CurveSource FromStore = [&Store](CurveSink& Sink) { return Sink.Take(Store.Points); };

    const QSize Size(900, 700);
    const Viewport View = ViewFor(Size);
    for (const CurveSettings& S : {Settings(0, true), Settings(2, true), Settings(2, false)}) {
        SCOPED_TRACE(::testing::Message() << "pen " << S.PenWidthItem << (S.AutoFit ? ", fit" : ""));
        RecordingCanvas Picture(MetaWidth, View.MetaHeight);
        PaintStreamedCurve(Picture, FromStore, Box, View, S);
        const QImage Stored = Picture.ToImage(Size);
        const QImage Image =
            DrawStreamedCurveImage(Streamed(G, Depth), StreamBounds(G, Depth), View, S, Size);
        EXPECT_EQ(Image, Stored);
    }
}

} // namespace
