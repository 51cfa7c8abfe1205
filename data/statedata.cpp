#include "statedata.h"

namespace Veltrana {

namespace {

struct StateRow {
    const char *record;
    const char *position;
};

// Index 0 is unused so that row i belongs to marker i.
constexpr StateRow Rows[StateCount + 1] = {
    {"", ""}, {"Alabama - Montgomery - Birmingham", "67 68"}, // 1
    {"Alaska - Juneau - Anchorage", "17 84"}, // 2
    {"Arizona - Phoenix - Phoenix", "16 59"}, // 3
    {"Arkansas - Little Rock - Little Rock", "55 65"}, // 4
    {"California - Sacramento - Los Angeles", "3 47"}, // 5
    {"Colorado - Denver - Denver", "29 46"}, // 6
    {"Connecticut - Hartford - Bridgeport", "91 33"}, // 7
    {"Delaware - Dover - Wilmington", "90 43"}, // 8
    {"Florida - Tallahassee - Jacksonville", "79 86"}, // 9
    {"Georgia - Atlanta - Atlanta", "74 73"}, // 10
    {"Hawaii - Honolulu - Honolulu", "35 93"}, // 11
    {"Idaho - Boise - Boise", "17 24"}, // 12
    {"Illinois - Springfield - Chicago", "61 43"}, // 13
    {"Indiana - Indianapolis - Indianapolis", "67 46"}, // 14
    {"Iowa - Des Moines - Des Moines", "54 37"}, // 15
    {"Kansas - Topeka - Wichita", "43 48"}, // 16
    {"Kentucky - Frankfort - Louisville", "67 54"}, // 17
    {"Louisiana - Baton Rouge - New Orleans", "55 73"}, // 18
    {"Maine - Augusta - Portland", "95 15"}, // 19
    {"Maryland - Annapolis - Baltimore", "91 46"}, // 20
    {"Massachusetts - Boston - Boston", "92 27"}, // 21
    {"Michigan - Lansing - Detroit", "69 33"}, // 22
    {"Minnesota - Saint Paul - Minneapolis", "52 18"}, // 23
    {"Mississippi - Jackson - Jackson", "61 76"}, // 24
    {"Missouri - Jefferson\rCity - Kansas\rCity", "56 52"}, // 25
    {"Montana - Helena - Billings", "27 15"}, // 26
    {"Nebraska - Lincoln - Omaha", "42 38"}, // 27
    {"Nevada - Carson\rCity - Las Vegas", "8 38"}, // 28
    {"New Hampshire - Concord - Manchester", "93 24"}, // 29
    {"New Jersey - Trenton - Newark", "91 36"}, // 30
    {"New\rMexico - Santa Fe - Albuquerque", "27 63"}, // 31
    {"New York - Albany - New York City", "78 26"}, // 32
    {"North Carolina - Raleigh - Charlotte", "79 58"}, // 33
    {"North\rDakota - Bismarck - Fargo", "41 16"}, // 34
    {"Ohio - Columbus - Columbus", "74 42"}, // 35
    {"Oklahoma - Oklahoma\rCity - Oklahoma\rCity", "45 61"}, // 36
    {"Oregon - Salem - Portland", "6 19"}, // 37
    {"Pennsylvania - Harrisburg - Philadelphia", "81 38"}, // 38
    {"Rhode Island - Providence - Providence", "95 30"}, // 39
    {"South Carolina - Columbia - Columbia", "79 64"}, // 40
    {"South\r Dakota - Pierre - Sioux Falls", "40 27"}, // 41
    {"Tennessee - Nashville - Memphis", "66 59"}, // 42
    {"Texas - Austin - Houston", "41 75"}, // 43
    {"Utah - Salt Lake\rCity - Salt Lake\rCity", "19 43"}, // 44
    {"Vermont - Montpelier - Burlington", "90 21"}, // 45
    {"Virginia - Richmond - Virginia Beach", "81 51"}, // 46
    {"Washington - Olympia - Seattle", "9 8"}, // 47
    {"West Virginia - Charleston - Charleston", "78 47"}, // 48
    {"Wisconsin - Madison - Milwaukee", "59 26"}, // 49
    {"Wyoming - Cheyenne - Cheyenne ", "27 31"}, // 50
};

} // namespace

QString stateRecord(int i)
{
    if (i < 1 || i > StateCount)
        return {};
    return QString::fromLatin1(Rows[i].record);
}

QString positionText(int i)
{
    if (i < 1 || i > StateCount)
        return {};
    return QString::fromLatin1(Rows[i].position);
}

QStringList splitFields(const QString &record) { return record.split(QLatin1Char('-')); }

void StateTable::load()
{
    for (int i = 1; i <= UpperBound; ++i)
        m_records[size_t(i)] = stateRecord(i);
}

QString StateTable::field(int i, int k) const
{
    const QStringList pieces = splitFields(record(i));
    return k >= 0 && k < pieces.size() ? pieces.at(k) : QString();
}

} // namespace Veltrana
