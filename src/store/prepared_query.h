#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>

struct sqlite3_stmt;

namespace lb {

// A statement of the store's connection prepared once and kept: the statements of every
// scan and every sale run again with new values instead of being compiled anew, straight
// on SQLite. The handle resets its statement when it goes, so no read is left open (an
// open read would hold back the commit of the writes after it). While a handle holds a
// statement, the same text run again gets a fresh statement of its own. Handles live
// inside one action: they never outlive the store's connection.
class PreparedQuery {
public:
    // Runs sql with the values bound in order, up to its first row; throws ActionError
    // with the database's text.
    static PreparedQuery run(const QString &sql, std::initializer_list<QVariant> values = {});
    // The same with values gathered at run time (a row of named columns, an import's mapped columns).
    static PreparedQuery run(const QString &sql, const QVariantList &values);
    // Finalizes every kept statement: the connection is closing.
    static void forgetAll();

    PreparedQuery(PreparedQuery &&other) noexcept;
    ~PreparedQuery();
    PreparedQuery(const PreparedQuery &) = delete;
    PreparedQuery &operator=(const PreparedQuery &) = delete;
    PreparedQuery &operator=(PreparedQuery &&) = delete;

    // Moves to the next row (the first call to the first row); false when there is none.
    // A failure throws: a failed read is never taken for "no row".
    bool next();
    // Values as Qt's SQLite driver gives them: whole numbers as qlonglong, others as
    // double, text as QString, NULL as a null QVariant.
    QVariant value(int column) const;
    QVariant value(const QString &name) const;
    // The texts made from the bytes of the columns read, for a reader that reads the same
    // rows again and again (the sale's lines after every scan): a text read again is not
    // decoded again. Bounded: past a few thousand texts it starts afresh.
    class Texts {
    public:
        QString textOf(QByteArrayView utf8);

    private:
        QHash<QByteArray, QString> made_;
    };

    // Every row not yet moved to, each as its values in column order; their texts taken
    // from `texts` when given.
    QList<QList<QVariant>> remainingRows(Texts *texts = nullptr);

    // A column as SQLite holds it, without a QVariant made: for readers that go through
    // many rows. The bytes (a text's in UTF-8) last until the next step.
    enum class Kind { Integer, Real, Text, Blob, Null };
    struct Stored {
        Kind kind = Kind::Null;
        qint64 integer = 0;
        double real = 0;
        QByteArrayView bytes;
    };
    Stored storedAt(int column) const;

    struct Kept {
        sqlite3_stmt *statement = nullptr;
        bool busy = false;
        // The bytes of each text and blob bound, which SQLite reads in place until the
        // parameter is bound anew or the statement goes (a copy per value cost more than
        // making the bytes), and the text each was made from: the very string bound
        // again (a sale's number, its time) keeps its bytes.
        QList<QByteArray> bound;
        QList<QString> boundTexts;
        ~Kept();
    };

private:
    static PreparedQuery run(const QString &sql, const QVariant *values, qsizetype count);
    PreparedQuery(Kept *kept, bool own) : kept_(kept), own_(own) {}

    Kept *kept_;
    bool own_;         // a statement of this handle alone, finalized with it
    int stepped_ = -1; // the result of the first step, not yet handed out by next()
};

} // namespace lb
