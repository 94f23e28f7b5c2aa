#pragma once

#include "TVelmoraDB.h"

#include <QString>

// Work that is allowed to fail without spoiling the caller's transaction (an audit line, a
// translation row, a schema step): inside a transaction it runs behind a savepoint, because on
// PostgreSQL one failed statement aborts the whole transaction. Outside a transaction there is
// nothing to protect and no statement is sent.
class SqlSavepoint
{
public:
    SqlSavepoint(TVelmoraDB &db, const QString &name)
        : m_db(db)
        , m_name(name)
    {
        if (db.inTransaction())
            m_state = db.exec(QStringLiteral("SAVEPOINT ") + m_name) ? State::Set : State::Failed;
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
            m_db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
        m_db.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_name);
    }

private:
    enum class State { None, Set, Failed, Done };
    TVelmoraDB &m_db;
    QString m_name;
    State m_state = State::None;
};
