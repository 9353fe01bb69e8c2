#include "CommandLine.h"

#include <velmarith/DataBridge.h>

#include <QRegularExpression>

#include <cstdio>

namespace velmarith::app {

CommandParser::CommandParser(QString command, const QString &description)
    : mCommand(std::move(command)),
      mHelp(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("显示本帮助 / show this help"))
{
    mParser.setApplicationDescription(description);
    mParser.addOption(mHelp);
}

void CommandParser::addOptions(const QList<QCommandLineOption> &options)
{
    mParser.addOptions(options);
}

bool CommandParser::parse(const QStringList &arguments)
{
    if (!mParser.parse(arguments)) {
        const QStringList unknown = mParser.unknownOptionNames();
        if (!unknown.isEmpty())
            fail(QStringLiteral("未知选项 / unknown option: %1%2").arg(unknown.constFirst().size() == 1 ? u"-" : u"--", unknown.constFirst()));
        // Qt's own words are English; only the option they name is taken from them.
        static const QRegularExpression quoted(QStringLiteral("'([^']+)'"));
        const QString option = quoted.match(mParser.errorText()).captured(1);
        if (mParser.errorText().startsWith(QLatin1String("Missing value")))
            fail(QStringLiteral("%1 缺少值 / %1 needs a value").arg(option));
        if (mParser.errorText().startsWith(QLatin1String("Unexpected value")))
            fail(QStringLiteral("%1 不带值 / %1 takes no value").arg(option));
        fail(QStringLiteral("选项有误 / invalid options"));
    }
    if (mParser.isSet(mHelp))
        return true;
    if (!mParser.positionalArguments().isEmpty())
        fail(QStringLiteral("多余的参数 / unexpected argument: %1").arg(mParser.positionalArguments().constFirst()));
    return false;
}

Command CommandParser::helpCommand() const
{
    // The parser's own first line names the executable, not the subcommand.
    QString help = mParser.helpText();
    help.replace(0, help.indexOf(u'\n'), usageLine(mCommand));
    help.replace(QLatin1String("\nOptions:\n"), QStringLiteral("\n选项 / options:\n"));
    return {false, [help](QTextStream &out) {
                out << help;
                return int(kConfirmed);
            }};
}

QString CommandParser::required(const QCommandLineOption &option) const
{
    const QString value = mParser.value(option);
    if (value.isEmpty())
        fail(QStringLiteral("缺少 --%1 / --%1 is required").arg(option.names().constFirst()));
    return value;
}

QString CommandParser::database(const QCommandLineOption &option) const
{
    const QString value = mParser.isSet(option) ? mParser.value(option) : DataBridge::defaultDatabase();
    if (value.isEmpty())
        fail(QStringLiteral("缺少 --%1 / --%1 is required（或设置环境变量 DATABRIDGE_DATABASE / or set DATABRIDGE_DATABASE）")
                 .arg(option.names().constFirst()));
    return value;
}

QString CommandParser::oneOf(const QCommandLineOption &option, const QStringList &allowed) const
{
    const QString value = mParser.value(option);
    if (mParser.isSet(option) && !allowed.contains(value)) {
        fail(QStringLiteral("--%1 只能是 %2，不能是“%3” / --%1 must be one of %2, not \"%3\"")
                 .arg(option.names().constFirst(), allowed.join(QStringLiteral(", ")), value));
    }
    return value;
}

void CommandParser::fail(const QString &problem) const
{
    throw UsageError(mCommand, problem);
}

QString usageLine(const QString &command)
{
    if (command.isEmpty())
        return QStringLiteral("用法 / usage: velmarith <command> [options]");
    return QStringLiteral("用法 / usage: velmarith %1 [options]").arg(command);
}

QCommandLineOption databaseOption()
{
    return {QStringLiteral("db"),
            QStringLiteral("SQLite 数据库文件，或 PostgreSQL、MariaDB/MySQL 服务器的 URI，如 postgresql://用户:***@主机/数据库、"
                           "mariadb://用户:***@主机/数据库，或 odbc: 后接 ODBC 连接串，如 odbc:DSN=账务；"
                           "默认为环境变量 DATABRIDGE_DATABASE / the SQLite database file, "
                           "or a PostgreSQL or MariaDB/MySQL server's URI such as postgresql://user:***@host/database or "
                           "mariadb://user:***@host/database, or odbc: and an ODBC connection string such as odbc:DSN=accounts; "
                           "by default $DATABRIDGE_DATABASE"),
            QStringLiteral("PATH")};
}

QCommandLineOption traceSqlOption()
{
    return {QStringLiteral("trace-sql"), QStringLiteral("把每条语句写到标准错误 / write every statement to standard error")};
}

void traceStatements()
{
    DataBridge::setStatementTrace([](const StatementTrace &trace) {
        std::fprintf(stderr, "%s %s%s%s\n", trace.succeeded ? "ok  " : "FAIL", qUtf8Printable(trace.statement),
                     trace.succeeded ? "" : "  -- ", qUtf8Printable(trace.errorMessage));
    });
}

bool canShowWindows()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace velmarith::app
