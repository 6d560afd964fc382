// SPDX-License-Identifier: GPL-3.0-or-later
#include "Artwork.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Renders the pictures, cursors and icons of Artwork.h and checks them by reading sizes and pixels
// back. Three parameterised tests walk tables of picture names, cursor slots and symbol indices,
// whose rows carry the expected values; plain tests cover unknown names, scaling and numbers out
// of range. Sizes and hot spots in the tables are logical pixels, which the tests multiply by the
// ratio to get device pixels.
constexpr std::array<qreal, 2> Ratios{1.0, 2.0};

// Stops at the first pixel with alpha above 0, so the faintest ink counts; an image without pixels
// gives false.
bool AnyOpaque(const QImage& Image) {
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            if (Image.pixelColor(X, Y).alpha() > 0)
                return true;
    return false;
}

// Name also becomes the suffix of the test's name, so it may hold only letters, digits and
// underscores and must be unique in the table.
struct NamedArt {
    const char* Name;
    QSize Size;
    bool Empty;
};

// googletest finds this by argument-dependent lookup and prints the name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const NamedArt& C, std::ostream* Os) {
    *Os << C.Name;
}

class ArtworkResource : public ::testing::TestWithParam<NamedArt> {};

TEST_P(ArtworkResource, RendersAtItsSizeAtOneAndTwoTimes) {
    const NamedArt& Art = GetParam();
    const QString Name = QString::fromLatin1(Art.Name);
    ASSERT_EQ(ArtworkSize(Name), Art.Size);
    for (const qreal Ratio : Ratios) {
        // The default QSize stands for the picture's own size: Image1 with 94 by 65 must come as
        // 188 by 130 device pixels at ratio 2.
        const QPixmap Pixmap = ArtworkPixmap(Name, QSize(), Ratio);
        ASSERT_FALSE(Pixmap.isNull()) << Ratio;
        EXPECT_EQ(Pixmap.size(), Art.Size * Ratio) << Ratio;
        EXPECT_EQ(Pixmap.devicePixelRatio(), Ratio);
        // Checked both ways: a picture marked Empty must show no ink at all, and the others must
        // show some, so one that loads but draws nothing fails.
        EXPECT_EQ(AnyOpaque(Pixmap.toImage()), !Art.Empty) << Ratio;
    }
    const QIcon Icon = ArtworkIcon(Name);
    // A pixmap-based QIcon does not enlarge its pictures, so an icon holding only the single-size
    // picture would come out too small here.
    EXPECT_EQ(Icon.pixmap(Art.Size, 2.0).size(), Art.Size * 2);
}

