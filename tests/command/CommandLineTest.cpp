// The velmarith command run as a process, as a shell script runs it: help and usage errors need
// no display, and every subcommand shares the exit codes 0 done, 1 cancelled, 2 usage, 3 runtime.
#include "support/QtPrinting.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the command without any display or configured database; `variable` (DISPLAY,
// QT_QPA_PLATFORM, LC_ALL) is set to `value` when given, and DATABRIDGE_DATABASE to `database`.
Finished velmarith(const QStringList &arguments, const QString &variable = {}, const QString &value = {},
                   const QString &database = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s, u"DATABRIDGE_DATABASE"_s})
        environment.remove(name);
    if (!variable.isEmpty())
        environment.insert(variable, value);
    if (!database.isEmpty())
        environment.insert(u"DATABRIDGE_DATABASE"_s, database);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VELMARITH_COMMAND), arguments);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "velmarith " << arguments.join(u' ').toStdString() << " did not finish";
    }
    Finished run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -process.error() - 100;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

TEST(Command, helpAndTheVersionGoToStandardOutputWithoutADisplay)
{
    for (const QString &subcommand : {u"demo"_s, u"manage"_s, u"init"_s, u"search"_s, u"input"_s, u"file"_s, u"typelib"_s}) {
        const Finished run = velmarith({subcommand, u"--help"_s});
        EXPECT_EQ(run.exitCode, 0) << subcommand.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith(u"用法 / usage: velmarith %1 [options]\n"_s.arg(subcommand))) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(u"--help"_s));
        EXPECT_TRUE(run.out.contains(u"选项 / options:"_s) && !run.out.contains(u"Options:"_s)) << run.out.toStdString();
        EXPECT_EQ(run.err, u"");
    }
    const Finished overall = velmarith({u"--help"_s});
    EXPECT_EQ(overall.exitCode, 0);
    EXPECT_TRUE(overall.out.contains(u"input"_s) && overall.out.contains(u"退出码 / exit codes"_s));
    const Finished typelib = velmarith({u"typelib"_s});
    EXPECT_EQ(typelib.exitCode, 0);
    EXPECT_TRUE(typelib.out.contains(u"slot 18              (unassigned)"_s)) << typelib.out.toStdString();
    EXPECT_TRUE(typelib.out.contains(u"class WinInput {D410CD48-58FE-40D9-AC36-A08364DA4410} Velmarith.WinInput"_s));
    QStringList order;
    for (const QString &line : typelib.out.split(u'\n')) {
        if (line.startsWith(u"class "_s) || line.contains(u" interface "_s))
            order.append(line.section(u' ', line.startsWith(u"class "_s) ? 1 : 2, line.startsWith(u"class "_s) ? 1 : 2));
    }
    EXPECT_EQ(order, QStringList({u"_WinFile"_s, u"WinFile"_s, u"_WinInput"_s, u"WinInput"_s, u"_WinSearch"_s, u"WinSearch"_s,
                                  u"_WinMagnge"_s, u"WinMagnge"_s, u"__WinFile"_s, u"__WinSearch"_s, u"__WinMagnge"_s}))
        << "the type library's entry order";
    const Finished version = velmarith({u"--version"_s});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith(u"velmarith 1."_s)) << version.out.toStdString();
}

