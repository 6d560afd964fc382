// SPDX-License-Identifier: GPL-3.0-or-later
// A long seeded random walk through the window, in process: presses, drags, clicks on every control, the
// keys of the key table, the wheel, the menus, dialogs answered through the seam, undo and redo, loads and
// saves. After each event the generator must be valid and the caption must name the file the generator
// came from. Built with the sanitizers, so a memory fault ends the run at the event that caused it.
//
//   kurvilon-soak [--seed N] [--events N]

#include "ApplicationSetup.h"
#include "Expansion.h"
#include "GeneratorFileIO.h"
#include "ImageView.h"
#include "ScriptedDialogs.h"
#include "SwatchShape.h"
#include "TMainform.h"
#include "ViewMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

// Under AddressSanitizer the last events are printed when it ends the run.
#if defined(__SANITIZE_ADDRESS__)
#define KURVILON_SOAK_DEATH_CALLBACK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test has an #if of its own because a preprocessor without __has_feature could not
// parse the call inside the #elif condition.
#define KURVILON_SOAK_DEATH_CALLBACK 1
#endif
#endif
#ifdef KURVILON_SOAK_DEATH_CALLBACK
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// The window's generator and the file it came from. The one place that knows where the window keeps
// them, so the soak follows a change of the window's structure with a change here.
struct Document {
    // References, not copies: they are good only as long as what they refer to. Event copies both
    // values when it needs the state from before an event.
    const Generator& Gen;
    const QString& FileName;
};
Document DocumentOf(const TMainform& Window) {
    return {Window.Document().Gen(), Window.Document().FileName()};
}

// The last events, printed when a check fails or a sanitizer ends the run.
std::deque<std::string> Recent;
constexpr std::size_t RecentKept = 30;

// Called from Check and from the sanitizer's death callback. The callback has no Soak at hand,
// which is why Recent lives at namespace scope rather than in the class.
void PrintRecent() {
    std::fprintf(stderr, "last events, oldest first:\n");
    for (const std::string& Line : Recent)
        std::fprintf(stderr, "  %s\n", Line.c_str());
}

// Whether a generator is one the window may hold.
QString Invalidity(const Generator& G) {
    // The count is tested first because it bounds the loop below, which indexes the slots with it.
    if (G.SegCount < 1 || G.SegCount > MaxSegments)
        return QStringLiteral("segment count %1").arg(G.SegCount);
    // SegCount segments have SegCount + 1 end points, so the last slot is included.
    for (int k = 0; k <= G.SegCount; ++k) {
        const TSegAttr A = G.SegAttr[static_cast<std::size_t>(k)];
        // The message packs the pair into one number: side 1 with order -1 would read 9, side 2
        // with order 1 reads 21.
        if ((A.Order != 1 && A.Order != -1) || A.Side < -1 || A.Side > 1)
            return QStringLiteral("attribute %1 of slot %2").arg(A.Side * 10 + A.Order).arg(k);
        const TFPoint P = G.GenPts[static_cast<std::size_t>(k)];
        if (!std::isfinite(P.X) || !std::isfinite(P.Y))
            return QStringLiteral("vertex %1 not finite").arg(k);
    }
    // There is no default case, so a compiler can warn when ShapeFault gains a value; the return
    // after the switch covers such a value at run time. An empty string means no fault, which is
    // what Check tests for.
    switch (G.Fault()) {
    case ShapeFault::None:
        return {};
    case ShapeFault::Collapsed:
        return QStringLiteral("collapsed");
    case ShapeFault::TooFar:
        return QStringLiteral("a vertex beyond the reach");
    }
    return QStringLiteral("unknown fault");
}

// The same shape, placed between the same ends: what a load must leave in the window.
bool SameShape(const Generator& A, const Generator& B) {
    if (A.SegCount != B.SegCount)
        return false;
    // Only the slots in use are compared. What lies beyond SegCount may differ without making the
    // shapes different.
    for (int k = 0; k <= A.SegCount; ++k) {
        const auto K = static_cast<std::size_t>(k);
        if (A.SegAttr[K] != B.SegAttr[K] || A.GenPts[K] != B.GenPts[K])
            return false;
    }
    return true;
}

