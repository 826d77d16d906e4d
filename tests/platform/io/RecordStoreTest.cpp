/*
 * Checks the record store's file layout, ids and errors against files built and read back with
 * datakit. The index holds the last id given, then the count of listed ids, then the ids, each as
 * four bytes with the most significant byte first. Each record lives in a file of its own. The
 * fixture installs the runtime's constant strings before each test, since paths and exception
 * messages are built from them. `pending()` reads and clears the exception a call left behind, so
 * each check sees only its own call's failure. A parametrised suite feeds damaged or missing
 * indexes and checks that the store is rebuilt from its record files.
 */
#include "platform/io/RecordStore.h"
#include "classlib/lang/Integer.h"
#include "host/stressSwitches.h"
#include "platform/io/RecordEnumeration.h"
#include "runtime/OutOfStore.h"
#include "tests/platform/io/IoFixture.h"
#include "tools/datakit/RecordStore.h"

#include <cctype>
#include <numeric>
#include <optional>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace record_store_test {

namespace {

using namespace io_testing;
using datakit::Bytes;
using RecordStore = platform::javax_microedition_rms_RecordStore;
using platform::javax_microedition_rms_RecordEnumeration;

// The file names' constant strings: C99 separates folders, C100 begins a
// store's file name, C101 ends every name, C103 comes before a record's id.
const datakit::RecordStoreNames kNames{"Rms_", ".DAT", "#"};

// Every test runs in a fresh IoTest, and the constant strings are set again in each constructor so
// that one test's `installConstants("Maker")` never reaches the next.
struct RecordStoreTest : IoTest {
    // An empty vendor keeps the two-argument open in the ordinary form, under the program's own
    // folder.
    RecordStoreTest() { installConstants(""); }
    // Only tests that need the runtime's own heap sizes pass them here; the rest take IoTest's
    // defaults.
    RecordStoreTest(std::size_t objectHeapBytes, std::size_t bufferHeapBytes)
        : IoTest(objectHeapBytes, bufferHeapBytes) {
        installConstants("");
    }

    // C14, the vendor and suite of the two-argument open, is `vendor`.
    static void installConstants(const char* vendor) {
        // Replaces the whole table of constant strings. The prefix, suffix, separator and infix
        // set here must match kNames, or the datakit file names would not be the files the store
        // reads. The messages are the ones the tests expect, such as "store full".
        testing_support::installConstantStrings(
            {{rt::constants::kDefaultMessage, vendor},
             {rt::constants::kRecordStoreFull, "store full"},
             {rt::constants::kRecordStorePathSeparator, "\\"},
             {rt::constants::kRecordStorePrefix, "Rms_"},
             {rt::constants::kRecordStoreSuffix, ".DAT"},
             {rt::constants::kRecordStoreWriteFailed, "cannot write the index"},
             {rt::constants::kRecordStoreRecordInfix, "#"}});
    }

