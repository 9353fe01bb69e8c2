// What matters on a MariaDB server beyond the behaviour every backend shares: its column types,
// the names it cannot take, and a restart while sessions are open or pooled.
#include <velmarith/DataBridge.h>
#include <velmarith/Error.h>

#include "support/Errors.h"
#include "support/PrivateServer.h"
#include "support/RecordingFeedback.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using namespace velmarith;
using namespace Qt::StringLiterals;

namespace {

class MariaDb : public ::testing::Test
{
protected:
    void SetUp() override { VELMARITH_SKIP_WITHOUT_SERVER(test::Backend::MariaDb); }
    test::TempDatabase db{test::Backend::MariaDb};
};

} // namespace

TEST_F(MariaDb, columnTypesAndValuesReadAsTheTypeTableSays)
{
    db.exec({u"create table 类型 (定长 char(3), 变长 varchar(5), 文本 text, 微 tinyint, 小 smallint, 中 mediumint, "
             "整 int, 大 bigint, 金额 decimal(8,2), 正 decimal(6,0) unsigned, 浮点 double, 日期 date, 时刻 datetime, "
             "年 year, 标志 boolean, 字节 varbinary(4), 块 blob, 枚举 enum('甲','乙丙'), 位 bit(1), 位组 bit(10))"_s,
             u"insert into 类型 values ('a', 'bc', 'd', 1, 2, 3, 4, 5, 4.5, 6, 0.25, '2026-12-09', "
             "'2026-12-09 10:30:00', 2026, true, 'x', 'y', '乙丙', b'1', b'1100100000')"_s,
             u"insert into 类型 (标志) values (false)"_s});
    DataBridge bridge;
    bridge.Open();
    ResultRows rows;
    Collection names, codes, sizes;
    bridge.Query(u"select * from 类型 order by 小 desc"_s, &rows, &names, &codes, &sizes);
    const QList<std::pair<int, int>> expected{{129, 3}, {200, 5}, {201, 2147483647}, {2, 2}, {2, 2}, {3, 4},
                                              {3, 4},   {20, 8},  {131, 8},          {131, 6}, {131, 15}, {135, 16},
                                              {135, 16}, {2, 2},  {129, 1},          {204, 4}, {204, 2147483647},
                                              {129, 2}, {2, 1},  {131, 4}};
    ASSERT_EQ(codes.Count(), expected.size());
    for (int c = 0; c < expected.size(); ++c) {
        EXPECT_EQ(codes.Item(c + 1).toString().toInt(), expected[c].first) << names.Item(c + 1).toString().toStdString();
        EXPECT_EQ(sizes.Item(c + 1).toString().toInt(), expected[c].second) << names.Item(c + 1).toString().toStdString();
    }
    ASSERT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows.text(0, 8), u"4.50");
    EXPECT_EQ(rows.text(0, 11), u"2026-12-09");
    EXPECT_EQ(rows.text(0, 14), u"1") << "booleans read as the check box reads them";
    EXPECT_EQ(rows.text(1, 14), u"0");
    EXPECT_EQ(rows.text(0, 17), u"乙丙");
    EXPECT_EQ(rows.text(0, 18), u"1") << "a bit is read as its number";
    EXPECT_EQ(rows.text(0, 19), u"800");
    EXPECT_EQ(rows.text(1, 0), u"") << "NULL is empty";
}

TEST_F(MariaDb, onlyABinaryCollationWithoutPaddingOrdersTextAsItsBytes)
{
    db.exec({u"create table 排序 (填充 varchar(5) collate utf8mb4_bin, 不填充 varchar(5) collate utf8mb4_nopad_bin, "
             "常用 varchar(5))"_s});
    DataBridge bridge;
    bridge.Open();
    EXPECT_FALSE(bridge.ordersTextAsBytes(u"排序"_s, u"填充"_s)) << "utf8mb4_bin orders 'a' + tab before 'a'";
    EXPECT_TRUE(bridge.ordersTextAsBytes(u"排序"_s, u"不填充"_s));
    EXPECT_FALSE(bridge.ordersTextAsBytes(u"排序"_s, u"常用"_s));
}