// Run draws a kind of event by weight; the method for that kind picks its target and calls Event
// once or several times. Event scripts the dialogs, notes the state before, acts, closes popups
// and hands over to Check. Check only sets Failed, and Run stops when the current kind has
// returned. File names travel ahead of the event: the Script... methods for loads, saves and
// pictures put them in Names, and Event moves them into Dialogs.
class Soak {
  public:
    Soak(std::uint64_t Seed, std::int64_t Events) : Rng(Seed), Events(Events) {}

    // Returns the exit code of the process: 0 when the walk ends without a fault, 1 otherwise.
    int Run() {
        if (!Work.isValid())
            return Fail(QStringLiteral("no scratch folder"));
        // Fills the file lists that ScriptLoad picks from, so it has to run before the first
        // event.
        PrepareFiles();
        Window = std::make_unique<TMainform>(Dialogs);
        ShowWindow();
        QElapsedTimer Clock;
        Clock.start();
        // The position in this array is the link to the weights below: a new kind needs an entry
        // in both, at the same place. The weights add up to 105, so Drag comes 30 times in 105,
        // but as one drag makes 3 to 10 events its share of the events is larger.
        const std::array<std::function<void()>, 14> Kinds{
            [this] { Drag(); },       [this] { ClickControl(); }, [this] { PressKey(); },
            [this] { Wheel(); },      [this] { ClickPicture(); }, [this] { DoubleClickVertex(); },
            [this] { RightClick(); }, [this] { ViewMenuItem(); }, [this] { UndoOrRedo(); },
            [this] { Load(); },       [this] { Save(); },         [this] { SavePicture(); },
            [this] { Hover(); },      [this] { ResizeWindow(); },
        };
        // How often each kind comes, in the order above: mostly gestures, now and then a file or a resize.
        std::discrete_distribution<int> Kind({30, 14, 12, 6, 8, 5, 5, 6, 6, 3, 2, 1, 6, 1});
        // The loop has no step of its own, since Event advances Done. A drag is not cut short at
        // the limit, so a walk of 100000 can end at up to 100009. With a limit of 0 or less no
        // event runs.
        for (Done = 0; Done < Events;) {
            Kinds[static_cast<std::size_t>(Kind(Rng))]();
            if (Failed)
                return 1;
            // Done can jump over a multiple of ReportEvery, so the quotients are compared instead
            // of testing for a remainder of 0. Going from 4998 to 5003 turns 0 into 1 and prints a
            // line. The assignment in the condition records that line and is true because Done is
            // above 0 here.
            if (Done / ReportEvery != Reported / ReportEvery && (Reported = Done))
                std::fprintf(stderr, "%lld events, %.1f s\n", static_cast<long long>(Done),
                             static_cast<double>(Clock.elapsed()) / 1000);
        }
        std::printf("soak: %lld events in %.1f s, no fault\n", static_cast<long long>(Done),
                    static_cast<double>(Clock.elapsed()) / 1000);
        // The window is destroyed here, inside the walk, so a memory fault in its destruction
        // still ends the run before 0 is returned.
        Window.reset();
        return 0;
    }

  private:
    static constexpr std::int64_t ReportEvery = 5000;

    // Gives 0 to N - 1, so Pick(7) - 3 is -3 to 3. N must be at least 1, which is why callers wrap
    // sizes that may be 0 in std::max.
    int Pick(int N) { return std::uniform_int_distribution<int>(0, N - 1)(Rng); }
    bool Chance(double P) { return std::bernoulli_distribution(P)(Rng); }
    // Items must not be empty. The result refers into Items, so a caller that passes a temporary
    // vector has to copy the element within the same statement, as ScriptSave does.
    template <typename T> const T& PickOf(const std::vector<T>& Items) {
        return Items[static_cast<std::size_t>(Pick(static_cast<int>(Items.size())))];
    }

