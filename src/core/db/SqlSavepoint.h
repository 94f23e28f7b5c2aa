#pragma once

#include "TVelmoraDB.h"

#include <QString>

#include <functional>

// Work that is allowed to fail without spoiling the caller's transaction (an audit line, a
// translation row, a schema step): inside a transaction it runs behind a savepoint, because on
// PostgreSQL one failed statement aborts the whole transaction. Outside a transaction there is
// nothing to protect and no statement is sent. Every SAVEPOINT, ROLLBACK TO and RELEASE of the
// program is written here.
class SqlSavepoint
{
public:
    // Sends one statement of the savepoint; false when it failed.
    using Send = std::function<bool(const QString &sql)>;

    // The savepoint's statements go through the connection like any other statement.
    SqlSavepoint(TVelmoraDB &db, const QString &name)
        : SqlSavepoint(db, name, [&db](const QString &sql) { return db.exec(sql); })
    {}
    // The savepoint's statements go through send (plumbing that the statement log and the
    // statement counter do not see).
    SqlSavepoint(TVelmoraDB &db, const QString &name, Send send)
        : m_send(std::move(send))
        , m_name(name)
    {
        if (db.inTransaction())
            m_state = m_send(QStringLiteral("SAVEPOINT ") + m_name) ? State::Set : State::Failed;
    }
    ~SqlSavepoint() { finish(false); }
    SqlSavepoint(const SqlSavepoint &) = delete;
    SqlSavepoint &operator=(const SqlSavepoint &) = delete;

    // False when the savepoint could not be set: the caller's transaction has already failed
    // and nothing more can run in it.
    bool usable() const { return m_state != State::Failed; }

    // Keeps the work done since the savepoint, or undoes it. Queries opened since then must
    // have been finished.
    void finish(bool keep)
    {
        if (m_state != State::Set)
            return;
        m_state = State::Done;
        if (!keep)
            m_send(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
        m_send(QStringLiteral("RELEASE SAVEPOINT ") + m_name);
    }

private:
    enum class State { None, Set, Failed, Done };
    Send m_send;
    QString m_name;
    State m_state = State::None;
};
