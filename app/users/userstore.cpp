#include "users/userstore.h"

#include "data/session.h"
#include "users/credential.h"
#include "users/passwordhash.h"

namespace kvt::users::userstore {

using data::CloseConnection;
using data::gRecordset;
using data::OpenConnection;
using data::OpenRecordset;

LoginCheck checkLogin(const QString& userId, const QString& password)
{
    if (!OpenConnection()
        || !OpenRecordset(QStringLiteral("select loginid, pass, isadmin from users where loginid = ?"),
                          {EncodeCredential(userId)}))
        return LoginCheck::SessionFailed;
    const bool found = !gRecordset->eof();
    const QString storedHash = found ? gRecordset->field(QStringLiteral("pass")).toString()
                                     : QString();
    CloseConnection();
    return found && verifyPassword(storedHash, EncodeCredential(password)) ? LoginCheck::Accepted
                                                                          : LoginCheck::Refused;
}

bool addAccount(const QString& userId, const QString& password, bool isAdministrator)
{
    const QString hash = hashPassword(EncodeCredential(password));
    if (!OpenConnection()
        || !OpenRecordset(QStringLiteral("insert into users (loginid, pass, isadmin) values (?, ?, ?)"),
                          {EncodeCredential(userId), hash, isAdministrator}))
        return false;
    CloseConnection();
    return true;
}

} // namespace kvt::users::userstore