    // Gallery files, and files the window must refuse.
    void PrepareFiles() {
        const QDir Examples(QStringLiteral(KURVILON_EXAMPLES));
        // Sorted by name, so that the same seed picks the same file whatever order the file system
        // lists them in.
        for (const QString& Name : Examples.entryList({QStringLiteral("*.kvl")}, QDir::Files, QDir::Name))
            Loadable.push_back(Examples.filePath(Name));
        // Returns the path even if the file could not be opened. The name then leads to a missing
        // file, which cannot be loaded either.
        const auto Write = [this](const char* Name, const char* Text) {
            QFile F(Work.filePath(QString::fromLatin1(Name)));
            if (F.open(QIODevice::WriteOnly))
                F.write(Text);
            return F.fileName();
        };
        // In turn: a vertex at a height of 2e6, a wrong first line, a text that stops before its
        // vertex lines, a file that is never written, and a folder in place of a file.
        Unloadable = {
            Write("far.kvl", "Kurvilon\r\n\r\n0 0 1 0\r\n\r\n2\r\n\r\n0 0 1 1\r\n0.5 2e6 1 1\r\n1 0 1 1\r\n"),
            Write("wrong.kvl", "Kurvilon?\r\n"),
            Write("short.kvl", "Kurvilon\r\n\r\n0 0 1 0\r\n\r\n2\r\n"),
            Work.filePath(QStringLiteral("missing.kvl")),
            Work.path(),
        };
    }

    void ShowWindow() {
        Window->show();
        Activate();
    }

    // An earlier event may have hidden the window, so it is shown again before the next input.
    // ShowWindow calls back into this method, but by then the window is visible and the recursion
    // ends.
    void Activate() {
        if (!Window->isVisible())
            ShowWindow();
        // Qt matches a window's shortcuts only while that window is active, so key events would
        // otherwise be lost.
        if (!Window->isActiveWindow()) {
            Window->activateWindow();
            QApplication::setActiveWindow(Window.get());
        }
    }

    // Scripts every dialog an event may open: answers, colours and coordinates at random, and the file
    // names its kind chose.
    void Script() {
        // Leftovers from the event before are dropped, so each event starts from its own script
        // and not from answers nobody asked for.
        Dialogs.Answers.clear();
        Dialogs.Colours.clear();
        Dialogs.CoordinateEntries.clear();
        Dialogs.Log.clear();
        for (int i = 0; i < 3; ++i)
            Dialogs.Answers.push_back(Chance(0.5));
        // Keeps the low 24 bits, the red, green and blue; fromRgb ignores alpha, so the colour is
        // opaque.
        Dialogs.Colours.push_back(QColor::fromRgb(static_cast<QRgb>(Rng() & 0xFFFFFF)));
        // Good and bad input mixed. 1e400 is beyond a double but within an 80-bit value, 1e5000 is
        // beyond both, and -1e-3000 would be zero as a double. The others include plain fractions
        // and roots, a word that is no number, full-width digits and an empty entry.
        const std::vector<QString> Coordinates{QStringLiteral("0.5"),
                                               QStringLiteral("1/3"),
                                               QStringLiteral("-sqrt(3)/6"),
                                               QStringLiteral("0"),
                                               QStringLiteral("1"),
                                               QStringLiteral("1e5000"),
                                               QStringLiteral("1e400"),
                                               QStringLiteral("x"),
                                               QStringLiteral("-1e-3000"),
                                               QStringLiteral("999999.5"),
                                               QStringLiteral("2*sqrt(2)/3"),
                                               QStringLiteral("１/２"),
                                               QString()};
        // Counts from Pick(3) down to 0 inclusive, which makes one to three entries.
        for (int i = Pick(3); i >= 0; --i) {
            const auto Random = [this, &Coordinates] {
                // Seventeen significant digits are enough to read a double back exactly.
                return Chance(0.5)
                           ? PickOf(Coordinates)
                           : QString::number(std::uniform_real_distribution<double>(-3, 3)(Rng), 'g', 17);
            };
            Dialogs.CoordinateEntries.push_back({Random(), Random()});
        }
    }

