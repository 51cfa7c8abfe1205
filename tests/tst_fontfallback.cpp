// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/view/looks.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

using namespace Veltrana;

// On a system without Arial and without a metric twin or any alias for it,
// the game's texts must still come out in a sans-serif face. The fonts seen
// here are set by a font configuration of the test's own: DejaVu only, no
// aliases for Arial, and a serif face as the default for unknown families,
// as some systems have it.

namespace {

QTemporaryDir *configDir = nullptr;

void useBareFontConfiguration()
{
    configDir = new QTemporaryDir;
    const QString path = configDir->filePath(QStringLiteral("fonts.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(QStringLiteral(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>%1</cachedir>
  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
  <match target="pattern">
    <edit name="family" mode="append_last"><string>serif</string></edit>
  </match>
</fontconfig>
)")
                   .arg(configDir->filePath(QStringLiteral("cache")))
                   .toUtf8());
    file.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(path));
}

} // namespace

class FontFallbackTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")))
            QSKIP("the DejaVu fonts are not installed (Debian package fonts-dejavu-core)");
    }

    void textsFallBackToASansSerifFace_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::newRow("a marker's name") << gameFont(MarkerLook::answer({}).points);
        QTest::newRow("a question mark") << gameFont(MarkerLook::question().points);
        QTest::newRow("a printed page") << gameFont(20.25);
    }

    void textsFallBackToASansSerifFace()
    {
        QFETCH(QFont, font);
        const QFontInfo info(font);
        QCOMPARE(info.family(), QStringLiteral("DejaVu Sans"));
        QVERIFY(info.bold());
    }
};

int main(int argc, char *argv[])
{
    // Before the application loads its fonts.
    useBareFontConfiguration();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FontFallbackTest test;
    const int status = QTest::qExec(&test, argc, argv);
    delete configDir;
    return status;
}

#include "tst_fontfallback.moc"
