#pragma once

#include <QString>
#include <QtGlobal>

#include <exception>

// The system's error numbers, as its error reports and messages show them.
namespace ErrorNumber {
inline constexpr qint32 ConnectionFailed = -2147467259;   // data source missing, log-on refused, link lost
inline constexpr qint32 StatementFailed = -2147217900;    // a statement the server rejects
inline constexpr qint32 CannotCreateComponent = 429;
inline constexpr qint32 SubscriptOutOfRange = 9;
inline constexpr qint32 GridSubscriptOutOfRange = 381;
inline constexpr qint32 InvalidPropertyValue = 380;
inline constexpr qint32 TypeMismatch = 13;
inline constexpr qint32 Overflow = 6;
inline constexpr qint32 ObjectNotSet = 91;
inline constexpr qint32 FileNotFound = 53;
inline constexpr qint32 BadFileFormat = 321;
inline constexpr qint32 DivisionByZero = 11;
inline constexpr qint32 InvalidUseOfNull = 94;
inline constexpr qint32 Unexpected = -2147418113;
}

// An error carried from where it happens to the trap of the event handler that
// reports it: number, source and description, as the error reports hold them.
class AppError : public std::exception
{
public:
    // What a statement that the database refused meant, where a command acts on it.
    enum class Cause {
        Other,
        ForeignKey,          // the row is still referred to by another table, or refers to a missing one
        LockNotAvailable,    // another user's lock was not released in the time given
        Conflict,            // the server ended the transaction because another one changed the same rows at once
        Duplicate,           // a key or unique index of the table already holds the value written
        CommitInDoubt        // the connection was lost during the commit: the server may have committed or not
    };

    AppError(qint32 number, QString source, QString description, Cause cause = Cause::Other);

    qint32 number() const { return m_number; }
    Cause cause() const { return m_cause; }
    const QString &source() const { return m_source; }
    const QString &description() const { return m_description; }
    // The text of the statement that failed, its placeholders unfilled: what
    // the error log records besides the description. Empty for other errors.
    const QString &statement() const { return m_statement; }
    void setStatement(const QString &statement) { m_statement = statement; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    qint32 m_number;
    QString m_source;
    QString m_description;
    QString m_statement;
    Cause m_cause;
    QByteArray m_what;
};

// Runs 'raise', which raises the error of a statement, and names the
// statement in the error it raises.
template <typename Raise>
[[noreturn]] void raiseNamingStatement(const QString &statement, Raise &&raise)
{
    try {
        raise();
    } catch (AppError &error) {
        error.setStatement(statement);
        throw;
    }
    Q_UNREACHABLE();
}

// The errors the module raises itself, each worded in one place; 'source'
// names the component or window that raises it.
namespace Errors {
AppError objectNotSet(const QString &source = QStringLiteral("Budgeting"));
AppError overflow();
AppError gridSubscriptOutOfRange();
AppError gridInvalidPropertyValue();
}
