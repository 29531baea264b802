// The texts of the script errors, by number.
#include "scl/sclError.h"

namespace korval {

namespace {

const char* const errorTexts[sclErrorCount] = {
    "Array subscript expected",  // 0
    "Array too large",  // 1
    "Assignment operator expected",  // 2
    "Bad expression list termination",  // 3
    "Binary operator expected",  // 4
    "Boolean expected",  // 5
    "Boolean Variable expected",  // 6
    "Byte (-128 to 127 or 0 to 255) expected",  // 7
    "File was opened for writing only",  // 8
    "File was opened for reading only",  // 9
    "Command or assignment expected",  // 10
    "Digit expected",  // 11
    "Division by zero",  // 12
    "\"DO\" without \"WHILE\"",  // 13
    "Duplicate \"ELSE\"",  // 14
    "Duplicate file number",  // 15
    "Duplicate line number",  // 16
    "Duplicate port",  // 17
    "\"ELSE\" without \"IF\"",  // 18
    "\"ENDDO\" without \"DO\"",  // 19
    "\"ENDIF\" without \"IF\"",  // 20
    "Expression is not a variable",  // 21
    "File not open",  // 22
    "Identifier is not an array",  // 23
    "Identifier is not a function",  // 24
    "Illegal array subscript",  // 25
    "Illegal binary digit",  // 26
    "Illegal character",  // 27
    "Illegal line number",  // 28
    "Illegal value",  // 29
    "Inappropriate command",  // 30
    "Inappropriate function",  // 31
    "Incomplete array subscript",  // 32
    "Incomplete parameter list",  // 33
    "Maximum number of instructions exceeded",  // 34
    "Integer (-2,147,483,648 to 2,147,483,647) expected",  // 35
    "Misplaced array subscript",  // 36
    "Misplaced binary operator",  // 37
    "Misplaced command",  // 38
    "Misplaced command separator",  // 39
    "Misplaced decimal point",  // 40
    "Misplaced \"ELSE\"",  // 41
    "Misplaced \"ELSEIF\"",  // 42
    "Misplaced \"ENDDO\"",  // 43
    "Misplaced \"ENDIF\"",  // 44
    "Misplaced exponent",  // 45
    "Misplaced parameter separator (\",\")",  // 46
    "Misplaced print list separator (\";\")",  // 47
    "Misplaced remark",  // 48
    "Misplaced sign",  // 49
    "Misplaced \"UNTIL\"",  // 50
    "Misplaced value",  // 51
    "Missing array name",  // 52
    "Missing \"DO\"",  // 53
    "Missing \"ENDIF\"",  // 54
    "Missing \"ENDDO\"",  // 55
    "Missing \"GOTO\" or \"GOSUB\"",  // 56
    "Missing \"THEN\"",  // 57
    "Missing \"TO\"",  // 58
    "\"NEXT\" without \"FOR\"",  // 59
    "Number expected",  // 60
    "Numerical variable expected",  // 61
    "Overflow",  // 62
    "Parameter list expected",  // 63
    "Port not grabbed",  // 64
    "Positive integer (1 to 4,294,967,295) expected",  // 65
    "\"RELEASE\" without \"GRAB\"",  // 66
    "\"RETURN\" without \"GOSUB\"",  // 67
    "Second \"GRAB\"",  // 68
    "Single statement after \"ELSEIF\"",  // 69
    "\"STEP\" without \"FOR\"",  // 70
    "String expected",  // 71
    "String Variable expected",  // 72
    "Syntax error",  // 73
    "\"THEN\" without \"IF\"",  // 74
    "\"TO\" without \"FOR\"",  // 75
    "Too few arguments",  // 76
    "Too few indeces",  // 77
    "Too few parameters",  // 78
    "Too many arguments",  // 79
    "Too many indeces",  // 80
    "Too many parameters",  // 81
    "Type mismatch",  // 82
    "Unsigned integer (0 to 4,294,967,295) expected",  // 83
    "Unexpected end of line",  // 84
    "Unknown application",  // 85
    "Unknown device command",  // 86
    "Unknown device driver",  // 87
    "Unknown line number",  // 88
    "Unknown response mask",  // 89
    "Unknown parameter",  // 90
    "Unknown SCL program",  // 91
    "Unknown serial port",  // 92
    "Unknown register",  // 93
    "Unknown device response",  // 94
    "Unmatched left parenthesis (\"(\")",  // 95
    "Unmatched right prenthesis (\")\")",  // 96
    "Unmatched string delimiter (double quotes)",  // 97
    "Unmatched start array subscript character (\"[\")",  // 98
    "\"UNTIL\" without \"REPEAT\"",  // 99
    "Value expected",  // 100
    "Variable name expected",  // 101
    "Wrong \"NEXT\" variable",  // 102
    "Register is wrong type",  // 103
    "Misplaced line continuation character (\"\\\")",  // 104
    "Duplicate program argument",  // 105
    "Second \"CANCELBTN\"",  // 106
    "Misplaced \"LITEM\"",  // 107
    "Misplaced \"MITEM\"",  // 108
    "Misplaced \"RDBTN\"",  // 109
    "\"DLGERROR\" outside dialog subroutine",  // 110
    "\"DLGERROR\" variable not used in dialog",  // 111
    "Unknown device message",  // 112
    "Unknown device reply",  // 113
    "Second \"SABUSREPLY\" or \"SABUSERROR\"",  // 114
    "String contains non-printable characters",  // 115
};

}  // namespace

const char* sclErrorText(int32_t number) {
    if (number < 0 || number >= sclErrorCount) return "Erreur non spécifiée";
    return errorTexts[number];
}

}  // namespace korval
