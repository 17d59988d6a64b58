/*
 * Checks how typed and computed numbers are held to the range from -9999999.99 to 9999999.99.
 * Typed text has three outcomes: a number, no number at all, or a refusal that names the kind of
 * figure. typedFigureRefusal() returns the refusal while parseTypedFigure() throws it as an
 * ActionError, and each row is put through both so that they cannot drift apart. Computed values
 * skip the reading of text and go to figureRefusal().
 */
#include "core/action_error.h"
#include "core/typed_figure.h"

#include <QTest>

using lb::Figure;

// Lets a table column hold the kind of figure and QFETCH read it back.
Q_DECLARE_METATYPE(lb::Figure)

namespace {

// The message for amounts. The other kinds differ only in their first word, so the rows for them
// spell it out.
const QString kAmount = QStringLiteral("金额超出范围（最大9999999.99）");

} // namespace

class TypedFigureTest : public QObject {
    Q_OBJECT

private slots:
    // "value" is the number read, empty for text that is not a number; "refusal" the range
    // message, empty when none.
    void typedFigures_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Figure>("figure");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("plain amount") << "12.5" << Figure::Amount << "12.5"
                                      << "";
        QTest::newRow("the largest") << "9999999.99" << Figure::Amount << "9999999.99"
                                     << "";
        QTest::newRow("the largest below zero") << "-9999999.99" << Figure::Amount << "-9999999.99"
                                                << "";
        // Blanks around the number are ignored and the last zero is not kept in its plain text.
        QTest::newRow("the largest with blanks") << " 9999999.990 " << Figure::Amount << "9999999.99"
                                                 << "";
        QTest::newRow("a cent over") << "10000000" << Figure::Amount << "" << kAmount;
        // The range is checked on the exact value: rounded to cents first, this would be
        // 9999999.99 and pass.
        QTest::newRow("a millionth over") << "9999999.990001" << Figure::Amount << "" << kAmount;
        QTest::newRow("below zero") << "-10000000" << Figure::Amount << "" << kAmount;
        QTest::newRow("1e35") << "1e35" << Figure::Amount << "" << kAmount;
        // A number too long to be held exactly is still a number, so it gets the range message and
        // is not taken for a typing mistake.
        QTest::newRow("too long for an exact number") << "1e50" << Figure::Amount << "" << kAmount;
        QTest::newRow("forty nines") << QString(40, QLatin1Char('9')) << Figure::Amount << "" << kAmount;
        // Its size is past the largest double, about 1.8e308, and it is refused like the others.
        QTest::newRow("beyond a double") << "-1e400" << Figure::Amount << "" << kAmount;
        QTest::newRow("quantity") << "20000000" << Figure::Quantity << ""
                                  << QStringLiteral("数量超出范围（最大9999999.99）");
        QTest::newRow("points") << "1e8" << Figure::Points << "" << QStringLiteral("积分超出范围（最大9999999.99）");
        QTest::newRow("rate") << "99999999" << Figure::Rate << "" << QStringLiteral("比例超出范围（最大9999999.99）");
        // Too small to be kept, it is read as 0 and not refused: the range limits size, not
        // precision.
        QTest::newRow("tiny stays a number") << "1e-30" << Figure::Rate << "0"
                                             << "";
        QTest::newRow("not a number") << "abc" << Figure::Amount << ""
                                      << "";
        QTest::newRow("two points") << "1.2.3" << Figure::Amount << ""
                                    << "";
        QTest::newRow("empty") << "" << Figure::Amount << ""
                               << "";
        QTest::newRow("infinity is no number") << "inf" << Figure::Amount << ""
                                               << "";
        // Taken without its commas this would be over the limit and bring a refusal; as text that
        // is no number it brings none.
        QTest::newRow("grouping is no number") << "10,000,000" << Figure::Amount << ""
                                               << "";
    }
    void typedFigures()
    {
        QFETCH(QString, typed);
        QFETCH(Figure, figure);
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        // No refusal comes back as an empty optional, which is turned into the empty text used in
        // the table.
        QCOMPARE(lb::typedFigureRefusal(typed, figure).value_or(QString()), refusal);
        try {
            const std::optional<lb::Decimal> number = lb::parseTypedFigure(typed, figure);
            // Reached only when nothing was thrown, so a row that expects a refusal fails here.
            QVERIFY2(refusal.isEmpty(), "a figure beyond the range was read");
            // Text that is no number gives an empty optional, not an exception, and compares as
            // the empty value of its row.
            QCOMPARE(number ? number->toPlainText() : QString(), value);
        } catch (const lb::ActionError &error) {
            // Also catches a refusal nobody expected: its text then differs from the empty one in
            // the table.
            QCOMPARE(error.text(), refusal);
        }
    }

    void computedFigures_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("within") << "9999999.99"
                                << "";
        // A computed value may have more than two decimals; 0.001 over the limit is enough to be
        // refused.
        QTest::newRow("beyond") << "9999999.991" << kAmount;
        QTest::newRow("beyond below zero") << "-1e35" << kAmount;
    }
    void computedFigures()
    {
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        // The same message is expected as for typed amounts, whichever way the figure came about.
        QCOMPARE(lb::figureRefusal(lb::Decimal::parseOrZero(value), Figure::Amount).value_or(QString()), refusal);
    }
};

QTEST_APPLESS_MAIN(TypedFigureTest)
#include "tst_typed_figure.moc"
