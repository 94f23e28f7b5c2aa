#pragma once

#include <QString>

class SettingsStore;
class TVelmoraDB;
class UserMessages;
struct SessionValues;

// The waiter code prompt asked when a table is opened: identifies the waiter by card or code
// and, where only the waiter who opened the table may go on, insists on that waiter.
class WaiterCodeCheck
{
public:
    enum class Result { Ignored, Unknown, WrongWaiter, Accepted };

    // An accepted waiter becomes the waiter of the run (session).
    WaiterCodeCheck(TVelmoraDB &db,
                    SettingsStore &settings,
                    UserMessages &messages,
                    SessionValues &session);

    // Checks one entry; on Accepted the waiter is the current waiter (code and name).
    Result Check(const QString &entry);
    // The text the prompt shows for a refused entry (empty for the others).
    QString MessageFor(Result result) const;

private:
    TVelmoraDB &m_db;
    SettingsStore &m_settings;
    UserMessages &m_messages;
    SessionValues &m_session;
};
