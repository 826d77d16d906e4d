/*
 * Reads two pack entries as int arrays into the fixed-point statics (the cosine table and its
 * companion) and logs their lengths. It ends the run as broken data when either table is missing
 * or the cosine table is too short. `fixedPointTableProblem` only checks what `loadMathTables` has
 * already stored.
 */
#include "game/data/MathTables.h"

#include "game/data/PackReader.h"
#include "game/framework/FixedPoint.h"
#include "game/framework/MissingData.h"
#include "game/framework/Streams.h"
#include "host/Log.h"
#include "runtime/StaticClass.h"

namespace game {

namespace {

// A negative entry reads nothing, and a failed read passes on as null. An entry of another array
// type is logged and dropped.
rt::IntArray* readIntTable(std::int32_t entry) {
    if (entry < 0)
        return nullptr;
    rt::Object* array = packReadArray(entry);
    if (array && array->classId() != rt::ClassId::IntArray) {
        host::logf(host::LogCategory::Game, "loadMathTables: entry %d is no int array", entry);
        return nullptr;
    }
    return static_cast<rt::IntArray*>(array);
}

} // namespace

void loadMathTables(rt::String* packName, std::int32_t entryA, std::int32_t entryB) {
    // `packOpen` keeps a pack whose name matches the open one, so both reads reuse its stream and
    // offsets.
    packOpen(packName);
    setCosTable(readIntTable(entryA));
    setMathTableB(readIntTable(entryB));
    closeStream();
}

std::string fixedPointTableProblem() {
    const FixedPointStatics& fixed = fixedPointStatics();
    // A quarter circle of 256 units needs 257 values, entries 0 to 256.
    const std::int32_t needed = fixed.s_quarterCircle + 1;
    if (!fixed.s_cosTable)
        return "entry 0 (the cosine table) is no int array or cannot be read";
    // The cosine reads entries 0..quarter only: a longer table is as good
    // (what lies beyond is never read), a shorter one would be read past its end.
    if (fixed.s_cosTable->length() < needed)
        return "entry 0 (the cosine table) holds " + std::to_string(fixed.s_cosTable->length()) +
               " values, fewer than " + std::to_string(needed);
    if (!fixed.s_mathTableB)
        return "entry 1 is no int array or cannot be read";
    return {};
}

void loadFixedPointTables(std::int32_t packNameConstant) {
    rt::String* name = rt::getStaticClass().getConstantString(packNameConstant);
    loadMathTables(name, 0, 1);
    const FixedPointStatics& fixed = fixedPointStatics();
    host::logf(host::LogCategory::Game, "fixed-point tables from %s: %d cosine values, %d beside them",
               name ? name->toUtf8().c_str() : "(none)", fixed.s_cosTable ? fixed.s_cosTable->length() : -1,
               fixed.s_mathTableB ? fixed.s_mathTableB->length() : -1);
    // The check comes after the log line, so even a broken table reports what was read.
    if (std::string problem = fixedPointTableProblem(); !problem.empty())
        endRunWithBrokenData(name ? name->toUtf8() : std::string("(no pack)"), problem);
}

} // namespace game
