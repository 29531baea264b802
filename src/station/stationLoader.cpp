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

namespace korval {

namespace {

gloadCode codeOfReceiverResult(greceiveResult result, const gstr& value) {
    switch (result) {
        case greceiveResult::accepted:
        case greceiveResult::closed: return gloadCode::ok;
        case greceiveResult::unknown: return gloadCode::unknownKeyword;
        case greceiveResult::badValue: return value.isEmpty() ? gloadCode::emptyValue : gloadCode::badValue;
        case greceiveResult::twice: return gloadCode::keywordTwice;
        case greceiveResult::incomplete: break;
    }
    return gloadCode::incomplete;
}

// One keyword line of a declaration: accepted (continue), closed, or a code.
gloadCode receiveLine(gdeclaredObject& object, const gkeywordLine& line, bool& closed) {
    if (line.result == gkeywordLine::endOfFile) return gloadCode::endOfFile;
    if (line.result == gkeywordLine::unknown) return gloadCode::unknownKeyword;
    greceiveResult result = object.dispatch(line.id, line.value);
    closed = result == greceiveResult::closed;
    return codeOfReceiverResult(result, line.value);
}

// The keyword lines of one declaration, up to its END.
gloadCode readDeclaration(gfileReader& reader, gdeclaredObject& object, gkeywordLine& line, gloadOutcome& outcome) {
    for (bool closed = false; !closed;) {
        readKeywordLine(reader, line);
        if (line.result == gkeywordLine::skipped) continue;
        const gloadCode code = receiveLine(object, line, closed);
        if (code != gloadCode::ok) {
            outcome.line = reader.wordLine();
            outcome.word = std::string(line.word.view());
            return code;
        }
    }
    return gloadCode::ok;
}

// A record line's name: exactly one non-empty field.
gloadCode readName(gfileReader& reader, gstr& name) {
    gstr rest = reader.readRestOfLine();
    if (rest.isEmpty()) return gloadCode::noName;
    uint32_t position = 0;
    if (nextField(rest, position, name) != fieldLast || name.isEmpty()) return gloadCode::badName;
    return gloadCode::ok;
}

}  // namespace

gloadOutcome gstation::loadStation(const std::string& path) {
    unload();
    gloadOutcome outcome;
    gfileReader reader;
    if (!reader.open(path.c_str(), gopenMode::read, gbuffering::buffered, &services_.operatorInterface)) {
        outcome.code = gloadCode::openFailed;
        return outcome;
    }
    path_ = path;
    registersWithSettings_.emplace();
    for (const std::string& identifier : services_.machineSettings.subKeys(gregisterSettings::stationKey(fileName()))) {
        registersWithSettings_->insert(gsettingsStore::foldName(identifier));
    }
    services_.operatorInterface.progressStart(reader.length());
    undefinedReferences_ = 0;
    if (!services_.openImageLibrary()) {
        outcome.code = gloadCode::imageLibrary;
    } else {
        outcome.code = readDeclarations(reader, outcome);
        if (outcome.code == gloadCode::ok) outcome.code = checkAtEnd(outcome);
    }
    reader.close();
    registersWithSettings_.reset();
    endOfFileChecks_.clear();
    if (outcome.code != gloadCode::ok) {
        unload();
        return outcome;
    }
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
        if (word.isNull()) return gloadCode::ok;
        if (word.isEmpty() || word[0] == '#') {
            reader.skipPast('\n');
            continue;
        }
        gdeclaredObject* object = nullptr;
        gloadCode code = beginDeclaration(reader, word, name, object);
        if (code != gloadCode::ok) {
            outcome.line = reader.wordLine();
            outcome.word = std::string(word.view());
        } else {
            code = readDeclaration(reader, *object, line, outcome);
        }
        if (code != gloadCode::ok) {
            outcome.detail = std::string(name.view());
            return code;
        }
    }
}

// The record line: its word, its name, and the object it declares.
gloadCode gstation::beginDeclaration(gfileReader& reader, const gstr& word, gstr& name, gdeclaredObject*& object) {
    name.clear();
    const grecordType* type = grecordType::lookup(word.view());
    if (!type) return gloadCode::notARecordWord;
    if (const gloadCode code = readName(reader, name); code != gloadCode::ok) return code;
    // A declaration balances the reference count of a name referred to earlier.
    --undefinedReferences_;
    object = crossReference(*type, name);
    if (object->isDefined()) return gloadCode::definedTwice;
    object->define(*type);
    return object->recordType() == type ? gloadCode::ok : gloadCode::otherRecordWord;
}

gloadCode gstation::checkAtEnd(gloadOutcome& outcome) {
    outcome.line = 0;
    outcome.word.clear();
    gloadCode code = gloadCode::ok;
    ports_.forEach([&](gport& port) {
        std::string fault;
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
    for (auto& check : endOfFileChecks_) {
        if (!check(outcome.detail)) return gloadCode::undefinedName;
    }
    outcome.detail.clear();
    return gloadCode::ok;
}

}  // namespace korval
