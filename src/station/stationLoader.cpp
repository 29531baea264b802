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

// The loader's codes.
enum : int32_t {
    loadSuccess = 0,
    loadOpenFailed = 1,
    loadNotARecordWord = 2,
    loadUnknownKeyword = 3,
    loadBadName = 4,
    loadBadValue = 5,
    loadNoName = 6,
    loadEmptyValue = 7,
    loadEndOfFile = 8,
    loadDefinedTwice = 9,
    loadKeywordTwice = 10,
    loadIncomplete = 11,
    loadOtherRecordWord = 12,
    loadUndefinedReference = 13,
    loadPortCheck = 14,
    loadImageLibrary = 15,
};

int32_t codeOfReceiverResult(greceiveResult result, const gstr& value) {
    switch (result) {
        case greceiveResult::accepted:
        case greceiveResult::closed: return loadSuccess;
        case greceiveResult::unknown: return loadUnknownKeyword;
        case greceiveResult::badValue: return value.isEmpty() ? loadEmptyValue : loadBadValue;
        case greceiveResult::twice: return loadKeywordTwice;
        case greceiveResult::incomplete: break;
    }
    return loadIncomplete;
}

// One keyword line of a declaration: accepted (continue), closed, or a code.
int32_t receiveLine(gdeclaredObject& object, const gkeywordLine& line, bool& closed) {
    if (line.result == gkeywordLine::endOfFile) return loadEndOfFile;
    if (line.result == gkeywordLine::unknown) return loadUnknownKeyword;
    greceiveResult result = object.dispatch(line.id, line.value);
    closed = result == greceiveResult::closed;
    return codeOfReceiverResult(result, line.value);
}

// The keyword lines of one declaration, up to its END.
int32_t readDeclaration(gfileReader& reader, gdeclaredObject& object, gkeywordLine& line, gloadOutcome& outcome) {
    for (bool closed = false; !closed;) {
        readKeywordLine(reader, line);
        if (line.result == gkeywordLine::skipped) continue;
        if (int32_t code = receiveLine(object, line, closed)) {
            outcome.line = reader.wordLine();
            outcome.word = std::string(line.word.view());
            return code;
        }
    }
    return loadSuccess;
}

// A record line's name: exactly one non-empty field.
int32_t readName(gfileReader& reader, gstr& name) {
    gstr rest = reader.readRestOfLine();
    if (rest.isEmpty()) return loadNoName;
    uint32_t position = 0;
    if (nextField(rest, position, name) != fieldLast || name.isEmpty()) return loadBadName;
    return loadSuccess;
}

}  // namespace

gloadOutcome gstation::loadStation(const std::string& path) {
    unload();
    gloadOutcome outcome;
    gfileReader reader;
    if (!reader.open(path.c_str(), gopenMode::read, gbuffering::buffered, &services_.operatorInterface)) {
        outcome.code = loadOpenFailed;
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
        outcome.code = loadImageLibrary;
    } else {
        outcome.code = readDeclarations(reader, outcome);
        if (outcome.code == loadSuccess) outcome.code = checkAtEnd(outcome);
    }
    reader.close();
    registersWithSettings_.reset();
    endOfFileChecks_.clear();
    if (outcome.code != loadSuccess) {
        unload();
        return outcome;
    }
    loaded_ = true;
    services_.events.logEvent(geventKind::station, fillMessage("Fichier de station ^1 ouvert", {path}).view());
    return outcome;
}

int32_t gstation::readDeclarations(gfileReader& reader, gloadOutcome& outcome) {
    gstr word, name;
    gkeywordLine line;  // one set of buffers for every line of the file
    for (;;) {
        services_.operatorInterface.progressStep(reader.position());
        reader.readWord(word);
        if (word.isNull()) return loadSuccess;
        if (word.isEmpty() || word[0] == '#') {
            reader.skipPast('\n');
            continue;
        }
        gdeclaredObject* object = nullptr;
        int32_t code = beginDeclaration(reader, word, name, object);
        if (code) {
            outcome.line = reader.wordLine();
            outcome.word = std::string(word.view());
        } else {
            code = readDeclaration(reader, *object, line, outcome);
        }
        if (code) {
            outcome.detail = std::string(name.view());
            return code;
        }
    }
}

// The record line: its word, its name, and the object it declares.
int32_t gstation::beginDeclaration(gfileReader& reader, const gstr& word, gstr& name, gdeclaredObject*& object) {
    name.clear();
    const grecordType* type = grecordType::lookup(word.view());
    if (!type) return loadNotARecordWord;
    if (int32_t code = readName(reader, name)) return code;
    // A declaration balances the reference count of a name referred to earlier.
    --undefinedReferences_;
    object = crossReference(*type, name);
    if (object->isDefined()) return loadDefinedTwice;
    object->define(*type);
    return object->recordType() == type ? loadSuccess : loadOtherRecordWord;
}

int32_t gstation::checkAtEnd(gloadOutcome& outcome) {
    outcome.line = 0;
    outcome.word.clear();
    int32_t code = loadSuccess;
    ports_.forEach([&](gport& port) {
        std::string fault;
        if (code == loadSuccess && !port.check(fault)) {
            code = loadPortCheck;
            outcome.word = "PORT";
            outcome.detail = std::string(port.name().view()) + ": " + fault;
        }
    });
    if (code != loadSuccess) return code;
    if (undefinedReferences_ != 0) {
        outcome.detail = undefinedNames();
        return loadUndefinedReference;
    }
    for (auto& check : endOfFileChecks_) {
        if (!check(outcome.detail)) return loadUndefinedReference;
    }
    outcome.detail.clear();
    return loadSuccess;
}

}  // namespace korval
