#pragma once

#include <QDate>
#include <QDateEdit>

namespace lb {

// The "生日" box of the add box and the edit panel. A member may have no birthday: the
// box then stands blank, and Delete blanks it again. Its calendar opens on today's month.
class BirthdayEdit : public QDateEdit {
    Q_OBJECT

public:
    BirthdayEdit(const QString &objectName, QWidget *parent);

    // An invalid date blanks the box.
    void setBirthday(const QDate &day);
    // The date shown; an invalid date while the box is blank.
    QDate birthday() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace lb
