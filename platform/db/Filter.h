#pragma once

// Internal: client-side filter expressions of a dataset.

#include <QString>
#include <functional>
#include <memory>

#include "platform/db/Value.h"

namespace korv::db {

class FilterExpression {
public:
    // Resolves a field name (any letter case) to its index, or -1.
    using FieldResolver = std::function<int(const QString& name)>;
    using ValueReader = std::function<Variant(int fieldIndex)>;

    // Throws DbError (Usage) for a malformed expression or an unknown field.
    static std::unique_ptr<FilterExpression> parse(const QString& text, const FieldResolver& resolve);
    virtual ~FilterExpression() = default;
    virtual bool matches(const ValueReader& value, bool caseInsensitive) const = 0;
};

}  // namespace korv::db
