#include <velmarith/DataBridge.h>
#include <velmarith/Error.h>
#include <velmarith/SqlText.h>

#include "support/Errors.h"
#include "support/RecordingFeedback.h"
#include "support/TempDatabase.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace velmarith;
using velmarith::test::errorMessageOf;
using namespace Qt::StringLiterals;

namespace {

// Runs on each backend: the same statements give the same results, but for the server's own
// words in messages and its way of writing numbers.
class DataBridgeTest : public ::testing::TestWithParam<test::Backend>
{
protected:
    void SetUp() override
    {
        VELMARITH_SKIP_WITHOUT_SERVER(GetParam());
        db.exec({QStringLiteral("create table 员工(编号 varchar(4), 姓名 varchar(20), 部门 varchar(10), 工资 numeric(10,2))"),
                 QStringLiteral("insert into 员工 values('0001','张伟','D01',18500.5)"),
                 QStringLiteral("insert into 员工 values('0002','王芳','D02',null)")});
    }
    // What each backend says of a missing table or column, and how it writes 18500.5 in numeric(10,2).
    [[nodiscard]] QString noSuchTable() const
    {
        return byBackend(u"no such table"_s, u"relation \"没有\" does not exist"_s, u".没有' doesn't exist"_s);
    }
    [[nodiscard]] QString noSuchColumn() const
    {
        return byBackend(u"no such column"_s, u"column \"nope\" does not exist"_s, u"Unknown column 'nope'"_s);
    }
    [[nodiscard]] QString salary() const { return GetParam() == test::Backend::Sqlite ? u"18500.5"_s : u"18500.50"_s; }
    [[nodiscard]] QString byBackend(const QString &sqlite, const QString &postgres, const QString &mariaDb) const
    {
        return GetParam() == test::Backend::Sqlite ? sqlite : GetParam() == test::Backend::Postgres ? postgres : mariaDb;
    }

    test::TempDatabase db{GetParam()};
};

// What only a SQLite file has: locks held by another program, a read-only mode.
class SqliteFileTest : public DataBridgeTest
{
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Backends, DataBridgeTest, ::testing::Values(test::Backend::Sqlite, test::Backend::Postgres, test::Backend::MariaDb),
                         test::backendName);
INSTANTIATE_TEST_SUITE_P(Sqlite, SqliteFileTest, ::testing::Values(test::Backend::Sqlite), test::backendName);

TEST(DataBridgeOpen, namesThePathAndTheReasonWhenItCannotConnect)
{
    qunsetenv("DATABRIDGE_DATABASE");
    DataBridge::setDefaultDatabase(QString());
    DataBridge bridge;
    EXPECT_TRUE(errorMessageOf([&] { bridge.Open(); }).contains(u"DATABRIDGE_DATABASE"));

    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.sqlite"));
    EXPECT_TRUE(errorMessageOf([&] { bridge.Open(missing); }).contains(missing));
    EXPECT_FALSE(QFile::exists(missing)) << "opening never creates a database by accident";

    const QString notADatabase = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(notADatabase);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    const QString message = errorMessageOf([&] { bridge.Open(notADatabase); });
    EXPECT_TRUE(message.contains(notADatabase)) << message.toStdString();
    EXPECT_TRUE(message.contains(u"not a database")) << message.toStdString();
    EXPECT_FALSE(bridge.isOpen());
}

TEST(DataBridgeOpen, refusesAServerUriWrittenWrongWithoutItsPasswordAndNeverMakesItAFile)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    for (const QString &uri : {u"mariadb:/u:PASS@host/db"_s, u"mysql:/u:PASS@host/db"_s, u"postgresql:/u:PASS@host/db"_s,
                               u"mariadb:u:PASS@host/db"_s, u"MariaDB://u:PASS@host/db"_s, u"Postgres:u:PASS@host/db"_s}) {
        DataBridge bridge;
        const QString message = errorMessageOf([&] { bridge.Open(uri, u"Create"_s); });
        EXPECT_TRUE(message.contains(u"URI 写法不对"_s)) << message.toStdString();
        EXPECT_TRUE(message.contains(u"u:***@host"_s)) << message.toStdString();
        EXPECT_FALSE(message.contains(u"PASS"_s)) << message.toStdString();
        EXPECT_EQ(DataBridge::withoutPassword(uri).count(u"PASS"_s), 0) << uri.toStdString();
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) << "nothing was created";
    QDir::setCurrent(previous);
}