TEST_F(MariaDb, aNameTheServerCannotTakeIsRefusedInChineseBeforeAnythingRuns)
{
    const QString fileLimit = QString(50, QChar(u'表')); // 250 bytes of file name: the longest kept
    test::RecordingFeedback feedback;
    DataBridge bridge;
    bridge.Open();
    EXPECT_EQ(bridge.Execute(u"create table %1 (编号 int)"_s.arg(fileLimit)), 0);
    EXPECT_NE(bridge.Execute(u"create table if not exists %1表 (编号 int)"_s.arg(fileLimit)), 0);
    EXPECT_NE(bridge.Execute(u"create table \"%1`\" (编号 int)"_s.arg(fileLimit)), 0);
    EXPECT_NE(bridge.Execute(u"alter table %1 rename to %1表"_s.arg(fileLimit)), 0);
    EXPECT_EQ(bridge.Execute(u"alter table %1 add %1表 int"_s.arg(fileLimit)), 0) << "a column is no file";
    EXPECT_NE(bridge.Execute(u"alter table %1 add %2 int"_s.arg(fileLimit, QString(65, QChar(u'列')))), 0);
    ASSERT_EQ(feedback.messages.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(feedback.messages[i].first.contains(u"表名太长，数据库不能用它作文件名（最多 50 个汉字）"_s))
            << feedback.messages[i].first.toStdString();
    EXPECT_TRUE(feedback.messages[3].first.contains(u"名称超过 64 个字符，数据库不能使用它："_s + QString(65, QChar(u'列'))));
    EXPECT_EQ(db.column(u"select count(*) from information_schema.columns where table_schema = database()"_s),
              QStringList{u"2"_s});
}

TEST(MariaDbServer, aRestartFailsTheOpenSessionClearlyAndTheNextOpenWorks)
{
    test::PrivateServer server(test::Backend::MariaDb);
    if (server.uri().isEmpty())
        GTEST_SKIP() << server.unavailableReason().toStdString();
    DataBridge open;
    open.Open(server.uri());
    ASSERT_EQ(open.Execute(u"create table 记录 (x int)"_s), 0);
    {
        DataBridge first, second;
        first.Open(server.uri());
        second.Open(server.uri());
    } // both wait in the pool now
    ASSERT_TRUE(server.restart());

    const QString lost = test::errorMessageOf([&] { open.Query(u"select * from 记录"_s, nullptr); });
    EXPECT_TRUE(lost.startsWith(u"与数据库服务器 "_s) && lost.contains(u"的连接已断开"_s)) << lost.toStdString();
    for (int i = 0; i < 3; ++i) {
        DataBridge bridge;
        bridge.Open(server.uri());
        EXPECT_EQ(bridge.Execute(u"insert into 记录 values (%1)"_s.arg(i)), 0) << "Open " << i + 1 << " after the restart";
    }
    open.Open(server.uri());
    QString count;
    open.QueryValue(u"select count(*) from 记录"_s, count);
    EXPECT_EQ(count, u"3");
}

TEST(MariaDbServer, aStatementOverThePacketLimitIsRefusedNamingTheLimitAndTheSessionGoesOn)
{
    test::PrivateServer server(test::Backend::MariaDb, {u"--max-allowed-packet=64K"_s});
    if (server.uri().isEmpty())
        GTEST_SKIP() << server.unavailableReason().toStdString();
    DataBridge bridge;
    bridge.Open(server.uri());
    ASSERT_EQ(bridge.Execute(u"create table 记录 (x longtext)"_s), 0);
    // "insert into 记录 values('" and "')" take 29 bytes of UTF-8.
    const auto insertOfBytes = [](int bytes) { return u"insert into 记录 values('%1')"_s.arg(QString(bytes - 29, u'a')); };
    test::RecordingFeedback feedback;
    EXPECT_EQ(bridge.Execute(insertOfBytes(65534)), 0) << "the longest statement the server takes";
    EXPECT_NE(bridge.Execute(insertOfBytes(65535)), 0);
    ASSERT_EQ(feedback.messages.size(), 1u);
    EXPECT_EQ(feedback.messages[0].first,
              u"数据库拒绝了这项操作：语句有 65535 字节，超过了数据库服务器的 max_allowed_packet（65536 字节，即 64 KiB），没有执行"_s);
    EXPECT_EQ(bridge.Execute(u"insert into 记录 values('b')"_s), 0) << "the same session goes on";
    QString count;
    bridge.QueryValue(u"select count(*) from 记录"_s, count);
    EXPECT_EQ(count, u"2");
}

TEST(MariaDbServer, aServerThatIsNotThereIsNamedWithTheReasonAndNoPassword)
{
    DataBridge bridge;
    const std::optional<Error> error =
        test::errorOf([&] { bridge.Open(u"mariadb://app:s%40cret@localhost/账务?socket=/nonexistent-dir/sock"_s); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), ErrorNumber::Database);
    EXPECT_TRUE(error->message().startsWith(u"无法连接数据库服务器 /nonexistent-dir/sock/账务："_s)) << error->message().toStdString();
    EXPECT_FALSE(error->message().contains(u"cret"_s));
    EXPECT_FALSE(bridge.isOpen());
}
