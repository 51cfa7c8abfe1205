// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "data/statedata.h"

#include <QFile>
#include <QtDebug>

#include <array>

namespace Veltrana {

namespace {

// Index 0 is unused so that row i belongs to marker i.
constexpr const char *Rows[StateCount + 1] = {
    "", // 0
    "Alabama - Montgomery - Birmingham", // 1
    "Alaska - Juneau - Anchorage", // 2
    "Arizona - Phoenix - Phoenix", // 3
    "Arkansas - Little Rock - Little Rock", // 4
    "California - Sacramento - Los Angeles", // 5
    "Colorado - Denver - Denver", // 6
    "Connecticut - Hartford - Bridgeport", // 7
    "Delaware - Dover - Wilmington", // 8
    "Florida - Tallahassee - Jacksonville", // 9
    "Georgia - Atlanta - Atlanta", // 10
    "Hawaii - Honolulu - Honolulu", // 11
    "Idaho - Boise - Boise", // 12
    "Illinois - Springfield - Chicago", // 13
    "Indiana - Indianapolis - Indianapolis", // 14
    "Iowa - Des Moines - Des Moines", // 15
    "Kansas - Topeka - Wichita", // 16
    "Kentucky - Frankfort - Louisville", // 17
    "Louisiana - Baton Rouge - New Orleans", // 18
    "Maine - Augusta - Portland", // 19
    "Maryland - Annapolis - Baltimore", // 20
    "Massachusetts - Boston - Boston", // 21
    "Michigan - Lansing - Detroit", // 22
    "Minnesota - Saint Paul - Minneapolis", // 23
    "Mississippi - Jackson - Jackson", // 24
    "Missouri - Jefferson\rCity - Kansas\rCity", // 25
    "Montana - Helena - Billings", // 26
    "Nebraska - Lincoln - Omaha", // 27
    "Nevada - Carson\rCity - Las Vegas", // 28
    "New Hampshire - Concord - Manchester", // 29
    "New Jersey - Trenton - Newark", // 30
    "New\rMexico - Santa Fe - Albuquerque", // 31
    "New York - Albany - New York City", // 32
    "North Carolina - Raleigh - Charlotte", // 33
    "North\rDakota - Bismarck - Fargo", // 34
    "Ohio - Columbus - Columbus", // 35
    "Oklahoma - Oklahoma\rCity - Oklahoma\rCity", // 36
    "Oregon - Salem - Portland", // 37
    "Pennsylvania - Harrisburg - Philadelphia", // 38
    "Rhode Island - Providence - Providence", // 39
    "South Carolina - Columbia - Columbia", // 40
    "South\r Dakota - Pierre - Sioux Falls", // 41
    "Tennessee - Nashville - Memphis", // 42
    "Texas - Austin - Houston", // 43
    "Utah - Salt Lake\rCity - Salt Lake\rCity", // 44
    "Vermont - Montpelier - Burlington", // 45
    "Virginia - Richmond - Virginia Beach", // 46
    "Washington - Olympia - Seattle", // 47
    "West Virginia - Charleston - Charleston", // 48
    "Wisconsin - Madison - Milwaukee", // 49
    "Wyoming - Cheyenne - Cheyenne ", // 50
};

using Positions = std::array<QString, StateCount + 1>;

// The position texts live in one file, positions.txt, built into the program
// and read by the map generator too, so the map and the markers cannot
// drift apart. Each line is a position text, a tab and the state's name, in
// the table's order; lines starting with # are notes.
Positions readPositions()
{
    // Every entry starts empty, and that is what stays when the file cannot be opened.
    Positions positions;
    QFile file(QStringLiteral(":/data/positions.txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("The marker positions cannot be read: %s", qPrintable(file.errorString()));
        return positions;
    }
    // i is raised before storing, so the first position line fills index 1 and matches Rows;
    // reading stops after StateCount lines, so any further lines are ignored.
    int i = 0;
    while (!file.atEnd() && i < StateCount) {
        const QByteArray line = file.readLine();
        // Notes and blank lines do not advance i.
        if (line.startsWith('#') || line.trimmed().isEmpty())
            continue;
        const qsizetype tab = line.indexOf('\t');
        // The text before the first tab is kept untrimmed; a line without a tab keeps the whole
        // line, trimmed of its line break.
        positions[size_t(++i)] = QString::fromLatin1(tab >= 0 ? line.left(tab) : line.trimmed());
    }
    // Entries past the last line read stay empty.
    if (i < StateCount)
        qWarning("The marker positions hold %d states, not %d", i, StateCount);
    return positions;
}

} // namespace

QString stateRecord(int i)
{
    // Index 0 and anything out of range give an empty text.
    if (i < 1 || i > StateCount)
        return {};
    return QString::fromLatin1(Rows[i]);
}

QString positionText(int i)
{
    // Read once, on the first call; C++ initialises a function-local static only once, even when
    // threads race for it.
    static const Positions positions = readPositions();
    if (i < 1 || i > StateCount)
        return {};
    return positions[size_t(i)];
}

// "New\rMexico - Santa Fe - Albuquerque" gives "New\rMexico ", " Santa Fe " and " Albuquerque".
QStringList splitFields(const QString &record) { return record.split(QLatin1Char('-')); }

QString stateField(int i, int k)
{
    // A record that does not exist is empty and splits into one empty piece, so every k still
    // yields an empty text.
    const QStringList pieces = splitFields(stateRecord(i));
    return k >= 0 && k < pieces.size() ? pieces.at(k) : QString();
}

QString spokenName(const QString &text)
{
    QString words = text;
    // "South\r Dakota" becomes "South  Dakota", and simplified() leaves "South Dakota"; "
    // Oklahoma\rCity " becomes "Oklahoma City".
    words.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return words.simplified();
}

} // namespace Veltrana
