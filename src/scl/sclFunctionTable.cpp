// The built-in functions: each name with its handler and its argument masks.
// Entries without a handler are functions not carried out yet (error 31 when
// called); sclFunction.h says how a function is added.
#include "scl/sclFunction.h"

#include "scl/sclCheckCharacters.h"
#include "scl/sclDateFunctions.h"
#include "scl/sclFileStatements.h"
#include "scl/sclLocalTime.h"
#include "scl/sclNumberFunctions.h"
#include "scl/sclNumbersFromText.h"
#include "scl/sclPortStatements.h"
#include "scl/sclProgramStatements.h"
#include "scl/sclRegisterFunctions.h"
#include "scl/sclTextFromNumbers.h"
#include "scl/sclTextFunctions.h"
#include "scl/sclTriggerFunctions.h"

namespace korval {

namespace {

// Argument masks.
constexpr uint32_t S = sclValue::STRING, N = sclValue::NUMBER, I = sclValue::INTEGER, U = sclValue::UNSIGNED,
                   P = sclValue::POSITIVE, B = sclValue::BYTE;

// Each entry is entered into the keyword table in array order, after all statements, and
// enterFunctions gives it the next keyword id. So moving, adding or removing an entry shifts the
// ids of the functions after it, and changes the count that the keyword table checks against
// sclKeywordCount (a mismatch throws when the table is built). A name that matches any other
// keyword makes enter() throw. Each mask in braces belongs to one argument position, in order:
// MID$ {S, P, U} takes a string, then a positive value, then an unsigned one. Several names share
// one handler; BEVAL and LOHIVAL both use sclLohiValFunction.
const sclFunctionEntry functions[] = {
    // Numbers
    {"ABS", sclAbsFunction, {N}},
    {"COS", sclCosFunction, {N}},
    {"EXP", sclExpFunction, {N}},
    {"LN", sclLnFunction, {N}},
    {"LOG2", sclLog2Function, {N}},
    {"LOG10", sclLog10Function, {N}},
    {"MOD", sclModFunction, {N, N}},
    {"RND", sclRndFunction, {N}},
    {"RNDDWN", sclRndDwnFunction, {N}},
    {"RNDUP", sclRndUpFunction, {N}},
    {"SIN", sclSinFunction, {N}},
    {"SQRT", sclSqrtFunction, {N}},
    {"TAN", sclTanFunction, {N}},
    // Text
    {"CHKSUM$", sclChksumFunction, {S}},
    {"LEFT$", sclLeftFunction, {S, U}},
    {"LEN", sclLenFunction, {S}},
    {"LRC$", sclLrcFunction, {S}},
    {"MID$", sclMidFunction, {S, P, U}},
    {"MITEQ$", sclMiteqFunction, {S}},
    {"POS", sclPosFunction, {S, S}},
    {"RIGHT$", sclRightFunction, {S, U}},
    {"ASCII", sclAsciiFunction, {S}},
    {"CCNV$", sclCcnvFunction, {S}},
    {"HCNV$", sclHcnvFunction, {S}},
    {"SASCII", sclSasciiFunction, {S}},
    {"CHR$", sclChrFunction, {B}},
    // Numbers from text
    {"BCDVAL", sclBcdValFunction, {S}},
    {"BEVAL", sclLohiValFunction, {S}},
    {"BINVAL", sclBinValFunction, {S}},
    {"HEXVAL", sclHexValFunction, {S}},
    {"HILOVAL", sclHiloValFunction, {S}},
    {"IVAL", sclIvalFunction, {S}},
    {"LEVAL", sclHiloValFunction, {S}},
    {"LOHIVAL", sclLohiValFunction, {S}},
    {"OCTVAL", sclOctValFunction, {S}},
    {"SBEVAL", sclSlohiValFunction, {S}},
    {"SHILOVAL", sclShiloValFunction, {S}},
    {"SLEVAL", sclShiloValFunction, {S}},
    {"SLOHIVAL", sclSlohiValFunction, {S}},
    {"VAL", sclValFunction, {S}},
    // Text from numbers
    {"BCDFMT$", sclBcdFmtFunction, {N, P}},
    {"BEFMT$", sclLohiFmtFunction, {N, P}},
    {"BINFMT$", sclBinFmtFunction, {N, P}},
    {"FMT$", sclFmtFunction, {N, U, U}},
    {"HEXFMT$", sclHexFmtFunction, {N, P}},
    {"HEXFMT2$", sclHexFmt2Function, {N, P}},
    {"HILOFMT$", sclHiloFmtFunction, {N, P}},
    {"ISTR$", sclIstrFunction, {N}},
    {"LEFMT$", sclHiloFmtFunction, {N, P}},
    {"LOHIFMT$", sclLohiFmtFunction, {N, P}},
    {"OCTFMT$", sclOctFmtFunction, {N, P}},
    {"STR$", sclStrFunction, {N}},
    // Date and time
    {"DAY", sclDayFunction, {N}},
    {"GMT", sclGmtFunction, {N}},
    {"HRS", sclHrsFunction, {N}},
    {"LCTIME", sclLctimeFunction, {N}},
    {"MINS", sclMinsFunction, {N}},
    {"MKTIME", sclMktimeFunction, {I, I, I, I, I, I}},
    {"MON", sclMonFunction, {N}},
    {"MON$", sclMonNameFunction, {N}},
    {"MONAB$", sclMonAbbreviationFunction, {N}},
    {"SECS", sclSecsFunction, {N}},
    {"TIME", sclTimeFunction},
    {"TIME$", sclTimeTextFunction, {N}},
    {"WKDAY", sclWkdayFunction, {N}},
    {"WKDAY$", sclWkdayNameFunction, {N}},
    {"WKDAYAB$", sclWkdayAbbreviationFunction, {N}},
    {"YR", sclYrFunction, {N}},
    {"INTVMINS$", sclIntvMinsFunction, {N}},
    {"INTVHRS$", sclIntvHrsFunction, {N}},
    // Files
    {"FLEN", sclFlenFunction, {U}},
    {"FPOS", sclFposFunction, {U}},
    // Registers
    {"ANAMAX", sclAnamaxFunction, {S}},
    {"ANAMIN", sclAnaminFunction, {S}},
    {"ANAVAL", sclAnavalFunction, {S}},
    {"BSTDLY", sclBstdlyFunction, {S}},
    {"BSTVAL%", sclBstvalFunction, {S}},
    {"DIGVAL", sclDigvalFunction, {S}},
    {"ONLOGSTR$", sclOnLogStrFunction, {S}},
    {"OFFLOGSTR$", sclOffLogStrFunction, {S}},
    {"REGERR%", sclRegErrFunction, {S}},
    {"REGHIDDEN%", sclRegHiddenFunction, {S}},
    {"REGMASK%", sclRegMaskFunction, {S}},
    {"REGNAME$", sclRegNameFunction, {S}},
    {"REGSTAT%", sclRegStatFunction, {S}},
    {"STRVAL$", sclStrvalFunction, {S}},
    // Drivers and ports
    {"CMDENABLED%", sclCmdEnabledFunction, {S, S, S}},
    {"DRVENABLED%", sclDrvEnabledFunction, {S, S}},
    {"DRVERROR$", sclDrvErrorFunction},
    {"DRVREADY%", sclDrvReadyFunction, {S, S}},
    {"MSGENABLED%", sclMsgEnabledFunction, {S, S, S}},
    {"SUSPENDED%", sclSuspendedFunction, {S}},
    // Task and station environment
    {"BUFFER", sclBufferFunction, {P}},
    {"BUFFER$", sclBufferStringFunction},
    {"NETUP%", sclNetUpFunction},
    {"PARAM", sclParamNumberFunction, {S}},
    {"PARAM$", sclParamTextFunction, {S}},
    {"PARAM%", sclParamBooleanFunction, {S}},
    {"PRGNAME$", sclPrgNameFunction},
    {"PVAR", sclPvarFunction, {S}},
    {"PVAR$", sclPvarStringFunction, {S}},
    {"PVAR%", sclPvarBooleanFunction, {S}},
    {"RTSPRM$", sclRtsParameterFunction, {P}},
    {"TRIGGER$", sclTriggerFunction},
    {"TRIGGERDRV$", sclTriggerDriverFunction},
    {"TRIGGERMSG$", sclTriggerMessageFunction},
    {"USR$", sclUsrFunction},
    {"USRLVL", sclUsrLvlFunction},
    {"USRPRV%", sclUsrPrvFunction, {P}},
};

}  // namespace

// The span covers the whole static array, so it stays valid for the life of the process.
// sclKeywordTable::enterFunctions walks it front to back, and that walk is what ties each entry's
// position to its keyword id. TIME, DRVERROR$ and the other entries written without braces leave
// the mask member at its default initialisation.
std::span<const sclFunctionEntry> sclFunctionEntries() { return functions; }

}  // namespace korval
