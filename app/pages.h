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

} // namespace Veltrana
