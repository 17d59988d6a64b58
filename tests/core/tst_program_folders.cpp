/*
 * Checks where the program keeps its home folder, configuration file and store, and how it creates
 * the folders. The places come from the folder layout, from LBPOS_HOME and LBPOS_CONFIG, and from
 * a home set by a call. These are settings of the whole process, so the tests depend on
 * initTestCase() pointing the user's folders into a temporary one and on init() clearing both
 * program variables before each test. Expected paths are built from the same temporary folders.
 */
#include "core/install_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using lb::FolderLayout;

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
// A mask of the group's and everybody else's bits, used to show that a folder is closed to other
// accounts.
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                             | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Sets or clears an environment variable for the life of the object.
class ScopedVariable {
public:
    // The old value is read in the initialiser list, before the body changes the variable. An
    // empty value means unset, so this class cannot set a variable to an empty text.
    ScopedVariable(const char *name, const QString &value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    // Puts back the earlier state. An unset variable and an empty one both read as an empty
    // QByteArray, so had_ decides between restoring and unsetting.
    ~ScopedVariable()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals passed in
    // this file do.
    const char *name_;
    QByteArray old_;
    bool had_;
};

} // namespace

class ProgramFoldersTest : public QObject {
    Q_OBJECT

    QTemporaryDir user_; // stands for the user's home: its data and configuration folders
    // The value given to XDG_DATA_HOME. The program's own folder lies one level below, under the
    // application name: share/lbpos.
    QString dataHome() const { return user_.filePath(QStringLiteral("share")); }
    QString configHome() const { return user_.filePath(QStringLiteral("config")); }