    // Runs one event: its dialogs scripted, the event loop turned, then the checks.
    void Event(const std::string& What, const std::function<void()>& Act) {
        // Recorded before the act, so that the event is already in the list if a sanitizer ends
        // the run in the middle of it.
        Recent.push_back(std::to_string(Done) + " " + What);
        if (Recent.size() > RecentKept)
            Recent.pop_front();
        Activate();
        Script();
        // Moved out of Names, which is left empty, so a name scripted for this event cannot reach
        // the next one. This has to follow Script, which prepares the rest of Dialogs.
        Dialogs.OpenNames = std::exchange(Names.Open, {});
        Dialogs.SaveNames = std::exchange(Names.Save, {});
        Dialogs.PictureNames = std::exchange(Names.Picture, {});
        // Copies, taken before the act. Check compares them with the window when a load was
        // refused.
        Before = DocumentOf(*Window).Gen;
        FileBefore = DocumentOf(*Window).FileName;
        Act();
        QApplication::processEvents();
        // A load whose name the open dialog did not take did not run.
        if (!Dialogs.OpenNames.empty())
            ExpectedLoad.reset();
        // A menu a gesture opened takes one of its items now and then, and is closed.
        while (QWidget* Popup = QApplication::activePopupWidget()) {
            // Half of the menus give up an item; the others, and popups that are no menu, are just
            // closed.
            if (auto* Menu = qobject_cast<QMenu*>(Popup); Menu && Chance(0.5)) {
                std::vector<QAction*> Items;
                // Entries that open a submenu are left out along with separators and disabled
                // items, since triggering them would carry out nothing.
                for (QAction* A : Menu->actions())
                    if (A->isEnabled() && !A->isSeparator() && !A->menu())
                        Items.push_back(A);
                // Closed before the item is triggered, so whatever the item opens does not come up
                // under a menu that is still open.
                Popup->close();
                if (!Items.empty())
                    PickOf(Items)->trigger();
            } else {
                Popup->close();
            }
            // Lets the item take effect before the loop looks again, as it may have opened another
            // popup.
            QApplication::processEvents();
        }
        // The only place that advances the count, and so what brings the loop in Run to its end.
        ++Done;
        Check(What);
    }

    // Tests the generator first, then the caption, then a scripted load. Each later test runs only
    // while no fault is found, so the message names the first one.
    void Check(const std::string& What) {
        const Document Doc = DocumentOf(*Window);
        QString Fault = Invalidity(Doc.Gen);
        // Without a file name the caption is the bare program name; a file at
        // some/folder/saved.kvl gives "Kurvilon : saved.kvl".
        const QString Caption = Doc.FileName.isEmpty()
                                    ? QStringLiteral("Kurvilon1.2")
                                    : QStringLiteral("Kurvilon : ") + QFileInfo(Doc.FileName).fileName();
        if (Fault.isEmpty() && Window->windowTitle() != Caption)
            Fault =
                QStringLiteral("caption \"%1\" for the file \"%2\"").arg(Window->windowTitle(), Doc.FileName);
        if (Fault.isEmpty() && ExpectedLoad) {
            // The file is read again here, and this reading decides what to expect, not the list
            // the name was drawn from. The event's own saves go to the scratch folder under other
            // names, so they do not alter a file that was loaded.
            const GeneratorReadResult Read = ReadGeneratorFile(*ExpectedLoad);
            // A readable file must leave both its name and its shape in the window.
            if (Read.Gen && (Doc.FileName != *ExpectedLoad || !SameShape(Doc.Gen, *Read.Gen)))
                Fault = QStringLiteral("loaded %1 but holds \"%2\"").arg(*ExpectedLoad, Doc.FileName);
            // A refused file must leave the name and the whole generator as they were before the
            // event.
            if (!Read.Gen && (Doc.FileName != FileBefore || !(Doc.Gen == Before)))
                Fault = QStringLiteral("a refused load of %1 changed the window").arg(*ExpectedLoad);
        }
        // Cleared whatever the outcome, or the next event would be judged by this load.
        ExpectedLoad.reset();
        if (Fault.isEmpty())
            return;
        std::fprintf(stderr, "soak: event %lld (%s): %s\n", static_cast<long long>(Done), What.c_str(),
                     qPrintable(Fault));
        PrintRecent();
        // Only a flag: a drag under way still plays its remaining events before Run sees it and
        // returns 1.
        Failed = true;
    }