    // `create` defaults to true, so `open(name)` makes a missing store; tests that must find an
    // existing one pass false.
    static RecordStore* open(const char* name, bool create = true) {
        return RecordStore::openRecordStore(text(name), create);
    }
    // Adds the whole string from offset 0 and returns the store's answer: the new id, or 0 with an
    // exception pending.
    static std::int32_t add(RecordStore* store, std::string_view bytes) {
        return store->addRecord(byteArray(asBytes(bytes)), 0, static_cast<std::int32_t>(bytes.size()));
    }
    // Walks a fresh enumeration from its start. The order is the store's own, so a store whose
    // index lists 7, 2, 9 gives {7, 2, 9}, not a sorted list.
    static std::vector<std::int32_t> ids(RecordStore* store) {
        std::vector<std::int32_t> all;
        auto* records = store->enumerateRecords();
        while (records->hasNextElement())
            all.push_back(records->nextRecordId());
        return all;
    }
    // The class id of the pending exception and its message, cleared.
    static std::pair<rt::ClassId, std::string> pending() {
        // Clears the exception before returning, so later `exceptionPending()` checks are not set
        // off by it. When nothing is pending it answers ClassId::Object with an empty message,
        // which no expected pair uses.
        rt::Object* exception = rt::getPendingException();
        rt::clearPendingException();
        if (!exception)
            return {rt::ClassId::Object, ""};
        rt::String* message = exception->toString();
        // A null toString is shown as "(null)", so a comparison still fails readably instead of
        // dereferencing null.
        return {exception->classId(), message ? message->toUtf8() : "(null)"};
    }
    // The index file's name as datakit makes it, lowercased; for example "Save" becomes
    // "rms_save.dat".
    Bytes storeFile(const std::string& name) const {
        return fileContent(datakit::recordStoreIndexName(name, kNames));
    }
    Bytes recordFile(const std::string& name, std::int32_t id) const {
        return fileContent(datakit::recordFileName(name, id, kNames));
    }
    // Writes every file datakit makes for the description, the index and one file per record,
    // including empty ones.
    void putStore(const datakit::RecordStoreDescription& store) const {
        for (const auto& [file, bytes] : datakit::writeRecordStore(store, kNames))
            put(file, bytes);
    }
};

constexpr rt::ClassId kInvalidId = rt::ClassId::javax_microedition_rms_InvalidRecordIDException;

// Traces one store through adding, deleting, closing and reopening.
TEST_F(RecordStoreTest, IdsGoUpAndTheIndexListsThemInOrder) {
    RecordStore* store = open("Save");
    ASSERT_NE(store, nullptr);
    // The path keeps the name's case and the prefix and suffix as installed, while the file
    // checked on disk below is all lowercase.
    EXPECT_TRUE(store->path()->equalsCString("\\Program Files\\Brivanta\\Vorlax Rally\\Rms_Save.DAT"));
    EXPECT_FALSE(fs::exists(inProgramFolder("rms_save.dat"))) << "nothing is written at opening";
    EXPECT_EQ(add(store, "one"), 1);
    EXPECT_EQ(add(store, "two"), 2);
    EXPECT_EQ(add(store, "three"), 3);
    store->deleteRecord(2);
    EXPECT_EQ(store->isOpen(), 1);
    store->closeRecordStore();
    // closeRecordStore leaves isOpen at 1 here; the only visible effect of closing is the index
    // written below.
    EXPECT_EQ(store->isOpen(), 1) << "closing only writes the index";

    // Last id 3, count 2, then ids 1 and 3. Id 2 is gone from the list but still counts as given.
    EXPECT_EQ(storeFile("Save"), (Bytes{0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 3}));
    EXPECT_EQ(storeFile("Save"), datakit::writeRecordStoreIndex(3, {1, 3}));
    EXPECT_EQ(recordFile("Save", 1), asBytes("one"));
    // recordFileName gives a name relative to the program folder, so the folder is put in front
    // before checking that the file exists.
    EXPECT_TRUE(
        fs::exists(datakit::recordFileName("Save", 2, kNames).insert(0, programFolder().string() + "/")));
    EXPECT_TRUE(recordFile("Save", 2).empty()) << "a deleted record leaves an empty file";
    EXPECT_EQ(recordFile("Save", 3), asBytes("three"));

    // create is false: the reopen must find the files the close wrote.
    RecordStore* again = open("Save", false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ids(again), (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(again->lastRecordId(), 3);
    EXPECT_EQ(bytesOf(again->getRecord(3)), asBytes("three"));
    // Ids come after the last id kept in the index (3), so id 2, deleted above, is not given
    // again.
    EXPECT_EQ(add(again, "four"), 4) << "ids are never given twice";
    // The sizes of "one", "three" and "four": 3 + 5 + 4 = 12.
    EXPECT_EQ(again->getSize(), 3 + 5 + 4);
    EXPECT_EQ(again->getSizeAvailable(), INT32_MAX);
    EXPECT_FALSE(rt::exceptionPending());
}

TEST_F(RecordStoreTest, StoresWrittenByDatakitOpenAsTheyAre) {
    // Last id 9, records listed in the order 7, 2, 9. Record 2 is listed with an empty file, which
    // differs from a deleted record.
    putStore({"Progress", 9, {{7, asBytes("seven")}, {2, asBytes("")}, {9, asBytes("nine")}}});
    RecordStore* store = open("Progress", false);
    ASSERT_NE(store, nullptr);
    // The enumeration follows the index's order, not the ids' numeric order.
    EXPECT_EQ(ids(store), (std::vector<std::int32_t>{7, 2, 9}));
    EXPECT_EQ(bytesOf(store->getRecord(7)), asBytes("seven"));
    // A listed record with an empty file reads as a zero-length array, not as null.
    rt::ByteArray* empty = store->getRecord(2);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->length(), 0);
    EXPECT_EQ(store->getRecordSize(9), 4);

    // An index whose last id is below one it holds: no id is given twice.
    put(datakit::recordStoreIndexName("Behind", kNames), datakit::writeRecordStoreIndex(1, {6, 2}));
    EXPECT_EQ(add(open("Behind", false), "new"), 7);
    // After the largest id there is none left to give.
    put(datakit::recordStoreIndexName("Spent", kNames),
        datakit::writeRecordStoreIndex(INT32_MAX, {INT32_MIN}));
    EXPECT_EQ(add(open("Spent", false), "new"), 0);
    // add answers 0 and leaves RecordStoreFullException pending, its message taken from the
    // kRecordStoreFull constant.
    EXPECT_EQ(pending(), std::make_pair(rt::ClassId::javax_microedition_rms_RecordStoreFullException,
                                        std::string("store full")));
    EXPECT_FALSE(rt::exceptionPending());
}

// On the game's own heaps: an index holds as many ids as its bytes do.
struct RecordStoreManyIdsTest : RecordStoreTest {
    // Uses RuntimeOptions' default object and buffer heap sizes, so the count of ids an index can
    // hold depends on the real heaps.
    RecordStoreManyIdsTest()
        : RecordStoreTest(rt::RuntimeOptions{}.objectHeapSize, rt::RuntimeOptions{}.bufferHeapSize) {}
};

// Each count is written as an index, opened, extended by one record, and written back.
TEST_F(RecordStoreManyIdsTest, AnIndexOpensWithEveryIdItsBytesHold) {
    // 4,096 was once the most a store could list. Under collection stress
    // (a collection before each of the ids' objects) 60,000 ids take minutes.
    std::vector<std::int32_t> counts{4096, 4097, 60000};
    // Only 60,000 is dropped under stress; 4096 and 4097 still run.
    if (host::collectionStressRequested())
        counts.pop_back();
    for (std::int32_t count : counts) {
        SCOPED_TRACE(count);
        // The iota runs over reverse iterators, so `listed` runs from `count` down to 1. For count
        // 4096 it is {4096, 4095, ..., 1}, and its last element is 1.
        std::vector<std::int32_t> listed(static_cast<std::size_t>(count));
        std::iota(listed.rbegin(), listed.rend(), 1);
        // The last id equals the largest listed id, so the next add must give count + 1.
        put(datakit::recordStoreIndexName("Many", kNames), datakit::writeRecordStoreIndex(count, listed));
        RecordStore* store = open("Many", false);
        ASSERT_NE(store, nullptr);
        // Every id in the file must be loaded; none may be dropped at a size limit.
        EXPECT_EQ(store->recordIds()->size(), count);
        // Element count - 1 is the last id in index order, so this also checks that the order
        // survives loading.
        EXPECT_EQ(static_cast<lib::java_lang_Integer*>(store->recordIds()->elementAt(count - 1))->intValue(),
                  1);
        // An empty log shows that the index was read as whole, not rebuilt as damaged.
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        EXPECT_EQ(add(store, "new"), count + 1);
        listed.push_back(count + 1);
        // The rewritten index lists all the old ids in their old order, with the new id appended.
        EXPECT_EQ(storeFile("Many"), datakit::writeRecordStoreIndex(count + 1, listed));
        EXPECT_FALSE(rt::exceptionPending());
    }
}

// An index of more ids than the object heap takes runs out of store while it
// opens and is left as it is; what it had taken is freed.
TEST_F(RecordStoreManyIdsTest, AnIndexOfMoreIdsThanTheHeapTakesRunsOutOfStoreAndIsLeftAsItIs) {
    // Filling the heap object by object takes a collection an object under
    // collection stress (many minutes); the stress run leaves it out.
    if (host::collectionStressRequested())
        GTEST_SKIP() << "fills the heap";
    // A million ascending ids with last id 1000000, more than the default object heap takes.
    std::vector<std::int32_t> listed(1000000);
    std::iota(listed.begin(), listed.end(), 1);
    const Bytes index = datakit::writeRecordStoreIndex(1000000, listed);
    put(datakit::recordStoreIndexName("Huge", kNames), index);
    // Running out of heap surfaces as the C++ exception rt::OutOfStore, not as a pending runtime
    // exception.
    EXPECT_THROW((void)open("Huge", false), rt::OutOfStore);
    // The failed open must not rewrite or rebuild the index; its bytes are unchanged.
    EXPECT_EQ(storeFile("Huge"), index);

    // A normal open right after the failure works, which it could not if the partly loaded ids
    // still filled the heap.
    putStore({"After", 2, {{1, asBytes("one")}, {2, asBytes("two")}}});
    RecordStore* after = open("After", false);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(ids(after), (std::vector<std::int32_t>{1, 2}));
}

// A damaged index must not open the store empty: the next record would be
// written over record 1 or beside it, and the records still whole would be
// lost. The store is rebuilt from its record files (record 2 was deleted, so
// its file is empty), and one log line names the index and the damage.
struct DamagedIndex {
    // The case's label, printed by PrintTo and used for the test's name.
    const char* what;
    // The store whose record files are written; its own index file is not written, since `index`
    // takes its place.
    datakit::RecordStoreDescription store;
    std::optional<datakit::Bytes> index; // none: the index file is missing
    // The words expected in the log line between "the index " and "; rebuilt".
    const char* damage;
    // The ids expected after the rebuild, in enumeration order.
    std::vector<std::int32_t> ids;
    std::int32_t lastRecordId;
    // Files beside the store whose names are near a record file's.
    std::vector<std::string> decoys = {};

    // Lets gtest print a case by its label instead of by its bytes.
    friend void PrintTo(const DamagedIndex& c, std::ostream* out) { *out << c.what; }
};

// Record 2 has no bytes, so its file is empty, as a deleted record leaves it, and damagedIndex
// leaves it out of the list.
const datakit::RecordStoreDescription kKept{"Kept", 3, {{1, asBytes("one")}, {2, {}}, {3, asBytes("three")}}};
// Ids far from 1, with last id 9, to show that the rebuild does not assume ids counted up from 1.
const datakit::RecordStoreDescription kFar{"Far", 9, {{7, asBytes("seven")}, {9, asBytes("nine")}}};

// Lists only the records with bytes, as the store would after deleting the empty ones, then lets
// the options damage the index.
datakit::Bytes damagedIndex(const datakit::RecordStoreDescription& store,
                            const datakit::RecordStoreIndexOptions& options) {
    std::vector<std::int32_t> ids;
    for (const datakit::StoredRecord& record : store.records) {
        if (!record.bytes.empty())
            ids.push_back(record.id);
    }
    return datakit::writeRecordStoreIndex(store.lastRecordId, ids, options);
}

struct RecordStoreDamagedIndexTest : RecordStoreTest, ::testing::WithParamInterface<DamagedIndex> {};

// Writes the record files, puts the damaged index (or none) beside them, opens the store and
// checks the rebuild.
TEST_P(RecordStoreDamagedIndexTest, IsRebuiltFromTheRecordFilesAndNothingIsWrittenOverThem) {
    const DamagedIndex& c = GetParam();
    // The index datakit would write is skipped, so only the case's damaged bytes, or none at all,
    // stand in its place.
    for (const auto& [file, bytes] : datakit::writeRecordStore(c.store, kNames)) {
        if (file != datakit::recordStoreIndexName(c.store.name, kNames))
            put(file, bytes);
    }
    if (c.index)
        put(datakit::recordStoreIndexName(c.store.name, kNames), *c.index);
    for (const std::string& decoy : c.decoys)
        put(decoy, asBytes("decoy"));
    // Cleared so that the single line checked below can only come from this open.
    log.clear();

    // create is true, so a store whose index is missing would be made empty if its record files
    // were not looked for.
    RecordStore* store = open(c.store.name.c_str(), true);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(rt::exceptionPending());
    EXPECT_EQ(ids(store), c.ids);
    EXPECT_EQ(store->lastRecordId(), c.lastRecordId);
    ASSERT_EQ(log.lines().size(), 1u) << testing::PrintToString(log.lines());
    // The log names the file as it is on disk, in lowercase; for example "Kept" gives
    // "rms_kept.dat".
    std::string lowered = c.store.name;
    for (char& ch : lowered)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_NE(log.lines()[0].find("rms_" + lowered + ".dat: the index " + c.damage + "; rebuilt"),
              std::string::npos)
        << log.lines()[0];
    // Records with empty files are skipped: they were deleted and are not expected among the ids.
    for (const datakit::StoredRecord& record : c.store.records) {
        if (!record.bytes.empty()) {
            EXPECT_EQ(bytesOf(store->getRecord(record.id)), record.bytes) << record.id;
        }
    }

    // A new record takes a new id and leaves every other file as it was; the
    // index written then lists the rebuilt ids and the new one.
    EXPECT_EQ(add(store, "new"), c.lastRecordId + 1);
    // Every record file, including record 2's empty one, keeps its bytes; the new record went to a
    // file of its own.
    for (const datakit::StoredRecord& record : c.store.records)
        EXPECT_EQ(recordFile(c.store.name, record.id), record.bytes) << record.id;
    std::vector<std::int32_t> listed = c.ids;
    listed.push_back(c.lastRecordId + 1);
    // The index is written whole again, with its count and list now consistent.
    EXPECT_EQ(storeFile(c.store.name), datakit::writeRecordStoreIndex(c.lastRecordId + 1, listed));
    EXPECT_FALSE(rt::exceptionPending());
}

// The head is 8 bytes (last id and count), and each id adds 4. kKept's index lists 2 ids in 16
// bytes, so a count of 0 expects 8 bytes and a count of 132000 expects 8 + 4 × 132000 = 528008.
// Cutting to 13 bytes falls inside the ids. Cutting to 6 or 0 falls inside the head. The decoys
// differ from record names by a leading zero, a trailing suffix, a non-digit, another store's
// name, a missing suffix, an empty id, or an id too large for 32 bits.
INSTANTIATE_TEST_SUITE_P(
    RecordStoreTest, RecordStoreDamagedIndexTest,
    ::testing::Values(DamagedIndex{"count zeroed",
                                   kKept,
                                   damagedIndex(kKept, {.indexedCount = 0, .truncateTo = {}}),
                                   "is 16 bytes long, not the 8 its 0 ids take",
                                   {1, 3},
                                   3},
                      DamagedIndex{"count minus one",
                                   kKept,
                                   damagedIndex(kKept, {.indexedCount = -1, .truncateTo = {}}),
                                   "lists -1 ids",
                                   {1, 3},
                                   3},
                      DamagedIndex{"cut to six bytes",
                                   kKept,
                                   damagedIndex(kKept, {.indexedCount = {}, .truncateTo = 6}),
                                   "is 6 bytes long, shorter than its head",
                                   {1, 3},
                                   3},
                      DamagedIndex{"empty",
                                   kKept,
                                   damagedIndex(kKept, {.indexedCount = {}, .truncateTo = 0}),
                                   "is 0 bytes long, shorter than its head",
                                   {1, 3},
                                   3},
                      DamagedIndex{"cut inside its ids",
                                   kKept,
                                   damagedIndex(kKept, {.indexedCount = {}, .truncateTo = 13}),
                                   "is 13 bytes long, not the 16 its 2 ids take",
                                   {1, 3},
                                   3},
                      DamagedIndex{"count far past its ids",
                                   kKept,
                                   damagedIndex(kKept, {.indexedCount = 132000, .truncateTo = {}}),
                                   "is 16 bytes long, not the 528008 its 132000 ids take",
                                   {1, 3},
                                   3},
                      DamagedIndex{
                          "missing beside its record files", kKept, std::nullopt, "is missing", {1, 3}, 3},
                      // Ids the game did not give from 1: only what the index still holds names them.
                      DamagedIndex{"count zeroed, ids far from 1",
                                   kFar,
                                   damagedIndex(kFar, {.indexedCount = 0, .truncateTo = {}}),
                                   "is 16 bytes long, not the 8 its 0 ids take",
                                   {7, 9},
                                   9},
                      // Only a name made as the store makes a record's names a record file.
                      DamagedIndex{"count zeroed, files named nearly as records",
                                   kKept,
                                   damagedIndex(kKept, {.indexedCount = 0, .truncateTo = {}}),
                                   "is 16 bytes long, not the 8 its 0 ids take",
                                   {1, 3},
                                   3,
                                   {"rms_kept.dat#04.dat", "rms_kept.dat#4.dat.old", "rms_kept.dat#4x.dat",
                                    "rms_kepts.dat#4.dat", "rms_kept.dat#4", "rms_kept.dat#.dat",
                                    "rms_kept.dat#99999999999.dat"}}),
    NameByWhat{});

// Opening without create fails when no index exists; opening with create makes a store that is not
// on disk until its index is written.
TEST_F(RecordStoreTest, AStoreThatIsNotThereIsNotFoundUnlessMade) {
    EXPECT_EQ(open("Nothing", false), nullptr);
    auto [id, message] = pending();
    EXPECT_EQ(id, rt::ClassId::javax_microedition_rms_RecordStoreNotFoundException);
    // The not-found message is the store's full path.
    EXPECT_EQ(message, "\\Program Files\\Brivanta\\Vorlax Rally\\Rms_Nothing.DAT");

    RecordStore* made = open("Nothing", true);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(ids(made).empty());
    EXPECT_EQ(made->lastRecordId(), 0);
    // The made store has written nothing yet, so a second open of it still finds nothing.
    EXPECT_EQ(open("Nothing", false), nullptr) << "a store is there once something was written";
    EXPECT_EQ(pending().first, rt::ClassId::javax_microedition_rms_RecordStoreNotFoundException);
    // Closing writes the index, so the next open finds the store.
    made->closeRecordStore();
    EXPECT_NE(open("Nothing", false), nullptr);
}

// Each of / : * ? < > | becomes an underscore, both in the store's path and in the name of the
// file on disk.
TEST_F(RecordStoreTest, SevenCharactersOfANameBecomeUnderscores) {
    RecordStore* store = open("a/b:c*d?e<f>g|h");
    EXPECT_TRUE(
        store->path()->equalsCString("\\Program Files\\Brivanta\\Vorlax Rally\\Rms_a_b_c_d_e_f_g_h.DAT"));
    EXPECT_EQ(add(store, "x"), 1);
    EXPECT_EQ(storeFile("a_b_c_d_e_f_g_h"), datakit::writeRecordStoreIndex(1, {1}));
    EXPECT_EQ(datakit::recordStoreIndexName("a/b:c*d?e<f>g|h", kNames), "rms_a_b_c_d_e_f_g_h.dat");

    // "Two?Names" and "Two:Names" both map to Two_Names, so the second open finds the record the
    // first one added.
    EXPECT_EQ(add(open("Two?Names"), "first"), 1);
    RecordStore* shared = open("Two:Names", false);
    ASSERT_NE(shared, nullptr) << "names that differ only there share one store";
    EXPECT_EQ(bytesOf(shared->getRecord(1)), asBytes("first"));
}

TEST_F(RecordStoreTest, VendorAndSuiteNamesPlaceAStoreUnderProgramFiles) {
    // The files are put under the fixture root's pf/maker/suite in lowercase. The vendor form of
    // open reads them, so its "\Program Files\Maker\Suite" path lands there.
    fs::path suite = root.path() / "pf" / "maker" / "suite";
    fs::create_directories(suite);
    ASSERT_TRUE(
        datakit::writeFile((suite / "rms_shared.dat").string(), datakit::writeRecordStoreIndex(1, {1})).ok());
    ASSERT_TRUE(datakit::writeFile((suite / "rms_shared.dat#1.dat").string(), asBytes("theirs")).ok());

    RecordStore* store = RecordStore::openRecordStore(text("Shared"), text("Maker"), text("Suite"));
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->path()->equalsCString("\\Program Files\\Maker\\Suite\\Rms_Shared.DAT"));
    EXPECT_EQ(bytesOf(store->getRecord(1)), asBytes("theirs"));
    // The three-argument form never makes a store, so a missing one is not found.
    EXPECT_EQ(RecordStore::openRecordStore(text("Other"), text("Maker"), text("Suite")), nullptr)
        << "this form never makes a store";
    EXPECT_EQ(pending().first, rt::ClassId::javax_microedition_rms_RecordStoreNotFoundException);
    // With an empty vendor the ordinary folder is looked in, where "Shared" does not exist; the
    // message shows that folder's path.
    EXPECT_EQ(RecordStore::openRecordStore(text("Shared"), text(""), text("Suite")), nullptr);
    EXPECT_EQ(pending().second, "\\Program Files\\Brivanta\\Vorlax Rally\\Rms_Shared.DAT")
        << "an empty vendor name: the ordinary form";

    // A non-empty C14 makes the two-argument open take the vendor form too.
    installConstants("Maker");
    EXPECT_EQ(open("Shared", false), nullptr);
    // The constant stands in for both the vendor and the suite, giving "Maker\Maker", where no
    // store exists.
    EXPECT_EQ(pending().second, "\\Program Files\\Maker\\Maker\\Rms_Shared.DAT");
}

// Each failing call answers null or 0 and leaves InvalidRecordIDException pending, with the id as
// its message.
TEST_F(RecordStoreTest, IdsNotInTheStoreAreInvalidExceptForDelete) {
    RecordStore* store = open("Ids");
    EXPECT_EQ(add(store, "abc"), 1);
    EXPECT_EQ(store->getRecord(99), nullptr);
    EXPECT_EQ(pending(), std::make_pair(kInvalidId, std::string("99")));
    EXPECT_EQ(store->getRecordSize(-5), 0);
    EXPECT_EQ(pending(), std::make_pair(kInvalidId, std::string("-5")));
    store->setRecord(2, byteArray(asBytes("x")), 0, 1);
    EXPECT_EQ(pending(), std::make_pair(kInvalidId, std::string("2")));
    EXPECT_EQ(store->getRecord(7, rt::newByteArray(10), 0), 0);
    EXPECT_EQ(pending(), std::make_pair(kInvalidId, std::string("7")));
    // Delete is the exception: a missing id sets nothing pending.
    store->deleteRecord(99);
    EXPECT_FALSE(rt::exceptionPending()) << "deleting an id not there does nothing";

    // Length 0 empties the record, whatever the array holds; it still reads back as a zero-length
    // array, not null.
    store->setRecord(1, byteArray(asBytes("ignored")), 0, 0);
    rt::ByteArray* empty = store->getRecord(1);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->length(), 0);
    // Offset 2 and length 3 take "new" out of "--new--".
    store->setRecord(1, byteArray(asBytes("--new--")), 2, 3);
    EXPECT_EQ(bytesOf(store->getRecord(1)), asBytes("new"));
    store->deleteRecord(1);
    EXPECT_EQ(store->getRecord(1), nullptr);
    EXPECT_EQ(pending(), std::make_pair(kInvalidId, std::string("1")));
}

