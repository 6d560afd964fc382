// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveSearchWindow.h"

#include "CurveThumbnail.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMetaObject>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Thumbnails of the grid show fewer pieces than the contact sheet: many are drawn while the search runs.
constexpr std::int64_t GridPieces = 5000;

// The row order is the order in the box, and the first row is also what Choose falls back to.
const std::pair<LatticeKind, const char*> Lattices[] = {{LatticeKind::Triangular, "三角格子"},
                                                        {LatticeKind::Square, "正方格子"}};
const std::pair<SearchFamily, const char*> Families[] = {
    {SearchFamily::Same, "すべて順向き"}, {SearchFamily::Folding, "折り紙"}, {SearchFamily::Free, "自由"}};
const std::pair<SearchRequirement, const char*> Requirements[] = {
    {SearchRequirement::SelfAvoiding, "自己回避"},
    {SearchRequirement::PlaneFilling, "平面充填"},
    {SearchRequirement::Perfect, "完全"}};

// Keeps each enum value as the item's data, so Query and Choose go by value and not by the row's
// position.
template <class T, std::size_t N> void Fill(QComboBox* Box, const std::pair<T, const char*> (&Items)[N]) {
    for (const auto& [Value, Text] : Items)
        Box->addItem(QString::fromUtf8(Text), static_cast<int>(Value));
}

// findData gives -1 for a value the box does not hold; max turns that into 0, the first entry.
template <class T> void Choose(QComboBox* Box, T Value) {
    Box->setCurrentIndex(std::max(0, Box->findData(static_cast<int>(Value))));
}

} // namespace

CurveSearchWindow::CurveSearchWindow(QWidget* Parent) : QWidget(Parent, Qt::Window) {
    setWindowTitle(QStringLiteral("曲線を探す"));
    LatticeBox = new QComboBox;
    Fill(LatticeBox, Lattices);
    SegmentsBox = new QSpinBox;
    SegmentsBox->setRange(2, MaxSegments);
    SegmentsBox->setValue(7);
    FamilyBox = new QComboBox;
    Fill(FamilyBox, Families);
    RequireBox = new QComboBox;
    Fill(RequireBox, Requirements);
    Choose(RequireBox, SearchRequirement::PlaneFilling);
    DepthBox = new QSpinBox;
    DepthBox->setRange(1, MaxCheckDepth);
    DepthBox->setValue(3);
    StartBtn = new QPushButton(QStringLiteral("探す"));
    CancelBtn = new QPushButton(QStringLiteral("中止"));
    CancelBtn->setEnabled(false);
    Bar = new QProgressBar;
    // A range of 0 to 1 at value 0 shows an empty bar; 0 to 0 would show the moving busy bar that
    // Start asks for.
    Bar->setRange(0, 1);
    Bar->setValue(0);
    Counts = new QLabel;
    Grid = new QListWidget;
    Grid->setViewMode(QListView::IconMode);
    Grid->setIconSize(QSize(ThumbnailSide, ThumbnailSide));
    Grid->setResizeMode(QListView::Adjust);
    Grid->setMovement(QListView::Static);
    Grid->setUniformItemSizes(true);

    auto* Form = new QFormLayout;
    Form->addRow(QStringLiteral("格子"), LatticeBox);
    Form->addRow(QStringLiteral("線分の数"), SegmentsBox);
    Form->addRow(QStringLiteral("種類"), FamilyBox);
    Form->addRow(QStringLiteral("条件"), RequireBox);
    Form->addRow(QStringLiteral("調べる深さ"), DepthBox);
    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(StartBtn);
    Buttons->addWidget(CancelBtn);
    // The controls were made without a parent. Adding the inner layouts to this one, which is
    // installed on the window, makes the window their owner.
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Form);
    Layout->addLayout(Buttons);
    Layout->addWidget(Bar);
    Layout->addWidget(Counts);
    Layout->addWidget(Grid, 1);
    resize(560, 600);

    connect(StartBtn, &QPushButton::clicked, this, &CurveSearchWindow::Start);
    connect(CancelBtn, &QPushButton::clicked, this, &CurveSearchWindow::Cancel);
    connect(Grid, &QListWidget::itemActivated, this, &CurveSearchWindow::Activated);
    Counts->setText(CountText());
}

// Stop has to be set before Join, or closing would wait for the whole search. The join itself is
// required: destroying a std::thread that is still joinable ends the program.
CurveSearchWindow::~CurveSearchWindow() {
    Stop = true;
    Join();
}

SearchQuery CurveSearchWindow::Query() const {
    SearchQuery Q;
    Q.Kind = static_cast<LatticeKind>(LatticeBox->currentData().toInt());
    Q.Segments = SegmentsBox->value();
    Q.Family = static_cast<SearchFamily>(FamilyBox->currentData().toInt());
    Q.Require = static_cast<SearchRequirement>(RequireBox->currentData().toInt());
    Q.CheckDepth = DepthBox->value();
    return Q;
}

// The spin boxes clamp to their ranges, so Query() can differ from Q afterwards. A running search
// keeps its own copy and is not affected.
void CurveSearchWindow::SetQuery(const SearchQuery& Q) {
    Choose(LatticeBox, Q.Kind);
    SegmentsBox->setValue(Q.Segments);
    Choose(FamilyBox, Q.Family);
    Choose(RequireBox, Q.Require);
    DepthBox->setValue(Q.CheckDepth);
}

QString CurveSearchWindow::CountText() const {
    return QStringLiteral("候補 %1 件を調べ、%2 件が見つかりました（形 %3 種）")
        .arg(Found.Tried)
        .arg(Found.Found)
        .arg(Found.Shapes.size());
}