    int Fail(const QString& Why) {
        std::fprintf(stderr, "soak: %s\n", qPrintable(Why));
        return 1;
    }

    // A point of the editor image: mostly on or near a vertex or a segment, sometimes anywhere, sometimes
    // off the image.
    QPoint EditorPoint() {
        const Generator& G = DocumentOf(*Window).Gen;
        const auto Screen = [this](TFPoint P) {
            const ScreenPoint S = Window->CImg->View().WorldToScreen(P);
            return QPoint(S.X, S.Y);
        };
        const QSize Size = Window->Img1->size();
        // Each of the four cases is equally likely: a vertex give or take 3 pixels each way, the
        // middle of a segment, a point up to 100 pixels outside, and a point inside.
        switch (Pick(4)) {
        case 0:
            return Screen(G.GenPts[static_cast<std::size_t>(Pick(G.SegCount + 1))]) +
                   QPoint(Pick(7) - 3, Pick(7) - 3);
        case 1: {
            // Picks the segment by its first end. With 4 segments S is 0 to 3, so S + 1 is at most
            // 4, the last vertex.
            const int S = Pick(G.SegCount);
            return (Screen(G.GenPts[static_cast<std::size_t>(S)]) +
                    Screen(G.GenPts[static_cast<std::size_t>(S) + 1])) /
                   2;
        }
        case 2:
            return {Pick(Size.width() + 200) - 100, Pick(Size.height() + 200) - 100};
        default:
            // An image of width or height 0 still gives Pick a valid range, and the point 0.
            return {Pick(std::max(Size.width(), 1)), Pick(std::max(Size.height(), 1))};
        }
    }

    // QTest's mouse calls on a QWindow take window coordinates, while points are drawn in those of
    // the widget. At may lie outside W.
    QPoint OnWindow(QWidget* W, QPoint At) const { return W->mapTo(Window.get(), At); }

    void Drag() {
        // Chosen once and kept for the whole drag, so all its points are in the same coordinates.
        QWidget* Target = Window->Img1->isVisible() ? static_cast<QWidget*>(Window->Img1) : Window->CImg;
        QPoint At = EditorPoint();
        QWindow* Handle = Window->windowHandle();
        Activate();
        // Sent to the native window rather than the widget, so Qt itself finds the receiver and
        // keeps the pointer grabbed until the release. Every step is an event of its own, which
        // means the checks also run while the button is down.
        Event("move to " + Text(At), [&] { QTest::mouseMove(Handle, OnWindow(Target, At)); });
        Event("press at " + Text(At),
              [&] { QTest::mousePress(Handle, Qt::LeftButton, {}, OnWindow(Target, At)); });
        // Zero to seven steps; with none, the drag is a plain click.
        for (int Steps = Pick(8); Steps > 0; --Steps) {
            At += QPoint(Pick(61) - 30, Pick(61) - 30);
            if (Chance(0.03))
                At += QPoint(Pick(4001) - 2000, Pick(4001) - 2000); // far off the image
            Event("drag to " + Text(At), [&] { QTest::mouseMove(Handle, OnWindow(Target, At)); });
        }
        Event("release at " + Text(At),
              [&] { QTest::mouseRelease(Handle, Qt::LeftButton, {}, OnWindow(Target, At)); });
    }

    void Hover() {
        QWidget* Target = Window->Img1->isVisible() ? static_cast<QWidget*>(Window->Img1) : Window->CImg;
        const QPoint At = EditorPoint();
        Event("hover " + Text(At), [&] { QTest::mouseMove(Window->windowHandle(), OnWindow(Target, At)); });
    }

