#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace lb {

// How tall a chart must be for Qt Charts to draw each of its labels whole: a label that
// lacks the room is cut to "...", a short one as much as a long one.

// Labels of a category axis one above the other (horizontal bars).
int heightForCategories(const QFont &font, const QStringList &labels);
// A legend at the side, an entry a line.
int heightForLegend(const QFont &font, const QStringList &labels);

// A name cut with "…" past a readable width, that of twelve Chinese characters, the
// `suffix` after it within that width.
QString readableName(const QString &name, const QFont &font, const QString &suffix = QString());

} // namespace lb