TEST(Command, usageErrorsExitTwoOnStandardErrorNamingTheSubcommand)
{
    const Finished bare = velmarith({});
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_EQ(bare.out, u"");
    EXPECT_TRUE(bare.err.contains(u"用法 / usage: velmarith <command> [options]"_s)) << bare.err.toStdString();

    const QList<std::pair<QStringList, QString>> mistakes{
        {{u"frob"_s}, u"velmarith: 未知命令 / unknown command: frob"_s},
        {{u"input"_s, u"--mode"_s, u"select"_s}, u"velmarith input: --mode"_s},
        {{u"input"_s, u"--bogus"_s}, u"velmarith input: 未知选项 / unknown option: --bogus"_s},
        {{u"input"_s, u"--prompt"_s}, u"velmarith input: "_s},
        {{u"manage"_s, u"--table"_s, u"t"_s}, u"velmarith manage: 缺少 --db / --db is required"_s},
        {{u"manage"_s, u"--db"_s, u"x"_s, u"--table"_s, u"t"_s, u"--mode"_s, u"edit"_s}, u"velmarith manage: --mode"_s},
        {{u"search"_s, u"--db"_s, u"x"_s}, u"velmarith search: "_s},
        {{u"init"_s, u"stray"_s}, u"velmarith init: 多余的参数 / unexpected argument: stray"_s},
        {{u"file"_s, u"--dir"_s, u""_s}, u"velmarith file: --dir"_s},
        {{u"manage"_s, u"--table"_s}, u"velmarith manage: --table 缺少值 / --table needs a value"_s},
        {{u"file"_s, u"--save=yes"_s}, u"velmarith file: --save 不带值 / --save takes no value"_s},
    };
    for (const auto &[arguments, opening] : mistakes) {
        const Finished run = velmarith(arguments);
        const std::string line = arguments.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, 2) << line << run.err.toStdString();
        EXPECT_EQ(run.out, u"") << line;
        EXPECT_TRUE(run.err.startsWith(opening)) << line << ": " << run.err.toStdString();
        if (arguments.size() > 1) {
            EXPECT_TRUE(run.err.contains(u"velmarith %1 --help"_s.arg(arguments.first()))) << line;
        }
        EXPECT_FALSE(run.err.contains(u"Missing value"_s) || run.err.contains(u"Unexpected value"_s)) << "Qt's words: " << line;
    }
}