// Reading into a caller's buffer must fit the whole record at the offset, or nothing is copied.
TEST_F(RecordStoreTest, ReadingIntoABufferNeedsRoomForTheWholeRecord) {
    RecordStore* store = open("Buffer");
    EXPECT_EQ(add(store, "12345"), 1);
    rt::ByteArray* buffer = byteArray(asBytes("........"));
    // Offset 3 plus 5 bytes ends exactly at the buffer's length of 8, so the copy fits.
    EXPECT_EQ(store->getRecord(1, buffer, 3), 5);
    EXPECT_EQ(bytesOf(buffer), asBytes("...12345"));

    // 4 + 5 = 9 and 8 + 5 = 13 both pass 8, 9 starts past the end, and -1 is negative; each gives
    // 0 and ArrayIndexOutOfBoundsException.
    for (std::int32_t offset : {4, 8, 9, -1}) {
        rt::ByteArray* small = byteArray(asBytes("........"));
        EXPECT_EQ(store->getRecord(1, small, offset), 0) << offset;
        EXPECT_EQ(pending().first, rt::ClassId::java_lang_ArrayIndexOutOfBoundsException) << offset;
        EXPECT_EQ(bytesOf(small), asBytes("........")) << "nothing written, offset " << offset;
    }
    log.clear();
    // A null buffer gives 0, and the null pointer is reported in the log.
    EXPECT_EQ(store->getRecord(1, nullptr, 0), 0);
    EXPECT_TRUE(log.contains("NullPointer"));

    // A record file removed behind the store's back reads as missing.
    fs::remove(inProgramFolder(datakit::recordFileName("Buffer", 1, kNames)));
    EXPECT_EQ(store->getRecord(1), nullptr);
    EXPECT_EQ(store->getRecord(1, buffer, 0), 0);
    EXPECT_EQ(store->getRecordSize(1), 0);
    EXPECT_EQ(store->getSize(), 0);
    EXPECT_FALSE(rt::exceptionPending());
}

