// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveInfoWindow.h"

#include "CurveDocument.h"
#include "Expansion.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QStringList>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// Computes facts about a curve on a worker thread and shows them as rows of text. A change of the
// document reaches Request, which keeps the newest job in Pending; Schedule decides whether it may
// start, and Start moves it to Latest and hands it to the pool. The result is queued back to
// Finished on the window's own thread, which shows it through Present and calls Schedule for
// whatever was asked meanwhile. Line belongs to the running job, and the atomic Closing is the
// flag both threads share.
const QString Title = QStringLiteral("曲線の情報");
// Digits of the reals shown: as many as a double holds.
constexpr int ShownDigits = 15;
// The window keeps one width whatever it shows: that of a long contact row. Longer texts wrap.
const QString WidthSample =
    QStringLiteral("直線 1,234,567 と 1,234,567、点 (-0.123456789012345, -0.123456789012345)");

// The position in this list is the row number that Present uses, with 10 to 13 for the boundary,
// so inserting a name means renumbering there.
const char16_t* const RowNames[] = {
    u"線分",
    u"ネストの深さ",
    u"直線の数",
    u"相似次元",
    u"平面充填",
    u"長さ（基線を 1 として）",
    u"自己接触",
    u"最初の接触",
    u"x の範囲",
    u"y の範囲",
    u"境界の長さ（レベル 0 から）",
    u"境界の特性多項式",
    u"境界の増加率",
    u"境界の次元",
    u"タイルの面積",
    u"凸包の面積",
    u"凸包の周長",
};
static_assert(std::size(RowNames) == CurveInfoWindow::Rows);

QString Number(Real V) {
    return QString::number(static_cast<double>(V), 'g', ShownDigits);
}

// The locale groups the digits, so 1234567 reads 1,234,567 as in the width sample.
QString Count(std::int64_t N) {
    return QLocale(QLocale::Japanese).toString(static_cast<qlonglong>(N));
}

} // namespace

CurveInfoWindow::CurveInfoWindow(const CurveDocument& Document, QWidget* Parent)
    : QDialog(Parent), Line(std::make_unique<Tpolyline>()) {
    setObjectName(QStringLiteral("CurveInfoWindow"));
    setWindowTitle(Title + QStringLiteral(" - Kurvilon"));
    setModal(false);
    auto* Layout = new QVBoxLayout(this);
    auto* Form = new QFormLayout;
    for (int R = 0; R < Rows; ++R) {
        Values[R] = new QLabel(this);
        Values[R]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        Values[R]->setWordWrap(true);
        Form->addRow(QString::fromUtf16(RowNames[R]) + QStringLiteral("："), Values[R]);
    }
    Values[10]->setWordWrap(true); // seventeen lengths at most
    Layout->addLayout(Form);
    Note = new QLabel(this);
    Note->setWordWrap(true);
    Layout->addWidget(Note);
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Layout->addWidget(Buttons);

    const int Margins = Layout->contentsMargins().left() + Layout->contentsMargins().right();
    int NameWidth = 0;
    for (const char16_t* Name : RowNames)
        NameWidth = std::max(
            NameWidth, fontMetrics().horizontalAdvance(QString::fromUtf16(Name) + QStringLiteral("：")));
    // The width is fixed from the widest row name and the sample, so changing values alter the
    // height at most.
    setFixedWidth(Margins + NameWidth + Form->horizontalSpacing() +
                  fontMetrics().horizontalAdvance(WidthSample));

    // Jobs share the one Line buffer, so two must not run at once.
    Pool.setMaxThreadCount(1);
    Throttle.setSingleShot(true);
    // Pending may have been replaced while the timer ran; the newest job is the one that starts.
    connect(&Throttle, &QTimer::timeout, this, [this] { Schedule(); });
    Present();
    // A drag asks on every step; the throttle keeps up with it.
    // A depth chosen for an earlier generator may be deeper than this one offers.
    const auto Follow = [this, &Document] {
        Request(Document.Gen(), std::min(Document.Depth(), DeepestOfferedDepth(Document.Gen())),
                Document.Pressed());
    };
    connect(&Document, &CurveDocument::Changed, this, Follow);
    // Called once by hand, since the document's present state sends no signal.
    Follow();
}