    void ClickControl() {
        std::vector<QWidget*> Controls{
            Window->SBEdit,  Window->SBInit,   Window->SBSave,       Window->SBload, Window->SpeedButton17,
            Window->BBclose, Window->cboxWide, Window->cboxPenWidth, Window->shapeB, Window->ShapeP};
        // Shallow depths more often than deep ones: deep pictures are what take the time.
        const int Depth = Chance(0.7) ? 1 + Pick(6) : 1 + Pick(MaxDepth);
        // The same depth button goes in three times beside the ten other controls, so a depth is
        // chosen 3 times in 13. Depth is used directly as the index into DepthButtons and is never
        // 0.
        for (int i = 0; i < 3; ++i)
            Controls.push_back(Window->DepthButtons[static_cast<std::size_t>(Depth)]);
        QWidget* Control = PickOf(Controls);
        // The file name must be scripted before Event runs, because Event takes the names over
        // before it clicks.
        if (Control == Window->SBload)
            ScriptLoad();
        if (Control == Window->SBSave)
            ScriptSave();
        // A click would only drop down the list, so the index is set directly. It may be the one
        // already chosen.
        if (Control == Window->cboxPenWidth) {
            Event("pen width",
                  [this] { Window->cboxPenWidth->setCurrentIndex(Pick(Window->cboxPenWidth->count())); });
            return;
        }
        Event("click " + Control->objectName().toStdString(),
              [&] { QTest::mouseClick(Control, Qt::LeftButton, {}, Control->rect().center()); });
    }

