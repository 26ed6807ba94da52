// A till pointed at a server by tillora.conf: it opens the server, never the file, and each way
// of failing is named to the cashier without the file's template offer.
#include "data/database_setup.h"
#include "data/postgres_connection.h"
#include "data/postgres_driver.h"
#include "data/server_config.h"
#include "data/server_setup.h"
#include "data/template_database.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_server.h"
#include "tests/support/unprivileged.h"

#include <QFile>
#include <QUrl>
#include <QUrlQuery>

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tillora::test {
namespace {

using namespace Qt::StringLiterals;

struct RecordingPrompts : DatabasePrompts {
    bool askYesNo(const QString& text) override {
        asked << text;
        return true;
    }
    void tell(const QString& text) override { told << text; }
    bool askRetry(const QString& text) override {
        retries << text;
        return false;
    }
    QStringList asked, told, retries;
};

void writeConfig(const QString& folder, const QByteArray& text) {
    QFile file(serverConfigPath(folder));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(ServerConfig, ReadsTheDatabaseLineOnly) {
    TempProgramFolder folder;
    EXPECT_EQ(readServerConfig(folder.path()).status, ServerConfig::Status::NoFile);
    writeConfig(
        folder.path(),
        "\xEF\xBB\xBF# shop server\r\n\r\n  Database =  postgresql://kasse@db.lan:5433/laden \r\n");
    ServerConfig config = readServerConfig(folder.path());
    EXPECT_EQ(config.status, ServerConfig::Status::Server) << config.problem.toStdString();
    EXPECT_EQ(config.connectString, u"postgresql://kasse@db.lan:5433/laden"_s);
    writeConfig(folder.path(), "database = host=db.lan port=5433 dbname='la den' user=kasse\n");
    config = readServerConfig(folder.path());
    EXPECT_EQ(config.status, ServerConfig::Status::Server) << config.problem.toStdString();
    EXPECT_EQ(serverHost(config.connectString), u"db.lan:5433"_s);
    EXPECT_EQ(serverDatabaseName(config.connectString), u"la den"_s);
    EXPECT_EQ(serverHost(u"postgresql://kasse@db.lan:5433/laden"_s), u"db.lan:5433"_s);
    EXPECT_EQ(serverHost(u"postgresql:///laden"_s), u"localhost"_s);
    EXPECT_EQ(serverDatabaseName(u"postgresql://kasse@db.lan/laden?sslmode=require"_s), u"laden"_s);
}

// The server driver takes both forms, and never the embedded file's connect string.
TEST(ServerConfig, BothFormsGoToTheServerDriver) {
    EXPECT_TRUE(PostgresDriver::isServerUrl(u"postgres://h/d"_s));
    EXPECT_TRUE(PostgresDriver::isServerUrl(u"  host=h dbname=d"_s));
    EXPECT_FALSE(PostgresDriver::isServerUrl(
        u"DBQ=/srv/till/Zeb.mdb;DefaultDir=/srv/till;Driver={Microsoft Access Driver (*.mdb)};"_s));
    EXPECT_FALSE(PostgresDriver::isServerUrl(u"/srv/host=x/Zeb.mdb"_s));
}

TEST(ServerConfig, PasswordsAreMaskedForDisplay) {
    const QString url =
        u"postgresql://kasse:ge%40heim@db.lan/laden?sslpassword=k3y&sslmode=require"_s;
    EXPECT_EQ(displayedServerUrl(url),
              u"postgresql://kasse:****@db.lan/laden?sslpassword=****&sslmode=require"_s);
    const QString pairs = u"host=db.lan password='ge heim\\' x' dbname=laden PASSWORD=a\\ b"_s;
    EXPECT_EQ(displayedServerUrl(pairs), u"host=db.lan password=**** dbname=laden PASSWORD=****"_s);
    EXPECT_EQ(displayedServerUrl(u"user=k password='open"_s), u"user=k password=****"_s);
    // The client library may quote a password it could not parse, decoded or not.
    EXPECT_EQ(maskedServerMessage(u"bad token \"ge@heim\" or \"ge%40heim\""_s, url),
              u"bad token \"****\" or \"****\""_s);
}

// Passwords holding the characters that end a URL's parts: no piece of them is ever shown, in
// either form, nor in a message that quotes what the client library took for the host.
TEST(ServerConfig, NoPartOfAPasswordIsShownWhateverItHolds) {
    for (const QString& password :
         {u"Le@kPw5x"_s, u"Gx7:Qz9:Wm2"_s, u"Pq8/Rt4@Zy1"_s, u"Kw3%40Vb6%Hn5"_s}) {
        SCOPED_TRACE(password.toStdString());
        const QString forms[] = {
            u"postgresql://kasse:"_s + password + u"@server:5432/laden"_s,
            u"postgresql://kasse@server/laden?password="_s + password + u"&sslmode=require"_s,
            u"host=server user=kasse password="_s + password + u" dbname=laden"_s,
            u"host=server password='"_s + password + u" x' dbname=laden"_s,
        };
        for (const QString& connect : forms) {
            const QString shown = displayedServerUrl(connect);
            const QString message = maskedServerMessage(
                u"could not translate host name \"kPw5x@server\" to address"_s, connect);
            EXPECT_TRUE(shown.contains(u"server"_s)) << shown.toStdString();
            for (const QString& part : password.split(QRegularExpression(u"[@:/%]"_s))) {
                if (part.size() >= 3) {
                    EXPECT_FALSE(shown.contains(part)) << shown.toStdString();
                    EXPECT_FALSE(message.contains(part)) << message.toStdString();
                }
            }
        }
    }
}

// What the start refuses, with the line it names.
struct BadConfig {
    const char* text;
    int line;  // 0: the message names the file alone
    const char* why;
};

class BadServerConfig : public ::testing::TestWithParam<BadConfig> {};

TEST_P(BadServerConfig, StopsTheStartNamingFileAndLineAndNeverUsesTheFile) {
    TempProgramFolder folder;
    writeConfig(folder.path(), GetParam().text);
    for (const bool staleFile : {false, true}) {
        if (staleFile) {
            ASSERT_TRUE(writeTemplateDatabase(databasePath(folder.path())));
        }
        RecordingPrompts prompts;
        ODBCDB db;
        EXPECT_FALSE(openOrRestoreDatabase(db, folder.path(), prompts));
        EXPECT_FALSE(db.isOpen());
        EXPECT_TRUE(prompts.asked.isEmpty() && prompts.retries.isEmpty());
        ASSERT_EQ(prompts.told.size(), 1);
        const QString told = prompts.told[0];
        EXPECT_TRUE(told.contains(serverConfigPath(folder.path()))) << told.toStdString();
        if (GetParam().line > 0) {
            EXPECT_TRUE(told.contains(u"第 %1 行"_s.arg(GetParam().line))) << told.toStdString();
        }
        EXPECT_TRUE(told.contains(QString::fromUtf8(GetParam().why))) << told.toStdString();
        EXPECT_FALSE(told.contains(u"geheim"_s)) << told.toStdString();
        EXPECT_EQ(QFile::exists(databasePath(folder.path())), staleFile);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ServerConfig, BadServerConfig,
    ::testing::Values(
        BadConfig{"# till 2\nDatabase: postgresql://kasse:geheim@db/laden\n", 2, "格式"},
        BadConfig{"database = postgresql://kasse@db/laden\ndatabse = x\n", 2, "设置名称"},
        BadConfig{"\n\ndatabase =   \n", 3, "没有写地址"},
        BadConfig{"database = postgresql://kasse:geheim@db:54x2/laden\n", 1, "格式不对"},
        BadConfig{"database = mysql://kasse:geheim@db/laden\n", 1, "postgresql://"},
        BadConfig{"database = postgresql://db/laden?sslmod=require\n", 1, "sslmod"},
        BadConfig{"database = host=db dbnme=laden password=geheim\n", 1, "dbnme"},
        BadConfig{"database = host=db password='geheim\n", 1, "引号不成对"},
        BadConfig{"# database = postgresql://db/laden\n\n", 0, "没有写数据库地址"}));

TEST(ServerConfig, AnUnreadableFileIsNotTakenForNoFile) {
    TempProgramFolder folder;
    writeConfig(folder.path(), "database = postgresql://db/laden\n");
    ASSERT_TRUE(setMode(serverConfigPath(folder.path()), 0200));
    ServerConfig config;
    {
        Unprivileged nobody(folder.path(), 0755);
        config = readServerConfig(folder.path());
    }
    EXPECT_EQ(config.status, ServerConfig::Status::Invalid);
    EXPECT_TRUE(config.problem.contains(serverConfigPath(folder.path())));
}

class ServerStart : public ::testing::Test {
  protected:
    void SetUp() override {
        TILLORA_NEED_TEST_SERVER();
        ASSERT_TRUE(folder.isValid());
    }
    // The test server's URL with another user, password or database.
    static QString changed(const QString& user, const QString& password, const QString& database) {
        QUrl url(testServerUrl());
        url.setUserName(user);
        url.setPassword(password);
        url.setPath(u"/"_s + database);
        return url.toString();
    }
    bool start(const QString& url) {
        writeConfig(folder.path(), "database = " + url.toUtf8() + "\n");
        return openOrRestoreDatabase(db, folder.path(), prompts);
    }
    void expectNoFileTouched() {
        EXPECT_TRUE(prompts.asked.isEmpty()) << "the template offer was made";
        EXPECT_FALSE(QFile::exists(databasePath(folder.path())));
    }

    TempProgramFolder folder;
    RecordingPrompts prompts;
    ODBCDB db;
};

TEST_F(ServerStart, OpensTheServerNamedInTheConfig) {
    TestServerSchema schema;
    ASSERT_TRUE(schema.isValid()) << schema.error().toStdString();
    ASSERT_TRUE(start(schema.url()));
    EXPECT_TRUE(db.connectString().contains(u"postgresql://"_s));
    expectNoFileTouched();
    EXPECT_TRUE(prompts.told.isEmpty());
}

TEST_F(ServerStart, TheKeyValueFormIsTakenAndItsPasswordNeverShown) {
    TestServerSchema schema;
    ASSERT_TRUE(schema.isValid()) << schema.error().toStdString();
    const QUrl url(schema.url());
    // The test role logs in without a password, so the one given here is only carried along.
    const QString pairs =
        u"host=%1 port=%2 user=%3 dbname=%4 password='geheim pw' options='%5'"_s.arg(url.host())
            .arg(url.port())
            .arg(url.userName(), url.path().mid(1),
                 QUrlQuery(url).queryItemValue(u"options"_s, QUrl::FullyDecoded));
    ASSERT_TRUE(start(pairs)) << prompts.told.join(u'\n').toStdString();
    expectNoFileTouched();
    db.CloseDatabase();

    const QString file = folder.path() + u"/copy.mdb"_s;
    ASSERT_TRUE(writeTemplateDatabase(file));
    const ServerSetupResult copied = copyFileToServer(file, pairs);
    EXPECT_FALSE(copied.ok);  // the schema holds the tables already
    EXPECT_TRUE(copied.message.endsWith(url.path().mid(1))) << copied.message.toStdString();
    EXPECT_FALSE(copied.message.contains(u"geheim"_s)) << copied.message.toStdString();
}

TEST_F(ServerStart, AnUnreachableServerIsNamedAndMayBeRetried) {
    EXPECT_FALSE(start(u"postgresql://tillora@127.0.0.1:1/tillora_test"_s));
    ASSERT_EQ(prompts.retries.size(), 1);
    EXPECT_TRUE(prompts.retries[0].startsWith(u"无法连接数据库服务器：127.0.0.1:1"_s))
        << prompts.retries[0].toStdString();
    expectNoFileTouched();
    EXPECT_FALSE(db.isOpen());
}

TEST_F(ServerStart, AWrongPasswordAndAnUnknownDatabaseAreToldApart) {
    {
        // The test cluster asks this one role for its password (scripts/start_postgres.sh).
        auto admin = PostgresConnection::open(testServerUrl(), false);
        ASSERT_TRUE(admin);
        admin->executeNative(
            u"do $$ begin create role tillora_pw login password 'right'; "
            u"exception when duplicate_object then null; end $$"_s);
    }
    const QString database = QUrl(testServerUrl()).path().mid(1);
    EXPECT_FALSE(start(changed(u"tillora_pw"_s, u"wrong"_s, database)));
    ASSERT_EQ(prompts.told.size(), 1);
    EXPECT_TRUE(prompts.told[0].startsWith(u"数据库服务器拒绝登录："_s))
        << prompts.told[0].toStdString();

    prompts.told.clear();
    EXPECT_FALSE(start(changed(u"tillora"_s, {}, u"no_such_shop"_s)));
    ASSERT_EQ(prompts.told.size(), 1);
    EXPECT_TRUE(prompts.told[0].startsWith(u"数据库服务器上没有数据库“no_such_shop”"_s))
        << prompts.told[0].toStdString();
    EXPECT_TRUE(prompts.retries.isEmpty());  // neither comes right by waiting
    expectNoFileTouched();
}

TEST_F(ServerStart, AnEmptyDatabaseAsksForTheSetUpCommand) {
    TestServerSchema empty(false);
    ASSERT_TRUE(empty.isValid()) << empty.error().toStdString();
    EXPECT_FALSE(start(empty.url()));
    ASSERT_EQ(prompts.told.size(), 1);
    EXPECT_TRUE(prompts.told[0].contains(u"--init-server"_s));
    expectNoFileTouched();
}

}  // namespace
}  // namespace tillora::test