CurveInfoWindow::~CurveInfoWindow() {
    // Set before the wait, so the analysis can stop early. The wait itself is needed because the
    // job uses Line and this window.
    Closing = true;
    Pool.waitForDone();
}

void CurveInfoWindow::Request(const Generator& Gen, std::int32_t Depth, bool Dragging) {
    // Depth 0, before any depth button, is analysed as depth 1.
    const Job J{Gen, std::max(Depth, 1)};
    // With a job waiting, even a request equal to Latest goes on, because it has to replace the
    // waiting one: a drag that returns to its start must not end on an intermediate shape.
    if (!Pending && Latest == J)
        return;
    Pending = J;
    // The end of a press comes with Dragging false, so a job held back by the interval starts at
    // once if none is running.
    PendingDragging = Dragging;
    Schedule();
}

void CurveInfoWindow::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    if (!Placed && parentWidget() && parentWidget()->window()->screen()) {
        Placed = true;
        const QWidget* Main = parentWidget()->window();
        // Not framed yet: its frame is taken to be as wide as the main window's.
        const QSize Decoration = Main->frameGeometry().size() - Main->size();
        // Moving a window places its frame, so the size handed over includes the decoration.
        move(PlaceBeside(size() + Decoration, Main->frameGeometry(), Main->screen()->availableGeometry()));
    }
    // A job asked for while the window was hidden starts here.
    Schedule();
}

QPoint CurveInfoWindow::PlaceBeside(QSize Own, QRect Main, QRect Available) {
    // QRect::right() is the last column inside: a main window at x 100 and 800 wide has right()
    // 899, so the place beside it starts at 900.
    const QPoint Candidates[] = {
        {Main.right() + 1, Main.top()},
        {Main.left() - Own.width(), Main.top()},
        {Main.left(), Main.bottom() + 1},
        {Main.left(), Main.top() - Own.height()},
    };
    for (const QPoint At : Candidates) {
        // Slid along the main window's side into the screen, if that keeps it off the main window.
        QRect Place(At, Own);
        // The places to the right and left differ from the main window in x, those below and above
        // share it; this decides whether to slide vertically or horizontally.
        const bool Side = At.x() != Main.left();
        if (Side)
            Place.moveTop(std::clamp(Place.top(), Available.top(), Available.bottom() + 1 - Own.height()));
        else
            Place.moveLeft(std::clamp(Place.left(), Available.left(), Available.right() + 1 - Own.width()));
        if (Available.contains(Place) && !Place.intersects(Main))
            return Place.topLeft();
    }
    // No side has room: the corner of the screen that covers least of the main window.
    QPoint Best = Available.topLeft();
    // Negative means no corner measured yet, so the first one is taken whatever it covers.
    qint64 BestCover = -1;
    // A window wider than the screen would give a place left of it; the maximum keeps its left
    // edge visible.
    const int Right = std::max(Available.left(), Available.right() + 1 - Own.width());
    const int Bottom = std::max(Available.top(), Available.bottom() + 1 - Own.height());
    for (const QPoint At : {QPoint(Right, Available.top()), QPoint(Available.left(), Available.top()),
                            QPoint(Right, Bottom), QPoint(Available.left(), Bottom)}) {
        const QRect Cover = QRect(At, Own).intersected(Main);
        const qint64 Area = Cover.isEmpty() ? 0 : qint64{Cover.width()} * Cover.height();
        // Strictly less, so among equal corners the earlier wins, top right before the others.
        if (BestCover < 0 || Area < BestCover) {
            Best = At;
            BestCover = Area;
        }
    }
    return Best;
}