// Failures to write the index surface as RecordStoreException, while the change in memory and in
// the record files stays.
TEST_F(RecordStoreTest, AnIndexThatCannotBeWrittenIsAStoreException) {
    RecordStore* store = open("Stuck");
    EXPECT_EQ(add(store, "kept"), 1);
    // The index moved away and a folder holding a file in its place: no new
    // index can be renamed over it. It comes back below.
    const fs::path index(inProgramFolder("rms_stuck.dat"));
    // The directory holds a file so that a rename over it fails; both are removed before the index
    // is put back.
    fs::rename(index, index.string() + ".away");
    fs::create_directories(index / "in the way");

    EXPECT_EQ(add(store, "second"), 0);
    EXPECT_EQ(pending(), std::make_pair(rt::ClassId::javax_microedition_rms_RecordStoreException,
                                        std::string("cannot write the index")));
    // add answered 0, yet id 2 is listed in memory and its file is written.
    EXPECT_EQ(ids(store), (std::vector<std::int32_t>{1, 2})) << "the id is taken all the same";
    EXPECT_EQ(recordFile("Stuck", 2), asBytes("second")) << "and its record written";

    // setRecord writes record 1's file, which is checked below, but fails on the index.
    store->setRecord(1, byteArray(asBytes("changed")), 0, 7);
    EXPECT_EQ(pending().first, rt::ClassId::javax_microedition_rms_RecordStoreException);
    store->closeRecordStore();
    EXPECT_EQ(pending().first, rt::ClassId::javax_microedition_rms_RecordStoreException);
    // Record 2 was never in the index on disk, so dropping it needs no index write and sets
    // nothing pending.
    store->deleteRecord(2);
    EXPECT_FALSE(rt::exceptionPending()) << "delete drops it";

    // The index on disk still lists record 1: its file must keep its bytes.
    store->deleteRecord(1);
    EXPECT_FALSE(rt::exceptionPending());
    EXPECT_EQ(recordFile("Stuck", 1), asBytes("changed")) << "a record leaves only once the index lets it go";
    fs::remove_all(index);
    fs::rename(index.string() + ".away", index);
    // The index restored from ".away" still lists only record 1, with last id 1.
    EXPECT_EQ(storeFile("Stuck"), datakit::writeRecordStoreIndex(1, {1})) << "the old index stays whole";
    RecordStore* again = open("Stuck", false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ids(again), (std::vector<std::int32_t>{1}));
    // The reopened store sees the bytes setRecord wrote into record 1's file.
    EXPECT_EQ(bytesOf(again->getRecord(1)), asBytes("changed"));
}

