// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <vector>

// Where a key or gesture works.
enum class KeyMode { Both, Edit, Picture };

// One line of the help: a mouse gesture (no Keys) or the keys of a shortcut the window really has.
struct KeyEntry {
    KeyMode Mode = KeyMode::Both;
    QList<QKeySequence> Keys;
    QString Input; // how the help writes the input; for keys, empty gives the keys' own names
    QString Meaning;

    // Input, or the keys' names joined by " / ".
    QString InputText() const;
};

// Every mouse gesture and key of the window, in the order the help lists them. It starts with the
// mouse gestures; the shortcuts and the view menu add their keys where they are bound.
class KeyTable {
  public:
    KeyTable();

    void Add(KeyEntry Entry);
    const std::vector<KeyEntry>& Entries() const { return Rows; }

  private:
    std::vector<KeyEntry> Rows;
};