    void PressKey() {
        std::vector<QKeySequence> Keys;
        // Taken from the window's own table, so a key added there is pressed here without a change
        // to the soak.
        for (const KeyEntry& E : Window->Keys.Entries())
            for (const QKeySequence& K : E.Keys)
                Keys.push_back(K);
        const QKeySequence Key = PickOf(Keys);
        // These three keys ask for a file name, so they need one scripted just as the buttons do.
        if (Key == QKeySequence(QKeySequence::Open))
            ScriptLoad();
        if (Key == QKeySequence(QKeySequence::Save))
            ScriptSave();
        if (Key == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S))
            ScriptPicture();
        Activate();
        Event("key " + Key.toString().toStdString(), [&] {
            // A sequence can hold several chords; only its first is pressed.
            const QKeyCombination C = Key[0];
            QTest::keyClick(Window.get(), C.key(), C.keyboardModifiers());
        });
    }

    void Wheel() {
        const QPoint At(Pick(std::max(Window->CImg->width(), 1)), Pick(std::max(Window->CImg->height(), 1)));
        // 120 is one notch of an ordinary wheel. The other deltas, 1 to 240, stand for finer
        // devices and for several notches joined.
        const int Delta = (Pick(2) ? 1 : -1) * (Chance(0.7) ? 120 : 1 + Pick(240));
        Event("wheel " + std::to_string(Delta) + " at " + Text(At), [&] {
            // Built by hand and sent directly. sendEvent returns only after delivery, so the event
            // can live on the stack.
            QWheelEvent E(At, Window->CImg->mapToGlobal(At), QPoint(), QPoint(0, Delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(Window->CImg, &E);
        });
    }

    void ClickPicture() {
        const QPoint At(Pick(std::max(Window->CImg->width(), 1)), Pick(std::max(Window->CImg->height(), 1)));
        const Qt::MouseButton Buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton};
        const Qt::KeyboardModifiers Mods[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier};
        const Qt::MouseButton B = Buttons[Pick(4)];
        const Qt::KeyboardModifiers M = Mods[Pick(3)];
        // The log shows the button's Qt value: 1 for left, 2 for right, 4 for middle and 8 for
        // back.
        Event("picture click " + std::to_string(static_cast<int>(B)) + " at " + Text(At),
              [&] { QTest::mouseClick(Window->CImg, B, M, At); });
    }

    void DoubleClickVertex() {
        // Without the editor image a hover takes its place, so the turn still counts as an event.
        if (!Window->Img1->isVisible()) {
            Hover();
            return;
        }
        const QPoint At = EditorPoint();
        Event("double click " + Text(At), [&] { QTest::mouseDClick(Window->Img1, Qt::LeftButton, {}, At); });
    }

    void RightClick() {
        QWidget* Target = Window->Img1->isVisible() ? static_cast<QWidget*>(Window->Img1) : Window->CImg;
        // Kept on the image: elsewhere a scroll bar's context menu would run a modal loop of its own.
        QPoint At = EditorPoint();
        // EditorPoint may give -40, which becomes 0 here. The inner std::max keeps the upper bound
        // from falling below 0 on an empty widget, as std::clamp requires.
        At.setX(std::clamp(At.x(), 0, std::max(Target->width() - 1, 0)));
        At.setY(std::clamp(At.y(), 0, std::max(Target->height() - 1, 0)));
        QWindow* Handle = Window->windowHandle();
        // The three steps form one event, so a menu that the press opens is handled only after the
        // button is up again.
        Event("right click " + Text(At), [&] {
            QTest::mouseMove(Handle, OnWindow(Target, At));
            QTest::mousePress(Handle, Qt::RightButton, {}, OnWindow(Target, At));
            QTest::mouseRelease(Handle, Qt::RightButton, {}, OnWindow(Target, At));
        });
    }

    // Any item of the view menu and its submenus, as a click on it does.
    void ViewMenuItem() {
        std::vector<QAction*> Items;
        // A std::function, because the lambda calls itself by name for each submenu. Disabled
        // items are collected too; triggering one does nothing.
        std::function<void(QMenu*)> Collect = [&](QMenu* M) {
            for (QAction* A : M->actions()) {
                if (A->menu())
                    Collect(A->menu());
                else if (!A->isSeparator())
                    Items.push_back(A);
            }
        };
        Collect(Window->PopupView->Menu());
        QAction* A = PickOf(Items);
        // The item is recognised by the start of its caption. If that text changes in the menu,
        // this has to change with it, or the save dialog gets no name.
        if (A->text().startsWith(QStringLiteral("図を保存")))
            ScriptPicture();
        Event("view menu " + A->text().toStdString(), [&] { A->trigger(); });
    }

    void UndoOrRedo() {
        // Undo is favoured, so there is more often something to redo.
        const bool Undo = Chance(0.6);
        Activate();
        Event(Undo ? "undo" : "redo",
              [&] { QTest::keyClick(Window.get(), Undo ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier); });
    }

    // The file names the next event's dialogs give.
    void ScriptLoad() {
        // Four loads in five are from the gallery; the rest should be refused.
        const QString Name = Chance(0.8) ? PickOf(Loadable) : PickOf(Unloadable);
        Names.Open = {Name};
        // Event drops this again if the dialog never asked for the name, so only a load that
        // really ran is checked.
        ExpectedLoad = Name;
    }

    void ScriptSave() {
        // With and without the extension, in a folder that does not exist, and the scratch folder
        // itself; the last two cannot be written as files.
        Names.Save = {PickOf(std::vector<QString>{
            Work.filePath(QStringLiteral("saved.kvl")), Work.filePath(QStringLiteral("saved")),
            Work.filePath(QStringLiteral("nowhere/x.kvl")), Work.path()})};
    }

    void ScriptPicture() {
        // Three file types, a name without an extension, and a folder that does not exist.
        Names.Picture = {PickOf(std::vector<QString>{
            Work.filePath(QStringLiteral("picture.svg")), Work.filePath(QStringLiteral("picture.png")),
            Work.filePath(QStringLiteral("picture.pdf")), Work.filePath(QStringLiteral("picture")),
            Work.filePath(QStringLiteral("nowhere/p.svg"))})};
    }

    void Load() {
        ScriptLoad();
        const bool Button = Chance(0.5);
        Activate();
        // The description is built before Event is entered, so Names.Open still holds the name at
        // this point.
        Event("load " + Names.Open.front().toStdString(), [&] {
            if (Button)
                QTest::mouseClick(Window->SBload, Qt::LeftButton);
            else
                QTest::keyClick(Window.get(), Qt::Key_O, Qt::ControlModifier);
        });
    }

    void Save() {
        ScriptSave();
        Activate();
        Event("save " + Names.Save.front().toStdString(),
              [&] { QTest::keyClick(Window.get(), Qt::Key_S, Qt::ControlModifier); });
    }

    void SavePicture() {
        ScriptPicture();
        Activate();
        Event("save picture " + Names.Picture.front().toStdString(),
              [&] { QTest::keyClick(Window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); });
    }

    void ResizeWindow() {
        // Widths run from 400 to 1199 and heights from 300 to 899.
        const QSize Size(400 + Pick(800), 300 + Pick(600));
        Event("resize " + std::to_string(Size.width()) + "x" + std::to_string(Size.height()),
              [&] { Window->resize(Size); });
    }

    static std::string Text(QPoint P) {
        return "(" + std::to_string(P.x()) + ", " + std::to_string(P.y()) + ")";
    }

    // Source of every random choice. The standard fixes the engine's numbers but not how
    // distributions use them, so a seed repeats a walk only with the same standard library.
    std::mt19937_64 Rng;
    std::int64_t Events;
    std::int64_t Done = 0;
    std::int64_t Reported = 0; // events done at the last progress line
    bool Failed = false;
    // Removed with its contents when the Soak goes.
    QTemporaryDir Work;
    // Declared before Window, which is given it, so it is destroyed after the window.
    ScriptedDialogs Dialogs;
    std::unique_ptr<TMainform> Window;
    std::vector<QString> Loadable;
    std::vector<QString> Unloadable;
    Generator Before;
    QString FileBefore;
    // Filled by the Script... methods before an event and emptied by Event.
    struct FileNames {
        std::deque<QString> Open;
        std::deque<QString> Save;
        std::deque<QString> Picture;
    } Names;
    // The file an event is to load, when one was scripted; checked after the event.
    std::optional<QString> ExpectedLoad;
};

} // namespace