// A record file that cannot be replaced leaves the record's old bytes and the index as they were.
TEST_F(RecordStoreTest, ARecordFileThatCannotBeWrittenIsAStoreExceptionAndChangesNothing) {
    RecordStore* store = open("Jammed");
    EXPECT_EQ(add(store, "kept"), 1);
    // Folders holding a file in the places of records 1 and 2 (record 1's
    // file moved away, to come back below): no new file can be renamed over them.
    const fs::path first(inProgramFolder(datakit::recordFileName("Jammed", 1, kNames)));
    // Record 1's real file is moved aside so that the store's rename onto that name fails; it
    // comes back before the final read.
    fs::rename(first, first.string() + ".away");
    fs::create_directories(first / "in the way");
    fs::create_directories(fs::path(inProgramFolder(datakit::recordFileName("Jammed", 2, kNames))) /
                           "in the way");

    store->setRecord(1, byteArray(asBytes("lost")), 0, 4);
    // The message is the kRecordStoreWriteFailed constant, the same one an index failure uses.
    EXPECT_EQ(pending(), std::make_pair(rt::ClassId::javax_microedition_rms_RecordStoreException,
                                        std::string("cannot write the index")));
    EXPECT_EQ(add(store, "second"), 0);
    EXPECT_EQ(pending().first, rt::ClassId::javax_microedition_rms_RecordStoreException);
    // add gave 0, and id 2 is not listed, since its bytes never reached a file.
    EXPECT_EQ(ids(store), (std::vector<std::int32_t>{1})) << "a record without its bytes is not listed";
    // The index on disk is untouched: last id 1, listing 1.
    EXPECT_EQ(storeFile("Jammed"), datakit::writeRecordStoreIndex(1, {1}));
    fs::remove_all(first);
    fs::rename(first.string() + ".away", first);
    // With the file restored, record 1 still reads "kept", so the failed setRecord changed
    // nothing.
    EXPECT_EQ(bytesOf(store->getRecord(1)), asBytes("kept"));
}

