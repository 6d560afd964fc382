// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchCommand.h"

#include "CurveThumbnail.h"
#include "GeneratorFileIO.h"
#include "Progress.h"
#include "SearchJson.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>

#include <chrono>
#include <cmath>
#include <optional>

namespace {

// Exit statuses, as the renderer has them.
constexpr int Success = 0;
constexpr int Failure = 1;
constexpr int Usage = 2;
// The contact sheet: square tiles with a line of text under each.
constexpr int TileSide = 240;
constexpr int LabelHeight = 18;
constexpr int SheetMargin = 6;

void Print(std::FILE* Stream, const QString& Text) {
    const QByteArray Bytes = Text.toUtf8();
    std::fwrite(Bytes.constData(), 1, static_cast<std::size_t>(Bytes.size()), Stream);
}

int Refuse(std::FILE* Err, const QString& Why) {
    Print(Err, QStringLiteral("kurvilon-render: ") + Why +
                   QStringLiteral("\nTry 'kurvilon-render --help' for more information.\n"));
    return Usage;
}

QString TimeText(double Seconds) {
    const auto S = static_cast<long long>(Seconds + 0.5);
    return S >= 3600 ? QStringLiteral("%1 h %2 min").arg(S / 3600).arg(S % 3600 / 60)
                     : QStringLiteral("%1 min %2 s").arg(S / 60).arg(S % 60);
}

// One tile a shape, labelled with its number and key, in a near-square grid.
QImage ContactSheet(const SearchResult& R) {
    const auto Count = static_cast<int>(R.Shapes.size());
    const int Columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(Count)))));
    const int Rows = std::max(1, (Count + Columns - 1) / Columns);
    const int CellW = TileSide + SheetMargin, CellH = TileSide + LabelHeight + SheetMargin;
    QImage Sheet(Columns * CellW + SheetMargin, Rows * CellH + SheetMargin, QImage::Format_RGB32);
    Sheet.fill(Qt::white);
    QPainter Painter(&Sheet);
    QFont Font = Painter.font();
    Font.setPixelSize(LabelHeight - 6);
    Painter.setFont(Font);
    for (int i = 0; i < Count; ++i) {
        const std::optional<Generator> Gen = ToGenerator(R.Shapes[static_cast<std::size_t>(i)].Walks.front());
        if (!Gen)
            continue;
        const int X = SheetMargin + (i % Columns) * CellW, Y = SheetMargin + (i / Columns) * CellH;
        Painter.drawImage(X, Y,
                          CurveThumbnail(*Gen, DepthForPieces(*Gen, ThumbnailPieces), {TileSide, TileSide}));
        Painter.drawText(QRect(X, Y + TileSide, TileSide, LabelHeight), Qt::AlignCenter,
                         QStringLiteral("%1  %2")
                             .arg(i + 1, 3, 10, QLatin1Char('0'))
                             .arg(QString::fromStdString(R.Shapes[static_cast<std::size_t>(i)].Key)));
    }
    return Sheet;
}

// shape-001.kvl ... and sheet.png in Dir.
bool WriteFolder(const SearchResult& R, const QString& Dir, std::FILE* Err) {
    if (!QDir().mkpath(Dir)) {
        Print(Err, QStringLiteral("kurvilon-render: cannot make the folder %1\n").arg(Dir));
        return false;
    }
    for (std::size_t i = 0; i < R.Shapes.size(); ++i) {
        const std::optional<Generator> Gen = ToGenerator(R.Shapes[i].Walks.front());
        const QString Path =
            QDir(Dir).filePath(QStringLiteral("shape-%1.kvl").arg(i + 1, 3, 10, QLatin1Char('0')));
        if (const std::optional<QString> Why =
                Gen ? SaveGeneratorFile(Path, *Gen) : QStringLiteral("no generator")) {
            Print(Err, QStringLiteral("kurvilon-render: %1: %2\n").arg(Path, *Why));
            return false;
        }
    }
    const QString Sheet = QDir(Dir).filePath(QStringLiteral("sheet.png"));
    if (!ContactSheet(R).save(Sheet, "PNG")) {
        Print(Err, QStringLiteral("kurvilon-render: cannot write %1\n").arg(Sheet));
        return false;
    }
    return true;
}

} // namespace

bool IsSearchCommand(const QStringList& Arguments) {
    for (const QString& A : Arguments.mid(1))
        if (A == QLatin1String("--search") || A.startsWith(QLatin1String("--search=")) ||
            A == QLatin1String("--merge"))
            return true;
    return false;
}

QString SearchHelpText() {
    return QStringLiteral(
        "Curve search:\n"
        "  --search square|triangular --segments N   every generator of N lattice steps whose curve\n"
        "                             is self-avoiding; prints one JSON object\n"
        "  --family same|folding|free candidates (default same)\n"
        "  --require self-avoiding|plane-filling|perfect   (default plane-filling)\n"
        "  --check-depth K            depth at which the curve must not cross or retrace (default 3)\n"
        "  --shard I/M                search the I-th of M disjoint parts\n"
        "  -o DIR                     also write shape-001.kvl ... and a contact sheet sheet.png\n"
        "  --merge A.json B.json ...  merge the outputs of all shards into the whole search's\n");
}

