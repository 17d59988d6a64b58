#include "reports/label_room.h"

#include <QFontMetricsF>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace lb {
namespace {

// The height of the tallest label's line as Qt Charts lays it out (a text document): a
// Chinese name drawn from a fallback font may stand taller than the font's own line.
qreal tallestLine(const QFont &font, const QStringList &labels)
{
    QTextDocument document;
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    qreal tallest = QFontMetricsF(font).height();
    for (const QString &label : labels) {
        document.setPlainText(label);
        tallest = std::max(tallest, document.size().height());
    }
    return tallest;
}

} // namespace

int heightForCategories(const QFont &font, const QStringList &labels)
{
    // The axis gives each label an equal share of the chart's height, two shares more than
    // labels, less 4 px above and below; the title and the value axis come on top.
    const qreal share = tallestLine(font, labels) + 10;
    return int(std::ceil(share * qreal(labels.size() + 2))) + 40;
}

int heightForLegend(const QFont &font, const QStringList &labels)
{
    // An entry is its line and 4 px above and below; the chart's margins, its title and the
    // legend's own come on top.
    return int(std::ceil((tallestLine(font, labels) + 8) * qreal(labels.size()))) + 100;
}

QString readableName(const QString &name, const QFont &font, const QString &suffix)
{
    const QFontMetricsF metrics(font);
    const qreal readable = metrics.horizontalAdvance(QString(12, QChar(u'品')));
    return metrics.elidedText(name, Qt::ElideRight, readable - metrics.horizontalAdvance(suffix)) + suffix;
}

} // namespace lb