TEST_F(RecordStoreTest, RecordFilesTheIndexDoesNotListAreLeftovers) {
    // What a process killed inside an add (record 4 written, not yet listed)
    // or inside a delete (record 2 no longer listed, its file not yet
    // emptied) leaves behind.
    putStore({"Left", 3, {{1, asBytes("one")}, {3, asBytes("three")}}});
    // Record 2's file still has bytes although the index no longer lists it.
    put(datakit::recordFileName("Left", 2, kNames), asBytes("deleted"));
    put(datakit::recordFileName("Left", 4, kNames), asBytes("never listed"));

    RecordStore* store = open("Left", false);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(ids(store), (std::vector<std::int32_t>{1, 3}));
    // Only listed records count toward the size: "one" and "three", 3 + 5 = 8.
    EXPECT_EQ(store->getSize(), 3 + 5);
    EXPECT_EQ(store->getRecord(2), nullptr);
    EXPECT_EQ(pending().first, kInvalidId);
    // Id 4 is above the last id 3, so it may be given, and the leftover file is overwritten.
    EXPECT_EQ(add(store, "four"), 4) << "an id never listed may be given, its old file replaced";
    EXPECT_EQ(recordFile("Left", 4), asBytes("four"));
    EXPECT_EQ(add(store, "five"), 5) << "a deleted id is not given again";
    // Id 2 is not given again, and its leftover file is never touched.
    EXPECT_EQ(recordFile("Left", 2), asBytes("deleted"));
}

