// The operators: binary operators with their overflow and type rules, the signs,
// NOT and the parenthesis.
#include <cfloat>
#include <cmath>

#include "scl/sclKeyword.h"
#include "scl/sclTask.h"

namespace korval {

namespace {

// The largest finite double stands for the mathematics library's overflow value in
// the overflow tests, so that a sum, difference, product or quotient that would
// leave the doubles is reported instead of becoming infinite.
constexpr double hugeValue = DBL_MAX;

// Relies on the comparisons lying contiguously from equal to lessOrEqual in sclOperator; an
// operator declared between them would count as a comparison.
bool isComparison(sclOperator op) { return op >= sclOperator::equal && op <= sclOperator::lessOrEqual; }

// Turns a three-way order into the truth of the comparison; any negative or positive order works,
// not only -1 and 1.
bool compare(sclOperator op, int order) {
    switch (op) {
    case sclOperator::equal: return order == 0;
    case sclOperator::unequal: return order != 0;
    case sclOperator::greater: return order > 0;
    case sclOperator::less: return order < 0;
    case sclOperator::greaterOrEqual: return order >= 0;
    case sclOperator::lessOrEqual: return order <= 0;
    default: throw "not a comparison in sclBinaryOperator::perform()";
    }
}

// Inline in each comparison of the operator switch: it is most of their work.
[[gnu::always_inline]] inline int orderOf(double a, double b) {
    // Both sides are reduced before comparing, so two numbers whose reduced values match are equal
    // even when their raw doubles differ.
    const double ra = sclValue::reduce(a), rb = sclValue::reduce(b);
    return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

double sum(sclTask& task, double a, double b) {
    // Only operands of the same sign can overflow; the test subtracts instead of adding so it
    // stays finite, e.g. a = b = 1e308 gives a > DBL_MAX - 1e308 ≈ 7.97e307 and fails.
    if ((a > 0 && b > 0 && a > hugeValue - b) || (a < 0 && b < 0 && a < -hugeValue - b)) task.fail(sclErr::overflow);
    return a + b;
}

double difference(sclTask& task, double a, double b) {
    // Only opposite signs can overflow a difference, e.g. a = 1e308, b = -1e308 trips a > DBL_MAX
    // + b.
    if ((a > 0 && b < 0 && a > hugeValue + b) || (a < 0 && b > 0 && a < b - hugeValue)) task.fail(sclErr::overflow);
    return a - b;
}

double product(sclTask& task, double a, double b) {
    const double ma = std::fabs(a), mb = std::fabs(b);
    // Only two magnitudes above 1 can pass DBL_MAX; dividing keeps the test finite, e.g. 1e200 *
    // 1e200: DBL_MAX / 1e200 ≈ 1.8e108 < 1e200, overflow.
    if (ma > 1 && mb > 1 && hugeValue / mb < ma) task.fail(sclErr::overflow);
    return a * b;
}

double quotient(sclTask& task, double a, double b) {
    // A divisor whose reduced value is zero counts as division by zero even when its raw double is
    // not.
    if (sclValue::reduce(b) == 0) task.fail(sclErr::divisionByZero);
    const double ma = std::fabs(a), mb = std::fabs(b);
    // Only a magnitude above 1 divided by one below 1 can overflow, e.g. 1e300 / 1e-10: DBL_MAX *
    // 1e-10 ≈ 1.8e298 < 1e300, overflow.
    if (ma > 1 && mb < 1 && hugeValue * mb < ma) task.fail(sclErr::overflow);
    return a / b;
}

double power(sclTask& task, double a, double b) {
    // Exponent 0 is tested before the zero base, so 0^0 answers 1.
    if (b == 0) return 1;
    if (b == 1) return a;
    if (a == 0) {
        if (b < 0) task.fail(sclErr::divisionByZero);
        return 0;
    }
    bool negate = false;
    // A negative base needs a whole exponent after reduction; |a| is raised and odd exponents
    // negate, e.g. (-2)^3: negate, exp2(3 * log2 2) = 8, answer -8.
    if (a < 0) {
        const double whole = sclValue::reduce(b);
        if (whole != std::floor(whole)) task.fail(sclErr::illegalValue);
        negate = std::fmod(whole, 2) != 0;
        a = -a;
    }
    // Computed as 2^(b·log2 a) on a positive base; a result beyond the doubles comes back infinite
    // and is reported as overflow.
    const double result = std::exp2(b * std::log2(a));
    if (std::isinf(result)) task.fail(sclErr::overflow);
    return negate ? -result : result;
}

double bitwise(sclTask& task, sclOperator op, const sclValue& a, const sclValue& b) {
    // Both operands must carry the UNSIGNED flag; their 32-bit words are combined, and any
    // operator other than OR and AND falls to the default, exclusive or.
    if (!a.has(sclValue::UNSIGNED) || !b.has(sclValue::UNSIGNED)) task.fail(sclErr::illegalValue);
    const uint32_t x = a.unsignedValue(), y = b.unsignedValue();
    switch (op) {
    case sclOperator::orWord: return x | y;
    case sclOperator::andWord: return x & y;
    default: return x ^ y;
    }
}

}  // namespace

sclKeyword* sclBinaryOperator::parseValue(sclTask& task, sclValue&, bool) {
    task.fail(sclErr::misplacedBinaryOperator);
}

sclKeyword* sclBinaryOperator::evaluateBinaryOperator(sclTask& task, sclValue& value) {
    sclValue right;
    // The right operand is parsed with this operator's level_ as its limit; both sides must then
    // share a base type.
    sclKeyword* end = task.parseKeyword(true)->parseExpression(task, right, level_);
    if (value.baseType() != right.baseType()) task.fail(sclErr::typeMismatch);
    // Numbers skip the type dispatch in perform() and go straight to the numerical switch.
    if (value.isNumber()) {
        performNumericalOperation(task, value, right);
    } else {
        perform(task, value, right);
    }
    return end;
}

void sclBinaryOperator::perform(sclTask& task, sclValue& value, const sclValue& right) const {
    if (value.isNumber()) {
        performNumericalOperation(task, value, right);
    } else if (value.isString()) {
        performStringOperation(task, value, right);
    } else {
        performBooleanOperation(task, value, right);
    }
}

// One switch over the operator, the comparisons included: the most frequent
// operation of all, so it decides in one step.
void sclBinaryOperator::performNumericalOperation(sclTask& task, sclValue& value, const sclValue& right) const {
    if (!value.isNumber()) throw "value1 not a number in sclBinaryOperator::performNumericalOperation()";
    if (!right.isNumber()) throw "value2 not a number in sclBinaryOperator::performNumericalOperation()";
    const double a = value.number(), b = right.number();
    switch (op_) {
    case sclOperator::plus: value.setNumber(sum(task, a, b)); break;
    case sclOperator::minus: value.setNumber(difference(task, a, b)); break;
    case sclOperator::times: value.setNumber(product(task, a, b)); break;
    case sclOperator::divide: value.setNumber(quotient(task, a, b)); break;
    case sclOperator::power: value.setNumber(power(task, a, b)); break;
    case sclOperator::equal: value.setBoolean(orderOf(a, b) == 0); break;
    case sclOperator::unequal: value.setBoolean(orderOf(a, b) != 0); break;
    case sclOperator::greater: value.setBoolean(orderOf(a, b) > 0); break;
    case sclOperator::less: value.setBoolean(orderOf(a, b) < 0); break;
    case sclOperator::greaterOrEqual: value.setBoolean(orderOf(a, b) >= 0); break;
    case sclOperator::lessOrEqual: value.setBoolean(orderOf(a, b) <= 0); break;
    default: value.setNumber(bitwise(task, op_, value, right)); break;
    }
}

void sclBinaryOperator::performStringOperation(sclTask& task, sclValue& value, const sclValue& right) const {
    if (!value.isString()) throw "value1 not a string in sclBinaryOperator::performStringOperation()";
    if (!right.isString()) throw "value2 not a string in sclBinaryOperator::performStringOperation()";
    // Strings order by the sign of gstr::compare; apart from comparisons only + (joining) is
    // allowed.
    if (isComparison(op_)) {
        value.setBoolean(compare(op_, value.string().compare(right.string())));
        return;
    }
    if (op_ != sclOperator::plus) task.fail(sclErr::typeMismatch);
    // The joined length is checked before appending, summed in 64 bits so two long lengths cannot
    // wrap.
    task.checkStringLength(uint64_t(value.string().length()) + right.string().length());
    value.string().append(right.string().view());
}

void sclBinaryOperator::performBooleanOperation(sclTask& task, sclValue& value, const sclValue& right) const {
    if (!value.isBoolean()) throw "value1 not a boolean in sclBinaryOperator::performBooleanOperation()";
    if (!right.isBoolean()) throw "value2 not a boolean in sclBinaryOperator::performBooleanOperation()";
    const bool a = value.boolean(), b = right.boolean();
    switch (op_) {
    case sclOperator::andWord: value.setBoolean(a && b); break;
    case sclOperator::orWord: value.setBoolean(a || b); break;
    // For booleans XOR and <> are the same test; any other operator is a type mismatch.
    case sclOperator::xorWord:
    case sclOperator::unequal: value.setBoolean(a != b); break;
    case sclOperator::equal: value.setBoolean(a == b); break;
    default: task.fail(sclErr::typeMismatch);
    }
}

sclKeyword* sclSign::parseValue(sclTask& task, sclValue& value, bool signAllowed) {
    // The operand is parsed at the sum level and must be a number; + leaves it unchanged.
    if (!signAllowed) task.fail(sclErr::misplacedSign);
    sclKeyword* end = task.parseKeyword(true)->parseExpression(task, value, sclLevel::sum);
    if (!value.isNumber()) task.fail(sclErr::typeMismatch);
    if (op() == sclOperator::minus) value.setNumber(-value.number());
    return end;
}

sclKeyword* sclUnaryOperator::parseValue(sclTask& task, sclValue& value, bool) {
    sclKeyword* end = task.parseKeyword(true)->parseExpression(task, value, operandLevel_);
    // This class serves NOT and the opening parenthesis: NOT flips a boolean, otherwise the
    // operand must end at a right parenthesis and the word after it becomes the end.
    if (op_ == sclOperator::notWord) {
        if (!value.isBoolean()) task.fail(sclErr::typeMismatch);
        value.setBoolean(!value.boolean());
        return end;
    }
    if (end != task.words().rightParenthesis) task.fail(sclErr::unmatchedLeftParenthesis);
    return task.parseKeyword(false);
}

sclKeyword* sclUnaryOperator::evaluateBinaryOperator(sclTask& task, sclValue&) {
    task.fail(sclErr::binaryOperatorExpected);
}

}  // namespace korval