int RunSearchCommand(int& argc, char** argv, const QStringList& Arguments, std::FILE* Out, std::FILE* Err) {
    QCommandLineParser Parser;
    const QCommandLineOption Search(QStringLiteral("search"), {}, QStringLiteral("LATTICE"));
    const QCommandLineOption Segments(QStringLiteral("segments"), {}, QStringLiteral("N"));
    const QCommandLineOption Family(QStringLiteral("family"), {}, QStringLiteral("F"));
    const QCommandLineOption Require(QStringLiteral("require"), {}, QStringLiteral("R"));
    const QCommandLineOption CheckDepth(QStringLiteral("check-depth"), {}, QStringLiteral("K"));
    const QCommandLineOption Shard(QStringLiteral("shard"), {}, QStringLiteral("I/M"));
    const QCommandLineOption Output({QStringLiteral("o"), QStringLiteral("output")}, {},
                                    QStringLiteral("DIR"));
    const QCommandLineOption Merge(QStringList{QStringLiteral("merge")});
    const QCommandLineOption Help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    Parser.addOptions({Search, Segments, Family, Require, CheckDepth, Shard, Output, Merge, Help});
    if (!Parser.parse(Arguments))
        return Refuse(Err, Parser.errorText());
    if (Parser.isSet(Help)) {
        Print(Out, SearchHelpText());
        return Success;
    }

    SearchResult Result;
    if (Parser.isSet(Merge)) {
        if (Parser.isSet(Search) || Parser.positionalArguments().isEmpty())
            return Refuse(Err, QStringLiteral("--merge takes the shards' JSON files and no search"));
        std::vector<SearchResult> Parts;
        for (const QString& Path : Parser.positionalArguments()) {
            QFile File(Path);
            if (!File.open(QIODevice::ReadOnly)) {
                Print(Err, QStringLiteral("kurvilon-render: %1: cannot open the file\n").arg(Path));
                return Failure;
            }
            const ReadSearchResult Read = ReadSearchJson(File.readAll());
            if (!Read.Result) {
                Print(Err, QStringLiteral("kurvilon-render: %1: %2\n").arg(Path, Read.Error));
                return Failure;
            }
            Parts.push_back(*Read.Result);
        }
        const MergedResult Merged = MergeResults(Parts);
        if (!Merged.Result) {
            Print(Err, QStringLiteral("kurvilon-render: cannot merge: %1\n")
                           .arg(QString::fromStdString(Merged.Error)));
            return Failure;
        }
        Result = *Merged.Result;
    } else {
        if (!Parser.positionalArguments().isEmpty())
            return Refuse(Err, QStringLiteral("a search takes no file"));
        SearchQuery Q;
        const auto Kind = LatticeNamed(Parser.value(Search).toStdString());
        if (!Kind)
            return Refuse(Err, QStringLiteral("--search takes square or triangular"));
        Q.Kind = *Kind;
        bool Ok = Parser.isSet(Segments);
        Q.Segments = Parser.value(Segments).toInt(&Ok);
        if (!Ok)
            return Refuse(Err, QStringLiteral("--segments N is needed"));
        if (Parser.isSet(Family)) {
            const auto F = FamilyNamed(Parser.value(Family).toStdString());
            if (!F)
                return Refuse(Err, QStringLiteral("--family takes same, folding or free"));
            Q.Family = *F;
        }
        if (Parser.isSet(Require)) {
            const auto R = RequirementNamed(Parser.value(Require).toStdString());
            if (!R)
                return Refuse(Err, QStringLiteral("--require takes self-avoiding, plane-filling or perfect"));
            Q.Require = *R;
        }
        if (Parser.isSet(CheckDepth)) {
            Q.CheckDepth = Parser.value(CheckDepth).toInt(&Ok);
            if (!Ok)
                return Refuse(Err, QStringLiteral("--check-depth takes a whole number"));
        }
        if (Parser.isSet(Shard)) {
            static const QRegularExpression Pattern(QStringLiteral("^(\\d+)/(\\d+)$"));
            const QRegularExpressionMatch M = Pattern.match(Parser.value(Shard));
            if (!M.hasMatch())
                return Refuse(Err, QStringLiteral("--shard takes I/M"));
            Q.Shard = M.captured(1).toInt();
            Q.Shards = M.captured(2).toInt();
        }
        if (const std::optional<std::string> Why = QueryError(Q))
            return Refuse(Err, QString::fromStdString(*Why));
        const auto Start = std::chrono::steady_clock::now();
        std::optional<Progress> Meter;
        std::int64_t Tried = 0, Found = 0;
        Result = SearchShapes(Q, [&](const SearchProgress& P) {
            if (!Meter)
                Meter.emplace(Err, P.PartsTotal, false, [&](std::int64_t Done, std::int64_t Total) {
                    const double Spent =
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
                    const double Left =
                        Done > 0 ? Spent * static_cast<double>(Total - Done) / static_cast<double>(Done) : 0;
                    return QStringLiteral("%1 candidates tried, %2 found, about %3 left")
                        .arg(Tried)
                        .arg(Found)
                        .arg(TimeText(Left))
                        .toStdString();
                });
            Tried = P.Tried;
            Found = P.Found;
            Meter->Advance(1);
        });
    }
    Print(Out, QString::fromStdString(SearchJson(Result)));
    std::fflush(Out);
    if (Parser.isSet(Output)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        std::optional<QGuiApplication> App;
        if (!QGuiApplication::instance())
            App.emplace(argc, argv);
        if (!WriteFolder(Result, Parser.value(Output), Err))
            return Failure;
    }
    return Success;
}
