// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveCurve.h"
#include "EditorPicture.h"
#include "Expansion.h"
#include "ImageView.h"
#include "ScriptedDialogs.h"
#include "TMainform.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString Terdragon = QStringLiteral(KURVILON_EXAMPLES "/terdragon.kvl");

class LiveCurve : public ::testing::Test {
  protected:
    void SetUp() override {
        Window = std::make_unique<TMainform>(Dialogs);
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        Window->LoadFromFile(Terdragon);
        ASSERT_EQ(Window->Gen.SegCount, 3);
    }

    QImage Shown() const { return Window->Img1->Picture().convertToFormat(QImage::Format_RGB32); }
    void SwitchLive() {
        Window->Options.LiveCurve = !Window->Options.LiveCurve, Window->ViewOptionsChanged();
    }

    // The editor as a fresh picture would show the window's generator with its live curve, a vertex
    // marked if asked.
    QImage Expected(int MarkedVertex = -1) const {
        EditorPicture E;
        E.Resize(Window->Img1->width(), Window->Img1->height(), Window->devicePixelRatioF());
        Generator G = Window->Gen;
        CurveSettings S = Window->Settings;
        S.PenWidthItem = Window->cboxPenWidth->currentIndex();
        Tpolyline Line;
        E.DrawEditor(G, Window->View, {}, [&](QImage& Img) {
            BuildCurve(G, Line, Window->LiveDepth());
            DrawLiveCurve(Img, Line, Window->View, S);
        });
        if (MarkedVertex >= 0)
            E.MarkPoint(G, Window->View, MarkedVertex);
        return E.Image().convertToFormat(QImage::Format_RGB32);
    }

    QPoint Pixel(int Vertex) const {
        const ScreenPoint S =
            Window->View.WorldToScreen(Window->Gen.GenPts[static_cast<std::size_t>(Vertex)]);
        return {S.X, S.Y};
    }
    QPoint OnWindow(QPoint InImage) const { return Window->Img1->mapTo(Window.get(), InImage); }

    ScriptedDialogs Dialogs;
    std::unique_ptr<TMainform> Window;
};

TEST_F(LiveCurve, OffLeavesTheEditorAsItWasAndOnDrawsTheDepthButtonsCurveUnderTheGenerator) {
    const QImage Before = Shown();
    SwitchLive();
    const QImage On = Shown();
    SwitchLive();
    EXPECT_EQ(Shown(), Before) << "switched off, the editor is today's picture";
    ASSERT_NE(On, Before);

    // Before any depth button, the deepest depth of at most 20,000 pieces: 3^9.
    ASSERT_EQ(Window->LiveDepth(), 9);
    Window->DepthButtons[9]->click();
    const QImage Picture = Window->CImg->Picture().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(Picture.size(), On.size());
    const QRgb Back = ToQColor(Window->Settings.BackColor).rgb();
    const auto IsLive = [&](int X, int Y) { return On.pixel(X, Y) != Before.pixel(X, Y); };
    const auto IsDrawn = [&](int X, int Y) { return Picture.pixel(X, Y) != Back; };
    // Whether Hit holds for a pixel within one pixel of (X, Y).
    const auto Near = [&](int X, int Y, const std::function<bool(int, int)>& Hit) {
        for (int Dy = -1; Dy <= 1; ++Dy)
            for (int Dx = -1; Dx <= 1; ++Dx)
                if (On.rect().contains(X + Dx, Y + Dy) && Hit(X + Dx, Y + Dy))
                    return true;
        return false;
    };
    int Live = 0, Astray = 0, Drawn = 0, Missed = 0;
    for (int Y = 0; Y < On.height(); ++Y) {
        for (int X = 0; X < On.width(); ++X) {
            if (IsLive(X, Y)) {
                ++Live;
                Astray += Near(X, Y, IsDrawn) ? 0 : 1;
            }
            if (IsDrawn(X, Y)) {
                ++Drawn;
                Missed += Near(X, Y, IsLive) ? 0 : 1;
            }
        }
    }
    EXPECT_GT(Live, 1000);
    EXPECT_EQ(Astray, 0) << "every pixel of the live curve lies within a pixel of the picture's curve";
    // Only where the generator is drawn over it may the curve not show.
    EXPECT_LT(Missed, Drawn / 10) << Drawn;
}

} // namespace
