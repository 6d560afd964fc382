// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <charconv>

namespace {

// Reals go through a double, so that a merge that reads them back writes the same digits.
std::string Number(Real V) {
    char Buf[40];
    const std::to_chars_result R = std::to_chars(Buf, Buf + sizeof Buf, static_cast<double>(V));
    return std::string(Buf, R.ptr);
}

std::string Quoted(std::string_view Text) {
    std::string Out(1, '"');
    Out.append(Text);
    Out.push_back('"');
    return Out;
}

std::string WalkJson(const LatticeWalk& Walk) {
    std::string Out = "{\"vertices\": [";
    const std::vector<LatticeVector> V = Vertices(Walk);
    for (std::size_t i = 0; i < V.size(); ++i)
        Out += (i ? ", [" : "[") + std::to_string(V[i].A) + ", " + std::to_string(V[i].B) + "]";
    Out += "], \"attributes\": [";
    for (std::size_t i = 0; i < Walk.Attrs.size(); ++i)
        Out += (i ? ", [" : "[") + std::to_string(Walk.Attrs[i].Side) + ", " +
               std::to_string(Walk.Attrs[i].Order) + "]";
    return Out + "]}";
}

std::string ShapeJson(const ShapeResult& Shape) {
    std::string Out = "{\"key\": " + Quoted(Shape.Key) +
                      ", \"similarity_dimension\": " + Number(Shape.Dimension) +
                      ", \"plane_filling\": " + (Shape.Facts.PlaneFilling ? "true" : "false") +
                      ", \"perfect\": " + (Shape.Facts.Perfect ? "true" : "false") + ", \"generators\": [";
    for (std::size_t i = 0; i < Shape.Walks.size(); ++i)
        Out += (i ? ", " : "") + WalkJson(Shape.Walks[i]);
    return Out + "]}";
}

std::optional<LatticeWalk> WalkFrom(LatticeKind Kind, const QJsonObject& Object) {
    const QJsonArray V = Object.value(QStringLiteral("vertices")).toArray();
    const QJsonArray A = Object.value(QStringLiteral("attributes")).toArray();
    if (V.size() < 2 || A.size() != V.size() - 1 || V.size() > MaxSegments + 1)
        return std::nullopt;
    LatticeWalk Walk;
    Walk.Kind = Kind;
    LatticeVector Last{};
    for (qsizetype i = 0; i < V.size(); ++i) {
        const QJsonArray P = V[i].toArray();
        const LatticeVector Here{P[0].toInteger(), P[1].toInteger()};
        if (P.size() != 2 || (i == 0 && Here != LatticeVector{}))
            return std::nullopt;
        if (i > 0) {
            int Direction = -1;
            for (int D = 0; D < DirectionCount(Kind); ++D)
                if (Add(Last, UnitVector(Kind, D)) == Here)
                    Direction = D;
            if (Direction < 0)
                return std::nullopt;
            Walk.Steps.push_back(Direction);
            const QJsonArray Attr = A[i - 1].toArray();
            const auto Side = static_cast<std::int32_t>(Attr[0].toInteger());
            const auto Order = static_cast<std::int32_t>(Attr[1].toInteger());
            if (Attr.size() != 2 || (Side != 1 && Side != -1) || (Order != 1 && Order != -1))
                return std::nullopt;
            Walk.Attrs.push_back(MakeAttr(Side, Order));
        }
        Last = Here;
    }
    return Walk;
}

} // namespace

std::string SearchJson(const SearchResult& R) {
    const SearchQuery& Q = R.Query;
    std::string Out = "{\n";
    const auto Member = [&Out](const char* Key, const std::string& Value) {
        Out += "  \"" + std::string(Key) + "\": " + Value + ",\n";
    };
    Member("lattice", Quoted(LatticeName(Q.Kind)));
    Member("segments", std::to_string(Q.Segments));
    Member("family", Quoted(FamilyName(Q.Family)));
    Member("require", Quoted(RequirementName(Q.Require)));
    Member("check_depth", std::to_string(Q.CheckDepth));
    Member("shard", Quoted(std::to_string(Q.Shard) + "/" + std::to_string(Q.Shards)));
    Member("complete", R.Complete ? "true" : "false");
    Member("candidates_tried", std::to_string(R.Tried));
    Member("found", std::to_string(R.Found));
    Member("shapes", std::to_string(R.Shapes.size()));
    Out += "  \"results\": [";
    for (std::size_t i = 0; i < R.Shapes.size(); ++i)
        Out += std::string(i ? "," : "") + "\n    " + ShapeJson(R.Shapes[i]);
    return Out + (R.Shapes.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

ReadSearchResult ReadSearchJson(const QByteArray& Bytes) {
    ReadSearchResult Out;
    QJsonParseError Error;
    const QJsonDocument Doc = QJsonDocument::fromJson(Bytes, &Error);
    if (!Doc.isObject()) {
        Out.Error = QStringLiteral("not a JSON object: ") + Error.errorString();
        return Out;
    }
    const QJsonObject O = Doc.object();
    SearchResult R;
    const auto Kind = LatticeNamed(O.value(QStringLiteral("lattice")).toString().toStdString());
    const auto Family = FamilyNamed(O.value(QStringLiteral("family")).toString().toStdString());
    const auto Require = RequirementNamed(O.value(QStringLiteral("require")).toString().toStdString());
    static const QRegularExpression ShardPattern(QStringLiteral("^(\\d+)/(\\d+)$"));
    const QRegularExpressionMatch Shard = ShardPattern.match(O.value(QStringLiteral("shard")).toString());
    if (!Kind || !Family || !Require || !Shard.hasMatch()) {
        Out.Error = QStringLiteral("not the output of a search");
        return Out;
    }
    R.Query.Kind = *Kind;
    R.Query.Family = *Family;
    R.Query.Require = *Require;
    R.Query.Segments = O.value(QStringLiteral("segments")).toInt();
    R.Query.CheckDepth = O.value(QStringLiteral("check_depth")).toInt();
    R.Query.Shard = Shard.captured(1).toInt();
    R.Query.Shards = Shard.captured(2).toInt();
    R.Complete = O.value(QStringLiteral("complete")).toBool();
    R.Tried = O.value(QStringLiteral("candidates_tried")).toInteger();
    R.Found = O.value(QStringLiteral("found")).toInteger();
    for (const QJsonValue& Item : O.value(QStringLiteral("results")).toArray()) {
        const QJsonObject S = Item.toObject();
        ShapeResult Shape;
        Shape.Key = S.value(QStringLiteral("key")).toString().toStdString();
        Shape.Dimension = S.value(QStringLiteral("similarity_dimension")).toDouble();
        Shape.Facts.SelfAvoiding = true;
        Shape.Facts.PlaneFilling = S.value(QStringLiteral("plane_filling")).toBool();
        Shape.Facts.Perfect = S.value(QStringLiteral("perfect")).toBool();
        for (const QJsonValue& G : S.value(QStringLiteral("generators")).toArray()) {
            const std::optional<LatticeWalk> Walk = WalkFrom(R.Query.Kind, G.toObject());
            if (!Walk) {
                Out.Error = QStringLiteral("a generator of shape %1 is malformed")
                                .arg(QString::fromStdString(Shape.Key));
                return Out;
            }
            Shape.Walks.push_back(*Walk);
        }
        R.Shapes.push_back(std::move(Shape));
    }
    if (const std::optional<std::string> Why = QueryError(R.Query)) {
        Out.Error = QString::fromStdString(*Why);
        return Out;
    }
    Out.Result = std::move(R);
    return Out;
}
