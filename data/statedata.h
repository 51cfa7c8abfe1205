// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

namespace Veltrana {

// The program's geographic knowledge: one record per state (name, capital,
// biggest city) and the point where the state's marker is anchored on the map
// picture, both indexed 1 to 50 in alphabetical order of the state names.
constexpr int StateCount = 50;

// Record i as "state - capital - city". A carriage return may stand inside a
// two-word name so that a marker showing it breaks the line there.
QString stateRecord(int i);

// Marker i's anchor as "x y": percentages of the map picture's width and
// height, from its top-left corner.
QString positionText(int i);

// Splits a record at every "-" without trimming, so the pieces keep their
// surrounding blanks ("Alabama ", " Montgomery ", " Birmingham").
QStringList splitFields(const QString &record);

// Field k (0 name, 1 capital, 2 biggest city) of record i, as split; an
// empty text for a record or field that does not exist.
QString stateField(int i, int k);

// A name as it is read aloud: the line break inside a two-word name is a
// blank, and the blanks around a field go.
QString spokenName(const QString &text);

} // namespace Veltrana
