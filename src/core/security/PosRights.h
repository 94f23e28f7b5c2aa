#pragma once

#include <QString>

#include <functional>

class ActivityLog;
class SettingsStore;
class SqlExecution;
class TVelmoraDB;
class UserMessages;
struct SessionValues;

// The operation rights of the POS: table GARSONGRUPYETKI says per waiter group and operation
// name whether the group may do it. A refused step can be authorised on the spot by a waiter
// of a group that holds the right, with his card or code; each such use goes to the activity
// log.
class PosRights
{
public:
    // The rights of the run's waiter group; overrides are found through the waiters' keyed
    // codes and logged in the activity log.
    PosRights(TVelmoraDB &db,
              SqlExecution &sqlExec,
              SettingsStore &settings,
              ActivityLog &activityLog,
              UserMessages &messages,
              const SessionValues &session);

    // True when the current waiter's group may perform the operation, or another waiter
    // authorised it. An operation met for the first time by a group is entered as allowed.
    bool OperationAllowed(const QString &operation);
    // Asks for the card or code of a waiter who may perform the operation; true when one was
    // given. Writes the activity-log line naming both waiters.
    bool CashierOverride(const QString &operation);
    // One entry of the override prompt: true (and the log line) when it authorises the step.
    bool AcceptOverride(const QString &operation, const QString &entry);

    // Shows the override dialog; it calls accept for each entry and closes when accept said
    // yes (true) or the user cancelled (false). Absent: the password prompt of the user
    // interaction, repeated until an entry is accepted or the prompt is cancelled.
    std::function<bool(const QString &operation,
                       const std::function<bool(const QString &entry)> &accept)>
        overridePrompt;
    // The check the override is logged against (FISCOUNTER); absent or 0: no check.
    std::function<qint64()> currentCheckId;

private:
    TVelmoraDB &m_db;
    SqlExecution &m_sqlExec;
    SettingsStore &m_settings;
    ActivityLog &m_activityLog;
    UserMessages &m_messages;
    const SessionValues &m_session;
};
