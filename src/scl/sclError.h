// sclError: a script fault, carried by its error number and the position in the
// program text of the word at which it was found. The numbers and their texts (the
// program's own, in English) are one table: a name, its number and its text.
#pragma once

#include <cstdint>

namespace korval {

// The script errors: E(name, number, text). Numbers and texts are what programs and
// their users see ("error N line L: TEXT"): they never change. The numbers run
// from 0 without a gap (checked where the texts are built, sclError.cpp).
#define KORVAL_SCL_ERRORS(E) \
    E(arraySubscriptExpected, 0, "Array subscript expected") \
    E(arrayTooLarge, 1, "Array too large") \
    E(assignmentOperatorExpected, 2, "Assignment operator expected") \
    E(badExpressionListTermination, 3, "Bad expression list termination") \
    E(binaryOperatorExpected, 4, "Binary operator expected") \
    E(booleanExpected, 5, "Boolean expected") \
    E(booleanVariableExpected, 6, "Boolean Variable expected") \
    E(byteExpected, 7, "Byte (-128 to 127 or 0 to 255) expected") \
    E(openedForWritingOnly, 8, "File was opened for writing only") \
    E(openedForReadingOnly, 9, "File was opened for reading only") \
    E(commandOrAssignmentExpected, 10, "Command or assignment expected") \
    E(digitExpected, 11, "Digit expected") \
    E(divisionByZero, 12, "Division by zero") \
    E(doWithoutWhile, 13, "\"DO\" without \"WHILE\"") \
    E(duplicateElse, 14, "Duplicate \"ELSE\"") \
    E(duplicateFileNumber, 15, "Duplicate file number") \
    E(duplicateLineNumber, 16, "Duplicate line number") \
    E(duplicatePort, 17, "Duplicate port") \
    E(elseWithoutIf, 18, "\"ELSE\" without \"IF\"") \
    E(enddoWithoutDo, 19, "\"ENDDO\" without \"DO\"") \
    E(endifWithoutIf, 20, "\"ENDIF\" without \"IF\"") \
    E(notAVariable, 21, "Expression is not a variable") \
    E(fileNotOpen, 22, "File not open") \
    E(notAnArray, 23, "Identifier is not an array") \
    E(notAFunction, 24, "Identifier is not a function") \
    E(illegalArraySubscript, 25, "Illegal array subscript") \
    E(illegalBinaryDigit, 26, "Illegal binary digit") \
    E(illegalCharacter, 27, "Illegal character") \
    E(illegalLineNumber, 28, "Illegal line number") \
    E(illegalValue, 29, "Illegal value") \
    E(inappropriateCommand, 30, "Inappropriate command") \
    E(inappropriateFunction, 31, "Inappropriate function") \
    E(incompleteArraySubscript, 32, "Incomplete array subscript") \
    E(incompleteParameterList, 33, "Incomplete parameter list") \
    E(instructionLimitExceeded, 34, "Maximum number of instructions exceeded") \
    E(integerExpected, 35, "Integer (-2,147,483,648 to 2,147,483,647) expected") \
    E(misplacedArraySubscript, 36, "Misplaced array subscript") \
    E(misplacedBinaryOperator, 37, "Misplaced binary operator") \
    E(misplacedCommand, 38, "Misplaced command") \
    E(misplacedCommandSeparator, 39, "Misplaced command separator") \
    E(misplacedDecimalPoint, 40, "Misplaced decimal point") \
    E(misplacedElse, 41, "Misplaced \"ELSE\"") \
    E(misplacedElseif, 42, "Misplaced \"ELSEIF\"") \
    E(misplacedEnddo, 43, "Misplaced \"ENDDO\"") \
    E(misplacedEndif, 44, "Misplaced \"ENDIF\"") \
    E(misplacedExponent, 45, "Misplaced exponent") \
    E(misplacedParameterSeparator, 46, "Misplaced parameter separator (\",\")") \
    E(misplacedPrintListSeparator, 47, "Misplaced print list separator (\";\")") \
    E(misplacedRemark, 48, "Misplaced remark") \
    E(misplacedSign, 49, "Misplaced sign") \
    E(misplacedUntil, 50, "Misplaced \"UNTIL\"") \
    E(misplacedValue, 51, "Misplaced value") \
    E(missingArrayName, 52, "Missing array name") \
    E(missingDo, 53, "Missing \"DO\"") \
    E(missingEndif, 54, "Missing \"ENDIF\"") \
    E(missingEnddo, 55, "Missing \"ENDDO\"") \
    E(missingGotoOrGosub, 56, "Missing \"GOTO\" or \"GOSUB\"") \
    E(missingThen, 57, "Missing \"THEN\"") \
    E(missingTo, 58, "Missing \"TO\"") \
    E(nextWithoutFor, 59, "\"NEXT\" without \"FOR\"") \
    E(numberExpected, 60, "Number expected") \
    E(numericalVariableExpected, 61, "Numerical variable expected") \
    E(overflow, 62, "Overflow") \
    E(parameterListExpected, 63, "Parameter list expected") \
    E(portNotGrabbed, 64, "Port not grabbed") \
    E(positiveIntegerExpected, 65, "Positive integer (1 to 4,294,967,295) expected") \
    E(releaseWithoutGrab, 66, "\"RELEASE\" without \"GRAB\"") \
    E(returnWithoutGosub, 67, "\"RETURN\" without \"GOSUB\"") \
    E(secondGrab, 68, "Second \"GRAB\"") \
    E(singleStatementAfterElseif, 69, "Single statement after \"ELSEIF\"") \
    E(stepWithoutFor, 70, "\"STEP\" without \"FOR\"") \
    E(stringExpected, 71, "String expected") \
    E(stringVariableExpected, 72, "String Variable expected") \
    E(syntaxError, 73, "Syntax error") \
    E(thenWithoutIf, 74, "\"THEN\" without \"IF\"") \
    E(toWithoutFor, 75, "\"TO\" without \"FOR\"") \
    E(tooFewArguments, 76, "Too few arguments") \
    E(tooFewIndices, 77, "Too few indeces") \
    E(tooFewParameters, 78, "Too few parameters") \
    E(tooManyArguments, 79, "Too many arguments") \
    E(tooManyIndices, 80, "Too many indeces") \
    E(tooManyParameters, 81, "Too many parameters") \
    E(typeMismatch, 82, "Type mismatch") \
    E(unsignedIntegerExpected, 83, "Unsigned integer (0 to 4,294,967,295) expected") \
    E(unexpectedEndOfLine, 84, "Unexpected end of line") \
    E(unknownApplication, 85, "Unknown application") \
    E(unknownDeviceCommand, 86, "Unknown device command") \
    E(unknownDeviceDriver, 87, "Unknown device driver") \
    E(unknownLineNumber, 88, "Unknown line number") \
    E(unknownResponseMask, 89, "Unknown response mask") \
    E(unknownParameter, 90, "Unknown parameter") \
    E(unknownProgram, 91, "Unknown SCL program") \
    E(unknownSerialPort, 92, "Unknown serial port") \
    E(unknownRegister, 93, "Unknown register") \
    E(unknownDeviceResponse, 94, "Unknown device response") \
    E(unmatchedLeftParenthesis, 95, "Unmatched left parenthesis (\"(\")") \
    E(unmatchedRightParenthesis, 96, "Unmatched right prenthesis (\")\")") \
    E(unmatchedStringDelimiter, 97, "Unmatched string delimiter (double quotes)") \
    E(unmatchedLeftBracket, 98, "Unmatched start array subscript character (\"[\")") \
    E(untilWithoutRepeat, 99, "\"UNTIL\" without \"REPEAT\"") \
    E(valueExpected, 100, "Value expected") \
    E(variableNameExpected, 101, "Variable name expected") \
    E(wrongNextVariable, 102, "Wrong \"NEXT\" variable") \
    E(registerOfWrongType, 103, "Register is wrong type") \
    E(misplacedLineContinuation, 104, "Misplaced line continuation character (\"\\\")") \
    E(duplicateProgramArgument, 105, "Duplicate program argument") \
    E(secondCancelButton, 106, "Second \"CANCELBTN\"") \
    E(misplacedListItem, 107, "Misplaced \"LITEM\"") \
    E(misplacedMenuItem, 108, "Misplaced \"MITEM\"") \
    E(misplacedRadioButton, 109, "Misplaced \"RDBTN\"") \
    E(dlgerrorOutsideDialogCheck, 110, "\"DLGERROR\" outside dialog subroutine") \
    E(dlgerrorVariableNotInDialog, 111, "\"DLGERROR\" variable not used in dialog") \
    E(unknownDeviceMessage, 112, "Unknown device message") \
    E(unknownDeviceReply, 113, "Unknown device reply") \
    E(secondBusReply, 114, "Second \"SABUSREPLY\" or \"SABUSERROR\"") \
    E(nonPrintableCharacters, 115, "String contains non-printable characters")

// The names and their values come from the same table as the texts, so a name cannot drift from
// its number or its text; sclErr::divisionByZero is 12, and its text is element 12 of the array in
// sclError.cpp. With int32_t underneath, the cast in sclErrorNumber is exact and can be compared
// with sclErrorCount.
enum class sclErr : int32_t {
// Expands each entry to "name = number,". The values are given explicitly rather than counted
// implicitly, so each name keeps its listed number even if entries move; sclError.cpp then checks
// that the listed order matches the numbers.
#define KORVAL_SCL_ERROR_NAME(name, number, text) name = number,
    KORVAL_SCL_ERRORS(KORVAL_SCL_ERROR_NAME)
#undef KORVAL_SCL_ERROR_NAME
};

// Written by hand rather than derived from the table. The entries run from 0 to 115, hence 116.
// The static_assert in sclError.cpp fails the build when this count and the table disagree, and
// sclErrorText uses it as the exclusive upper bound of its range check.
constexpr int32_t sclErrorCount = 116;

// A fault is a plain pair of values, so it can be copied and stored without owning anything. The
// number picks the text through sclErrorText.
struct sclError {
    sclErr number;
    // It counts from the start of the program text, not by lines, and as a uint32_t it is limited
    // to 4,294,967,295.
    uint32_t position;  // offset into the program text
};

// An enum class does not convert to an integer implicitly, so this cast gives the number. Being
// constexpr, it also works in constant expressions; sclErrorNumber(sclErr::typeMismatch) is 82.
constexpr int32_t sclErrorNumber(sclErr error) { return static_cast<int32_t>(error); }

// The text of an error; "Erreur non spécifiée" for a number outside the table.
const char* sclErrorText(sclErr error);

}  // namespace korval