TEST(DataBridgeOpen, anOdbcSourceOrPoolerMarkItCannotUseIsRefusedInChineseWithoutItsPassword)
{
    const auto refusalOf = [](const QString &database) {
        DataBridge bridge;
        return errorMessageOf([&] { bridge.Open(database); });
    };
    const QString noDriver = refusalOf(u"odbc:Driver={没有的驱动};UID=u;PWD={PA;SS};Database=x"_s);
    EXPECT_TRUE(noDriver.startsWith(u"无法连接 ODBC 数据源 Driver={没有的驱动};UID=u;PWD=***;Database=x："_s)) << noDriver.toStdString();
    EXPECT_FALSE(noDriver.contains(u"PA"_s)) << noDriver.toStdString();
    EXPECT_TRUE(refusalOf(u"ODBC:DSN=x;Password=PASS"_s).contains(u"应以小写的 odbc: 开头"_s));
    const QString pooler = refusalOf(u"postgresql:///x?host=/nonexistent&pooler=session&password=PASS"_s);
    EXPECT_TRUE(pooler.contains(u"pooler 只能是 transaction"_s)) << pooler.toStdString();
    EXPECT_FALSE(pooler.contains(u"PASS"_s)) << pooler.toStdString();
}

TEST(DataBridgeOpen, aFileInAChineseFolderOpensThroughTheSqliteDriverWithoutWideFunctions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"账务"_s));
    const QString file = dir.filePath(u"账务/数据.sqlite"_s);
    {
        DataBridge native;
        native.Open(file, u"Create"_s);
        ASSERT_EQ(native.Execute(u"create table 职员(姓名 text)"_s), 0);
    }
    DataBridge bridge;
    const std::optional<Error> refused = test::errorOf([&] { bridge.Open(u"odbc:Driver={SQLite3};Database="_s + file); });
    if (refused && refused->message().contains(u"没有 ODBC 支持"_s))
        GTEST_SKIP() << "built without unixODBC";
    ASSERT_FALSE(refused) << refused->message().toStdString();
    EXPECT_EQ(bridge.Execute(u"insert into 职员 values('张𠀀')"_s), 0);
    QString name;
    bridge.QueryValue(u"select 姓名 from 职员"_s, name);
    EXPECT_EQ(name, u"张𠀀"_s);
}

TEST(DataBridgeOpen, takesTheConfiguredDatabaseOrTheEnvironmentAndAnExplicitPathOverridesBoth)
{
    test::TempDatabase configured;
    configured.exec({QStringLiteral("create table which(name text)"), QStringLiteral("insert into which values('configured')")});
    test::TempDatabase other;
    other.exec({QStringLiteral("create table which(name text)"), QStringLiteral("insert into which values('other')")});

    auto nameIn = [](const QString &path) {
        DataBridge bridge;
        bridge.Open(path);
        QString name;
        bridge.QueryValue(QStringLiteral("select name from which"), name);
        return name;
    };
    DataBridge::setDefaultDatabase(configured.path());
    EXPECT_EQ(nameIn(QString()), u"configured");
    EXPECT_EQ(nameIn(other.path()), u"other");

    DataBridge::setDefaultDatabase(QString());
    qputenv("DATABRIDGE_DATABASE", other.path().toUtf8());
    EXPECT_EQ(nameIn(QString()), u"other");
    qunsetenv("DATABRIDGE_DATABASE");
}

TEST_P(DataBridgeTest, queryValueGivesTheFirstValueAsTextOrLeavesTheTargetAlone)
{
    DataBridge bridge;
    bridge.Open();
    QString value = QStringLiteral("before");
    bridge.QueryValue(QStringLiteral("select 姓名 from 员工 order by 编号"), value);
    EXPECT_EQ(value, u"张伟");
    bridge.QueryValue(QStringLiteral("select 工资 from 员工 where 编号='0001'"), value);
    EXPECT_EQ(value, salary());
    bridge.QueryValue(QStringLiteral("select 工资 from 员工 where 编号='0002'"), value);
    EXPECT_EQ(value, u"") << "NULL is empty text";
    bridge.QueryValue(QStringLiteral("select count(*) as 数量 from 员工"), value);
    EXPECT_EQ(value, u"2");

    value = QStringLiteral("unchanged");
    bridge.QueryValue(QStringLiteral("select 姓名 from 员工 where 1=0"), value);
    EXPECT_EQ(value, u"unchanged");
}

