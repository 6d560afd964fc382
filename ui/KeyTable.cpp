// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyTable.h"

#include <QStringList>

namespace {

struct Gesture {
    KeyMode Mode;
    const char16_t* Input;
    const char16_t* Meaning;
};

constexpr Gesture MouseGestures[] = {
    {KeyMode::Edit, u"点のドラッグ", u"点を移動"},
    {KeyMode::Edit, u"始点のドラッグ", u"図形全体を移動"},
    {KeyMode::Edit, u"終点のドラッグ", u"始点を中心に回転・拡大縮小"},
    {KeyMode::Edit, u"線分の左クリック", u"線分を分割して新しい点をドラッグ"},
    {KeyMode::Edit, u"点の右クリック", u"点の削除"},
    {KeyMode::Edit, u"線分の右クリック", u"属性変更（正順左，正順右，逆順左，逆順右，線分）"},
    {KeyMode::Edit, u"何もない所の右クリック", u"表示メニュー"},
    {KeyMode::Picture, u"左クリック", u"クリックした点を中心に拡大"},
    {KeyMode::Picture, u"右クリック", u"クリックした点を中心に縮小"},
    {KeyMode::Picture, u"Shift+クリック，Ctrl+クリック，中クリック", u"クリックした点を中央へ移動"},
    {KeyMode::Both, u"ファイルのドロップ", u"データの読み出し"},
};

} // namespace

QString KeyEntry::InputText() const {
    if (!Input.isEmpty() || Keys.isEmpty())
        return Input;
    QStringList Names;
    for (const QKeySequence& K : Keys)
        Names << K.toString(QKeySequence::PortableText);
    return Names.join(QStringLiteral(" / "));
}

KeyTable::KeyTable() {
    for (const Gesture& G : MouseGestures)
        Rows.push_back({G.Mode, {}, QString::fromUtf16(G.Input), QString::fromUtf16(G.Meaning)});
}

void KeyTable::Add(KeyEntry Entry) {
    Rows.push_back(std::move(Entry));
}