TEST(Command, aWindowWithoutADisplayOrADatabaseWithoutMetadataExitsThreeSayingWhatToDo)
{
    const Finished noDisplay = velmarith({u"input"_s, u"--prompt"_s, u"x"_s});
    EXPECT_EQ(noDisplay.exitCode, 3) << noDisplay.err.toStdString();
    EXPECT_TRUE(noDisplay.err.contains(u"no display"_s)) << noDisplay.err.toStdString();
    const Finished deadDisplay = velmarith({u"input"_s}, u"DISPLAY"_s, u":97"_s);
    EXPECT_EQ(deadDisplay.exitCode, 3) << "not Qt's abort: " << deadDisplay.err.toStdString();
    EXPECT_TRUE(deadDisplay.err.contains(u"no display"_s)) << deadDisplay.err.toStdString();

    QTemporaryDir folder;
    const QString missing = folder.filePath(u"missing.sqlite"_s);
    const Finished unopened = velmarith({u"manage"_s, u"--db"_s, missing, u"--table"_s, u"t"_s}, u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    EXPECT_EQ(unopened.exitCode, 3);
    EXPECT_TRUE(unopened.err.contains(u"velmarith init --db %1"_s.arg(missing))) << unopened.err.toStdString();

    const QString bare = folder.filePath(u"bare.sqlite"_s);
    ASSERT_EQ(velmarith({u"init"_s, u"--db"_s, bare}).exitCode, 0) << "init needs no display";
    const QString empty = folder.filePath(u"empty.sqlite"_s);
    QFile(empty).open(QIODevice::WriteOnly); // an empty file is an empty SQLite database
    const Finished unprepared = velmarith({u"manage"_s, u"--db"_s, empty, u"--table"_s, u"t"_s}, u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    EXPECT_EQ(unprepared.exitCode, 3);
    EXPECT_TRUE(unprepared.err.contains(u"系统窗体表"_s)) << unprepared.err.toStdString();
    EXPECT_TRUE(unprepared.err.contains(u"run velmarith init --db %1"_s.arg(empty))) << unprepared.err.toStdString();
    EXPECT_EQ(unprepared.out, u"");
    const Finished fromEnvironment = velmarith({u"manage"_s, u"--table"_s, u"t"_s}, u"QT_QPA_PLATFORM"_s, u"offscreen"_s, empty);
    EXPECT_EQ(fromEnvironment.exitCode, 3) << "DATABRIDGE_DATABASE names the database";
    EXPECT_TRUE(fromEnvironment.err.contains(u"系统窗体表"_s)) << fromEnvironment.err.toStdString();

    // A tree statement the database refuses is an error, not an empty tree.
    const Finished refused = velmarith({u"search"_s, u"--tree"_s, u"select 键 from 没有这张表"_s, u"--trace-sql"_s},
                                       u"QT_QPA_PLATFORM"_s, u"offscreen"_s, bare);
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_TRUE(refused.err.contains(u"数据库拒绝了这项操作"_s)) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(u"FAIL select 键 from 没有这张表"_s)) << "--trace-sql shows it";
}

TEST(Command, registerAndUnregisterNeedNoDisplayAndSayWhereOrWhyNot)
{
    QTemporaryDir home;
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    const QString registry = home.filePath(u"velmarith/registry.json"_s);

    const Finished registered = velmarith({u"register"_s});
    EXPECT_EQ(registered.exitCode, 0) << registered.err.toStdString();
    EXPECT_TRUE(registered.out.contains(registry)) << registered.out.toStdString();
    EXPECT_TRUE(QFile::exists(registry));
    const Finished unregistered = velmarith({u"unregister"_s});
    EXPECT_EQ(unregistered.exitCode, 0) << unregistered.err.toStdString();

    QFile broken(registry);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not json");
    broken.close();
    const Finished refused = velmarith({u"register"_s});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_TRUE(refused.err.contains(registry)) << refused.err.toStdString();
    qputenv("XDG_DATA_HOME", previous);
}

TEST(Command, aPasswordInADatabaseUriIsNeverPrinted)
{
    const QStringList databases{
        u"postgresql://velmarith:s3cr3t-pw@/postgres?host=/nonexistent-socket-dir&port=5439"_s,
        u"postgresql:///postgres?host=/nonexistent-socket-dir&password=s3cr3t-pw"_s,
        u"postgresql://velmarith:s3cr3t-pw@localhost:99999/postgres"_s,
        u"postgresql://velmarith:s3cr3t-pw@/postgres?bogus=1"_s,
        u"postgresql://velmarith:s3cr3t-pw%zz@localhost/postgres"_s,
        u"postgresq://velmarith:s3cr3t-pw@localhost/postgres"_s,
        // A server's scheme with a slash too few, or none, is a URI written wrong, not a file.
        u"mariadb:/velmarith:s3cr3t-pw@localhost/velmarith"_s,
        u"mysql:/velmarith:s3cr3t-pw@localhost/velmarith"_s,
        u"postgresql:/velmarith:s3cr3t-pw@localhost/postgres"_s,
        u"mariadb:velmarith:s3cr3t-pw@localhost/velmarith"_s,
    };
    // Run where a folder made after a URI would show.
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    for (const QString &database : databases) {
        for (const QStringList &arguments : {QStringList{u"manage"_s, u"--db"_s, database, u"--table"_s, u"t"_s},
                                             QStringList{u"init"_s, u"--db"_s, database},
                                             QStringList{u"demo"_s, u"--db"_s, database}}) {
            const Finished run = velmarith(arguments, u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
            const std::string line = arguments.join(u' ').toStdString();
            EXPECT_EQ(run.exitCode, 3) << line;
            EXPECT_FALSE((run.out + run.err).contains(u"s3cr3t"_s)) << line << "\n" << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(u"***"_s) || run.err.contains(u"无法连接数据库服务器 /nonexistent"_s) ||
                        run.err.contains(u"localhost:99999"_s))
                << line << "\n" << run.err.toStdString();
        }
    }
    EXPECT_TRUE(velmarith({u"manage"_s, u"--help"_s}).out.contains(u"postgresql://user:***@host/database"_s));
    QDir::setCurrent(previous);
    EXPECT_TRUE(QDir(folder.path()).isEmpty()) << "no folder made after a URI";
}

namespace {

// The text of the README's block that follows a marker line.
QStringList readmeBlockAfter(const QString &marker)
{
    QFile readme(QStringLiteral(VELMARITH_SOURCE_DIR "/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(u"```"_s, text.indexOf(marker));
    const qsizetype body = text.indexOf(u'\n', start) + 1;
    return text.mid(body, text.indexOf(u"```"_s, body) - body).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(Command, initWritesTheReadmesWorkedExampleFromTheSchemaOnceAndRefusesAMissingTable)
{
    QTemporaryDir folder;
    const QString database = folder.filePath(u"suppliers.sqlite"_s);
    QFile schema(QStringLiteral(VELMARITH_SOURCE_DIR "/examples/metadata/suppliers.sql"));
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(database.toUtf8().constData(), &db), SQLITE_OK);
    const int made = sqlite3_exec(db, schema.readAll().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(made, SQLITE_OK) << "the example's schema runs as it stands";
    const QStringList init{u"init"_s, u"--db"_s, database, u"--table"_s, u"地区"_s, u"--table"_s, u"供应商"_s};
    const Finished first = velmarith(init);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(u"已写入元数据 / metadata written: 供应商"_s)) << first.out.toStdString();

    // What init wrote, as the sqlite3 shell lists it.
    QStringList written;
    ASSERT_EQ(sqlite3_open(database.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_exec(
        db,
        "select 表名, 项目, 关联类型, 关联表名, 关联项目, 关联说明 from 系统约束关联表 where 表名 = '供应商' order by 项目, 关联类型",
        [](void *rows, int columns, char **values, char **) {
            QStringList row;
            for (int c = 0; c < columns; ++c)
                row.append(QString::fromUtf8(values[c] ? values[c] : ""));
            static_cast<QStringList *>(rows)->append(row.join(u" | "_s).trimmed());
            return 0;
        },
        &written, nullptr);
    sqlite3_close(db);
    QStringList shown = readmeBlockAfter(u"<!-- the relations of 供应商 -->"_s);
    for (QString &line : shown)
        line = line.trimmed();
    EXPECT_EQ(written, shown) << "the README shows what init writes";

    const Finished second = velmarith(init);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(second.out.contains(u"元数据已有，未改动 / metadata kept as it was: 供应商"_s)) << second.out.toStdString();
    const Finished missing = velmarith({u"init"_s, u"--db"_s, database, u"--table"_s, u"没有"_s});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_TRUE(missing.err.contains(u"无法读取表 没有 的结构，没有写入元数据"_s)) << missing.err.toStdString();
}

TEST(Command, exportWritesTheWindowsListWithoutADisplayAndRefusesAnUnknownFormat)
{
    QTemporaryDir folder;
    const QString database = folder.filePath(u"demo.sqlite"_s);
    ASSERT_EQ(velmarith({u"demo"_s, u"--db"_s, database}).exitCode, 0);
    const QString csv = folder.filePath(u"员工.csv"_s);
    const Finished exported = velmarith({u"export"_s, u"--db"_s, database, u"--table"_s, u"员工"_s, u"--output"_s, csv});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(written.readAll().mid(3)).split(u"\r\n"_s);
    EXPECT_TRUE(lines.value(0).startsWith(u"编号*,姓名,简称,部门,"_s)) << lines.value(0).toStdString();
    EXPECT_TRUE(lines.value(1).startsWith(u"0001,张伟,张伟,D01(销售部),"_s)) << lines.value(1).toStdString();

    const Finished refused = velmarith({u"export"_s, u"--db"_s, database, u"--table"_s, u"员工"_s, u"--output"_s, folder.filePath(u"x.doc"_s)});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_TRUE(refused.err.contains(u"只能导出为 .csv、.xlsx 或 .pdf 文件"_s)) << refused.err.toStdString();

    // The printed pages, read back with poppler's tools under either locale: the Simplified
    // Chinese face, and each row's values as the list shows them, in order (a hanzi such as 工
    // that shares its glyph with a radical reads as itself).
    for (const QString &locale : {u"C"_s, u"zh_CN.UTF-8"_s}) {
        const QString pdf = folder.filePath(u"员工.pdf"_s);
        ASSERT_EQ(velmarith({u"export"_s, u"--db"_s, database, u"--table"_s, u"员工"_s, u"--output"_s, pdf}, u"LC_ALL"_s, locale).exitCode, 0);
        QProcess fonts;
        fonts.start(u"pdffonts"_s, {pdf});
        if (!fonts.waitForFinished(30000) || fonts.exitCode() != 0)
            GTEST_SKIP() << "no pdffonts (poppler-utils) to read the pages";
        const QString faces = QString::fromUtf8(fonts.readAllStandardOutput());
        EXPECT_TRUE(faces.contains(u"NotoSansCJKsc-Regular"_s) && !faces.contains(u"CJKjp"_s)) << locale.toStdString() << faces.toStdString();
        QProcess text;
        text.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        text.waitForFinished(30000);
        const QStringList printed = QString::fromUtf8(text.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_GE(printed.size(), lines.size() - 1) << locale.toStdString();
        EXPECT_TRUE(printed[0].startsWith(u"员工维护"_s)) << printed[0].toStdString();
        for (qsizetype row = 0; row + 1 < lines.size() && !lines[row].isEmpty(); ++row) {
            qsizetype at = 0;
            for (const QString &value : lines[row].split(u',')) {
                at = printed[row + 1].indexOf(value, at);
                EXPECT_GE(at, 0) << locale.toStdString() << ": " << value.toStdString() << " in " << printed[row + 1].toStdString();
            }
        }
    }
}