INSTANTIATE_TEST_SUITE_P(
    All, ArtworkResource,
    ::testing::Values(NamedArt{"CURSOR1", {32, 32}, false}, NamedArt{"CURSOR2", {32, 32}, false},
                      NamedArt{"CURSOR3", {32, 32}, false}, NamedArt{"CRMOVE", {32, 32}, false},
                      NamedArt{"CRROT", {32, 32}, false}, NamedArt{"SBEdit", {24, 16}, false},
                      NamedArt{"SBload", {20, 20}, false}, NamedArt{"SBSave", {20, 20}, false},
                      NamedArt{"SpeedButton17", {20, 20}, false}, NamedArt{"Image1", {94, 65}, false},
                      NamedArt{"Image2", {28, 31}, false}, NamedArt{"ImageList1_0", {16, 16}, true},
                      NamedArt{"ImageList1_1", {16, 16}, false}, NamedArt{"ImageList1_2", {16, 16}, false},
                      NamedArt{"ImageList1_3", {16, 16}, false}, NamedArt{"ImageList1_4", {16, 16}, false},
                      NamedArt{"AttrChecked", {16, 16}, false}, NamedArt{"kurvilon", {64, 64}, false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Artwork, UnknownNameGivesNothing) {
    EXPECT_TRUE(ArtworkSize(QStringLiteral("NoSuchPicture")).isEmpty());
    EXPECT_TRUE(ArtworkPixmap(QStringLiteral("NoSuchPicture"), QSize(16, 16), 1.0).isNull());
    EXPECT_TRUE(ArtworkIcon(QStringLiteral("NoSuchPicture")).isNull());
}

TEST(Artwork, ScalesToTheAskedSize) {
    const QPixmap Pixmap = ArtworkPixmap(QStringLiteral("SBSave"), QSize(29, 29), 1.5);
    // 29 logical pixels at ratio 1.5 make 43.5 device pixels, which must round up to 44; the
    // picture's own size is 20 by 20, so this also enlarges it.
    EXPECT_EQ(Pixmap.size(), QSize(44, 44));
    EXPECT_EQ(Pixmap.devicePixelRatio(), 1.5);
}

struct CursorCase {
    int Slot;
    QPoint HotSpot;
};

void PrintTo(const CursorCase& C, std::ostream* Os) {
    *Os << "slot " << C.Slot << ", hot spot " << C.HotSpot.x() << "," << C.HotSpot.y();
}

class ArtworkCursorTest : public ::testing::TestWithParam<CursorCase> {};

// The hot spot is given in logical pixels and lands on the drawn picture at every ratio.
TEST_P(ArtworkCursorTest, CarriesItsHotSpotOnThePicture) {
    const CursorCase& Case = GetParam();
    for (const qreal Ratio : Ratios) {
        const QCursor Cursor = ArtworkCursor(Case.Slot, Ratio);
        EXPECT_EQ(Cursor.shape(), Qt::BitmapCursor);
        EXPECT_EQ(Cursor.hotSpot(), Case.HotSpot) << Ratio;
        const QImage Image = Cursor.pixmap().toImage();
        // The pixmap's size counts device pixels, 64 by 64 at ratio 2; with another size the pixel
        // looked up below would be the wrong one.
        ASSERT_EQ(Image.size(), QSize(32, 32) * Ratio);
        // Half a logical pixel is added before rounding: (3, 4) becomes (7, 9) at ratio 2 and (4,
        // 5) at ratio 1.
        const QPoint Device = (QPointF(Case.HotSpot) * Ratio + QPointF(Ratio / 2, Ratio / 2)).toPoint();
        // Full opacity is asked for, so a half-covered pixel on a smoothed edge does not pass.
        EXPECT_EQ(Image.pixelColor(Device).alpha(), 255) << Ratio;
    }
}

INSTANTIATE_TEST_SUITE_P(Slots, ArtworkCursorTest,
                         ::testing::Values(CursorCase{2, {3, 4}}, CursorCase{3, {3, 4}},
                                           CursorCase{4, {9, 9}}, CursorCase{13, {15, 13}},
                                           CursorCase{14, {11, 10}}),
                         [](const auto& Info) { return "Slot" + std::to_string(Info.param.Slot); });

TEST(Artwork, OtherSlotsGiveTheArrow) {
    // The list takes in direct neighbours of the slots with pictures of their own, such as 1, 5,
    // 12 and 15, so a lookup that is off by one shows.
    for (const int Slot : {ArrowCursorSlot, 0, 1, 5, 12, 15})
        EXPECT_EQ(ArtworkCursor(Slot).shape(), Qt::ArrowCursor) << Slot;
}

// Where the head and the barb of a symbol lie, read from its pixels: the barb is the only ink off the shaft.
struct SymbolCase {
    int Index;
    // Colour of the shaft, read at pixel (8, 8); alpha takes no part in the comparison.
    QColor Colour;
    bool HeadRight;
    bool BarbUp;
};

void PrintTo(const SymbolCase& C, std::ostream* Os) {
    *Os << "symbol " << C.Index << (C.HeadRight ? ", head right" : ", head left")
        << (C.BarbUp ? ", barb up" : ", barb down");
}

class AttributeSymbol : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(AttributeSymbol, ShowsHeadAndBarbOfItsAttribute) {
    const SymbolCase& Case = GetParam();
    const QImage Image =
        AttributeIcon(Case.Index).pixmap(QSize(16, 16), 1.0, QIcon::Normal, QIcon::Off).toImage();
    ASSERT_EQ(Image.size(), QSize(16, 16));
    EXPECT_EQ(Image.pixelColor(8, 8).rgb(), Case.Colour.rgb());
    // Rows 6 to 10 hold the shaft and are skipped. Each other pixel with alpha above 128 counts
    // twice, once by its half across and once by its half up or down: (12, 3) adds to Right and to
    // Up.
    int Left = 0, Right = 0, Up = 0, Down = 0;
    for (int Y = 0; Y < 16; ++Y)
        for (int X = 0; X < 16; ++X)
            if ((Y < 6 || Y > 10) && Image.pixelColor(X, Y).alpha() > 128) {
                (X < 8 ? Left : Right)++;
                (Y < 8 ? Up : Down)++;
            }
    // The expected half must hold ink and the opposite one none, so a mirrored symbol fails, and
    // so does one with barbs on both sides.
    EXPECT_GT(Case.HeadRight ? Right : Left, 0);
    EXPECT_EQ(Case.HeadRight ? Left : Right, 0);
    EXPECT_GT(Case.BarbUp ? Up : Down, 0);
    EXPECT_EQ(Case.BarbUp ? Down : Up, 0);
}

// The four rows cover each pairing of head and barb once, while each colour appears with both head
// directions.
INSTANTIATE_TEST_SUITE_P(Images, AttributeSymbol,
                         ::testing::Values(SymbolCase{1, QColor(0, 0, 255), true, true},
                                           SymbolCase{2, QColor(0, 128, 0), true, false},
                                           SymbolCase{3, QColor(0, 0, 255), false, false},
                                           SymbolCase{4, QColor(0, 128, 0), false, true}),
                         [](const auto& Info) { return "Image" + std::to_string(Info.param.Index); });

TEST(Artwork, CheckedAttributeIconsDifferFromUnchecked) {
    for (int Index = 0; Index < AttributeImageCount; ++Index)
        for (const qreal Ratio : Ratios) {
            const QIcon Icon = AttributeIcon(Index);
            const QImage Off = Icon.pixmap(QSize(16, 16), Ratio, QIcon::Normal, QIcon::Off).toImage();
            const QImage On = Icon.pixmap(QSize(16, 16), Ratio, QIcon::Normal, QIcon::On).toImage();
            EXPECT_EQ(On.size(), QSize(16, 16) * Ratio);
            // An icon with no picture for the On state falls back to the Off one, and the two
            // images would then be equal.
            EXPECT_NE(On, Off) << Index << " " << Ratio;
        }
    EXPECT_TRUE(AttributeIcon(-1).isNull());
    EXPECT_TRUE(AttributeIcon(AttributeImageCount).isNull());
}

TEST(Artwork, AppIconCoversSmallAndLargeSizes) {
    const QIcon Icon = AppIcon();
    // QIcon may return a smaller pixmap than asked for, so equality at 256 shows that the icon can
    // supply that size.
    for (const int Side : {16, 32, 256})
        EXPECT_EQ(Icon.pixmap(QSize(Side, Side), 1.0).size(), QSize(Side, Side)) << Side;
}

} // namespace
