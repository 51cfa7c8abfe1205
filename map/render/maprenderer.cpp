// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// The map's renderer (maprenderer.h, which sets out the threads): GUI thread
// only.

#include "map/render/maprenderer.h"

#include "map/render/units.h"
#include "map/source/mapdata.h"
#include "map/source/outlines.h"

#include <QFileInfo>
#include <QPainter>
#include <QRegion>
#include <QtDebug>

namespace Veltrana {

namespace {

// Where the outlines of a picture are kept: beside it, under the same name
// ending in .vec. Empty when there are none.
QString outlinesBeside(const QString &picture)
{
    // Builds the twin's path from the picture's folder and its name without the last suffix, so
    // "usmap.jpg" gives "usmap.vec" and "a.b.jpg" gives "a.b.vec"; only existence is checked here,
    // reading waits for the first drawing that needs it.
    const QFileInfo info(picture);
    const QString twin =
        info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".vec");
    return QFileInfo::exists(twin) ? twin : QString();
}

} // namespace

// Both callbacks given to the picture cache end in warnOnce, so a damaged picture or a thread that
// cannot start is reported once per load, not at every paint.
MapRenderer::MapRenderer(QObject *parent)
    : QObject(parent)
    , m_picture({[this](
                     const QString &problem, bool partly) { noteDecodingProblem(problem, partly); },
          [this](const QString &why) {
              warnOnce(NoThread,
                  QStringLiteral("Cannot start a thread to decode the map picture ahead (%1); it "
                                 "is decoded when drawn instead")
                      .arg(why));
          }})
{
    // This is the only way tiles drawn ahead on the pool make the view repaint.
    connect(&m_outlineRenderer, &OutlineRenderer::tilesReady, this, &MapRenderer::frameReady);
}

MapRenderer::~MapRenderer() = default;

void MapRenderer::warnOnce(Warning warning, const QString &text)
{
    // m_warned is a bit mask of Warning values, cleared by load(), so each newly loaded picture
    // may report each kind of problem once.
    if (m_warned & warning)
        return;
    m_warned |= warning;
    qWarning().noquote() << text;
}

QString MapRenderer::fallback() const
{
    return hasOutlines() ? QStringLiteral("the map is drawn from its outlines")
                         : QStringLiteral("the map shows white ground");
}

void MapRenderer::noteDecodingProblem(const QString &problem, bool partly)
{
    warnOnce(DecodeFailed,
        partly ? QStringLiteral("The map picture %1 is damaged (%2); drawing what could be decoded")
                     .arg(m_path, problem)
               : QStringLiteral("The map picture %1 cannot be decoded (%2); %3")
                     .arg(m_path, problem, fallback()));
}

bool MapRenderer::load(const QString &path)
{
    // The old picture is dropped first, so that a failed load never leaves an earlier picture
    // drawn under the new path.
    m_picture.reset(QByteArray(), QSize());
    m_path = path;
    m_outlineRenderer.clear();
    m_outlines.reset();
    // Set before the picture is read, so that fallback() in a load warning already knows whether
    // outlines exist.
    m_outlinePath = outlinesBeside(path);
    m_lastSource = Source::None;
    m_warned = 0;

    QString problem;
    QByteArray jpeg;
    QSize size;
    readMapData(path, jpeg, problem);
    // jpegSize runs only when reading succeeded; otherwise size stays empty and the failure branch
    // below runs.
    if (problem.isEmpty())
        size = jpegSize(jpeg, problem);
    // An empty size stands for both a read failure and an unreadable header; the bytes are dropped
    // so isNull() turns true.
    if (size.isEmpty()) {
        jpeg.clear();
        warnOnce(LoadFailed,
            QStringLiteral("The map picture %1 cannot be read (%2); %3")
                .arg(path, problem, fallback()));
    }
    m_picture.reset(jpeg, size);
    return !isNull();
}