// Blocks the calling thread until the worker returns and does not ask it to stop, so set Stop
// first to end a search early. Does nothing before the first search or after an earlier join.
void CurveSearchWindow::Join() {
    if (Worker.joinable())
        Worker.join();
}

void CurveSearchWindow::Start() {
    // The old worker must be gone before Found is reset and Worker is assigned again, since
    // assigning to a joinable std::thread ends the program.
    Stop = true;
    Join();
    const SearchQuery Q = Query();
    Found = SearchResult{};
    Found.Query = Q;
    Grid->clear();
    if (const std::optional<std::string> Why = QueryError(Q)) {
        Counts->setText(QString::fromStdString(*Why));
        return;
    }
    Counts->setText(CountText());
    // Minimum and maximum both 0 make the bar a busy indicator until the first Progressed brings a
    // real total.
    Bar->setRange(0, 0);
    StartBtn->setEnabled(false);
    CancelBtn->setEnabled(true);
    // Cleared only after the Join above; any earlier, the old worker could miss its stop request.
    Stop = false;
    // Set before the thread starts, or a very short search could write true first and have it
    // overwritten here.
    Finished = false;
    const std::uint64_t Run = ++CurrentRun;
    // Q and Run are captured by value because Start returns while the worker still uses them.
    Worker = std::thread([this, Q, Run] {
        std::map<std::string, bool> Seen;
        const SearchTotals Totals = RunCurveSearch(
            Q,
            [&](const SearchFind& Find) {
                // Only the first find of a key gets a thumbnail: of three finds with one key, two
                // travel with a null image. Seen is the worker's own record, since Found belongs
                // to the window's thread.
                QImage Thumbnail;
                if (Seen.emplace(Find.Key, true).second)
                    if (const std::optional<Generator> Gen = ToGenerator(Find.Walk))
                        Thumbnail = CurveThumbnail(*Gen, DepthForPieces(*Gen, GridPieces),
                                                   {ThumbnailSide, ThumbnailSide});
                // Widgets and Found may be touched only on the window's thread, so the call is
                // queued there with copies of its data. Messages from the worker arrive in the
                // order they were posted, the finds ahead of Ended.
                QMetaObject::invokeMethod(
                    this, [this, Find, Thumbnail, Run] { Take(Find, Thumbnail, Run); }, Qt::QueuedConnection);
            },
            [&](const SearchProgress& P) {
                QMetaObject::invokeMethod(
                    this, [this, P, Run] { Progressed(P, Run); }, Qt::QueuedConnection);
            },
            &Stop);
        // Set before Ended is posted, so Running() is already false when SearchEnded is emitted.
        Finished = true;
        QMetaObject::invokeMethod(
            this, [this, Totals, Run] { Ended(Totals.Complete, Totals.Tried, Run); }, Qt::QueuedConnection);
    });
}

// Returns at once without waiting; the buttons and the bar change when the worker's Ended message
// arrives.
void CurveSearchWindow::Cancel() {
    Stop = true;
}

void CurveSearchWindow::Take(const SearchFind& Find, const QImage& Thumbnail, std::uint64_t Run) {
    if (Run != CurrentRun)
        return;
    // Growth of the list is how a new shape is told from another walk of a known one. A new shape
    // without a thumbnail is counted but gets no item in the grid.
    const std::size_t Before = Found.Shapes.size();
    AddFind(Found, Find);
    if (Found.Shapes.size() != Before && !Thumbnail.isNull()) {
        auto* Item = new QListWidgetItem(QIcon(QPixmap::fromImage(Thumbnail)), QString());
        Item->setData(Qt::UserRole, QString::fromStdString(Find.Key));
        Item->setToolTip(QString::fromStdString(Find.Key));
        Grid->addItem(Item);
    }
    Counts->setText(CountText());
}

void CurveSearchWindow::Progressed(const SearchProgress& P, std::uint64_t Run) {
    if (Run != CurrentRun)
        return;
    // The bar takes int while the counts have 64 bits, so both are capped at 1 << 30: a total of
    // 3,000,000,000 becomes 1,073,741,824.
    Bar->setRange(0, static_cast<int>(std::min<std::int64_t>(P.PartsTotal, 1 << 30)));
    Bar->setValue(static_cast<int>(std::min<std::int64_t>(P.PartsDone, 1 << 30)));
    Found.Tried = P.Tried;
    Counts->setText(CountText());
}

void CurveSearchWindow::Ended(bool Complete, std::int64_t Tried, std::uint64_t Run) {
    if (Run != CurrentRun)
        return;
    // The wait is short, as posting this message is the last thing the worker does.
    Join();
    Found.Tried = Tried;
    Found.Complete = Complete;
    // The maximum is still 0 when no total above 0 was reported; the bar would otherwise stay busy
    // after the end.
    if (Bar->maximum() == 0)
        Bar->setRange(0, 1);
    if (Complete)
        Bar->setValue(Bar->maximum());
    StartBtn->setEnabled(true);
    CancelBtn->setEnabled(false);
    Counts->setText(CountText() + (Complete ? QString() : QStringLiteral("（中止）")));
    // Emitted last, when the worker is joined and the buttons are reset, so a receiver may call
    // Start again.
    emit SearchEnded(Complete);
}

// Looks the shape up by the key stored in the item, not by row, because the grid can hold fewer
// items than Found.Shapes. The first walk stands for the shape, so Walks must not be empty.
void CurveSearchWindow::Activated(QListWidgetItem* Item) {
    const std::string Key = Item->data(Qt::UserRole).toString().toStdString();
    for (const ShapeResult& Shape : Found.Shapes)
        if (Shape.Key == Key)
            if (const std::optional<Generator> Gen = ToGenerator(Shape.Walks.front()))
                emit OpenGenerator(*Gen);
}