// Starts the pending job unless one runs, or a drag asks to wait for the rest of the interval.
void CurveInfoWindow::Schedule() {
    // Whatever blocks the start calls back later: a new request, Finished or showEvent.
    if (!Pending || Running || !isVisible())
        return;
    // A drag step 30 ms after the last start waits the remaining 70 ms; a job outside a drag skips
    // this.
    if (PendingDragging && SinceStart.isValid() && SinceStart.elapsed() < RefreshInterval) {
        if (!Throttle.isActive())
            Throttle.start(RefreshInterval - static_cast<int>(SinceStart.elapsed()));
        return;
    }
    Throttle.stop();
    Start();
}

void CurveInfoWindow::Start() {
    // Copied out before the reset empties Pending.
    const Job J = *Pending;
    Pending.reset();
    Latest = J;
    // Set before Present, which reads it through Busy to show the note that a calculation is under
    // way.
    Running = true;
    SinceStart.start();
    Present();
    // The job is captured by value, so later requests cannot change it under the worker.
    Pool.start([this, J] {
        BuildCurve(J.Gen, *Line, J.Depth);
        const CurveAnalysis A = AnalyseCurve(J.Gen, J.Depth, *Line, &Closing);
        const Real N = PieceCount(J.Gen, J.Depth);
        // Labels may be touched only on the window's thread, so the result is queued there instead
        // of being shown from the worker.
        QMetaObject::invokeMethod(
            this, [this, A, N] { Finished(A, N); }, Qt::QueuedConnection);
    });
}

void CurveInfoWindow::Finished(const CurveAnalysis& A, Real N) {
    // Cleared first, because Schedule would otherwise refuse the next job and Present would still
    // report this one.
    Running = false;
    Facts = A;
    Pieces = N;
    Present();
    Schedule();
}

QString CurveInfoWindow::ContactText(SelfContact Kind) {
    switch (Kind) {
    case SelfContact::Touching:
        return QStringLiteral("接する（交わらずに触れる）");
    case SelfContact::Crossing:
        return QStringLiteral("交差する");
    case SelfContact::Overlapping:
        return QStringLiteral("重なる（同じ所を二度通る）");
    case SelfContact::None:
        break;
    }
    return QStringLiteral("なし");
}

// Writes the terms from the highest power down: 2, 0, -1, 1 gives 2x³, skips the square, then adds
// − x and + 1. An empty list gives an empty text.
QString CurveInfoWindow::PolynomialText(const std::vector<std::int64_t>& Coefficients) {
    static const char16_t Superscripts[] = u"⁰¹²³⁴⁵⁶⁷⁸⁹";
    const auto Power = [](std::size_t N) {
        QString Digits;
        // Digit by digit, so an exponent of 12 becomes ¹².
        for (const QChar C : QString::number(N))
            Digits += QChar(Superscripts[C.digitValue()]);
        return Digits;
    };
    QString Text;
    const std::size_t Degree = Coefficients.empty() ? 0 : Coefficients.size() - 1;
    for (std::size_t I = 0; I < Coefficients.size(); ++I) {
        const std::int64_t C = Coefficients[I];
        const std::size_t N = Degree - I;
        // Zero terms are left out, except a constant with nothing before it: the list holding just
        // 0 reads "0".
        if (C == 0 && !(Text.isEmpty() && N == 0))
            continue;
        if (Text.isEmpty())
            Text = C < 0 ? QStringLiteral("−") : QString();
        else
            Text += C < 0 ? QStringLiteral(" − ") : QStringLiteral(" + ");
        const auto Size = static_cast<qulonglong>(C < 0 ? -C : C);
        // A factor of 1 is left unwritten before x, but a constant 1 has to appear.
        if (Size != 1 || N == 0)
            Text += QString::number(Size);
        if (N >= 1)
            Text += QStringLiteral("x") + (N >= 2 ? Power(N) : QString());
    }
    return Text;
}

QString CurveInfoWindow::PieceCountText(Real N) {
    // Below 2^63 the count is an exact integer; above it (20 segments at depth 16, for one) it is shown
    // to as many digits as the other reals.
    constexpr Real Exact = 9223372036854775807.0L;
    // The comparison also guards the cast, which is undefined for values beyond the integer's
    // range.
    if (N < Exact)
        return Count(static_cast<std::int64_t>(N));
    // Format 'e' counts the digits after the point, hence one less: 6.5536e20 shows 14 decimals,
    // 15 digits in all.
    return QStringLiteral("約 ") + QString::number(static_cast<double>(N), 'e', ShownDigits - 1);
}

