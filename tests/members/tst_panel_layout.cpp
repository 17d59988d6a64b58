/*
 * Opens the members window at two sizes and measures real widget geometry to show that nothing is
 * cut off. One test opens a settings panel through its button and walks the visible widgets below
 * it, comparing each with its parent's area. The other measures the last column of the category
 * list against the list's viewport and the viewport against the window. Both take their sizes from
 * data functions, where an invalid QSize means that the window keeps the size it chose itself.
 */
#include "member_window_fixture.h"

#include <QHeaderView>

using lbtest::TempStore;
using memberstest::Members;

namespace {

// The first visible control (the widget itself or below it) that sticks out of its
// parent, as "name: geometry outside parent size"; empty when all fit.
QString controlOutside(const QWidget *widget)
{
    // Both rectangles are in the parent's coordinates, so they compare without mapping. The widget
    // must have a parent, which is dereferenced here unchecked.
    const QRect area = widget->parentWidget()->rect();
    if (!area.contains(widget->geometry())) {
        QString name = widget->objectName();
        if (name.isEmpty())
            name = QString::fromLatin1(widget->metaObject()->className());
        return QStringLiteral("%1: (%2,%3 %4x%5) outside %6x%7")
            .arg(name)
            .arg(widget->x())
            .arg(widget->y())
            .arg(widget->width())
            .arg(widget->height())
            .arg(area.width())
            .arg(area.height());
    }
    // Going down one level at a time keeps each control measured against its own parent. A hidden
    // child is skipped together with everything below it, and a child that is a window is skipped
    // because its geometry is not relative to the parent.
    for (const QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !child->isWindow()) {
            const QString outside = controlOutside(child);
            if (!outside.isEmpty())
                return outside;
        }
    }
    return {};
}

} // namespace

class PanelLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void panelsLieInsideTheWindow_data()
    {
        QTest::addColumn<QSize>("size"); // empty: the window's own first size
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("panel");
        // A default QSize is invalid (-1 by -1), so isValid() tells the first case from the
        // second.
        const QList<QPair<QString, QSize>> sizes{{QStringLiteral("first size"), QSize()},
                                                 {QStringLiteral("1024x768"), QSize(1024, 768)}};
        const QList<QPair<const char *, const char *>> panels{{"categorySettingsButton", "categoryPanel"},
                                                              {"pointsSettingsButton", "pointsPanel"},
                                                              {"editButton", "editPanel"},
                                                              {"showTopUpButton", "topUpPanel"},
                                                              {"showExchangeButton", "exchangePanel"}};
        // Two sizes times five panels give ten rows, named like "1024x768 topUpPanel".
        for (const auto &[sizeName, size] : sizes)
            for (const auto &[button, panel] : panels)
                QTest::newRow(qPrintable(sizeName + u' ' + QLatin1String(panel)))
                    << size << QString::fromLatin1(button) << QString::fromLatin1(panel);
    }
    void panelsLieInsideTheWindow()
    {
        QFETCH(QSize, size);
        QFETCH(QString, button);
        QFETCH(QString, panel);
        Members m;
        TempStore::addMember(QStringLiteral("8001"), QStringLiteral("张三"), QStringLiteral("138"), QStringLiteral("VIP"),
                             QStringLiteral("0"));
        m.window = std::make_unique<lb::MemberWindow>();
        if (size.isValid())
            m.window->resize(size);
        m.open();
        // A layout whose minimum is larger than the requested size would make the window grow. The
        // panel could then fit in a window bigger than the one the row is named after, so the size
        // is checked again once the window is open.
        if (size.isValid())
            QCOMPARE(m.window->size(), size);
        m.click(button);
        QWidget *shown = m.find<QWidget>(panel);
        // controlOutside() tests visibility for children but not for the widget it is given, so
        // the panel's own visibility is settled first.
        QVERIFY(shown->isVisible());
        // Comparing with an empty string, rather than testing for emptiness, prints the offending
        // control and its numbers when the test fails.
        QCOMPARE(controlOutside(shown), QString());
    }

    // The category list shows its rate column whole, inside the list's own view.
    void theRateColumnIsSeen_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("first size") << QSize();
        QTest::newRow("1024x768") << QSize(1024, 768);
    }
    void theRateColumnIsSeen()
    {
        QFETCH(QSize, size);
        Members m;
        TempStore::addMemberCategory(QStringLiteral("VIP"), QStringLiteral("0.9"));
        m.window = std::make_unique<lb::MemberWindow>();
        if (size.isValid())
            m.window->resize(size);
        m.open();
        m.click(QStringLiteral("categorySettingsButton"));
        QTableView *view = m.find<lb::DataGrid>(QStringLiteral("categoryGrid"))->view();
        const int column = view->model()->columnCount() - 1;
        // The rate column is addressed as the last one. Checking its heading stops the test from
        // measuring another column if the order changes.
        QCOMPARE(view->model()->headerData(column, Qt::Horizontal).toString(), QStringLiteral("折扣率"));
        // The position is relative to the viewport and goes negative once the view is scrolled to
        // the right, hence the test on the left edge as well as on the right.
        const int left = view->columnViewportPosition(column);
        const int width = view->columnWidth(column);
        QVERIFY2(left >= 0 && left + width <= view->viewport()->width(),
                 qPrintable(
                     QStringLiteral("column %1..%2, view %3").arg(left).arg(left + width).arg(view->viewport()->width())));
        // A column can lie inside the view and still be too narrow to read, so it must be at least
        // as wide as its heading in the view's font.
        QVERIFY(width >= view->fontMetrics().horizontalAdvance(QStringLiteral("折扣率")));
        // And the view itself is seen whole within the window.
        const QRect inWindow(view->viewport()->mapTo(m.window.get(), QPoint(0, 0)), view->viewport()->size());
        QVERIFY(m.window->rect().contains(inWindow));
    }
};

QTEST_MAIN(PanelLayoutTest)
#include "tst_panel_layout.moc"