    static QFileDevice::Permissions othersOf(const QString &path) { return QFile::permissions(path) & kOthers; }

private slots:
    // Runs once before the tests. Without the two XDG variables the user folders would be the real
    // ones of whoever runs the test.
    void initTestCase()
    {
        QVERIFY(user_.isValid());
        // As main() names the program: the user's folders are called after it.
        QCoreApplication::setApplicationName(QStringLiteral("lbpos"));
        qputenv("XDG_DATA_HOME", dataHome().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", configHome().toLocal8Bit());
    }

    // Runs before each test and before each row of a table. Some tests set these variables with a
    // plain qputenv and leave them set, which would otherwise decide the paths of the next one.
    void init()
    {
        qunsetenv("LBPOS_HOME");
        qunsetenv("LBPOS_CONFIG");
    }

    void homeAndConfigurationFile_data()
    {
        QTest::addColumn<FolderLayout>("layout");
        QTest::addColumn<QString>("homeVariable");
        QTest::addColumn<QString>("configVariable");
        QTest::addColumn<QString>("home");       // "@program", "@data" or "@variable"
        QTest::addColumn<QString>("configFile"); // "@home", "@config" or "@variable"
        QTest::newRow("from source") << FolderLayout::BesideProgram << QString() << QString() << "@program"
                                     << "@home";
        QTest::newRow("installed") << FolderLayout::UserFolders << QString() << QString() << "@data"
                                   << "@config";
        QTest::newRow("from source, LBPOS_HOME") << FolderLayout::BesideProgram << "/srv/shop" << QString() << "@variable"
                                                 << "@home";
        // LBPOS_HOME moves only the home here: an installed program still reads its configuration
        // from the user's configuration folder. From source the file follows the home, as in the
        // row above.
        QTest::newRow("installed, LBPOS_HOME") << FolderLayout::UserFolders << "/srv/shop" << QString() << "@variable"
                                               << "@config";
        QTest::newRow("installed, LBPOS_CONFIG") << FolderLayout::UserFolders << QString() << "/srv/till.ini"
                                                 << "@data"
                                                 << "@variable";
        QTest::newRow("from source, both") << FolderLayout::BesideProgram << "/srv/shop"
                                           << "/srv/till.ini"
                                           << "@variable"
                                           << "@variable";
    }

    void homeAndConfigurationFile()
    {
        QFETCH(FolderLayout, layout);
        QFETCH(QString, homeVariable);
        QFETCH(QString, configVariable);
        QFETCH(QString, home);
        QFETCH(QString, configFile);
        // Empty cells unset the variable for this row, and both objects restore it when the row
        // ends, also after a failed check.
        ScopedVariable homeSet("LBPOS_HOME", homeVariable);
        ScopedVariable configSet("LBPOS_CONFIG", configVariable);

        // Turns the table's marks into paths, which cannot stand in the table as fixed texts
        // because the temporary folder changes with each run.
        const QString expectedHome = home == u"@program" ? QCoreApplication::applicationDirPath()
                                     : home == u"@data"  ? dataHome() + QStringLiteral("/lbpos")
                                                         : homeVariable;
        // Builds on expectedHome, so the row from source with LBPOS_HOME expects
        // /srv/shop/config.ini.
        const QString expectedConfig = configFile == u"@home"     ? expectedHome + QStringLiteral("/config.ini")
                                       : configFile == u"@config" ? configHome() + QStringLiteral("/lbpos/config.ini")
                                                                  : configVariable;
        QCOMPARE(lb::homeFolder(layout), expectedHome);
        QCOMPARE(lb::configFilePath(layout), expectedConfig);
    }

    void theBuildFromSourceKeepsItsFilesBesideTheProgram()
    {
        QCOMPARE(lb::builtFolderLayout(), FolderLayout::BesideProgram);
        // storeFilePath() takes no layout. The expected path holds because init() has cleared
        // LBPOS_HOME.
        QCOMPARE(lb::storeFilePath(), QCoreApplication::applicationDirPath() + QStringLiteral("/data/mpdata.db"));
    }

    void theCommandLinesHomeGoesBeforeLbposHome()
    {
        qputenv("LBPOS_HOME", "/srv/from-environment");
        QTemporaryDir work;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        lb::setHomeFolder(QStringLiteral("shop")); // relative to where the program was started
        // Going back before the checks shows that the relative name was resolved when it was set.
        // Resolved later, it would point below the earlier folder.
        QDir::setCurrent(before);
        // A home set this way wins over the layout as well as over the environment variable, so
        // both layouts give the same folder.
        for (const FolderLayout layout : {FolderLayout::BesideProgram, FolderLayout::UserFolders})
            QCOMPARE(lb::homeFolder(layout), QDir(work.path()).absoluteFilePath(QStringLiteral("shop")));
        QCOMPARE(lb::storeFilePath(), QDir(work.path()).absoluteFilePath(QStringLiteral("shop/data/mpdata.db")));
    }

    void firstStartMakesOwnerOnlyFolders()
    {
        QTemporaryDir user;
        // A fresh, empty user folder, so that nothing made by another test is found. It is
        // declared before the two variables and thus removed after they are restored.
        ScopedVariable data("XDG_DATA_HOME", user.filePath(QStringLiteral("share")));
        ScopedVariable config("XDG_CONFIG_HOME", user.filePath(QStringLiteral("config")));
        // An empty text means success; a failure comes back as the message to show.
        QCOMPARE(lb::createProgramFolders(FolderLayout::UserFolders), QString());
        for (const char *folder : {"share/lbpos", "share/lbpos/data", "config/lbpos"}) {
            const QString path = user.filePath(QString::fromLatin1(folder));
            QVERIFY2(QFileInfo(path).isDir(), folder);
            // On Unix, QFile::permissions also reports what the current user may do, in bits of
            // its own. The mask leaves those out, so that the owner's three bits are compared
            // alone.
            QCOMPARE(QFile::permissions(path) & (kOwnerOnly | kOthers), kOwnerOnly);
        }
        // Made once: a second start finds them and changes nothing.
        QCOMPARE(lb::createProgramFolders(FolderLayout::UserFolders), QString());
    }

    void aFolderTheUserChoseKeepsItsPermissions()
    {
        QTemporaryDir chosen;
        // QTemporaryDir makes its folder for the owner only, so the group and others are let in
        // first; otherwise there would be nothing to keep.
        QVERIFY(QFile::setPermissions(chosen.path(), kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                         | QFileDevice::ReadOther | QFileDevice::ExeOther));
        qputenv("LBPOS_HOME", chosen.path().toLocal8Bit());
        qputenv("LBPOS_CONFIG", chosen.filePath(QStringLiteral("config.ini")).toLocal8Bit());
        QCOMPARE(lb::createProgramFolders(FolderLayout::UserFolders), QString());
        QVERIFY(othersOf(chosen.path()) != 0);
        // The folder data did not exist before, so it is made closed to others even inside an open
        // parent.
        QCOMPARE(othersOf(chosen.filePath(QStringLiteral("data"))), QFileDevice::Permissions());
    }

    void aFolderThatCannotBeMadeIsNamed()
    {
        QTemporaryDir work;
        // A plain file stands where a parent folder is needed. Creation then fails for every
        // account, while missing write permission would not stop root.
        QFile blocker(work.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString home = work.filePath(QStringLiteral("file/shop"));
        qputenv("LBPOS_HOME", home.toLocal8Bit());
        const QString failed = lb::createProgramFolders(FolderLayout::BesideProgram);
        QVERIFY2(failed.startsWith(QStringLiteral("无法创建文件夹 ")), qPrintable(failed));
        // The message has to carry the path, so that the user learns which folder is meant.
        QVERIFY(failed.contains(home));
    }
};

QTEST_GUILESS_MAIN(ProgramFoldersTest)
#include "tst_program_folders.moc"