QString CurveInfoWindow::RowText(int Row) const {
    return Row >= 0 && Row < Rows ? Values[Row]->text() : QString();
}

void CurveInfoWindow::Present() {
    // Dashes appear just until the first result; later the old facts stay in view while new ones
    // are computed.
    if (!Facts) {
        for (QLabel* V : Values)
            V->setText(QStringLiteral("—"));
    } else {
        const CurveAnalysis& A = *Facts;
        Values[0]->setText(QStringLiteral("%1 本（置き換える線分 %2 本）").arg(A.Segments).arg(A.Replaced));
        Values[1]->setText(QString::number(A.Depth));
        Values[2]->setText(PieceCountText(Pieces));
        Values[3]->setText(A.SimilarityDimension ? Number(*A.SimilarityDimension)
                                                 : QStringLiteral("なし（縮まない写しがある）"));
        Values[4]->setText(A.PlaneFilling ? QStringLiteral("はい") : QStringLiteral("いいえ"));
        Values[5]->setText(Number(A.Length));
        // An incomplete analysis gets dashes for contact and ranges, since "none" would claim
        // something that was not examined.
        const bool Known = A.Complete;
        Values[6]->setText(Known ? ContactText(A.Contact.Kind) : QStringLiteral("—"));
        Values[7]->setText(Known && A.Contact.First
                               ? QStringLiteral("直線 %1 と %2、点 (%3, %4)")
                                     .arg(A.Contact.First->First)
                                     .arg(A.Contact.First->Second)
                                     .arg(Number(A.Contact.First->Point.X), Number(A.Contact.First->Point.Y))
                               : QStringLiteral("—"));
        const QString Span = QStringLiteral("%1 ～ %2");
        Values[8]->setText(Known ? Span.arg(Number(A.MinX), Number(A.MaxX)) : QStringLiteral("—"));
        Values[9]->setText(Known ? Span.arg(Number(A.MinY), Number(A.MaxY)) : QStringLiteral("—"));
        // The limit curve's facts; those from the last levels alone are marked as estimates.
        const QString Estimate = QStringLiteral("（最後のレベルからの推定）");
        const QString None = QStringLiteral("—");
        // Without boundary facts the four rows give the reason in place of a value.
        if (const std::optional<BoundaryFacts>& B = A.Boundary) {
            QStringList Lengths;
            for (const std::int64_t L : B->Lengths)
                Lengths << Count(L);
            Values[10]->setText(Lengths.join(QStringLiteral(", ")));
            Values[11]->setText(B->Polynomial.empty() ? QStringLiteral("なし（漸化式を確かめられない）")
                                                      : PolynomialText(B->Polynomial));
            Values[12]->setText(Number(B->Growth) + (B->Exact ? QString() : Estimate));
            Values[13]->setText(B->Dimension ? Number(*B->Dimension) + (B->Exact ? QString() : Estimate)
                                             : None);
        } else {
            for (int R = 10; R <= 13; ++R)
                Values[R]->setText(QStringLiteral("—（直線が一つの格子に乗らない）"));
        }
        Values[14]->setText(A.TileArea ? Number(*A.TileArea) : None);
        Values[15]->setText(A.Hull ? Number(A.Hull->Area) : None);
        Values[16]->setText(A.Hull ? Number(A.Hull->Perimeter) : None);
    }
    QString Text;
    if (Facts && !Facts->Complete)
        Text = QStringLiteral("曲線が点の上限 %1 点を超えるため、自己接触と範囲は調べていません。")
                   .arg(Count(Tpolyline::Capacity));
    // Both notes can apply at once, so this one goes on a line of its own.
    if (Busy())
        Text += (Text.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("計算中…");
    Note->setText(Text);
}