TEST_P(DataBridgeTest, aFailingStatementRaisesUnlessSilentAndThenLeavesResultsEmpty)
{
    test::RecordingFeedback feedback;
    DataBridge bridge;
    bridge.Open();
    EXPECT_FALSE(bridge.SilentErrors());

    QString value = QStringLiteral("kept");
    EXPECT_TRUE(errorMessageOf([&] { bridge.QueryValue(QStringLiteral("select nope from 员工"), value); })
                    .contains(noSuchColumn()));
    ResultRows rows;
    EXPECT_TRUE(errorMessageOf([&] { bridge.Query(QStringLiteral("select * from 没有"), &rows); }).contains(noSuchTable()));
    EXPECT_NE(bridge.Execute(QStringLiteral("insert into 没有 values(1)")), 0);
    ASSERT_EQ(feedback.messages.size(), 1u);
    EXPECT_TRUE(feedback.messages[0].first.startsWith(u"数据库拒绝了这项操作："_s));
    EXPECT_TRUE(feedback.messages[0].first.contains(noSuchTable()));
    EXPECT_EQ(feedback.messages[0].second, u"提示");

    bridge.setSilentErrors(true);
    bridge.QueryValue(QStringLiteral("select nope from 员工"), value);
    EXPECT_EQ(value, u"kept");
    bridge.Query(QStringLiteral("select * from 员工"), &rows);
    ASSERT_EQ(rows.Count(), 2);
    Collection names, codes, sizes;
    names.Add(QStringLiteral("stale"));
    bridge.Query(QStringLiteral("select * from 没有"), &rows, &names, &codes, &sizes);
    EXPECT_EQ(rows.Count(), 0);
    EXPECT_EQ(names.Count(), 0);
    EXPECT_NE(bridge.Execute(QStringLiteral("insert into 没有 values(1)")), 0);
    EXPECT_EQ(feedback.messages.size(), 1u) << "silent failures show nothing";
}

TEST_P(DataBridgeTest, queryFillsRowsByPositionAndNameWithNamesCodesAndSizes)
{
    DataBridge bridge;
    bridge.Open();
    ResultRows rows;
    Collection names, codes, sizes;
    bridge.Query(QStringLiteral("select * from 员工 order by 编号"), &rows, &names, &codes, &sizes);

    ASSERT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows.Item(1).Item(2), u"张伟");
    EXPECT_EQ(rows.Item(2).Item(QStringLiteral("部门")), u"D02");
    EXPECT_EQ(rows.Item(1).Item(QStringLiteral("工资")), salary());
    EXPECT_EQ(rows.Item(2).Item(4), u"");
    EXPECT_EQ(rows.Item(1).Count(), 4);
    EXPECT_THROW((void)rows.Item(3), Error);
    EXPECT_THROW((void)rows.Item(1).Item(5), Error);
    EXPECT_THROW((void)rows.Item(1).Item(QStringLiteral("nope")), Error);

    ASSERT_EQ(names.Count(), 4);
    EXPECT_EQ(names.Item(1).toString(), u"编号");
    EXPECT_EQ(codes.Item(QStringLiteral("姓名")).toString(), u"200");
    EXPECT_EQ(sizes.Item(1).toString(), u"4");

    // A row outlives the rows it came from.
    const ResultRow first = rows.Item(1);
    rows = ResultRows();
    EXPECT_EQ(first.Item(1), u"0001");
}

TEST_P(DataBridgeTest, aResultWithTwoColumnsOfOneNameKeysOnlyTheFirstType)
{
    DataBridge bridge;
    bridge.Open();
    Collection names, codes;
    bridge.Query(QStringLiteral("select a.编号, b.编号 from 员工 a, 员工 b"), nullptr, &names, &codes);
    EXPECT_EQ(names.Count(), 2);
    EXPECT_EQ(codes.Count(), 2);
}

TEST_P(DataBridgeTest, runsOneStatementAtATime)
{
    DataBridge bridge;
    bridge.Open();
    bridge.setSilentErrors(true);
    EXPECT_NE(bridge.Execute(QStringLiteral("delete from 员工; drop table 员工")), 0);
    EXPECT_EQ(db.column(QStringLiteral("select count(*) from 员工")), QStringList{u"2"_s});
    EXPECT_EQ(bridge.Execute(QStringLiteral("delete from 员工 where 编号='0002';  ")), 0) << "a trailing semicolon is fine";
    EXPECT_EQ(db.column(QStringLiteral("select count(*) from 员工")), QStringList{u"1"_s});
}