int main(int argc, char* argv[]) {
    // Has to be set before the QApplication exists, since the platform is chosen when it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // What the offscreen platform and QTest say about pointers off the window, raising and grabbing is
    // expected here; everything else is shown.
    qInstallMessageHandler([](QtMsgType Type, const QMessageLogContext&, const QString& Text) {
        if (Type == QtWarningMsg && (Text.contains(QStringLiteral("outside target window")) ||
                                     Text.startsWith(QStringLiteral("This plugin does not support"))))
            return;
        std::fprintf(stderr, "%s\n", qPrintable(Text));
    });
    UseJapaneseFormats();
    QApplication App(argc, argv);
    std::uint64_t Seed = 1;
    std::int64_t Events = 100000;
    const QStringList Args = QApplication::arguments();
    // Options come in pairs. A last word without a value and pairs with an unknown name are passed
    // over, and text that is no number reads as 0.
    for (int i = 1; i + 1 < Args.size(); i += 2) {
        if (Args[i] == QStringLiteral("--seed"))
            Seed = Args[i + 1].toULongLong();
        else if (Args[i] == QStringLiteral("--events"))
            Events = Args[i + 1].toLongLong();
    }
#ifdef KURVILON_SOAK_DEATH_CALLBACK
    // The callback is a plain function pointer, so the lambda can capture nothing.
    __sanitizer_set_death_callback([] { PrintRecent(); });
#endif
    // Printed before the walk starts, so the seed is known even when a sanitizer ends the run.
    std::fprintf(stderr, "soak: seed %llu, %lld events\n", static_cast<unsigned long long>(Seed),
                 static_cast<long long>(Events));
    // The Soak is a temporary, destroyed at the end of this statement, so its window goes before
    // App does.
    return Soak(Seed, Events).Run();
}
