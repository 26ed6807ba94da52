#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <sqlite3.h>

#include "data/backup_folder.h"
#include "data/database_backup.h"
#include "data/database_setup.h"
#include "tests/support/other_program.h"
#include "tests/support/temp_program_folder.h"

namespace tillora {
namespace {

// The built program run as the user runs it: a copy of the executable in a fresh program folder
// (so that folder is the program folder), started from another folder, on the offscreen platform.
class ProgramProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        program = folder.file(QStringLiteral("tillora"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TILLORA_EXECUTABLE), program));
        ASSERT_TRUE(
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(restoreTemplateDatabase(databasePath(folder.path())));
    }
    void TearDown() override {
        for (QProcess* process : {&first, &second}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    void startCopy(QProcess& process) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(elsewhere.path());
        process.start(program, {});
        ASSERT_TRUE(process.waitForStarted());
    }

    // True when the process holds the program folder's database file open.
    bool holdsDatabase(const QProcess& process) const {
        const QString wanted = QFileInfo(databasePath(folder.path())).canonicalFilePath();
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(process.processId()));
        for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System)) {
            if (fd.symLinkTarget() == wanted) {
                return true;
            }
        }
        return false;
    }

    bool waitUntilHoldsDatabase(const QProcess& process) const {
        QDeadlineTimer deadline(20000);
        while (!holdsDatabase(process)) {
            if (deadline.hasExpired() || process.state() == QProcess::NotRunning) {
                return false;
            }
            QThread::msleep(50);
        }
        return true;
    }

    // Waits until the process holds a file without a name in `folder` open.
    static bool waitForUnnamedFile(const QProcess& process, const QString& folder) {
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && process.state() == QProcess::Running) {
            const QString canonical = QFileInfo(folder).canonicalFilePath();
            const QByteArray prefix = QFile::encodeName(canonical) + '/';
            const QDir fds(QStringLiteral("/proc/%1/fd").arg(process.processId()));
            for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
                char target[4096] = {};
                const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(),
                                             target, sizeof target - 1);
                const QByteArray link(target, n > 0 ? int(n) : 0);
                if (!canonical.isEmpty() && link.startsWith(prefix) && link.endsWith("(deleted)")) {
                    return true;
                }
            }
            QThread::msleep(5);
        }
        return false;
    }

    QString log() const {
        QFile file(folder.file(QStringLiteral("tillora.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Waits for the automatic backups (no temporary copy left) to number `count`.
    QStringList waitForBackups(qsizetype count) const {
        const QDir backups(backup_folder::folderFor(databasePath(folder.path())));
        QDeadlineTimer deadline(20000);
        QStringList all;
        do {
            QThread::msleep(50);
            all = backups.entryList(QDir::Files);
        } while ((all.size() != count || !all.filter(QStringLiteral(".tmp")).isEmpty()) &&
                 !deadline.hasExpired());
        return all;
    }

    void changeDatabase() const {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(databasePath(folder.path())).constData(), &raw),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(raw, "update 用户登录 set 密码 = '1' where 用户名 = 'admin'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
    }

    QByteArray databaseDigest() const {
        QFile file(databasePath(folder.path()));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    test::TempProgramFolder folder;
    test::TempProgramFolder elsewhere;
    QString program;
    QProcess first;
    QProcess second;
};

TEST_F(ProgramProcessTest, FindsItsDatabaseWhenStartedFromAnotherFolder) {
    startCopy(first);
    EXPECT_TRUE(waitUntilHoldsDatabase(first));
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    EXPECT_EQ(first.state(), QProcess::Running);
}

// The second copy stops in its "程序已经运行!" box, which nobody can answer on the offscreen
// platform, so it is ended with SIGTERM once it had time to touch the database if it were going
// to.
TEST_F(ProgramProcessTest, SecondCopyIsRefusedAndTheFirstKeepsRunning) {
    startCopy(first);
    ASSERT_TRUE(waitUntilHoldsDatabase(first));
    // The first copy's start (its write probe leaves the journal file) is over once the day's
    // backup, taken beside the window, is in place.
    ASSERT_EQ(waitForBackups(1).size(), 1);
    const QByteArray before = databaseDigest();
    const QStringList filesBefore = QDir(folder.path()).entryList(QDir::Files);

    startCopy(second);
    QThread::msleep(2000);
    EXPECT_EQ(second.state(), QProcess::Running);  // waiting in its message box
    EXPECT_FALSE(holdsDatabase(second));
    ::kill(static_cast<pid_t>(second.processId()), SIGTERM);
    EXPECT_TRUE(second.waitForFinished(10000));

    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(holdsDatabase(first));
    EXPECT_EQ(databaseDigest(), before);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), filesBefore);
}

TEST_F(ProgramProcessTest, KeepsOneBackupADayFromItsStarts) {
    const QDir backups(folder.file(QStringLiteral("backup")));
    for (int start = 0; start < 2; ++start) {
        startCopy(first);
        ASSERT_TRUE(waitUntilHoldsDatabase(first));
        // The start's backup is taken beside the first window; give it time to be in place.
        const QStringList pattern{QStringLiteral("Zeb-*.mdb")};
        QDeadlineTimer deadline(20000);
        while (backups.entryList(pattern, QDir::Files).isEmpty() && !deadline.hasExpired()) {
            QThread::msleep(50);
        }
        QThread::msleep(300);
        first.kill();  // no exit, so no exit backup
        first.waitForFinished();
        const QStringList taken = backups.entryList(pattern, QDir::Files);
        ASSERT_EQ(taken.size(), 1) << taken.join(u' ').toStdString();
        EXPECT_TRUE(taken[0].startsWith(QStringLiteral("Zeb-") +
                                        QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    }
}

TEST_F(ProgramProcessTest, BackupCommandWritesACheckedCopyWhileTheProgramRuns) {
    startCopy(first);
    ASSERT_TRUE(waitUntilHoldsDatabase(first));
    QProcess backup;
    backup.setWorkingDirectory(elsewhere.path());
    backup.start(program, {QStringLiteral("--backup"), QStringLiteral("copy.mdb")});
    ASSERT_TRUE(backup.waitForFinished(30000));
    EXPECT_EQ(backup.exitCode(), 0) << backup.readAllStandardError().toStdString();
    EXPECT_TRUE(
        QString::fromUtf8(backup.readAllStandardOutput()).startsWith(QStringLiteral("备份完成")));
    QFile copy(QDir(elsewhere.path()).filePath(QStringLiteral("copy.mdb")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(copy.readAll(), QCryptographicHash::Sha256),
              databaseDigest());

    // A target that can't be written fails, and says so.
    backup.start(program, {QStringLiteral("--backup"), QStringLiteral("/nonexistent/dir/x.mdb")});
    ASSERT_TRUE(backup.waitForFinished(30000));
    EXPECT_EQ(backup.exitCode(), 1);
    EXPECT_TRUE(
        QString::fromUtf8(backup.readAllStandardError()).startsWith(QStringLiteral("备份失败")));
}

// A till shut down by the system ends as 退出 does, at once: the exit backup goes to a process of
// its own, which neither keeps the next start out nor leaves a failure untold.
TEST_F(ProgramProcessTest, TerminationSignalEndsAtOnceAndHandsTheBackupOver) {
    startCopy(first);
    ASSERT_TRUE(waitUntilHoldsDatabase(first));
    ASSERT_EQ(waitForBackups(1).size(), 1);  // the day's, taken after the window showed
    changeDatabase();
    QElapsedTimer clock;
    clock.start();
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(log().contains(QStringLiteral("stop: exit code 0"))) << log().toStdString();

    startCopy(second);  // while the backup may still run: no "already running"
    EXPECT_TRUE(waitUntilHoldsDatabase(second));
    const QStringList backups = waitForBackups(2);
    ASSERT_EQ(backups.size(), 2) << backups.join(u' ').toStdString();
    EXPECT_TRUE(backupIsCurrent(databasePath(folder.path()),
                                backup_folder::newest(databasePath(folder.path()))));
    EXPECT_TRUE(log().contains(QStringLiteral("handed to process"))) << log().toStdString();

    // A failing exit backup is kept to be told at the next start.
    second.kill();
    second.waitForFinished();
    changeDatabase();
    const QString backupFolder = backup_folder::folderFor(databasePath(folder.path()));
    ASSERT_TRUE(QDir(backupFolder).removeRecursively());
    QFile(backupFolder).open(QIODevice::WriteOnly);  // a file where the folder belongs
    QProcess exitBackup;
    exitBackup.start(program, {QStringLiteral("--exit-backup"), databasePath(folder.path())});
    ASSERT_TRUE(exitBackup.waitForFinished(30000));
    EXPECT_EQ(exitBackup.exitCode(), 1);
    EXPECT_TRUE(QFile::exists(databasePath(folder.path()) + QStringLiteral(".backup-failed")));
}

// The exit backup stopped by a shutdown's SIGTERM, or killed outright, while its copy is open
// (a writer holds the file): the copy has no name, so nothing is left; a copy an older run left
// under a name goes at the next backup, not only at the next start.
TEST_F(ProgramProcessTest, StoppedOrKilledExitBackupLeavesNoCopy) {
    const QString db = databasePath(folder.path());
    const QString backups = backup_folder::folderFor(db);
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        test::OtherProgram writer(db);
        ASSERT_TRUE(writer.run("BEGIN EXCLUSIVE"));
        QProcess exitBackup;
        exitBackup.start(program, {QStringLiteral("--exit-backup"), db});
        ASSERT_TRUE(exitBackup.waitForStarted());
        ASSERT_TRUE(waitForUnnamedFile(exitBackup, backups));
        ::kill(static_cast<pid_t>(exitBackup.processId()), signal);
        ASSERT_TRUE(exitBackup.waitForFinished(10000));
        EXPECT_TRUE(QDir(backups).entryList(QDir::Files).isEmpty());
    }
    EXPECT_TRUE(log().contains(QStringLiteral("exit backup stopped by signal %1").arg(SIGTERM)))
        << log().toStdString();

    QFile left(backups + QStringLiteral("/Zeb-20240101-000000.mdb.ab12cd.tmp"));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    QProcess next;
    next.start(program, {QStringLiteral("--exit-backup"), db});
    ASSERT_TRUE(next.waitForFinished(30000));
    EXPECT_EQ(next.exitCode(), 0);
    const QStringList after = QDir(backups).entryList(QDir::Files);
    ASSERT_EQ(after.size(), 1) << after.join(u' ').toStdString();
    EXPECT_FALSE(after.first().endsWith(QStringLiteral(".tmp")));
}

// Exit backups of two quick runs take turns: the second finds the first's backup current.
TEST_F(ProgramProcessTest, RacingExitBackupsTakeTurns) {
    QProcess one;
    QProcess two;
    for (QProcess* process : {&one, &two}) {
        process->start(program, {QStringLiteral("--exit-backup"), databasePath(folder.path())});
    }
    for (QProcess* process : {&one, &two}) {
        ASSERT_TRUE(process->waitForFinished(30000));
        EXPECT_EQ(process->exitCode(), 0);
    }
    EXPECT_EQ(waitForBackups(1).size(), 1);
    EXPECT_EQ(log().count(QStringLiteral("backup: made")), 1) << log().toStdString();
    EXPECT_EQ(log().count(QStringLiteral("backup: skipped: unchanged")), 1);
}

// The set-up commands name the server and the fault on the terminal, never the password.
TEST_F(ProgramProcessTest, CopyToServerPrintsNoPassword) {
    const struct {
        const char* config;
        int exitCode;
        const char* shown;
    } cases[] = {
        {"database = postgresql://kasse:geheim@127.0.0.1:1/laden\n", 1, "127.0.0.1:1"},
        {"database = host=127.0.0.1 port=1 dbname=laden user=kasse password='geheim x'\n", 1,
         "127.0.0.1:1"},
        {"database = postgresql://kasse:geheim@127.0.0.1:1x/laden\n", 2, "kasse:****@"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        QFile config(folder.file(QStringLiteral("tillora.conf")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        config.write(c.config);
        config.close();
        QProcess copy;
        copy.setWorkingDirectory(elsewhere.path());
        copy.start(program, {QStringLiteral("--copy-to-server")});
        ASSERT_TRUE(copy.waitForFinished(30000));
        const QString output = QString::fromUtf8(copy.readAllStandardOutput()) +
                               QString::fromUtf8(copy.readAllStandardError());
        EXPECT_EQ(copy.exitCode(), c.exitCode) << output.toStdString();
        EXPECT_TRUE(output.contains(QString::fromUtf8(c.shown))) << output.toStdString();
        EXPECT_FALSE(output.contains(QStringLiteral("geheim"))) << output.toStdString();
    }
}

}  // namespace
}  // namespace tillora
