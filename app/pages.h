// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>
#include <QStringList>

namespace Veltrana {

// The printed text pages: their lines (an empty text prints an empty line)
// and their background colours.
namespace Pages {
QStringList helpLines();
QStringList creditsLines();
QColor helpBackground();
QColor creditsBackground();
} // namespace Pages

namespace Colours {
inline QColor white() { return QColor(0xff, 0xff, 0xff); }
inline QColor black() { return QColor(0, 0, 0); }
inline QColor red() { return QColor(0xff, 0, 0); }
inline QColor darkBlue() { return QColor(0, 0, 0x40); }
inline QColor darkRed() { return QColor(0x40, 0, 0); }
} // namespace Colours

} // namespace Veltrana
