// Record selections: an accepted formula becomes a condition naming one column of identifier
// characters and binding every value (nothing typed reaches the statement), a text selection
// written back in the formula's quoting reads back to the same value, and a date range binds
// two real days; a refused formula is named in the refusal.

#include "reportengine/selectionformula.h"
#include "fuzzcheck.h"

#include <QDate>
#include <QRegularExpression>

using kvt::reportengine::parseSelectionFormula;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString formula = size > 0 && data[0] == 0 ? fuzz::utf16(data + 1, size - 1)
                                                     : fuzz::text(data, size);
    const auto parsed = parseSelectionFormula(formula);
    if (!parsed.ok) {
        FUZZ_CHECK(parsed.error.contains(formula), fuzz::shown(formula));
        FUZZ_CHECK(parsed.condition.sql.isEmpty(), fuzz::shown(formula));
        return 0;
    }
    FUZZ_CHECK(parsed.error.isEmpty(), fuzz::shown(formula));

    static const QRegularExpression column(QStringLiteral("^[a-z_][a-z0-9_]*\\.[a-z_][a-z0-9_]*"));
    const QString sql = parsed.condition.sql;
    const auto named = column.match(sql);
    FUZZ_CHECK(named.hasMatch(), fuzz::shown(formula) + u' ' + fuzz::shown(sql));
    const QString field = named.captured(0);
    const QVariantList& values = parsed.condition.values;

    if (sql == field + QStringLiteral(" = ?")) {
        FUZZ_CHECK(values.size() == 1 && values[0].typeId() == QMetaType::QString,
                   fuzz::shown(formula));
        const QString value = values[0].toString();
        QString quoted = value;
        quoted.replace(u'\'', QStringLiteral("''"));
        const auto again = parseSelectionFormula(u'{' + field + QStringLiteral("}='") + quoted
                                                 + u'\'');
        FUZZ_CHECK(again.ok && again.condition.sql == sql && again.condition.values == values,
                   fuzz::shown(formula) + u' ' + fuzz::shown(value));
        return 0;
    }
    FUZZ_CHECK(sql == QStringLiteral("%1 >= ? and %1 <= ?").arg(field),
               fuzz::shown(formula) + u' ' + fuzz::shown(sql));
    FUZZ_CHECK(values.size() == 2, fuzz::shown(formula));
    for (const QVariant& day : values)
        FUZZ_CHECK(day.typeId() == QMetaType::QDate && day.toDate().isValid(), fuzz::shown(formula));
    return 0;
}
