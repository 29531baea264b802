// gstation::loadStation: reads a station file declaration by declaration into the
// model and answers the loader's code. Only a fully checked file stays loaded:
// any fault unloads everything that was read.
#include "station/station.h"

#include "drivers/port.h"
#include "foundation/messageText.h"
#include "platform/eventSink.h"
#include "platform/operatorInterface.h"
#include "platform/settingsStore.h"
#include "registers/registerSettings.h"
#include "stationfile/declaredObject.h"
#include "stationfile/fileReader.h"
#include "stationfile/stationKeywordNames.h"
#include "stationfile/valueFields.h"
#include "stationfile/valueForm.h"

namespace korval {

namespace {

// Both accepted and closed count as ok here; readDeclaration stops on the closed flag that
// receiveLine sets, not on this code. Incomplete, and any result the switch does not name, falls
// through to the final return.
gloadCode codeOfReceiverResult(greceiveResult result, const gstr& value) {
    switch (result) {
        case greceiveResult::accepted:
        case greceiveResult::closed: return gloadCode::ok;
        case greceiveResult::unknown: return gloadCode::unknownKeyword;
        // A keyword with nothing after it, such as a bare TITLE, gives emptyValue, so lineFault
        // says the keyword needs a value instead of quoting an empty string.
        case greceiveResult::badValue: return value.isEmpty() ? gloadCode::emptyValue : gloadCode::badValue;
        case greceiveResult::twice: return gloadCode::keywordTwice;
        case greceiveResult::incomplete: break;
    }
    return gloadCode::incomplete;
}

// "what was wrong: expected FORM", or what was wrong alone when no form was named.
std::string withForm(std::string fault, const std::string& form) {
    // For example, fault "\"x\" does not read" with form "a real number" gives "\"x\" does not
    // read: expected a real number".
    return form.empty() ? fault : fault + ": expected " + form;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Why a keyword line of a declaration opened by recordWord was refused.
std::string lineFault(gloadCode code, const gkeywordLine& line, const gstr& recordWord) {
    // This is the form that the refusing reader named through expectValueForm. When no reader
    // named one, it is empty, and withForm leaves the fault bare.
    const std::string form = takeValueForm();
    switch (code) {
        case gloadCode::endOfFile: return "the file ends before the declaration's END";
        case gloadCode::unknownKeyword:
            // unknownKeyword comes from two places: receiveLine returns it for a word that is no
            // station keyword, and codeOfReceiverResult returns it for a keyword this object
            // refuses. line.result tells the two apart.
            if (line.result == gkeywordLine::unknown) return "not a keyword";
            return "a keyword that " + std::string(recordWord.view()) + " does not take here";
        case gloadCode::badValue: return withForm(quoted(line.value.view()) + " does not read", form);
        case gloadCode::emptyValue: return withForm("the keyword needs a value", form);
        case gloadCode::keywordTwice: return "given twice where it is taken once";
        // Only incomplete reaches this branch in practice: END came before the object had all it
        // needs.
        default: return withForm("END before the declaration or its block is complete", form);
    }
}

// One keyword line of a declaration: accepted (continue), closed, or a code.
gloadCode receiveLine(gdeclaredObject& object, const gkeywordLine& line, bool& closed) {
    // End of file and unknown words are answered before dispatch, so the object only ever sees
    // known keyword ids.
    if (line.result == gkeywordLine::endOfFile) return gloadCode::endOfFile;
    if (line.result == gkeywordLine::unknown) return gloadCode::unknownKeyword;
    forgetValueForm();  // what an earlier accepted line's readers named is not this line's
    greceiveResult result = object.dispatch(line.id, line.value);
    // Set only from this line's result. An ok code with closed true ends readDeclaration's loop.
    closed = result == greceiveResult::closed;
    return codeOfReceiverResult(result, line.value);
}

// The keyword lines of one declaration, up to its END.
gloadCode readDeclaration(gfileReader& reader, gdeclaredObject& object, gkeywordLine& line, gloadOutcome& outcome) {
    // The loop ends only on the line that closes the declaration or on the first fault. Blank and
    // comment lines come back as skipped and are read past.
    for (bool closed = false; !closed;) {
        reader.readKeywordLine(line);
        if (line.result == gkeywordLine::skipped) continue;
        const gloadCode code = receiveLine(object, line, closed);
        if (code != gloadCode::ok) {
            outcome.line = reader.wordLine();
            outcome.word = std::string(line.word.view());
            // recordType() is not null here: beginDeclaration returns ok only when it equals the
            // looked-up record type.
            outcome.reason = lineFault(code, line, object.recordType()->name());
            return code;
        }
    }
    return gloadCode::ok;
}

// A record line's name: exactly one non-empty field.
gloadCode readName(gfileReader& reader, gstr& name, std::string& reason) {
    gstr rest = reader.readRestOfLine();
    // A record word alone on its line gives an empty rest and so noName.
    if (rest.isEmpty()) {
        reason = "a record word needs a name: expected one field";
        return gloadCode::noName;
    }
    uint32_t position = 0;
    // The first field must also be the last, so "A, B" or a quoted empty field is badName.
    if (nextField(rest, position, name) != fieldLast || name.isEmpty()) {
        reason = quoted(rest.view()) + " is not a name: expected one field that is not empty";
        return gloadCode::badName;
    }
    return gloadCode::ok;
}

// "SCREEN, DRIVER, ... or REQUEST".
std::string recordWords() {
    // This relies on grecordKind counting from 0 with request last. With kinds A, B and C, the
    // loop puts ", " before B and " or " before C, giving "A, B or C".
    constexpr auto count = static_cast<int>(grecordKind::request) + 1;
    std::string words;
    for (int kind = 0; kind < count; ++kind) {
        if (kind > 0) words += kind + 1 == count ? " or " : ", ";
        words += grecordType::of(static_cast<grecordKind>(kind)).name().view();
    }
    return words;
}

}  // namespace

gloadOutcome gstation::loadStation(const std::string& path) {
    // Unloading first means a failed open leaves nothing of the station loaded before.
    unload();
    gloadOutcome outcome;
    gfileReader reader;
    // When this returns false, the reader has already shown the Retry/Cancel question and the
    // operator cancelled.
    if (!reader.open(path.c_str(), gopenMode::read, gbuffering::buffered, &services_.operatorInterface)) {
        outcome.code = gloadCode::openFailed;
        outcome.reason = "the file cannot be opened";
        return outcome;
    }
    // Set before fileName() is used to look up this station's stored register settings.
    path_ = path;
    // These are the folded names of registers that have settings stored under this station's key.
    // The set lives only for this load and is reset after reading.
    registersWithSettings_.emplace();
    for (const std::string& identifier : services_.machineSettings.subKeys(gregisterSettings::stationKey(fileName()))) {
        registersWithSettings_->insert(gsettingsStore::foldName(identifier));
    }
    // Progress is measured in bytes: the file's length here, then the reader's position before
    // each declaration.
    services_.operatorInterface.progressStart(reader.length());
    // Declarations subtract one each in beginDeclaration, and checkAtEnd rejects the file unless
    // the count is back to zero.
    undefinedReferences_ = 0;
    // A library failure skips reading entirely but still goes through the cleanup below.
    if (!services_.openImageLibrary()) {
        outcome.code = gloadCode::imageLibrary;
        outcome.reason = "the station's image library cannot be used";
    } else {
        outcome.code = readDeclarations(reader, outcome);
        if (outcome.code == gloadCode::ok) outcome.code = checkAtEnd(outcome);
    }
    // The reader, the settings set and the end-of-file checks are released on success and on
    // failure alike.
    reader.close();
    registersWithSettings_.reset();
    endOfFileChecks_.clear();
    if (outcome.code != gloadCode::ok) {
        unload();
        return outcome;
    }
    // Set only after every declaration and every end check passed.
    loaded_ = true;
    services_.events.logEvent(geventKind::station, fillMessage("Fichier de station ^1 ouvert", {path}).view());
    return outcome;
}

gloadCode gstation::readDeclarations(gfileReader& reader, gloadOutcome& outcome) {
    gstr word, name;
    gkeywordLine line;  // one set of buffers for every line of the file
    for (;;) {
        services_.operatorInterface.progressStep(reader.position());
        reader.readWord(word);
        // A null word means end of file, which ends a clean read. An empty word is a line with no
        // word, which is skipped like a comment.
        if (word.isNull()) return gloadCode::ok;
        if (word.isEmpty() || word[0] == '#') {
            reader.skipPast('\n');
            continue;
        }
        gdeclaredObject* object = nullptr;
        // beginDeclaration's faults get their position here; readDeclaration records its own line
        // and word.
        gloadCode code = beginDeclaration(reader, word, name, object, outcome.reason);
        if (code != gloadCode::ok) {
            outcome.line = reader.wordLine();
            outcome.word = std::string(word.view());
        } else {
            code = readDeclaration(reader, *object, line, outcome);
        }
        if (code != gloadCode::ok) {
            // Left empty when the fault came before a name was read, since beginDeclaration clears
            // it first.
            outcome.detail = std::string(name.view());
            return code;
        }
    }
}

// The record line: its word, its name, and the object it declares.
gloadCode gstation::beginDeclaration(gfileReader& reader, const gstr& word, gstr& name, gdeclaredObject*& object,
                                     std::string& reason) {
    // Cleared so that a fault on this record line never reports the previous declaration's name.
    name.clear();
    const grecordType* type = grecordType::lookup(word.view());
    if (!type) {
        reason = "not a record word: expected " + recordWords();
        return gloadCode::notARecordWord;
    }
    if (const gloadCode code = readName(reader, name, reason); code != gloadCode::ok) return code;
    // A declaration balances the reference count of a name referred to earlier.
    --undefinedReferences_;
    object = crossReference(*type, name);
    // The duplicate check comes before define, so a second declaration cannot redefine the object.
    if (object->isDefined()) {
        reason = quoted(name.view()) + " is declared twice";
        return gloadCode::definedTwice;
    }
    object->define(*type);
    // An object named earlier keeps the type it was given then. If define did not make it this
    // record's type, the file names it two ways.
    if (object->recordType() == type) return gloadCode::ok;
    reason = quoted(name.view()) + " is named elsewhere in the file as a " +
             std::string(object->recordType()->name().view());
    return gloadCode::otherRecordWord;
}

gloadCode gstation::checkAtEnd(gloadOutcome& outcome) {
    // Faults found here belong to no line or record word, so the position is cleared.
    outcome.line = 0;
    outcome.word.clear();
    gloadCode code = gloadCode::ok;
    ports_.forEach([&](gport& port) {
        std::string fault;
        // Only the first port that fails is recorded; the guard keeps later ports from overwriting
        // it while forEach runs on.
        if (code == gloadCode::ok && !port.check(fault)) {
            code = gloadCode::portCheck;
            outcome.word = "PORT";
            outcome.detail = std::string(port.name().view()) + ": " + fault;
        }
    });
    if (code != gloadCode::ok) return code;
    if (undefinedReferences_ != 0) {
        outcome.detail = undefinedNames();
        return gloadCode::undefinedName;
    }
    // Each check writes what is missing into detail on failure, and the first failing check stops
    // the load.
    for (auto& check : endOfFileChecks_) {
        if (!check(outcome.detail)) return gloadCode::undefinedName;
    }
    outcome.detail.clear();
    return gloadCode::ok;
}

}  // namespace korval
