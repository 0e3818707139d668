/*
 * Builds the module's errors: the constructor keeps the number, source, description and cause, and
 * each Errors function fixes one message together with its source.
 */
#include "AppError.h"

// m_what is built from m_description, which only works because m_description is declared before
// m_what; what() returns these UTF-8 bytes for as long as the error lives.
AppError::AppError(qint32 number, QString source, QString description, Cause cause)
    : m_number(number)
    , m_source(std::move(source))
    , m_description(std::move(description))
    , m_cause(cause)
    , m_what(m_description.toUtf8())
{
}

namespace Errors {

AppError objectNotSet(const QString &source)
{
    return AppError(ErrorNumber::ObjectNotSet, source, QStringLiteral("Object variable or With block variable not set"));
}

AppError overflow()
{
    return AppError(ErrorNumber::Overflow, QStringLiteral("Budgeting"), QStringLiteral("Overflow"));
}

AppError gridSubscriptOutOfRange()
{
    return AppError(ErrorNumber::GridSubscriptOutOfRange, QStringLiteral("FlexGrid"), QStringLiteral("Subscript out of range"));
}

AppError gridInvalidPropertyValue()
{
    return AppError(ErrorNumber::InvalidPropertyValue, QStringLiteral("FlexGrid"), QStringLiteral("Invalid property value"));
}

}