TEST_P(DataBridgeTest, twoObjectsOpenAtOnceReadAndWriteTheSameDatabase)
{
    DataBridge reader;
    reader.Open();
    DataBridge writer;
    writer.Open();
    ResultRows before;
    reader.Query(QStringLiteral("select 编号 from 员工"), &before);
    EXPECT_EQ(writer.Execute(QStringLiteral("insert into 员工(编号) values('0003')")), 0);
    QString count;
    reader.QueryValue(QStringLiteral("select count(*) from 员工"), count);
    EXPECT_EQ(count, u"3");
    EXPECT_EQ(before.Count(), 2) << "rows already read stay as they were";
}

TEST_P(DataBridgeTest, concatenationWithPlusJoinsCodeAndDescription)
{
    db.exec({QStringLiteral("create table 部门表(部门编号 varchar(10), 部门名称 varchar(20))"),
             QStringLiteral("insert into 部门表 values('D01','销售部')"),
             QStringLiteral("insert into 部门表 values('D02','财务部')")});
    test::StatementLog log;
    DataBridge bridge;
    bridge.Open();
    ResultRows rows;
    bridge.Query(QStringLiteral("select a.编号,a.部门+'('+b.部门名称+')' as 部门 from 员工 a,部门表 b "
                                "where a.部门=b.部门编号 order by 编号"),
                 &rows);
    ASSERT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows.Item(1).Item(QStringLiteral("部门")), u"D01(销售部)");
    EXPECT_EQ(rows.Item(2).Item(2), u"D02(财务部)");
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_TRUE(log.entries[0].statement.contains(u"a.部门+'('+b.部门名称+')'"));
    EXPECT_TRUE(log.entries[0].sentText.contains(GetParam() == test::Backend::MariaDb ? u"CONCAT(a.部门, '(', b.部门名称, ')')"_s
                                                                                    : u"a.部门||'('||b.部门名称||')'"_s));
    EXPECT_TRUE(log.entries[0].succeeded);
}

TEST_P(DataBridgeTest, aQuotedValueRoundTripsAndCannotEndItsLiteralEarly)
{
    DataBridge bridge;
    bridge.Open();
    EXPECT_EQ(bridge.Execute(u"insert into 员工(编号,姓名) values('0003',%1)"_s.arg(sqlString(u"O'Brien"_s))), 0);
    const QString attack = u"x');delete from 员工--"_s; // fits 姓名 varchar(20), which a server enforces
    EXPECT_EQ(bridge.Execute(u"insert into 员工(编号,姓名) values('0004',%1)"_s.arg(sqlString(attack))), 0);

    QString name;
    bridge.QueryValue(u"select 姓名 from 员工 where 姓名=%1"_s.arg(sqlString(u"O'Brien"_s)), name);
    EXPECT_EQ(name, u"O'Brien");
    EXPECT_EQ(db.column(u"select 姓名 from 员工 where 编号='0004'"_s), QStringList{attack});
    EXPECT_EQ(db.column(u"select count(*) from 员工"_s), QStringList{u"4"_s});
    EXPECT_EQ(sqlString(u"O'Brien"_s), u"'O''Brien'");
}

TEST_P(DataBridgeTest, theTraceSeesEveryStatementWithItsOutcome)
{
    test::StatementLog log;
    DataBridge bridge;
    bridge.Open();
    bridge.setSilentErrors(true);
    (void)bridge.Execute(QStringLiteral("update 员工 set 部门='D03'"));
    (void)bridge.Execute(QStringLiteral("update 没有 set x=1"));
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_TRUE(log.entries[0].succeeded);
    EXPECT_FALSE(log.entries[1].succeeded);
    EXPECT_TRUE(log.entries[1].errorMessage.contains(noSuchTable()));
}

TEST_P(DataBridgeTest, closingTwiceIsHarmlessAndAClosedBridgeRefusesStatements)
{
    DataBridge bridge;
    bridge.Open();
    bridge.Close();
    bridge.Close();
    EXPECT_FALSE(bridge.isOpen());
    bridge.setSilentErrors(true);
    ResultRows rows;
    EXPECT_THROW(bridge.Query(QStringLiteral("select 1"), &rows), Error) << "a closed bridge is a programming error";
}

