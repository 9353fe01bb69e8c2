#pragma once

#include <velmarith/Export.h>
#include <velmarith/Collection.h>
#include <velmarith/ResultRows.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace velmarith {

namespace detail {
class Catalog;
class Commands;
class Connection;
class SharedReads;
class StreamedQuery;
}

/// One statement as DataBridge ran it, for tests and for tracing a host's session.
struct StatementTrace {
    QString statement;   ///< the text as the caller sent it
    QString sentText;    ///< the text handed to the database after dialect rewriting
    bool succeeded = false;
    QString errorMessage; ///< the database's message when it failed
};

/// The data-access component every statement of the library runs through, on a SQLite file, a
/// PostgreSQL server or a MariaDB or MySQL server. Each object holds
/// its own connection to the database the host configured while it is open; several may be
/// open at once. A closed connection waits in a small pool of its thread for the next Open of
/// the same database, with its prepared statements, only while no statement could tell it from a
/// fresh one: it keeps no state of its own (a transaction, a pragma, a temporary object, changed
/// rows) and its file has not changed on disk since. A server's session is reset as it is put
/// back, so no lock, setting or temporary object of the host's outlives Close.
class VELMARITH_EXPORT DataBridge
{
public:
    DataBridge();
    ~DataBridge();
    DataBridge(const DataBridge &) = delete;
    DataBridge &operator=(const DataBridge &) = delete;

    /// How long a statement waits for another program's lock before it fails (5000 ms).
    static void setBusyTimeout(int milliseconds);

    /// The database used when Open is given no path: a SQLite file path or file: URI, a
    /// PostgreSQL server's libpq URI (postgresql://… or postgres://…), or a MariaDB or MySQL
    /// server's URI (mariadb://user:password@host/database, mysql://…, ?socket=… for a socket),
    /// or an ODBC connection string after odbc: (odbc:DSN=…, odbc:Driver={…};…).
    static void setDefaultDatabase(const QString &database);
    /// The configured database: setDefaultDatabase's value, else $DATABRIDGE_DATABASE.
    [[nodiscard]] static QString defaultDatabase();
    /// Whether `database` names a server (a postgresql://, postgres://, mariadb:// or mysql://
    /// URI) or an ODBC source (odbc:…) rather than a SQLite file.
    [[nodiscard]] static bool isServerDatabase(const QString &database);
    /// The database as it may be shown to a person or written to a log: a URI's password, in
    /// its user part or a password= parameter, replaced by ***.
    [[nodiscard]] static QString withoutPassword(const QString &database);

    using TraceHandler = std::function<void(const StatementTrace &)>;
    /// Installs a process-wide hook that sees every statement; returns the previous one.
    static TraceHandler setStatementTrace(TraceHandler handler);

    /// Connects. `database` overrides the configured database for this object; `options`
    /// "Create" creates a missing database file. The other arguments are accepted and unused.
    /// Raises an Error naming the path and the reason when no database is configured or it
    /// cannot be opened.
    void Open(const QString &database = {}, const QString &options = {}, const QString &arg3 = {},
              const QString &arg4 = {}, const QString &arg5 = {}, const QString &arg6 = {},
              const QString &arg7 = {});
    [[nodiscard]] bool isOpen() const;

    /// When true a failing statement shows and raises nothing; see each operation.
    void setSilentErrors(bool silent);
    [[nodiscard]] bool SilentErrors() const;

    /// Puts the first column of the first row into `target` as text; leaves it unchanged when
    /// there is no row. A failure raises an Error, or leaves `target` unchanged when silent.
    void QueryValue(const QString &statement, QString &target, int16_t options = 0);

    /// Runs a query and replaces the content of each wanted result (a null pointer is not
    /// wanted): the rows, the column names, each column's type code (also keyed by column name)
    /// and each column's defined size. A failure raises an Error, or leaves the results empty
    /// when silent.
    void Query(const QString &statement, ResultRows *rows, Collection *fieldNames = nullptr,
               Collection *typeCodes = nullptr, Collection *sizes = nullptr,
               const QString &options = QStringLiteral(" "));

    /// Runs a statement; returns 0 on success, otherwise a nonzero status. Unless silent, a
    /// failure also shows the database's message to the user. `recordsAffected`, when given,
    /// receives the number of rows an insert, update or delete changed (0 for other statements).
    int16_t Execute(const QString &statement, int64_t *recordsAffected = nullptr);

    /// Whether "order by `column`" on `table` puts the column's text in the order of its UTF-8
    /// bytes, so a caller may keep such a list in order itself; false when that cannot be told
    /// (another collation, a view, an unknown name). Raises Error when not open.
    [[nodiscard]] bool ordersTextAsBytes(const QString &table, const QString &column);

    /// Releases the connection (to the pool of this thread); harmless when already closed.
    void Close();

private:
    friend class detail::Catalog;
    friend class detail::Commands;
    friend class detail::SharedReads;
    friend class detail::StreamedQuery;
    detail::Connection &connection();

    class Private;
    std::unique_ptr<Private> const d;
};

} // namespace velmarith