// Also checks enumeration errors, which use the default-message constant as a prefix to the
// out-of-range position.
TEST_F(RecordStoreTest, AnEnumerationWalksTheIdsInTheStoresOrder) {
    installConstants("");
    // kRecordStoreFull is not set in this table, and the write-failed message is shorter than the
    // fixture's.
    testing_support::installConstantStrings({{rt::constants::kDefaultMessage, "at "},
                                             {rt::constants::kRecordStorePathSeparator, "\\"},
                                             {rt::constants::kRecordStorePrefix, "Rms_"},
                                             {rt::constants::kRecordStoreSuffix, ".DAT"},
                                             {rt::constants::kRecordStoreWriteFailed, "cannot write"},
                                             {rt::constants::kRecordStoreRecordInfix, "#"}});
    putStore({"Walk", 9, {{5, asBytes("five")}, {9, asBytes("nine")}}});
    // C14 is not empty here: the ordinary form through the three-argument open.
    RecordStore* store = RecordStore::openRecordStore(text("Walk"), nullptr, nullptr);
    ASSERT_NE(store, nullptr);
    rt::Object* object = store->enumerateRecords();
    // The enumeration is reached through its interface, as a caller holding a plain object would
    // reach it.
    auto* records = rt::interfaceOf<javax_microedition_rms_RecordEnumeration>(object);
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(records->numRecords(), 2);
    EXPECT_FALSE(records->hasPreviousElement());
    EXPECT_EQ(bytesOf(records->nextRecord()), asBytes("five"));
    EXPECT_TRUE(records->hasPreviousElement());
    EXPECT_EQ(records->nextRecordId(), 9);
    EXPECT_FALSE(records->hasNextElement());
    EXPECT_EQ(records->nextRecord(), nullptr);
    // Stepping past the last of the two ids fails at position 2, with the message "at 2".
    EXPECT_EQ(pending(), std::make_pair(kInvalidId, std::string("at 2")));
    // previousRecordId answers 0 and leaves the same "at 2" exception pending.
    EXPECT_EQ(records->previousRecordId(), 0);
    EXPECT_EQ(pending(), std::make_pair(kInvalidId, std::string("at 2")));

    records->reset();
    EXPECT_EQ(records->nextRecordId(), 5);
    // The sequence after reset is pinned as this implementation answers it: next gives 5, then
    // previous gives "nine".
    EXPECT_EQ(bytesOf(records->previousRecord()), asBytes("nine"));
    EXPECT_EQ(records->previousRecordId(), 5);
    EXPECT_EQ(records->previousRecord(), nullptr);
    // Stepping before the first id fails at position -1.
    EXPECT_EQ(pending(), std::make_pair(kInvalidId, std::string("at -1")));
    records->rebuild();
    records->keepUpdated(true);
    // keepUpdated(true) is accepted, but isKeptUpdated still answers false.
    EXPECT_FALSE(records->isKeptUpdated());
    records->destroy();

    rt::ObjectArray* names = RecordStore::listRecordStores();
    ASSERT_NE(names, nullptr);
    // An empty array, not null, when no store folders are listed.
    EXPECT_EQ(names->length(), 0) << "the device lists no folder";
}

} // namespace

} // namespace record_store_test