TEST_P(DataBridgeTest, everyValueReadsBackExactlyAsStoredEvenWithALeadingByteOrderMark)
{
    const QString marked = QChar(0xFEFF) + u"001"_s; // four characters, as 编号 varchar(4) holds
    db.exec({u"insert into 员工(编号,姓名) values(%1,%2)"_s.arg(sqlString(marked), sqlString(QChar(0xFEFF) + QString()))});
    DataBridge bridge;
    bridge.Open();
    ResultRows rows;
    bridge.Query(u"select 编号, 姓名 from 员工 where 编号 like '%001' order by 编号"_s, &rows);
    ASSERT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows.text(0, 0), u"0001");
    EXPECT_EQ(rows.text(1, 0), marked);
    EXPECT_EQ(rows.Item(2).Item(2), QString(QChar(0xFEFF)));
    QString value;
    bridge.QueryValue(u"select 编号 from 员工 where 编号=%1"_s.arg(sqlString(marked)), value);
    EXPECT_EQ(value, marked);
}

TEST_P(DataBridgeTest, executeCountsTheRowsEachStatementChanged)
{
    DataBridge bridge;
    bridge.Open();
    int64_t changed = -1;
    EXPECT_EQ(bridge.Execute(u"update 员工 set 部门='D09'"_s, &changed), 0);
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(bridge.Execute(u"delete from 员工 where 编号='none'"_s, &changed), 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(bridge.Execute(u"create table 空表(x text)"_s, &changed), 0);
    EXPECT_EQ(changed, 0) << "not the count of the update before it";
    bridge.setSilentErrors(true);
    EXPECT_NE(bridge.Execute(u"update 没有 set x=1"_s, &changed), 0);
    EXPECT_EQ(changed, 0);
}

// Another program holds the database while this one waits, briefly, for its lock.
class LockedDatabase : public SqliteFileTest
{
protected:
    void SetUp() override
    {
        DataBridgeTest::SetUp();
        DataBridge::setBusyTimeout(150);
        holder.Open();
    }
    void TearDown() override { DataBridge::setBusyTimeout(5000); }

    DataBridge holder;
    test::RecordingFeedback feedback;
};

INSTANTIATE_TEST_SUITE_P(Sqlite, LockedDatabase, ::testing::Values(test::Backend::Sqlite), test::backendName);

TEST_P(LockedDatabase, aWriteWaitsWithABusySignThenSaysInChineseThatNothingWasWritten)
{
    ASSERT_EQ(holder.Execute(u"begin immediate"_s), 0);
    const QString before = db.dump();
    DataBridge bridge;
    bridge.Open();
    EXPECT_NE(bridge.Execute(u"insert into 员工(编号) values('0003')"_s), 0);
    ASSERT_EQ(feedback.messages.size(), 1u);
    EXPECT_EQ(feedback.messages[0].first, u"数据库正被其他程序使用，这项修改没有完成：database is locked");
    EXPECT_EQ(feedback.waitsBegun, 1);
    EXPECT_EQ(feedback.waitsEnded, 1);
    ASSERT_EQ(holder.Execute(u"rollback"_s), 0);
    EXPECT_EQ(db.dump(), before);
}

TEST_P(LockedDatabase, anExclusiveLockMetWhileOpeningGivesTheSameMessage)
{
    ASSERT_EQ(holder.Execute(u"begin exclusive"_s), 0);
    ASSERT_EQ(holder.Execute(u"update 员工 set 部门='D09'"_s), 0);
    DataBridge bridge;
    const std::optional<Error> error = test::errorOf([&] { bridge.Open(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), ErrorNumber::Database);
    EXPECT_EQ(error->message(), u"数据库正被其他程序使用，这项修改没有完成：database is locked");
    EXPECT_EQ(feedback.waitsBegun, feedback.waitsEnded);
}

TEST_P(SqliteFileTest, aReadOnlyDatabaseSaysItCannotBeWritten)
{
    const QString before = db.dump();
    test::RecordingFeedback feedback;
    DataBridge bridge;
    bridge.Open(u"file:%1?mode=ro"_s.arg(db.path()));
    QString count;
    bridge.QueryValue(u"select count(*) from 员工"_s, count);
    EXPECT_EQ(count, u"2");
    EXPECT_NE(bridge.Execute(u"delete from 员工"_s), 0);
    ASSERT_EQ(feedback.messages.size(), 1u);
    EXPECT_EQ(feedback.messages[0].first, u"数据库不能写入：attempt to write a readonly database");
    EXPECT_EQ(db.dump(), before);
}