MapRenderer::Source MapRenderer::sourceFor(const QSizeF &deviceSize) const
{
    // Rounding in the map's rectangle must not tip a map shown at exactly
    // the picture's size over to the outlines.
    constexpr double Slack = 1e-3;
    const QSize picture = sourceSize();
    // For a 4000 by 2500 picture, a width of 4000.0005 still counts as the picture's size, while
    // 4000.01 counts as enlarged.
    const bool enlarged = deviceSize.width() > picture.width() + Slack
        || deviceSize.height() > picture.height() + Slack;
    // A picture is drawn even when enlarged if there are no outlines; a null picture falls through
    // to the outlines or to white ground.
    if (!isNull() && (!enlarged || !hasOutlines()))
        return Source::Picture;
    return hasOutlines() ? Source::Outlines : Source::Ground;
}

void MapRenderer::decodeAhead(const QSizeF &target, const QSizeF &viewport)
{
    // A map drawn from the outlines needs no part of the picture.
    if (!target.isEmpty() && sourceFor(target) == Source::Picture)
        m_picture.decodeAhead(target, viewport);
}

void MapRenderer::drawAhead(const QRectF &target, const QRectF &viewport, qreal ratio)
{
    // target is in the painter's coordinates; times ratio gives device pixels, the unit sourceFor
    // compares with the picture's size.
    if (target.isEmpty() || sourceFor(target.size() * ratio) != Source::Outlines)
        return;
    if (const auto &shared = outlines())
        m_outlineRenderer.drawAhead(shared, target, viewport, ratio);
}

const std::shared_ptr<const MapOutlines> &MapRenderer::outlines()
{
    // The path is cleared below whether the read succeeds or fails, so a failed read is never
    // retried and hasOutlines() turns false, which makes sourceFor stop choosing outlines.
    if (!m_outlines && !m_outlinePath.isEmpty()) {
        auto read = std::make_shared<MapOutlines>();
        if (read->load(m_outlinePath)) {
            m_outlines = std::move(read);
        } else {
            warnOnce(OutlinesFailed,
                QStringLiteral("The map outlines %1 cannot be read (%2); the picture is enlarged "
                               "instead")
                    .arg(m_outlinePath, read->errorString()));
        }
        m_outlinePath.clear();
    }
    return m_outlines;
}

bool MapRenderer::drawOutlines(
    QPainter &painter, const QRectF &target, const QRectF &viewport, const QRegion &exposed)
{
    const auto &shared = outlines();
    if (!shared)
        return false;
    m_outlineRenderer.draw(painter, shared, target, viewport, exposed);
    m_lastSource = Source::Outlines;
    return true;
}

void MapRenderer::draw(
    QPainter &painter, const QRectF &target, const QRectF &viewport, const QRegion &exposed)
{
    // An empty or invisible target draws nothing and leaves lastSource() as it was.
    if (target.width() <= 0 || target.height() <= 0 || !target.intersects(viewport))
        return;
    const qreal ratio = Units::deviceRatio(painter);
    Source source = sourceFor(target.size() * ratio);
    if (source == Source::Outlines) {
        if (drawOutlines(painter, target, viewport, exposed))
            return;
        // The outlines could not be read: the picture is enlarged instead, or white ground is
        // drawn when there is none.
        source = isNull() ? Source::Ground : Source::Picture;
    }
    if (source == Source::Picture) {
        if (m_picture.draw(painter, target, viewport, ratio, exposed)) {
            // While the picture draws, the outline tiles are released rather than kept for a later
            // enlargement.
            m_outlineRenderer.clear();
            m_lastSource = Source::Picture;
            return;
        }
        // The picture could not be decoded.
        if (drawOutlines(painter, target, viewport, exposed))
            return;
    }
    // Only the exposed parts inside target are filled, so nothing outside the map is painted over.
    for (const QRect &r : exposed)
        painter.fillRect(QRectF(r).intersected(target), Qt::white);
    m_lastSource = Source::Ground;
}

} // namespace Veltrana
